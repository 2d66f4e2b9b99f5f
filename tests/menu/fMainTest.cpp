/*
 * Tests the main menu window: its first state, the command buttons and the edition switches that
 * show or hide them, the site box and the caption, the ways the program ends or logs off, and the
 * live monitor panes. Each test gets the single window from fMain::instance() in SetUp, and
 * TearDown unloads it. So every test starts from a freshly made window while the globals in G()
 * carry whatever the test sets. The button-to-window table and the window registry are checked
 * against each other in both directions. The monitor tests feed text and connection events
 * straight into the panes and watch the boxes, labels, timers and typed lines.
 */
#include "MenuTestSupport.h"
#include "common/SiteContext.h"
#include "menu/fMain.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"
#include "widgets/SortableGrid.h"
#include "widgets/WindowRegistry.h"

#include "common/Globals.h"
#include "common/ShowFile.h"
#include "maintenance/BackupLists.h"
#include "menu/LiveMonitor.h"
#include "menu/MenuButtons.h"
#include "menu/MonitorPane.h"
#include "platform/ProfileFile.h"
#include "remote/ServerWaits.h"
#include "remote/ssh/LiveTailSession.h"
#include "support/ChosenSite.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/Pace.h"
#include "support/RecordingViewer.h"
#include "support/ScriptedPrompter.h"
#include "support/StandInViewer.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "widgets/AppControl.h"
#include "widgets/MainWindowPort.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>

#include <ostream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::control;

using quillon::fMain;
using quillon::G;
using quillon::SiteContext;

namespace {

using menutest::OpenedWindows;

// Fixture for every menu test. Its members are made before SetUp, so the temporary home, the
// scripted prompter, the recording viewer and the window recorder already exist when instance()
// builds the window. They are destroyed only after TearDown has unloaded it.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { w = fMain::instance(); }
    void TearDown() override {
        fMain::unloadInstance();
        // Runs the deletions the unload queued with deleteLater now, so the old window's objects
        // are gone before the next test's instance() makes a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPushButton* button(const char* name) const { return control<QPushButton>(w, name); }
    QWidget* widget(const char* name) const { return control<QWidget>(w, name); }
    // The user's click on a command button of the shown window, which must show it usable.
    void click(const char* name) const { testsupport::click(button(name)); }
    // The tab a command button stands on, opened as the user opens it.
    void openTabOf(const char* name) const {
        // Scans the whole menuButtons table and skips rows of other buttons and rows with kNoTab,
        // so a button that stands on no tab clicks nothing. The loop does not stop at the first
        // match, so each matching row clicks its tab.
        for (const quillon::MenuButton& row : quillon::menuButtons()) {
            if (QLatin1String(row.name) != QLatin1String(name) || row.tab == quillon::kNoTab)
                continue;
            // Clicks the centre of the tab's rectangle in the tab bar, as the user would, rather
            // than setting the current index from code.
            QTabBar* tabs = control<QTabWidget>(w, "SSTab1")->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(row.tab).center());
        }
    }
    // Fills the site box straight from code. A bare index change from code runs nothing (see
    // EveryPickOfASiteConnectsAgain), so these items only serve the later selection calls.
    void addSites(const QStringList& names) { control<QComboBox>(w, "cboSites")->addItems(names); }
    // As the login does for a user granted everything.
    void grantEverything() {
        // Shows and enables every command button. The tests then check which of them
        // SetupSystemType, setListIndex or disableAllButtons take away again.
        for (QPushButton* b : w->commandButtons()) {
            b->setVisible(true);
            b->setEnabled(true);
        }
    }
    // Only enabled state counts here, not visibility. The names are sorted so the comparison with
    // literal lists does not depend on the order of commandButtons().
    QStringList usableButtons() const {
        QStringList out;
        for (QPushButton* b : w->commandButtons())
            if (b->isEnabled()) out << b->objectName();
        out.sort();
        return out;
    }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    testsupport::RecordingViewer viewer;
    OpenedWindows opened;
    testsupport::ChosenSite site;
    // Null until SetUp, and replaced whenever a test unloads the window and asks for a new
    // instance.
    fMain* w = nullptr;
};

// Checks what other windows rely on at start: the five tab titles in order, the "Ready..." status,
// the error pull timer at 60000 ms (one minute), and error pulls switched on.
TEST_F(MainWindowTest, StartsAsTheOtherWindowsExpectIt) {
    const QStringList tabs{"Main", "Reports", "Utilities", "Options", "Contact Infomation"};
    // Asserted first so the loop below never asks for a tab index past the real count.
    ASSERT_EQ(control<QTabWidget>(w, "SSTab1")->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(control<QTabWidget>(w, "SSTab1")->tabText(i), tabs[i]);
    EXPECT_EQ(control<QStatusBar>(w, "Status")->currentMessage(), QStringLiteral("Ready..."));
    EXPECT_EQ(control<QLabel>(w, "Label33")->text(), QStringLiteral("site lable"));
    EXPECT_EQ(control<QLabel>(w, "lblvarnel")->text(), QStringLiteral("Quillon"));
    EXPECT_EQ(button("cmdDload")->toolTip(), QStringLiteral("Downloads Folder"));
    EXPECT_EQ(button("cmdEdit")->toolTip(), QStringLiteral("Configure Sites"));
    EXPECT_EQ(control<QTimer>(w, "tmrGetErrors")->interval(), 60000);
    EXPECT_TRUE(G().g_PullErrors);

    // Hidden at creation; the load brings back the exit and site buttons.
    for (const char* name : {"cmdunusedstations", "lblunused", "cmdexitbackup", "lblexitbackup",
                             "cmdupdate", "lblupdate", "lblError", "Shape1"})
        EXPECT_TRUE(widget(name)->isHidden()) << name;
    // These stay visible from creation: the exit, site and log-off controls, the detail button and
    // both monitor boxes with their frame.
    for (const char* name : {"cmdexit", "cmdEdit", "lblsites", "cmdlogoff", "cmddetail", "txtCOLL",
                             "txtPMS", "frameOnline"})
        EXPECT_FALSE(widget(name)->isHidden()) << name;
}

// With no about page in the temporary home the browser shows nothing. After the page is copied in,
// the window is made again, and only then is the "Contact Information" text expected.
TEST_F(MainWindowTest, ContactTabShowsTheAboutPageOfTheProgramFolder) {
    EXPECT_TRUE(control<QTextBrowser>(w, "WebBrowser1")
                    ->toPlainText()
                    .isEmpty());  // no page there: nothing shown
    // QUILLON_SOURCE_DIR is glued to the literal at compile time, so the copy reads the page from
    // the source tree.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLON_SOURCE_DIR "/resources/varnelabout.html"),
                            home.file("varnelabout.html")));
    fMain::unloadInstance();
    w = fMain::instance();
    EXPECT_TRUE(control<QTextBrowser>(w, "WebBrowser1")
                    ->toPlainText()
                    .contains(QStringLiteral("Contact Information")));
}

// Every name of the catalogue is looked up in upper case, so a match can only come from a
// comparison without regard to case. The object name found must equal the catalogue name in that
// same sense.
TEST_F(MainWindowTest, EveryCatalogueNameFindsItsButtonWithoutRegardToCase) {
    const QStringList catalogue{"cmddetail",    "cmdAudit",         "cmdcost",       "cmdstats",
                                "cmdWatchdog",  "cmdcrono",         "cmdtrunk",      "cmdAreaCode",
                                "cmdauth",      "cmdcallcalc",      "cmdmanager",    "cmddelprint",
                                "cmdsynch",     "cmdbringreport",   "cmddelete",     "cmdunlock",
                                "cmdtestcall",  "cmdedit",          "cmdbackupmenu", "cmdadduser",
                                "cmdmoduser",   "cmdpasswd",        "cmddeluser",    "cmddatabase",
                                "cmdareacodes", "cmdunusedstations"};
    for (const QString& name : catalogue) {
        // No object name here is all capitals, so the exact spelling never matches by accident.
        QPushButton* b = w->commandButton(name.toUpper());
        ASSERT_NE(b, nullptr) << name.toStdString();
        EXPECT_EQ(b->objectName().compare(name, Qt::CaseInsensitive), 0);
    }
    // Lower-case "cmdedit" must find the button whose object name is "cmdEdit".
    EXPECT_EQ(w->commandButton(QStringLiteral("cmdedit")), button("cmdEdit"));
    // The site box is a child of the window, but it is not a command button, so the lookup gives
    // null for it just as for an unknown name.
    EXPECT_EQ(w->commandButton(QStringLiteral("cboSites")), nullptr);
    EXPECT_EQ(w->commandButton(QStringLiteral("nosuchbutton")), nullptr);
}

// Three global switches go in and three expected visibilities come out: the pricing pair, the
// unused-stations pair and the test-call pair.
struct EditionCase {
    const char* name;
    bool express, unused, brevia;
    bool pricingShown, unusedShown, testCallShown;
};

void PrintTo(const EditionCase& c, std::ostream* os) {
    *os << c.name;
}

class EditionSwitches : public MainWindowTest, public ::testing::WithParamInterface<EditionCase> {};

// Sets the three switches and runs SetupSystemType once. Across the cases, the pricing buttons
// follow g_Express, the unused-stations buttons follow g_UnusedReport, and the test-call buttons
// are hidden whenever g_Brevia is on.
TEST_P(EditionSwitches, ShowOnlyTheEditionsButtons) {
    const EditionCase& c = GetParam();
    G().g_Express = c.express;
    G().g_UnusedReport = c.unused;
    G().g_Brevia = c.brevia;
    w->SetupSystemType();

    for (const char* name : {"cmddatabase", "lbldatabase", "cmdareacodes", "lblareacodes"})
        EXPECT_EQ(!widget(name)->isHidden(), c.pricingShown) << name;
    for (const char* name : {"cmdunusedstations", "lblunused"})
        EXPECT_EQ(!widget(name)->isHidden(), c.unusedShown) << name;
    for (const char* name : {"cmdtestcall", "lbltestcall"})
        EXPECT_EQ(!widget(name)->isHidden(), c.testCallShown) << name;
    // Whatever the edition, the setup leaves the error pull timer running.
    EXPECT_TRUE(control<QTimer>(w, "tmrGetErrors")->isActive());
}

// Each case is named by its name field. For example, "partner" turns on only g_Brevia, which hides
// all three pairs. "all" shows that g_Brevia still hides the test call with the other two switches
// on.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditionSwitches,
    ::testing::Values(EditionCase{"plain", false, false, false, false, false, true},
                      EditionCase{"lumbrook", true, false, false, true, false, true},
                      EditionCase{"unused", false, true, false, false, true, true},
                      EditionCase{"partner", false, false, true, false, false, false},
                      EditionCase{"all", true, true, true, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A first setup with g_Brevia hides the test call. The switch then goes off, everything is granted
// and the test call is hidden again, and a second setup follows. It must not show the test call,
// and it must hide the granted edition buttons that no switch allows.
TEST_F(MainWindowTest, EditionSetUpUndoesGrantsAndNeverBringsBackTestCall) {
    G().g_Brevia = true;
    w->SetupSystemType();
    G().g_Brevia = false;
    grantEverything();
    // grantEverything just made the test call visible. Hiding it again sets up the case where the
    // setup with g_Brevia off must leave it hidden.
    button("cmdtestcall")->setVisible(false);
    w->SetupSystemType();
    // The switch off shows nothing; Lumbrook's buttons go again although granted.
    EXPECT_TRUE(button("cmdtestcall")->isHidden());
    EXPECT_TRUE(button("cmddatabase")->isHidden());
    EXPECT_TRUE(button("cmdareacodes")->isHidden());
    EXPECT_TRUE(button("cmdunusedstations")->isHidden());
}

// Index 0 is "Default". Choosing it leaves four buttons usable, keeps site 1 as the current site,
// opens no window, hides the error indicator and stops its timer. The tabs stay enabled.
TEST_F(MainWindowTest, DefaultSiteLeavesOnlyTheSafeButtonsAndKeepsTheSite) {
    addSites({"Default", "North"});
    site.choose(1, "North");
    grantEverything();
    control<QLabel>(w, "lblError")->setVisible(true);
    control<QFrame>(w, "Shape1")->setVisible(true);
    control<QTimer>(w, "tmrGetErrors")->start();

    // Called directly, the way a pick of the user reaches it, so the selection logic runs at once.
    w->setListIndex(0);

    EXPECT_EQ(usableButtons(), (QStringList{"cmdEdit", "cmdexit", "cmdexitbackup", "cmdlogoff"}));
    EXPECT_EQ(SiteContext::current().index(), 1);
    EXPECT_TRUE(opened.names.isEmpty());
    EXPECT_TRUE(control<QLabel>(w, "lblError")->isHidden());
    EXPECT_TRUE(control<QFrame>(w, "Shape1")->isHidden());
    EXPECT_FALSE(control<QTimer>(w, "tmrGetErrors")->isActive());
    EXPECT_TRUE(control<QTabWidget>(w, "SSTab1")->isEnabled());
}

// With a real site selected, the lock-down keeps the download folder and the user's own password
// button. It takes away the site editor, which stays usable on "Default".
TEST_F(MainWindowTest, LockDownAwayFromDefaultKeepsOwnPasswordNotSiteEditor) {
    addSites({"Default", "North"});
    control<QComboBox>(w, "cboSites")->setCurrentIndex(1);
    grantEverything();
    w->disableAllButtons();
    EXPECT_EQ(usableButtons(),
              (QStringList{"cmdDload", "cmdexit", "cmdexitbackup", "cmdlogoff", "cmduserpasswd"}));
}

// Each call of setListIndex, even for the site already current, sets the site, enables the
// download button again, starts the error timer and opens fgetdata.
TEST_F(MainWindowTest, EveryPickOfASiteConnectsAgain) {
    addSites({"Default", "North", "South"});
    button("cmdDload")->setEnabled(false);

    w->setListIndex(1);
    EXPECT_EQ(SiteContext::current().index(), 1);
    EXPECT_TRUE(button("cmdDload")->isEnabled());
    EXPECT_TRUE(control<QTimer>(w, "tmrGetErrors")->isActive());
    w->setListIndex(1);                                     // the same site again
    control<QComboBox>(w, "cboSites")->setCurrentIndex(2);  // a bare change from code runs nothing
    EXPECT_EQ(SiteContext::current().index(), 1);
    emit control<QComboBox>(w, "cboSites")->activated(2);  // as the box signals a pick of the user
    EXPECT_EQ(SiteContext::current().index(), 2);

    // Three windows: two from the two setListIndex(1) calls and one from the activated(2) signal.
    // The bare setCurrentIndex(2) adds none.
    EXPECT_EQ(opened.names, (QStringList{"fgetdata", "fgetdata", "fgetdata"}));
}

struct CaptionCase {
    const char* name;
    bool express;
    int site;
    QString caption;
};

void PrintTo(const CaptionCase& c, std::ostream* os) {
    *os << c.name;
}

class SiteCaption : public MainWindowTest, public ::testing::WithParamInterface<CaptionCase> {};

// The user name is set in mixed case and must appear in capitals. The caption's edition word
// follows g_Express, and the "Default" site at index 0 gets the same caption as a real site.
TEST_P(SiteCaption, NamesEditionComputerAndUpperCaseUser) {
    const CaptionCase& c = GetParam();
    addSites({"Default", "North"});
    G().g_Express = c.express;
    G().g_UserName = QStringLiteral("jSmith");
    w->setListIndex(c.site);
    EXPECT_EQ(w->windowTitle(), c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SiteCaption,
    ::testing::Values(
        CaptionCase{"quillon", false, 1,
                    "Varnel Quillon Menu 7.0.3  Running on TESTPC    Current User: JSMITH"},
        CaptionCase{"lumbrook", true, 1,
                    "Varnel Lumbrook Menu 7.0.3  Running on TESTPC    Current User: JSMITH"},
        CaptionCase{"default_site", false, 0,
                    "Varnel Quillon Menu 7.0.3  Running on TESTPC    Current User: JSMITH"}),
    [](const auto& info) { return std::string(info.param.name); });

// Before any site is chosen the window keeps the caption its edition set-up gave: another form,
// with the computer name in brackets.
TEST_F(MainWindowTest, EditionSetUpCaptionBeforeAnySite) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Varnel Report Menu 7.0.3 Running On (TESTPC)"));
}

// The site index selected at unload and the value [Sites] Last must then hold.
struct UnloadCase {
    const char* name;
    int index;
    QString last;
};

void PrintTo(const UnloadCase& c, std::ostream* os) {
    *os << c.name;
}

class UnloadWritesLast : public MainWindowTest, public ::testing::WithParamInterface<UnloadCase> {};

// The ini file starts with Last=0. The unload writes the selected index: index 2 gives "2", and
// index -1 (nothing selected) leaves "0".
TEST_P(UnloadWritesLast, OnlyWithASiteSelected) {
    home.write("KTReports.ini", "[Sites]\r\nNum=3\r\nLast=0\r\n[Site1]\r\nName=Default\r\n");
    addSites({"Default", "North", "South"});
    // Set from code, so no connect runs; only the selection matters at unload.
    control<QComboBox>(w, "cboSites")->setCurrentIndex(GetParam().index);
    fMain::unloadInstance();
    EXPECT_FALSE(fMain::isLoaded());
    EXPECT_EQ(platform::ProfileFile(home.file("KTReports.ini")).read("Sites", "Last"),
              GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnloadWritesLast,
                         ::testing::Values(UnloadCase{"second_site", 2, "2"},
                                           UnloadCase{"default_site", 0, "0"},
                                           UnloadCase{"nothing_selected", -1, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The site "Main Office" maps to the folder "Main_Office". Before any folder exists the click
// opens ".../download/". Once "Download" exists the second click opens that spelling, so both
// clicks reach one folder however it is spelled.
TEST_F(MainWindowTest, DownloadFolderOfASiteWithBlanks) {
    addSites({"Default", "Main Office"});
    control<QComboBox>(w, "cboSites")->setCurrentIndex(1);
    w->show();
    click("cmdDload");
    // The site editor makes the folder as "Download": one folder, whatever the spelling.
    home.write("Main_Office/Download/reports/x.rtf", "x");
    click("cmdDload");
    // Both paths end in a slash, and their order follows the two clicks.
    EXPECT_EQ(viewer.opened, (QStringList{home.file("Main_Office/download/"),
                                          home.file("Main_Office/Download/")}));
}

// The desktop's viewer decides: a download folder no program opens is told.
TEST_F(MainWindowTest, ADownloadFolderNothingOpensIsTold) {
    addSites({"Default", "North"});
    control<QComboBox>(w, "cboSites")->setCurrentIndex(1);
    const QString folder = home.file("North/download/");
    w->show();
    // One round per viewer outcome, each with a fresh desktop and script. settle waits until that
    // outcome has played out, and the messages must equal what the desktop reports for
    // folderNotOpenedText of this folder.
    for (const auto outcome : testsupport::kViewerOutcomes) {
        testsupport::StandInViewer desktop(outcome);
        testsupport::ScriptedPrompter script;
        desktop.scriptAnswer(script);
        click("cmdDload");
        ASSERT_TRUE(desktop.settle());
        EXPECT_EQ(desktop.opened(), QStringList{folder});
        EXPECT_EQ(script.messages(), desktop.told(quillon::folderNotOpenedText(folder), folder));
    }
}

// The derived viewer records the program alone. Comparing the base viewer's record with these bare
// names checks that no arguments came along.
TEST_F(MainWindowTest, UpdateRunsTheBatchFileAndWaits) {
    // Sees the program apart from its arguments.
    struct ProgramViewer : testsupport::RecordingViewer {
        int runAndWait(const QString& program, const QStringList& arguments) override {
            programs << program;
            return RecordingViewer::runAndWait(program, arguments);
        }
        QStringList programs;
    } programViewer;
    // Makes the update button visible, so the click on the shown window finds it usable.
    w->showUpdateButton(true);
    w->show();
    // The batch file is one program however its folder is spelled.
    for (const QString folder :
         {QStringLiteral("plain"), QStringLiteral("My Programs"), QStringLiteral("it's \"new\"")}) {
        programViewer.programs.clear();
        programViewer.ran.clear();
        // A global setting. It is set back to the temporary home after the loop, so later tests
        // find the program folder where the fixture leaves it.
        platform::SystemInfo::setProgramFolder(home.file(folder));
        click("cmdupdate");
        EXPECT_EQ(programViewer.programs,
                  QStringList{home.file(folder + QStringLiteral("/0update.bat"))});
        EXPECT_EQ(programViewer.ran, programViewer.programs) << "no arguments";
        // The status text is compared exactly, two blanks included, after each run.
        EXPECT_EQ(control<QStatusBar>(w, "Status")->currentMessage(),
                  QStringLiteral("Running  Report...Done."));
    }
    platform::SystemInfo::setProgramFolder(home.path());
}

// Leaving the backup reports mode clears the flag, names tab 1 "Reports" again, goes back to the
// first tab, and hides the way back with its label.
TEST_F(MainWindowTest, LeavingBackupReportsRestoresTheReportsTab) {
    G().g_BackupReportsMode = true;
    w->showBackupReportsMode(true);
    w->show();

    click("cmdexitbackup");

    EXPECT_FALSE(G().g_BackupReportsMode);
    EXPECT_EQ(control<QTabWidget>(w, "SSTab1")->tabText(1), QStringLiteral("Reports"));
    EXPECT_EQ(control<QTabWidget>(w, "SSTab1")->currentIndex(), 0);
    EXPECT_TRUE(button("cmdexitbackup")->isHidden());
    EXPECT_TRUE(control<QLabel>(w, "lblexitbackup")->isHidden());
}

// After a restore the main window follows the answer to the question: Yes shows the reports
// of the backup (tab 1 renamed, the way back offered), No the live ones.
TEST_F(MainWindowTest, ARestoreHandsTheMainWindowOverYesAndNo) {
    testsupport::FakeSite site;
    testsupport::FakeServer server;
    // Scripts the one shell line the restore window uses to list the backup info files, and its
    // output: one backup row.
    testsupport::writesByRedirection(
        server, "(set -- *.info; test -e \"$1\" || exit 0; cat \"$@\")", "/usr/varnel/backup",
        "143005_120908_OFFICE1.tar.gz,12/9/2008,P,11/09/08,12/09/08,OFFICE1\n");
    // Both answers run in one test. The No round starts from the backup mode the Yes round left
    // on, so it also shows that No turns the live reports back on.
    for (const bool yes : {true, false}) {
        quillon::frestore r;
        r.show();
        r.MSFlexGrid1->setCurrentRow(1);
        // The first Yes answers the restore's own question. The second answer goes to the question
        // about running reports on the backup, which must be the last message.
        prompter.yes();
        if (yes)
            prompter.yes();
        else
            prompter.no();
        testsupport::click(r, "Command1");
        EXPECT_EQ(prompter.messages().last(),
                  "Do you want to run reports on the backup you just restored?\r\n");
        EXPECT_EQ(G().g_BackupReportsMode, yes);
        EXPECT_EQ(control<QTabWidget>(w, "SSTab1")->currentIndex(), yes ? 1 : 0);
        EXPECT_EQ(control<QTabWidget>(w, "SSTab1")->tabText(1), yes ? "Backup Reports" : "Reports");
        EXPECT_EQ(control<QWidget>(w, "cmdexitbackup")->isHidden(), !yes);
        EXPECT_EQ(control<QLabel>(w, "lblexitbackup")->isHidden(), !yes);
    }
}

// Three endings in turn: closing the window, clicking cmdexit, and endProgram called from
// elsewhere. Each must request the program end and unload the window. The first and last also
// check that Last holds the selected index (1, then 2).
TEST_F(MainWindowTest, ExitAndClosingBothEndTheProgram) {
    home.write("KTReports.ini", "[Sites]\r\nLast=0\r\n");
    addSites({"Default", "North"});
    control<QComboBox>(w, "cboSites")->setCurrentIndex(1);
    w->show();
    w->close();
    EXPECT_TRUE(quillon::programEndRequested());
    EXPECT_FALSE(fMain::isLoaded());
    EXPECT_EQ(platform::ProfileFile(home.file("KTReports.ini")).read("Sites", "Last"), "1");

    // Clears the request the previous ending left, so the next check can only pass on its own
    // ending.
    quillon::resetProgramEnd();
    w = fMain::instance();
    w->show();
    click("cmdexit");
    EXPECT_TRUE(quillon::programEndRequested());
    EXPECT_FALSE(fMain::isLoaded());

    // Another window ends the program: the main window unloads with the rest.
    quillon::resetProgramEnd();
    w = fMain::instance();
    // The new instance starts with an empty site box, so the three sites are added again before
    // index 2 is chosen.
    control<QComboBox>(w, "cboSites")->addItems({"Default", "North", "South"});
    control<QComboBox>(w, "cboSites")->setCurrentIndex(2);
    quillon::endProgram();
    EXPECT_FALSE(fMain::isLoaded());
    EXPECT_EQ(platform::ProfileFile(home.file("KTReports.ini")).read("Sites", "Last"), "2");
}

// Log off writes Last, unloads the window and opens the splash window. It clears the site (index
// -1), the user, the edition switch, the call log state and the site's address, and it does not
// end the program.
TEST_F(MainWindowTest, LogOffForgetsEverythingAndStartsOver) {
    home.write("KTReports.ini", "[Sites]\r\nLast=0\r\n");
    addSites({"Default", "North"});
    control<QComboBox>(w, "cboSites")->setCurrentIndex(1);
    site.choose(1, "North");
    G().g_UserName = QStringLiteral("jsmith");
    G().g_Express = true;
    G().g_CallLogState = QStringLiteral("PRINT");
    G().g_SiteIPAddress[1] = QStringLiteral("10.0.0.1");

    w->show();
    click("cmdlogoff");

    EXPECT_FALSE(fMain::isLoaded());
    EXPECT_EQ(opened.names, QStringList{"frmSplash"});
    EXPECT_EQ(platform::ProfileFile(home.file("KTReports.ini")).read("Sites", "Last"), "1");
    EXPECT_EQ(SiteContext::current().index(), -1);
    EXPECT_TRUE(G().g_UserName.isEmpty());
    EXPECT_FALSE(G().g_Express);
    EXPECT_TRUE(G().g_CallLogState.isEmpty());
    EXPECT_TRUE(G().g_SiteIPAddress[1].isEmpty());
    EXPECT_FALSE(quillon::programEndRequested());
}

struct OpenCase {
    const char* button;
    const char* window;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.button;
}

// Maps each button to the window its click must open. EveryWindowButtonHasARowInTheOpeningTable
// keeps this table, the registry and the window's buttons in step.
const OpenCase kOpenCases[] = {
    {"cmduserpasswd", "frmpasswd"},
    {"cmddetail", "fDetailReport"},
    {"cmdAudit", "fAuditReport"},
    {"cmdcost", "fcost"},
    {"cmdstats", "fstatsreport"},
    {"cmdWatchdog", "fWatchdog"},
    {"cmdcrono", "fcrono"},
    {"cmdtrunk", "fTrunk"},
    {"cmdAreaCode", "FAreacode"},
    {"cmdauth", "fAuth"},
    {"cmdcallcalc", "fcallcalc"},
    {"cmdunusedstations", "funusedstations"},
    {"cmdmanager", "frmmanager"},
    {"cmddelprint", "frmprintjobs"},
    {"cmdbringreport", "Reports"},
    {"cmddelete", "fdeletecalls"},
    {"cmdtestcall", "fhobiccall"},
    {"cmdbackupmenu", "Fbackuprestore"},
    {"cmddatabase", "frmquestion"},
    {"cmdareacodes", "frmareacode"},
    {"cmdadduser", "frmPermissions"},
    {"cmdmoduser", "frmmodusers"},
    {"cmddeluser", "frmdeluser"},
    {"cmdpasswd", "frmchangepasswd"},
    {"cmdEdit", "fSites"},
};

class MenuOpens : public MainWindowTest, public ::testing::WithParamInterface<OpenCase> {};

// Checks the registry first, so a missing entry fails before any click. It then grants everything,
// shows the window, opens the button's tab and clicks. Exactly that one window must open, and the
// cursor must be the arrow afterwards.
TEST_P(MenuOpens, ItsWindow) {
    const QString window = QString::fromLatin1(GetParam().window);
    const quillon::WindowEntry* entry = quillon::WindowRegistry::forButton(GetParam().button);
    ASSERT_NE(entry, nullptr) << "no window is registered for " << GetParam().button;
    EXPECT_EQ(entry->window, window);
    grantEverything();
    w->show();
    // A button on another tab is not visible until its tab is shown, and click needs it usable.
    openTabOf(GetParam().button);
    click(GetParam().button);
    EXPECT_EQ(opened.names, QStringList{window});
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

// Every button of the menu that has no handler of its own is a row of the table above.
TEST_F(MainWindowTest, EveryWindowButtonHasARowInTheOpeningTable) {
    // Buttons with handlers of their own, which open no registered window.
    QStringList own{"cmdlogoff", "cmdDload",  "cmdexit",  "cmdexitbackup",
                    "cmdsynch",  "cmdunlock", "cmdupdate"};
    QStringList rows;
    for (const OpenCase& c : kOpenCases) rows << QString::fromLatin1(c.button);
    for (QPushButton* b : w->commandButtons()) {
        if (own.contains(b->objectName())) continue;
        EXPECT_TRUE(rows.contains(b->objectName())) << b->objectName().toStdString();
    }
    // Registry entries with an empty button name are skipped. Every other entry must have a row,
    // so the table cannot miss a registered window either.
    for (const quillon::WindowEntry& e : quillon::WindowRegistry::entries())
        if (!e.button.isEmpty()) EXPECT_TRUE(rows.contains(e.button)) << e.button.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuOpens, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.button); });

// --- the monitors in the window ---------------------------------------------------------

class MonitorWindowTest : public MainWindowTest {
protected:
    // Site 1 gets a server folder and both tail file names. These feed the start lines checked
    // later: "cd '/usr/varnel'", "tail -f COLL.LOG" and "tail -f pms_trn".
    void SetUp() override {
        MainWindowTest::SetUp();
        addSites({"Default", "North"});
        control<QComboBox>(w, "cboSites")->setCurrentIndex(1);
        site.choose(1, "North");
        G().g_SiteHomedir[1] = QStringLiteral("/usr/varnel");
        G().g_SiteTailPbxFile[1] = QStringLiteral("COLL.LOG");
        G().g_SiteTailPmsFile[1] = QStringLiteral("pms_trn");
    }
    // Walks every fragment of every block; an empty box also counts as all green.
    static bool allGreen(QPlainTextEdit* box) {
        for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().foreground().color() != QColor(0, 255, 0))
                    return false;
        return true;
    }
};

// After beginReconnect, everything up to the echoed tail line is dropped, even with the line split
// across chunks ("tail -f CO" then "LL.LOG"). So "Welcome\r\n$ tail -f CO" shows nothing. What
// follows, "\r\nrec 1\r\n" plus "rec 2\r\n", shows as "\nrec 1\nrec 2\n".
TEST_F(MonitorWindowTest, AppendsGreenSelectsAllAndStamps) {
    w->callLogPane().monitor().beginReconnect();
    w->callLogPane().session_Data(QStringLiteral("Welcome\r\n$ tail -f CO"));
    EXPECT_TRUE(control<QPlainTextEdit>(w, "txtCOLL")->toPlainText().isEmpty());
    EXPECT_EQ(control<QLabel>(w, "callrecordsin")->text(), QStringLiteral("Live Call Records"));

    w->callLogPane().session_Data(QStringLiteral("LL.LOG\r\nrec 1\r\n"));
    w->callLogPane().session_Data(QStringLiteral("rec 2\r\n"));

    EXPECT_EQ(control<QPlainTextEdit>(w, "txtCOLL")->toPlainText(),
              QStringLiteral("\nrec 1\nrec 2\n"));
    EXPECT_TRUE(allGreen(control<QPlainTextEdit>(w, "txtCOLL")));
    // After the appends the whole text is selected, from 0 to its length.
    const QTextCursor sel = control<QPlainTextEdit>(w, "txtCOLL")->textCursor();
    EXPECT_EQ(sel.selectionStart(), 0);
    EXPECT_EQ(sel.selectionEnd(), control<QPlainTextEdit>(w, "txtCOLL")->toPlainText().size());
    EXPECT_TRUE(control<QLabel>(w, "callrecordsin")
                    ->text()
                    .startsWith(QStringLiteral("Live Call Records Received at :")));
    EXPECT_GT(control<QLabel>(w, "callrecordsin")->text().size(),
              QStringLiteral("Live Call Records Received at :").size());
    // The twin is untouched.
    EXPECT_TRUE(control<QPlainTextEdit>(w, "txtPMS")->toPlainText().isEmpty());
    EXPECT_EQ(control<QLabel>(w, "callrecordsout")->text(), QStringLiteral("Calls Posted to PMS"));

    // A change while not printing shows the bare stamp text.
    G().g_CallLogState = QStringLiteral("RECONNECTING");
    // Appending straight to the box still changes the label. In the RECONNECTING state the label
    // holds the bare text with no time after it.
    control<QPlainTextEdit>(w, "txtCOLL")->appendPlainText(QStringLiteral("x"));
    EXPECT_EQ(control<QLabel>(w, "callrecordsin")->text(),
              QStringLiteral("Live Call Records Received at :"));
}

// Here the echoed line and the data come in one chunk. Only the PMS box and its own label change.
TEST_F(MonitorWindowTest, PmsTwinStampsItsOwnLabel) {
    w->pmsPane().monitor().beginReconnect();
    w->pmsPane().session_Data(QStringLiteral("$ tail -f pms_trn\r\npost 1\r\n"));
    EXPECT_EQ(control<QPlainTextEdit>(w, "txtPMS")->toPlainText(), QStringLiteral("\npost 1\n"));
    EXPECT_TRUE(control<QLabel>(w, "callrecordsout")
                    ->text()
                    .startsWith(QStringLiteral("Last Calls Posted to PMS at :")));
    EXPECT_TRUE(control<QPlainTextEdit>(w, "txtCOLL")->toPlainText().isEmpty());
}

TEST_F(MonitorWindowTest, BoxKeepsOnlyTheNewestText) {
    G().g_CallLogState = QStringLiteral("PRINT");
    const int cap = w->callLogPane().monitor().cap();
    const QString line = QString(99, QLatin1Char('r')) + QLatin1Char('\n');
    const QString chunk = line.repeated(1000);  // 100 000 characters
    // Integer division. For example, a cap of 250000 gives 2 + 3 = 5 chunks, 500000 characters,
    // well past the cap.
    const int chunks = cap / chunk.size() + 3;
    for (int i = 0; i < chunks; ++i) w->callLogPane().session_Data(chunk);
    w->callLogPane().session_Data(QStringLiteral("newest\n"));

    const QString text = control<QPlainTextEdit>(w, "txtCOLL")->toPlainText();
    EXPECT_LE(text.size(), cap);
    // Every line is 100 characters and the cut lands at a line start, so the box keeps nearly the
    // whole cap.
    EXPECT_GT(text.size(), cap - 1000);
    EXPECT_TRUE(text.endsWith(QStringLiteral("newest\n")));
    EXPECT_TRUE(text.startsWith(line));  // cut at a line start
}

// What a box at its cap shows, chunk after chunk: the text received so far, less what
// excessToDrop cuts from the front of it each time it grows past the cap.
TEST_F(MonitorWindowTest, FullBoxShowsTheNewestTextUpToItsCap) {
    // The expected text is built with the monitor's own forDisplay and excessToDrop and compared
    // after every chunk. So the box must follow that rule at each step, not only at the end.
    const int cap = w->callLogPane().monitor().cap();
    // 80 characters a line times 1500 lines: 120000 characters per chunk.
    const QString shortLines = (QString(79, QLatin1Char('s')) + QLatin1Char('\n')).repeated(1500);
    // Lines of 700 characters: a cut inside one finds no line start near enough.
    const QString longLines = (QString(699, QLatin1Char('l')) + QLatin1Char('\n')).repeated(150);
    struct Feed {
        const char* name;
        QStringList chunks;
    };
    // Short lines end in a "\r\n" chunk. The long lines mix in a short chunk. One chunk alone
    // passes the cap with a single line end near its end. In the last feed no line end comes until
    // the final chunk.
    const Feed feeds[] = {
        {"short lines", QStringList(12, shortLines) << QStringLiteral("newest\r\n")},
        {"long lines", QStringList(11, longLines) << shortLines << longLines},
        {"one chunk past the cap",
         {QString(cap + 5000, QLatin1Char('x')) + QStringLiteral("\nend")}},
        {"no line end but the last",
         {QString(cap - 10, QLatin1Char('y')), QString(30, QLatin1Char('z')) + QLatin1Char('\n')}},
    };
    for (const Feed& feed : feeds) {
        SCOPED_TRACE(feed.name);
        // Each feed starts from an empty box, a fresh reconnect and the PRINT state, so earlier
        // feeds cannot leak into it.
        w->callLogPane().monitor().beginReconnect();
        control<QPlainTextEdit>(w, "txtCOLL")->clear();
        G().g_CallLogState = QStringLiteral("PRINT");
        QString expected;
        int n = 0;
        for (const QString& chunk : feed.chunks) {
            w->callLogPane().session_Data(chunk);
            expected += quillon::LiveMonitor::forDisplay(chunk);
            expected.remove(0, quillon::LiveMonitor::excessToDrop(expected, cap));
            const QString shown = control<QPlainTextEdit>(w, "txtCOLL")->toPlainText();
            // The sizes come first so a mismatch reports lengths. The text itself is compared with
            // ASSERT_TRUE, which prints only the expression rather than the huge strings.
            ASSERT_EQ(shown.size(), expected.size()) << "after chunk " << n;
            ASSERT_TRUE(shown == expected) << "after chunk " << n;
            ++n;
        }
        const QTextCursor sel = control<QPlainTextEdit>(w, "txtCOLL")->textCursor();
        EXPECT_EQ(sel.selectionStart(), 0);
        EXPECT_EQ(sel.selectionEnd(), expected.size());
        EXPECT_TRUE(control<QLabel>(w, "callrecordsin")
                        ->text()
                        .startsWith(QStringLiteral("Live Call Records Received at :")));
    }
}

// What each monitor types: the folder and the keep-alive's definition of tail as the session
// gets ready, the tail line once connected; then a blank at each tick of its keep-alive timer,
// until the session ends or is dropped.
TEST_F(MonitorWindowTest, TypesTheStartLinesThenAKeepAliveKeyEachInterval) {
    // Checked to hold the literal before it is used as the second expected typed line.
    const QString definition = quillon::LiveMonitor::keepAliveDefinition(30) + QLatin1Char('\n');
    ASSERT_TRUE(definition.contains(QLatin1String("time 150 "))) << definition.toStdString();
    struct Pane {
        quillon::MonitorPane& pane;
        const char* keepAlive;
        const char* tailLine;
    };
    const Pane panes[] = {{w->callLogPane(), "tmrCOLLKeepAlive", "tail -f COLL.LOG\n"},
                          {w->pmsPane(), "tmrPMSKeepAlive", "tail -f pms_trn\n"}};
    for (const Pane& p : panes) {
        SCOPED_TRACE(p.keepAlive);
        auto* timer = control<QTimer>(w, p.keepAlive);
        QStringList typed;
        // Records every text the session sends. It is disconnected at the end of the round, so the
        // lambda holding this round's list does not outlive it.
        QObject::connect(p.pane.session(), &quillon::LiveTailSession::sending, w,
                         [&typed](const QString& text) { typed << text; });
        // The keep-alive timer waits 5000 ms a tick and does not run before a connect.
        EXPECT_EQ(timer->interval(), 5000);
        EXPECT_FALSE(timer->isActive());

        p.pane.reconnect();
        p.pane.drop();  // the set-up lines were handed over; nothing else of it is wanted here
        // Status 0 with no text, unlike the 1 the failure test uses. After it the three start
        // lines must have been typed in order and the timer must be running.
        p.pane.session_Connected(0, QString());
        EXPECT_EQ(typed, (QStringList{QStringLiteral("cd '/usr/varnel'\n"), definition,
                                      QString::fromLatin1(p.tailLine)}));
        EXPECT_TRUE(timer->isActive());
        // Ticked by hand. Each tick types one blank, and mid(3) skips the three start lines.
        p.pane.keepAliveTick();
        p.pane.keepAliveTick();
        EXPECT_EQ(typed.mid(3), (QStringList{QStringLiteral(" "), QStringLiteral(" ")}));

        prompter.ok();
        // The server's end of the session stops the timer, a new connect starts it again, and drop
        // stops it once more.
        p.pane.session_Disconnected();
        EXPECT_FALSE(timer->isActive()) << "keys after the server ended the session";
        p.pane.session_Connected(0, QString());
        EXPECT_TRUE(timer->isActive());
        p.pane.drop();
        EXPECT_FALSE(timer->isActive()) << "keys after the monitor was dropped";
        QObject::disconnect(p.pane.session(), &quillon::LiveTailSession::sending, w, nullptr);
    }
}

// The keep-alive on real time: a key at each interval, again and again.
TEST_F(MonitorWindowTest, KeepAliveKeysComeOnTheirPace) {
    quillon::MonitorPane& pane = w->callLogPane();
    constexpr int kKeyPaceMs = 400;
    // Shortens the interval to 400 ms so three ticks fit in a quick real-time wait.
    pane.setKeepAlivePace(kKeyPaceMs, 30);
    int keys = 0;
    QObject::connect(pane.session(), &quillon::LiveTailSession::sending, w,
                     [&keys](const QString& text) { keys += text == QStringLiteral(" "); });
    testsupport::TimerPace pace(control<QTimer>(w, "tmrCOLLKeepAlive"), kKeyPaceMs);
    pane.session_Connected(0, QString());
    // Each key must come at its tick of the 400 ms pace, in order, counted 1, 2, 3.
    for (int n : {1, 2, 3}) pace.expectTick([&] { return keys == n; }, "a key");
    pane.drop();
}

// One failure for each pane. Each message names its trace and carries the reason after a blank
// line, with no icon, only OK, and an empty title.
TEST_F(MonitorWindowTest, ConnectFailureSaysWhichTraceAndWhy) {
    prompter.ok().ok();
    w->callLogPane().session_Connected(1, QStringLiteral("refused"));
    w->pmsPane().session_Connected(1, QStringLiteral("refused"));
    ASSERT_EQ(prompter.prompts().size(), 2u);
    EXPECT_EQ(prompter.messages(), (QStringList{"Unable To Connect for Call Trace\r\n\r\nrefused",
                                                "Unable To Connect for PMS Trace\r\n\r\nrefused"}));
    for (const auto& p : prompter.prompts()) {
        EXPECT_EQ(p.icon, platform::Icon::None);
        EXPECT_EQ(p.buttons, platform::Buttons::Ok);
        EXPECT_TRUE(p.title.isEmpty());  // the program's title
    }
}

// A site without a server folder: neither monitor connects (its start lines would "cd ''" and
// follow a file wherever the login starts); each says why.
TEST_F(MonitorWindowTest, NoServerFolderConnectsNeitherMonitor) {
    G().g_SiteHomedir[1] = QString();
    // Nothing listens there: a connect that were made would fail on its own words.
    G().g_SiteIPAddress[1] = QStringLiteral("127.0.0.1");
    G().g_SiteSSHPort[1] = QStringLiteral("1");
    prompter.ok().ok();
    w->callLogPane().reconnect();
    w->pmsPane().reconnect();
    // Waits up to 10 s for both messages, since the two connects end on their own.
    testsupport::waitFor([this] { return prompter.messages().size() >= 2; }, 10000);
    // The two connects end in either order.
    QStringList told = prompter.messages();
    told.sort();
    // Joined into one string, so a mismatch prints both messages together.
    EXPECT_EQ(told.join('|').toStdString(),
              (QStringList{"Unable To Connect for Call Trace\r\n\r\nNo server folder is "
                           "configured for this site.",
                           "Unable To Connect for PMS Trace\r\n\r\nNo server folder is "
                           "configured for this site."})
                  .join('|')
                  .toStdString());
    // Neither session may end up connected without a server folder.
    EXPECT_FALSE(w->callLogPane().session()->isConnected());
    EXPECT_FALSE(w->pmsPane().session()->isConnected());
}

// The connecting window's wait for a monitor serves events as every server wait does: meanwhile
// the menu takes no click.
TEST_F(MonitorWindowTest, WaitingForAMonitorHoldsTheMenuStill) {
    // Takes the connection and never answers, so the wait lasts until the connect deadline.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    // The zeroed address leaves port 0, so bind takes a free loopback port. getsockname then reads
    // back which one it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), size), 0);
    // The listen lets the connection be made, but nothing ever accepts or answers, so the monitor
    // waits until its deadline.
    ASSERT_EQ(::listen(silent, 1), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size), 0);
    G().g_SiteIPAddress[1] = QStringLiteral("127.0.0.1");
    G().g_SiteSSHPort[1] = QString::number(ntohs(address.sin_port));
    G().g_FtpTimeout = 1;
    prompter.allowUnusedAnswers().ok();

    bool menuHeldMeanwhile = false;
    // Samples the menu 200 ms into the wait: a server wait is running and both the tabs and the
    // site box are disabled.
    QTimer::singleShot(200, w, [&] {
        menuHeldMeanwhile = quillon::ServerWaits::instance().waiting() &&
                            !control<QTabWidget>(w, "SSTab1")->isEnabled() &&
                            !control<QComboBox>(w, "cboSites")->isEnabled();
    });
    // Returns once the wait has ended. After it no wait is running and the tabs are enabled again.
    quillon::MainWindowPort::instance()->reconnectMonitorAndWait(
        quillon::MainWindowPort::Monitor::CallLog, 5000);
    EXPECT_TRUE(menuHeldMeanwhile);
    EXPECT_FALSE(quillon::ServerWaits::instance().waiting());
    EXPECT_TRUE(control<QTabWidget>(w, "SSTab1")->isEnabled());
    ::close(silent);
}

}  // namespace
