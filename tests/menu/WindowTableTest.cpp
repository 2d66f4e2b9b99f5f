// The program's window table: every window it enters, as made for its opener, carries the
// entry's name, and its named controls carry names of their own, since windows open each
// other by those names and tests and the system find controls by them.
#include "support/ProgramWindows.h"

#include "MenuTestSupport.h"
#include "access/AdminTextRows.h"
#include "maintenance/BackupTextRows.h"
#include "prices/PriceTextRows.h"
#include "rates/AreaCodeTextRows.h"
#include "utilities/UtilityTextRows.h"

#include "common/Globals.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/NullMainWindow.h"
#include "support/RecordingViewer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "tables/TablesTestSupport.h"
#include "widgets/MainWindowPort.h"
#include "widgets/WindowRegistry.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

using namespace quillon;

namespace {

std::vector<std::string> windowNames() {
    std::vector<std::string> out;
    for (const WindowEntry& e : WindowRegistry::entries()) out.push_back(e.window.toStdString());
    return out;
}

// The object names below the window that are given more than once; Qt's own parts ("qt_...")
// are not the window's controls.
QStringList repeatedNames(const QWidget& window) {
    QMap<QString, int> seen;
    for (const QObject* child : window.findChildren<QObject*>()) {
        const QString name = child->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) ++seen[name];
    }
    QStringList out;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > 1) out << it.key();
    return out;
}

class WindowTable : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // The start-up windows reach the main window through the port: here it has none, so
        // that no main window outlives the case.
        before = MainWindowPort::instance();
        MainWindowPort::install(&main);
        tablestest::writeMirror(home);
        testsupport::FakeSite::addServerTables(server);
        // Whatever a window tells while it is made is not what this test is about.
        for (int i = 0; i < 8; ++i) prompter.ok();
        prompter.allowUnusedAnswers();
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowPort::install(before);
    }

    testsupport::TempHome home;
    testsupport::FakeSite site;
    testsupport::FakeServer server;
    testsupport::ScriptedPrompter prompter;
    testsupport::RecordingViewer viewer;
    testsupport::NullMainWindow main;
    MainWindowPort* before = nullptr;
};

TEST_P(WindowTable, TheMadeWindowCarriesItsEntrysNameAndItsControlsDistinctNames) {
    const QString name = QString::fromStdString(GetParam());
    const WindowEntry* entry = WindowRegistry::forWindow(name);
    ASSERT_NE(entry, nullptr);
    std::unique_ptr<QWidget> window(entry->create(nullptr, menutest::argumentFor(name)));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName().toStdString(), GetParam());
    const QStringList repeated = repeatedNames(*window);
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join(' ').toStdString();
}

// The windows whose texts no family table holds yet, and where their tests read them. A window
// new to the program's table needs rows in a family's table or a line here.
const QMap<QString, const char*> kTextsElsewhere{
    {"frmSplash", "tests/startup/SplashTest.cpp"},
    {"fgetdata", "tests/startup/ConnectingWindowTest.cpp"},
    {"fSites", "tests/startup/fSitesTest.cpp"},
    {"frmLogin", "tests/access/frmLoginTest.cpp"},
    {"fDetailReport", "tests/reports/selection/SelectionWindowTest.cpp"},
    {"fcost", "tests/reports/selection/SelectionWindowTest.cpp"},
    {"fAuth", "tests/reports/selection/SelectionWindowTest.cpp"},
    {"funusedstations", "tests/reports/selection/SelectionWindowTest.cpp"},
    {"fWatchdog", "tests/reports/selection/WatchdogTest.cpp"},
    {"fAuditReport", "tests/reports/summary/SummaryWindowTest.cpp"},
    {"fstatsreport", "tests/reports/summary/SummaryWindowTest.cpp"},
    {"fcrono", "tests/reports/summary/SummaryWindowTest.cpp"},
    {"fTrunk", "tests/reports/summary/SummaryWindowTest.cpp"},
    {"FAreacode", "tests/reports/summary/SummaryWindowTest.cpp"},
    {"frmmanager", "tests/tables/ManagerTest.cpp"},
    {"fAddDiv", "tests/tables/FormsTest.cpp"},
    {"fAddDpt", "tests/tables/FormsTest.cpp"},
    {"fAddext", "tests/tables/FormsTest.cpp"},
    {"FAddLine", "tests/tables/FormsTest.cpp"},
    {"fEditDiv", "tests/tables/FormsTest.cpp"},
    {"feditdpt", "tests/tables/FormsTest.cpp"},
    {"feditext", "tests/tables/FormsTest.cpp"},
    {"feditline", "tests/tables/FormsTest.cpp"},
    {"frmquestion", "tests/menu/frmquestionTest.cpp"},
    {"fErrors", "tests/menu/fErrorsTest.cpp"},
};

// Every window of the table has rows in a family's text table or a line above, and no more:
// a window with rows needs no line, and every row and line names a window of the table.
TEST(WindowTexts, EveryWindowHasTextRowsOrSaysWhereItsTextsAreRead) {
    QSet<QString> withRows;
    for (const std::vector<testsupport::TextRow>& rows :
         {admintexts::rows(), backuptexts::rows(), pricetexts::rows(), areacodetexts::rows(),
          utilitytexts::rows()})
        for (const testsupport::TextRow& row : rows)
            withRows << QString::fromLatin1(row.window).section(QLatin1Char(' '), 0, 0);
    QStringList missing;
    QStringList both;
    for (const WindowEntry& entry : WindowRegistry::entries()) {
        const bool rows = withRows.contains(entry.window);
        const bool elsewhere = kTextsElsewhere.contains(entry.window);
        if (!rows && !elsewhere) missing << entry.window;
        if (rows && elsewhere) both << entry.window;
    }
    QStringList unknown;
    for (const QString& window :
         withRows + QSet<QString>(kTextsElsewhere.keyBegin(), kTextsElsewhere.keyEnd()))
        if (!WindowRegistry::forWindow(window)) unknown << window;
    EXPECT_TRUE(missing.isEmpty()) << "no text rows: " << missing.join(' ').toStdString();
    EXPECT_TRUE(both.isEmpty()) << "rows and a line: " << both.join(' ').toStdString();
    EXPECT_TRUE(unknown.isEmpty()) << "not in the table: " << unknown.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Entries, WindowTable, ::testing::ValuesIn(windowNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
