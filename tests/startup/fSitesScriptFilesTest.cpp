// The report script files: placeholders, copying from the templates, the editor's load and
// save (CR LF line ends whatever the text had), deleting a site's Bats folder, and the site
// editor's report list by its edges: the first and the last report each open and save their own
// script file, and a double click past the last report opens none.
#include "common/Globals.h"
#include "fSitesTestSupport.h"
#include "menu/fMain.h"
#include "platform/FileLookup.h"
#include "startup/ReportScripts.h"
#include "startup/fSites.h"
#include "support/FileSizeLimit.h"
#include "support/ProgramWindows.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace quillon;
using sitestest::fileMode;

namespace {

// Fields in order: site name, SSH port, IP address, user name, password, home folder, SSH user, as
// the placeholder table below shows.
const SiteScriptValues kSite2{"Site2", "2222", "10.1.2.3", "scp", "secret", "/usr/site2", "tail"};

struct PlaceholderCase {
    const char* line;
    SiteScriptValues values;
    const char* expected;
};

class Placeholders : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(Placeholders, Replaced) {
    const PlaceholderCase& c = GetParam();
    EXPECT_EQ(replaceScriptPlaceholders(QString::fromUtf8(c.line), c.values),
              QString::fromUtf8(c.expected));
}

// Replacement is case-sensitive, so "default" and "<ipaddress>" stay; leading and trailing spaces
// of a line go while a leading tab stays; "Default" is replaced first, then the bracketed
// placeholders, so a value holding a later placeholder is replaced again and one holding an
// earlier one is not.
INSTANTIATE_TEST_SUITE_P(
    Table, Placeholders,
    ::testing::Values(
        PlaceholderCase{"lcd Default\\Bats", kSite2, "lcd Site2\\Bats"},
        PlaceholderCase{"DefaultDefault default", kSite2, "Site2Site2 default"},
        PlaceholderCase{"   open <IPAddress> <SSHPort>   ", kSite2, "open 10.1.2.3 2222"},
        PlaceholderCase{"\tuser <Username> <Password>", kSite2, "\tuser scp secret"},
        PlaceholderCase{"cd <Homedir>; who <SSHUser>", kSite2, "cd /usr/site2; who tail"},
        PlaceholderCase{"<ipaddress> <HOMEDIR>", kSite2, "<ipaddress> <HOMEDIR>"},
        // A value is searched for the placeholders after its own, not for those before it.
        PlaceholderCase{"<IPAddress>", {"S", "22", "<Password>", "u", "pw", "/h", "l"}, "pw"},
        PlaceholderCase{"<Password>", {"S", "22", "ip", "u", "Default", "/h", "l"}, "Default"}));

class ScriptFiles : public ::testing::Test {
protected:
    testsupport::TempHome home;

    // The target Bats folder must exist beforehand; a copy to a site without one fails.
    void SetUp() override { QDir().mkpath(home.file(QStringLiteral("Site2/Bats"))); }
};

// Only regular, non-hidden files ending in .shp are copied, whatever the case of the extension;
// each line is trimmed and ends in CR LF, the last included, and the copy gets mode 0600.
TEST_F(ScriptFiles, CopiesEveryTemplateWithTheSitesValuesAndPrivateMode) {
    home.write(QStringLiteral("Default/Bats/Detail.shp"),
               "open <IPAddress> <SSHPort>\r\n  lcd Default\\download  \r\nbye");
    home.write(QStringLiteral("Default/Bats/SUM.SHP"), "user <Username> <Password>\n");
    home.write(QStringLiteral("Default/Bats/notes.txt"), "not a script\r\n");
    home.write(QStringLiteral("Default/Bats/.hidden.shp"), "hidden\r\n");
    QDir().mkpath(home.file(QStringLiteral("Default/Bats/folder.shp")));

    const ScriptCopyResult r = copySiteScriptFiles(kSite2);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.copied, (QStringList{QStringLiteral("Detail.shp"), QStringLiteral("SUM.SHP")}));
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/Detail.shp")),
              "open 10.1.2.3 2222\r\nlcd Site2\\download\r\nbye\r\n");
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/SUM.SHP")), "user scp secret\r\n");
    EXPECT_EQ(fileMode(home.file(QStringLiteral("Site2/Bats/Detail.shp"))), 0600);
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Site2/Bats/notes.txt"))));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Site2/Bats/.hidden.shp"))));
}

// The older copy started 0604 and longer; afterwards nothing of its tail remains and the mode is
// 0600.
TEST_F(ScriptFiles, ACopyReplacesAnOlderOneAndTakesThePrivateMode) {
    home.write(QStringLiteral("Default/Bats/cost.shp"), "cd <Homedir>\r\n");
    home.write(QStringLiteral("Site2/Bats/cost.shp"), "an older, longer copy of the script\r\n");
    QFile::setPermissions(home.file(QStringLiteral("Site2/Bats/cost.shp")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    ASSERT_TRUE(copySiteScriptFiles(kSite2).ok);
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/cost.shp")), "cd /usr/site2\r\n");
    EXPECT_EQ(fileMode(home.file(QStringLiteral("Site2/Bats/cost.shp"))), 0600);
}

// First no Default/Bats folder at all, then an empty one: both succeed with nothing copied.
TEST_F(ScriptFiles, NoTemplatesCopyNothingAndAreNoFailure) {
    EXPECT_TRUE(copySiteScriptFiles(kSite2).ok);
    QDir().mkpath(home.file(QStringLiteral("Default/Bats")));
    const ScriptCopyResult r = copySiteScriptFiles(kSite2);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.copied.isEmpty());
}

// Both templates exist, but neither is copied once the target folder is missing.
TEST_F(ScriptFiles, AMissingTargetFolderIsReportedAndStopsTheCopy) {
    home.write(QStringLiteral("Default/Bats/a.shp"), "x\r\n");
    home.write(QStringLiteral("Default/Bats/b.shp"), "y\r\n");
    SiteScriptValues elsewhere = kSite2;
    elsewhere.site = QStringLiteral("NoSuchSite");
    const ScriptCopyResult r = copySiteScriptFiles(elsewhere);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(r.copied.isEmpty());
}

// The file reads back as it is, CR LF included. Saved from LF text, "open x\nbye\n" splits into
// "open x", "bye" and an empty last line, and each of the three gets CR LF.
TEST_F(ScriptFiles, ShowingAndSavingUnchangedAddsOneEmptyLine) {
    const QString path = home.file(QStringLiteral("Site2/Bats/Detail.shp"));
    home.write(QStringLiteral("Site2/Bats/Detail.shp"), "open x\r\nbye\r\n");
    QString text, error;
    ASSERT_TRUE(readScriptForEditing(path, &text, &error));
    EXPECT_EQ(text, QStringLiteral("open x\r\nbye\r\n"));
    // The editor box holds LF line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ASSERT_TRUE(saveScriptText(path, text, &error)) << error.toStdString();
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/Detail.shp")), "open x\r\nbye\r\n\r\n");
    EXPECT_EQ(fileMode(path), 0600);

    // Lines of spaces only come out empty, while the spaces around "get a" stay.
    ASSERT_TRUE(saveScriptText(path, QStringLiteral("   \n  get a  \n   "), &error));
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/Detail.shp")), "\r\n  get a  \r\n\r\n");

    // A missing file fails to read and sets an error.
    EXPECT_FALSE(
        readScriptForEditing(home.file(QStringLiteral("Site2/Bats/none.shp")), &text, &error));
    EXPECT_FALSE(error.isEmpty());
}

// A script is saved with CR LF line ends whatever ends its lines had, each line once.
TEST_F(ScriptFiles, IsSavedWithCrLfWhateverItsLineEnds) {
    const QString path = home.file(QStringLiteral("Site2/Bats/Status.shp"));
    home.write(QStringLiteral("Site2/Bats/Status.shp"), "old\r\n");
    QString error;
    // CR LF, a lone CR and a lone LF each end one line, and the unterminated "d" gets CR LF,
    // giving four lines.
    ASSERT_TRUE(saveScriptText(path, QStringLiteral("a\r\nb\rc\nd"), &error))
        << error.toStdString();
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/Status.shp")),
              QByteArray("a\r\nb\r\nc\r\nd\r\n"));
}

// A disk that cuts the save short: the save fails with the system's reason, the script stays.
TEST_F(ScriptFiles, ASaveCutShortFailsAndKeepsTheScript) {
    const QString path = home.file(QStringLiteral("Site2/Bats/Detail.shp"));
    home.write(QStringLiteral("Site2/Bats/Detail.shp"), "open x\r\nbye\r\n");
    QString error;
    {
        // Writes past 8 bytes fail while this object lives; the saved text would be 19 bytes, and
        // the limit is lifted at the closing brace before the file is read back.
        const testsupport::FileSizeLimit full(8);
        EXPECT_FALSE(saveScriptText(path, QStringLiteral("open y\nbye\nmore\n"), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/Detail.shp")), "open x\r\nbye\r\n");
    // No temporary or partial file is left beside the script.
    EXPECT_EQ(QDir(home.file(QStringLiteral("Site2/Bats"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Detail.shp")});
}

// A read-only file, a hidden file, and a folder without write permission are all removed.
TEST_F(ScriptFiles, DeletingTheBatsFolderTakesEverythingInIt) {
    home.write(QStringLiteral("Site2/Bats/Detail.shp"), "x");
    home.write(QStringLiteral("Site2/Bats/ext.csv"), "1000,A\r\n");
    home.write(QStringLiteral("Site2/Bats/.answer"), "ok");
    home.write(QStringLiteral("Site2/Bats/sub/deeper/file.txt"), "z");
    QFile::setPermissions(home.file(QStringLiteral("Site2/Bats/ext.csv")), QFile::ReadOwner);
    QFile::setPermissions(home.file(QStringLiteral("Site2/Bats/sub/deeper")),
                          QFile::ReadOwner | QFile::ExeOwner);
    // The path ends in a slash; the site folder above survives.
    EXPECT_TRUE(deleteFolderTree(home.file(QStringLiteral("Site2/Bats/"))));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("Site2/Bats"))));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("Site2"))));
    // A folder already gone counts as deleted.
    EXPECT_TRUE(deleteFolderTree(home.file(QStringLiteral("Site2/Bats"))));  // gone already
}

// Nothing is deleted through a link, wherever it stands: the link goes, its target stays.
TEST_F(ScriptFiles, DeletingTheBatsFolderNeverDeletesThroughALink) {
    // The link stands in turn for the Bats folder itself, for a folder inside it, and for a file
    // inside it.
    struct Case {
        const char* name;
        const char* link;    // below the site's folder
        const char* target;  // below the program folder
    };
    const Case cases[] = {
        {"the folder itself", "Bats", "Shared"},
        {"a folder in it", "Bats/sub", "Shared"},
        {"a file in it", "Bats/ext.csv", "Shared/keep.txt"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString site = QStringLiteral("Linked%1").arg(++n);
        const QString shared = QStringLiteral("Shared%1").arg(n);
        // Each case gets its own shared folder, so one case cannot disturb the next case's target.
        const QString target = QString::fromLatin1(c.target).replace("Shared", shared);
        home.write(shared + QStringLiteral("/keep.txt"), "someone else's");
        // Read-only: the deletion makes its own files writable, never a target's.
        QFile::setPermissions(
            home.file(shared + QStringLiteral("/keep.txt")),
            QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        home.write(site + QStringLiteral("/Bats/Detail.shp"), "x");
        const QString link = home.file(site + QLatin1Char('/') + QLatin1String(c.link));
        // Writing Detail.shp created Bats as a real folder, so it is removed first where the link
        // must take its place.
        if (QFileInfo(link).isDir()) QDir(link).removeRecursively();
        ASSERT_TRUE(QFile::link(home.file(target), link));

        EXPECT_TRUE(deleteFolderTree(home.file(site + QStringLiteral("/Bats/"))));
        const QFileInfo bats(home.file(site + QStringLiteral("/Bats")));
        // isSymLink is checked too, because exists() is false for a link left dangling.
        EXPECT_FALSE(bats.exists() || bats.isSymLink());
        EXPECT_EQ(home.read(shared + QStringLiteral("/keep.txt")), "someone else's");
        EXPECT_EQ(QDir(home.file(shared)).entryList(QDir::Files), QStringList{"keep.txt"});
        // The target keeps its read-only mode, so the deletion did not make it writable.
        EXPECT_EQ(fileMode(home.file(shared + QStringLiteral("/keep.txt"))), 0444);
    }
}

// The templates shipped with the program hold every placeholder the copy replaces, and every
// script the editor lists.
TEST(ShippedTemplates, HoldEveryPlaceholderAndEveryListedScript) {
    // sitestest::shippedTemplates gives the folder of the templates that ship with the program.
    const QDir dir(sitestest::shippedTemplates());
    const QStringList files = dir.entryList({QStringLiteral("*.shp")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        for (const char* placeholder : {"Default", "<IPAddress>", "<SSHPort>", "<Username>",
                                        "<Password>", "<Homedir>", "<SSHUser>"})
            EXPECT_TRUE(text.contains(placeholder)) << name.toStdString() << " " << placeholder;
        EXPECT_TRUE(text.endsWith("\r\n")) << name.toStdString();
        // Equal counts mean every LF is preceded by a CR, so no line ends in LF alone.
        EXPECT_EQ(text.count("\n"), text.count("\r\n")) << name.toStdString();
    }
    // The lookup ignores case, so a listed file name may differ in case from the shipped file.
    for (const ReportScriptEntry& e : reportScriptEntries())
        EXPECT_FALSE(
            platform::findFileNoCase(dir.path(), QString::fromLatin1(e.fileName)).isEmpty())
            << e.fileName;
}

// ---- the site editor's report list ----------------------------------------------------------

class ReportScriptRows : public ::testing::Test {
protected:
    // Items are added with signals blocked and the index set to -1, so the unblocked switch to
    // index 1 is the only selection the editor reacts to, and it loads Site2.
    void SetUp() override {
        G().g_SiteCount = 2;
        for (int i = 0; i < 2; ++i) G().g_SiteIPAddress[i] = QStringLiteral("10.0.0.2");
        editor = std::make_unique<fSites>();
        {
            const QSignalBlocker quiet(editor->cboSites);
            editor->cboSites->addItems({QStringLiteral("Default"), QStringLiteral("Site2")});
            editor->cboSites->setCurrentIndex(-1);
        }
        editor->cboSites->setCurrentIndex(1);
        // The size leaves room below the last report, as the past-the-end test asserts.
        editor->resize(700, 700);
        editor->show();
    }
    // The editor goes first, then the main window if it was loaded; posted deferred deletions are
    // then run so no object outlives the test.
    void TearDown() override {
        editor.reset();
        if (fMain::isLoaded()) fMain::unloadInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void doubleClickAt(const QPoint& at) {
        QListWidget* list = editor->lstReports;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // The row is scrolled into view first, so its rectangle lies inside the viewport.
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
    // The first row and the last, whose index follows the size of the entry list.
    const struct {
        int row;
        const char* title;
        const char* file;
    } ends[] = {{0, "Detail Report", "Detail.shp"},
                {int(entries.size()) - 1, "Call-Accounting Status", "Status.shp"}};
    // Each listed script gets its own text, so opening the wrong row's file shows up.
    for (const auto& e : entries)
        home.write(QStringLiteral("Site2/Bats/") + QLatin1String(e.fileName),
                   QByteArray("script of ") + e.fileName + "\r\n");
    ASSERT_EQ(editor->lstReports->count(), int(entries.size()));

    for (const auto& end : ends) {
        SCOPED_TRACE(end.file);
        EXPECT_EQ(editor->lstReports->item(end.row)->text(), QLatin1String(end.title));
        doubleClickAt(rowCentre(end.row));
        ASSERT_TRUE(editor->txtScript->isEnabled());
        // The editor box shows the CR LF file with LF line ends.
        EXPECT_EQ(editor->txtScript->toPlainText(),
                  QStringLiteral("script of %1\n").arg(QLatin1String(end.file)));

        editor->txtScript->setPlainText(QStringLiteral("changed ") + end.file);
        QTest::keyClick(editor->txtScript, Qt::Key_End);
        // Yes answers the save question, OK the success message.
        prompter.yes().ok();
        QTest::mouseClick(editor->cmdsave, Qt::LeftButton);
        EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/") + end.file),
                  QByteArray("changed ") + end.file + "\r\n");
        EXPECT_TRUE(prompter.messages().first().endsWith(
            QStringLiteral("script '%1' for Site 'Site2'?").arg(QLatin1String(end.title))));
        EXPECT_EQ(prompter.messages().last(), QStringLiteral("Script saved successfully."));
        // Cleared so that on the next pass first() is that row's question.
        prompter.reset();
    }
    // The scripts of the other rows are as they were.
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/sum.shp")), QByteArray("script of sum.shp\r\n"));
    EXPECT_EQ(home.read(QStringLiteral("Site2/Bats/cor.shp")), QByteArray("script of cor.shp\r\n"));
}

TEST_F(ReportScriptRows, ADoubleClickPastTheLastReportOpensNone) {
    QListWidget* list = editor->lstReports;
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    // One row height below the bottom of the last row, still inside the viewport, so the double
    // click lands on empty list space.
    const QPoint below(last.center().x(), last.bottom() + last.height());
    ASSERT_LT(below.y(), list->viewport()->height());
    doubleClickAt(below);
    EXPECT_FALSE(editor->txtScript->isEnabled());
    EXPECT_TRUE(editor->txtScript->toPlainText().isEmpty());
    // No question or message is raised when no row is hit.
    EXPECT_TRUE(prompter.prompts().empty());
}

}  // namespace
