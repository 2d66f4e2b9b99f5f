// The site editor's report list by its edges: the first and the last report each open and save
// their own script file, and a double click past the last report opens none.
#include "startup/ReportScripts.h"
#include "startup/fSites.h"

#include "common/Globals.h"
#include "menu/fMain.h"
#include "support/ProgramWindows.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>

#include <memory>

using namespace quillon;

namespace {

// A two-site editor with the second site, Site2, chosen and shown. The tests read each report
// row's script from Site2/Bats under the temporary home.
class ReportScriptRows : public ::testing::Test {
protected:
    void SetUp() override {
        G().g_SiteCount = 2;
        for (int i = 0; i < 2; ++i) G().g_SiteIPAddress[i] = QStringLiteral("10.0.0.2");
        editor = std::make_unique<fSites>();
        {
            // With signals blocked, filling the box and resetting it to no selection go unseen.
            // The switch to index 1 below is then the one change the editor reacts to.
            const QSignalBlocker quiet(editor->cboSites);
            editor->cboSites->addItems({QStringLiteral("Default"), QStringLiteral("Site2")});
            editor->cboSites->setCurrentIndex(-1);
        }
        editor->cboSites->setCurrentIndex(1);
        // The list needs a real, visible layout: row rectangles and the simulated clicks are only
        // meaningful once it is shown at a size.
        editor->resize(700, 700);
        editor->show();
    }
    void TearDown() override {
        editor.reset();
        // The editor may have loaded the main window, so it is unloaded here. Widgets queued with
        // deleteLater are then deleted before the next test starts.
        if (fMain::isLoaded()) fMain::unloadInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A single click comes before the double click, as with a user, so the row is selected when
    // the double click arrives.
    void doubleClickAt(const QPoint& at) {
        QListWidget* list = editor->lstReports;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // The row is scrolled into view first; otherwise its rectangle could lie outside the viewport
    // and the click would miss it.
    QPoint rowCentre(int row) const {
        QListWidget* list = editor->lstReports;
        list->scrollToItem(list->item(row));
        return list->visualItemRect(list->item(row)).center();
    }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    std::unique_ptr<fSites> editor;
};

TEST_F(ReportScriptRows, TheFirstAndTheLastReportOpenAndSaveTheirOwnScript) {
    const auto& entries = reportScriptEntries();
    // The first row and the last row, found by entry count. With N entries the last is row N-1.
    const struct {
        int row;
        const char* title;
        const char* file;
    } ends[] = {{0, "Detail Report", "Detail.shp"},
                {int(entries.size()) - 1, "Call-Accounting Status", "Status.shp"}};
    // Every row's file gets a body naming that file, so a row that opened another row's script
    // would show the wrong name.
    for (const auto& e : entries)
        home.write(QStringLiteral("Site2/Bats/") + QLatin1String(e.fileName),
                   QByteArray("script of ") + e.fileName + "\r\n");
    ASSERT_EQ(editor->lstReports->count(), int(entries.size()));

    for (const auto& end : ends) {
        SCOPED_TRACE(end.file);
        EXPECT_EQ(editor->lstReports->item(end.row)->text(), QLatin1String(end.title));
        doubleClickAt(rowCentre(end.row));
        ASSERT_TRUE(editor->txtScript->isEnabled());
        // The file is written with CR LF, but the editor shows LF. For example, "script of
        // Detail.shp\r\n" is expected as "script of Detail.shp\n".
        EXPECT_EQ(editor->txtScript->toPlainText(),
                  QStringLiteral("script of %1\n").arg(QLatin1String(end.file)));

        editor->txtScript->setPlainText(QStringLiteral("changed ") + end.file);
        QTest::keyClick(editor->txtScript, Qt::Key_End);
        // The prompter is given two answers: yes to the save question, then OK to the success
        // notice. These are the first and last messages checked below.
        prompter.yes().ok();
        QTest::mouseClick(editor->cmdsave, Qt::LeftButton);
        EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/") + end.file),
                  QByteArray("changed ") + end.file + "\r\n");
        EXPECT_TRUE(prompter.messages().first().endsWith(
            QStringLiteral("script '%1' for Site 'Site2'?").arg(QLatin1String(end.title))));
        EXPECT_EQ(prompter.messages().last(), QStringLiteral("Script saved successfully."));
        prompter.reset();
    }
    // The scripts of the other rows are as they were.
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/sum.shp")), QByteArray("script of sum.shp\r\n"));
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/cor.shp")), QByteArray("script of cor.shp\r\n"));
}

TEST_F(ReportScriptRows, ADoubleClickPastTheLastReportOpensNone) {
    QListWidget* list = editor->lstReports;
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    // One row height below the last row's bottom edge. The assert keeps this point inside the
    // viewport, so the double click lands on empty list space.
    const QPoint below(last.center().x(), last.bottom() + last.height());
    ASSERT_LT(below.y(), list->viewport()->height());
    doubleClickAt(below);
    EXPECT_FALSE(editor->txtScript->isEnabled());
    EXPECT_TRUE(editor->txtScript->toPlainText().isEmpty());
    EXPECT_TRUE(prompter.prompts().empty());
}

// A script is saved with CR LF line ends whatever ends its lines had, each line once.
TEST(ScriptText, IsSavedWithCrLfWhateverItsLineEnds) {
    testsupport::TempHome home;
    const QString path = home.file(QStringLiteral("Site2/Bats/Status.shp"));
    home.write(QStringLiteral("Site2/Bats/Status.shp"), "old\r\n");
    QString error;
    // The text mixes CR LF, a lone CR, a lone LF and a last line with no end. Each becomes one CR
    // LF, so "a\r\nb\rc\nd" is saved as "a\r\nb\r\nc\r\nd\r\n".
    ASSERT_TRUE(saveScriptText(path, QStringLiteral("a\r\nb\rc\nd"), &error)) << error.toStdString();
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/Status.shp")), QByteArray("a\r\nb\r\nc\r\nd\r\n"));
}

}  // namespace
