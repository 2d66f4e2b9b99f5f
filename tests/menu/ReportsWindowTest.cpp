// "Pull Back Last Reports Ran" over the fake server: the lines that make the list, the
// fetches of the list and of the report, and what becomes of the report on the PC.
#include "MenuTestSupport.h"
#include "menu/Reports.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"

#include "DebugLogLines.h"
#include "RecordingViewer.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "common/ThisComputer.h"
#include "menu/fMain.h"
#include "remote/ServerFailure.h"
#include "reports/common/ReportTable.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <ostream>

using namespace quillon;
using testsupport::control;
using testsupport::FakeServer;
using testsupport::Prompt;

namespace {

using menutest::listed;
using menutest::readFile;

const QDateTime kDecember9th(QDate(2026, 12, 9), QTime(14, 30));

QByteArray golden(const char* name) {
    return readFile(QStringLiteral(QUILLON_SOURCE_DIR "/tests/rates/golden/") +
                    QLatin1String(name));
}

// The list window on site 1 "Sim" (server folder /usr/varnel), with the clock at
// 9 December 14:30 and US short date forms for the pricing report.
class ReportsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        testsupport::configureFakeSite(1);
        reports = home.file(QStringLiteral("Sim/Download/reports"));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    // The list the server's shell lines write in the report folder `folder`, under whatever
    // name they give it, and the reports in it.
    void listOnServer(const QString& folder, const QStringList& names) {
        listBytesOnServer(folder, (names.join('\n') + '\n').toUtf8());
    }
    void listBytesOnServer(const QString& folder, const QByteArray& bytes) {
        testsupport::writesByRedirection(server, "sudo ls -1 *.rep", folder, bytes);
    }
    QString report(const QString& name) const { return reports + QLatin1Char('/') + name; }
    // Picks the item and double-clicks it as the user does.
    static void doubleClick(Reports& window, const QString& name) {
        menutest::doubleClick(window.lstDivision, name);
    }
    QStringList fetched() const {
        QStringList out;
        for (const auto& f : server.fetches()) out << f.remotePath;
        return out;
    }

    testsupport::TempHome home;
    quillon::SettableClock programClock{kDecember9th};
    testsupport::ScriptedPrompter prompter;
    testsupport::RecordingViewer viewer;
    FakeServer server;
    menutest::MainWindowOnSite main{QStringLiteral("Sim")};
    QString reports;
};

// The list of the window's listing (the first of TempHome's copy of the program): written under
// its own name and made readable by the file-transfer login.
const QString kList = "reports.TESTPC_C0FFEE01_1.txt";
const QStringList kListLines{"sudo ls -1 *.rep > " + kList, "chmod 644 " + kList};

TEST_F(ReportsWindowTest, ListsTheServersReportsAsItsShellLinesMadeThem) {
    // Names that could reach outside the site folder are not offered.
    listOnServer("/usr/varnel", {"RW_A.rep", "RW_B.rep", "RW..up.rep", "RW\\back.rep"});
    // A list in the file-transfer login's start folder is another folder's.
    server.addFile(kList, "RW_STALE.rep\n");

    Reports window;

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pull Back Last Reports Ran"));
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].folder, QString("/usr/varnel"));
    EXPECT_EQ(server.shellRequests()[0].control, "wodSSH1");
    EXPECT_EQ(server.shellRequests()[0].target.login, "varneltail");
    // The shell changes to the folder once more before the list is fetched, and removes it once
    // fetched.
    EXPECT_EQ(server.lines(), QStringList{"cd '/usr/varnel'"} + kListLines +
                                  (QStringList{"cd '/usr/varnel'", "rm -f " + kList}));
    EXPECT_FALSE(server.isShellOpen(0));
    ASSERT_EQ(server.filesRequests().size(), 1u);
    EXPECT_EQ(server.filesRequests()[0].target.login, "varnel");
    EXPECT_EQ(fetched(), QStringList{"/usr/varnel/" + kList});
    EXPECT_EQ(server.fetches()[0].localPath, report("reportsunix.TESTPC_C0FFEE01_1.txt"));

    EXPECT_EQ(listed(window.lstDivision), (QStringList{"RW_A.rep", "RW_B.rep"}));
    // Read, the copies here are gone: another copy of the program sharing this folder never
    // reads them.
    EXPECT_EQ(QDir(reports).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(prompter.prompts().empty());
}

TEST_F(ReportsWindowTest, BackupModeListsAndFetchesTheBackupFolder) {
    G().g_BackupReportsMode = true;
    listOnServer("/usr/varnel/backup", {"RW_OLD.rep"});
    server.addFile("/usr/varnel/backup/RW_OLD.rep", "from the backup\n");
    server.addFile("RW_OLD.rep", "from the site folder\n");

    Reports window;

    EXPECT_EQ(server.shellRequests()[0].folder, QString("/usr/varnel/backup"));
    EXPECT_EQ(server.lines(),
              QStringList{"cd '/usr/varnel/backup'"} + kListLines + QStringList{"rm -f " + kList});
    EXPECT_EQ(listed(window.lstDivision), QStringList{QStringLiteral("RW_OLD.rep")});

    prompter.filePath(report(QStringLiteral("old.rtf")));
    doubleClick(window, QStringLiteral("RW_OLD.rep"));
    EXPECT_EQ(fetched(),
              (QStringList{"/usr/varnel/backup/" + kList, "/usr/varnel/backup/RW_OLD.rep"}));
    EXPECT_EQ(readFile(report(QStringLiteral("old.rtf"))), QByteArray("from the backup\n"));
}

TEST_F(ReportsWindowTest, AFolderWithoutReportsGivesAnEmptyList) {
    listBytesOnServer("/usr/varnel", QByteArray());
    Reports window;
    EXPECT_EQ(window.lstDivision->count(), 0);
    EXPECT_TRUE(prompter.prompts().empty());
}

struct CallCostCase {
    const char* answer;  // golden answer file put on the server as RWPC_CCAL.rep
    const char* report;  // golden pricing report
};
void PrintTo(const CallCostCase& c, std::ostream* os) {
    *os << c.answer;
}

class CallCostAnswer : public ReportsWindowTest,
                       public ::testing::WithParamInterface<CallCostCase> {};

TEST_P(CallCostAnswer, BecomesThePricingReport) {
    listOnServer("/usr/varnel", {"RWPC_CCAL.rep"});
    server.addFile("/usr/varnel/RWPC_CCAL.rep", golden(GetParam().answer));
    server.addFile("RWPC_CCAL.rep", "an answer in the file-transfer login's start folder\n");
    Reports window;
    G().g_PullErrors = false;
    const QString chosen = report(QStringLiteral("12-09_14-30_RWPC_CCAL.rtf"));
    prompter.filePath(chosen);

    doubleClick(window, QStringLiteral("RWPC_CCAL.rep"));

    EXPECT_EQ(fetched(), (QStringList{"/usr/varnel/" + kList, "/usr/varnel/RWPC_CCAL.rep"}));
    EXPECT_EQ(server.fetches()[1].localPath,
              home.file(QStringLiteral("Sim/TESTPC_C0FFEE01_RWPC_CCAL.rep")));
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts().front().file.proposedName,
              QStringLiteral("12-09_14-30_RWPC_CCAL.rtf"));
    EXPECT_EQ(readFile(chosen), golden(GetParam().report));
    EXPECT_EQ(QDir(reports).entryList({QStringLiteral("*unix")}, QDir::Files), QStringList());
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Sim/TESTPC_C0FFEE01_RWPC_CCAL.rep"))));
    EXPECT_EQ(viewer.opened, QStringList{chosen});
    // The double click closes the window.
    EXPECT_TRUE(G().g_PullErrors);
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(BothShapes, CallCostAnswer,
                         ::testing::Values(CallCostCase{"standard_CCAL.rep", "standard_CCAL.txt"},
                                           CallCostCase{"tiv_CCAL.rep", "tiv_CCAL.txt"}));

TEST_F(ReportsWindowTest, ALowerCaseCallCostNameKeepsTheRawAnswer) {
    listOnServer("/usr/varnel", {"RWPC_CCAL.rep"});
    server.addFile("/usr/varnel/RWPC_CCAL.rep", golden("standard_CCAL.rep"));
    Reports window;
    prompter.filePath(report(QStringLiteral("12-09_14-30_rwpc_ccal.rtf")));
    doubleClick(window, QStringLiteral("RWPC_CCAL.rep"));
    EXPECT_EQ(readFile(report(QStringLiteral("12-09_14-30_rwpc_ccal.rtf"))),
              golden("standard_CCAL.rep"));
}

TEST_F(ReportsWindowTest, AnAnswerThatCannotBeReadIsKeptAndTold) {
    listOnServer("/usr/varnel", {"RWPC_CCAL.rep"});
    server.addFile("/usr/varnel/RWPC_CCAL.rep", "1,2,3\n");
    Reports window;
    const QString chosen = report(QStringLiteral("12-09_14-30_RWPC_CCAL.rtf"));
    prompter.filePath(chosen).ok();

    doubleClick(window, QStringLiteral("RWPC_CCAL.rep"));

    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages().front().contains(QStringLiteral("pricing report")));
    EXPECT_EQ(readFile(chosen), QByteArray("1,2,3\n"));
    EXPECT_FALSE(QFile::exists(chosen + QStringLiteral("unix")));
    EXPECT_EQ(viewer.opened, QStringList{chosen});
}

TEST_F(ReportsWindowTest, CancelDeletesTheFetchedReport) {
    listOnServer("/usr/varnel", {"RW_C.rep"});
    server.addFile("/usr/varnel/RW_C.rep", "c\n");
    Reports window;
    prompter.cancelFile();
    doubleClick(window, QStringLiteral("RW_C.rep"));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Sim/TESTPC_C0FFEE01_RW_C.rep"))));
    EXPECT_EQ(QDir(reports).entryList({QStringLiteral("*.rtf")}, QDir::Files), QStringList());
    EXPECT_TRUE(viewer.opened.isEmpty());
}

TEST_F(ReportsWindowTest, AReportGoneFromTheServerIsToldAndNoOldCopyShown) {
    listOnServer("/usr/varnel", {"RW_GONE.rep"});
    Reports window;
    // Left from an earlier run where this copy of the program fetches it.
    home.write(QStringLiteral("Sim/TESTPC_C0FFEE01_RW_GONE.rep"), "left from an earlier run");
    prompter.ok();

    doubleClick(window, QStringLiteral("RW_GONE.rep"));

    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts().front().kind, Prompt::Kind::Message);
    EXPECT_EQ(
        prompter.messages().front(),
        "The report /usr/varnel/RW_GONE.rep could not be brought back from the server.\r\n\r\n"
        "Could not fetch /usr/varnel/RW_GONE.rep: the server has no such file");
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Sim/TESTPC_C0FFEE01_RW_GONE.rep"))));
    EXPECT_TRUE(viewer.opened.isEmpty());
}

// A name the fetched report cannot be moved to (its folder is gone) is told; the report stays
// in the site folder and nothing is opened.
TEST_F(ReportsWindowTest, AReportThatCannotTakeTheChosenNameIsToldAndKept) {
    listOnServer("/usr/varnel", {"RW_C.rep"});
    server.addFile("/usr/varnel/RW_C.rep", "c\n");
    testsupport::startDebugLog();
    Reports window;
    const QString chosen = report(QStringLiteral("gone/c.rtf"));
    prompter.filePath(chosen).ok();

    doubleClick(window, QStringLiteral("RW_C.rep"));

    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(
        prompter.messages()[0].startsWith(QStringLiteral("The report could not be saved as %1")
                                              .arg(QDir::toNativeSeparators(chosen))));
    EXPECT_EQ(prompter.prompts().back().icon, platform::Icon::Critical);
    EXPECT_EQ(readFile(home.file(QStringLiteral("Sim/TESTPC_C0FFEE01_RW_C.rep"))),
              QByteArray("c\n"));
    EXPECT_TRUE(viewer.opened.isEmpty());
    EXPECT_EQ(testsupport::debugLogMessages().filter(QStringLiteral("RENAME")),
              QStringList{"STARTING RENAME"});
}

// What the window writes to the debug log while it brings a report back.
TEST_F(ReportsWindowTest, TheRenameAndTheViewerAreWrittenToTheDebugLog) {
    listOnServer("/usr/varnel", {"RW_C.rep"});
    server.addFile("/usr/varnel/RW_C.rep", "c\n");
    Reports window;
    testsupport::startDebugLog();
    prompter.filePath(report(QStringLiteral("c.rtf")));
    doubleClick(window, QStringLiteral("RW_C.rep"));
    EXPECT_EQ(testsupport::debugLogMessages(),
              (QStringList{"STARTING RENAME", "BRING UP REPORT IN WORDPAD"}));
}

TEST_F(ReportsWindowTest, CancelButtonClosesAndLetsTheErrorPullRunAgain) {
    listBytesOnServer("/usr/varnel", QByteArray());
    Reports window;
    window.show();
    G().g_PullErrors = false;
    testsupport::click(window.cmdcancel);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(G().g_PullErrors);
}

TEST_F(ReportsWindowTest, KeepsItsMinimumSize) {
    listBytesOnServer("/usr/varnel", QByteArray());
    Reports window;
    EXPECT_EQ(control<QLabel>(window, "Label1")->text(),
              QStringLiteral("Double click on the report you want to view"));
    EXPECT_EQ(window.cmdcancel->text(), QStringLiteral("&Cancel"));
    window.show();
    window.resize(100, 100);
    EXPECT_GE(window.width(), 256);
    EXPECT_GE(window.height(), 267);
}

// Each step that can fail says so and leaves the list empty; nothing after it is sent.
TEST_F(ReportsWindowTest, AFailingStepIsToldAndLeavesTheListEmpty) {
    struct Case {
        const char* name;
        std::function<void(FakeServer&)> breakIt;
        const char* said;
        int linesSent;
    };
    const Case cases[] = {
        {"login refused",
         [](FakeServer& s) {
             s.failOpen(kSessionLoginRefused,
                        "The server 10.0.0.9 refused the login varneltail: wrong password?");
         },
         "The list of reports could not be made on the server.\r\n\r\nThe server 10.0.0.9 "
         "refused the login varneltail: wrong password?",
         0},
        {"folder missing",
         [](FakeServer& s) {
             s.on("cd '/usr/varnel'").reply("bash: cd: /usr/varnel: No such file or directory\n");
         },
         "The list of reports could not be made on the server.\r\n\r\nCould not change to the "
         "folder /usr/varnel on the server: bash: cd: /usr/varnel: No such file or directory",
         1},
        {"session dropped", [](FakeServer& s) { s.on("chmod 644 " + kList).dropsSession(); },
         "The list of reports could not be made on the server.\r\n\r\nThe server closed the "
         "session while running: chmod 644 reports.TESTPC_C0FFEE01_1.txt. It ran in part: what "
         "it did before the session ended stays done.",
         3},
        // The list was not written: its removal goes all the same.
        {"no list", [](FakeServer&) {},
         "The list of reports could not be brought back from the server.\r\n\r\nCould not "
         "fetch /usr/varnel/reports.TESTPC_C0FFEE01_1.txt: the server has no such file",
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each a copy of the program just started, whose first listing this is.
        setRunTokenOverride(QStringLiteral("C0FFEE01"));
        FakeServer local;
        c.breakIt(local);
        testsupport::ScriptedPrompter script;
        script.ok();
        Reports window;
        EXPECT_EQ(script.messages(), QStringList{c.said});
        EXPECT_EQ(script.prompts().front().icon, platform::Icon::Critical);
        EXPECT_EQ(local.lines().size(), c.linesSent);
        EXPECT_EQ(window.lstDivision->count(), 0);
        EXPECT_FALSE(local.isShellOpen(0));
    }
}

}  // namespace

namespace {

// Copies on this computer left from an earlier opening (a list naming a report, that report,
// the fetched Unix list) are never shown for a list or a report this opening did not bring:
// one the server does not have, a fetch that fails, a fetch the user cancels.
enum class Fetch { Missing, Failed, Cancelled };
struct StaleCase {
    const char* name;
    Fetch fetch;
};
void PrintTo(const StaleCase& c, std::ostream* os) {
    *os << c.name;
}

void cancelFromTheWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Reports*>(w))
            // Once the fetch waits, as a click comes.
            QTimer::singleShot(0, window, [window] {
                QTest::mouseClick(control<QPushButton>(*window, "cmdcancelwait"), Qt::LeftButton);
            });
}

void serveBadly(FakeServer& server, const QString& remote, Fetch fetch) {
    switch (fetch) {
        case Fetch::Missing:
            server.removeFile(remote);
            break;
        case Fetch::Failed:
            server.failFetch(remote, kSessionFailed, QStringLiteral("connection lost"));
            break;
        case Fetch::Cancelled:
            server.blockFetchUntilCancel(remote);
            server.onFetch(remote, cancelFromTheWindow);
            break;
    }
}

class ReportsStaleCopies : public ReportsWindowTest,
                           public ::testing::WithParamInterface<StaleCase> {
protected:
    void plantOldCopies() {
        home.write(QStringLiteral("Sim/Download/reports/reports.txt"), "RW_OLD.rep\r\n");
        home.write(QStringLiteral("Sim/Download/reports/reportsunix.txt"), "RW_OLD.rep\n");
        home.write(QStringLiteral("Sim/RW_OLD.rep"), "a report of an earlier opening\n");
        home.write(QStringLiteral("Sim/TESTPC_C0FFEE01_RW_A.rep"), "an older copy of RW_A\n");
    }
};

TEST_P(ReportsStaleCopies, TheListIsNeverAnOldOne) {
    plantOldCopies();
    serveBadly(server, "/usr/varnel/" + kList, GetParam().fetch);
    prompter.ok();

    Reports window;

    EXPECT_EQ(window.lstDivision->count(), 0) << listed(window.lstDivision).join(' ').toStdString();
    EXPECT_EQ(QDir(reports).entryList(QDir::Files), QStringList());
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(viewer.opened.isEmpty());
}

TEST_P(ReportsStaleCopies, TheReportIsNeverAnOldOne) {
    listOnServer("/usr/varnel", {"RW_A.rep"});
    Reports window;
    plantOldCopies();
    serveBadly(server, QStringLiteral("/usr/varnel/RW_A.rep"), GetParam().fetch);
    prompter.ok();

    window.show();
    doubleClick(window, QStringLiteral("RW_A.rep"));

    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Sim/TESTPC_C0FFEE01_RW_A.rep"))));
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts().front().kind, Prompt::Kind::Message);
    EXPECT_TRUE(viewer.opened.isEmpty());
    EXPECT_EQ(QDir(reports).entryList({QStringLiteral("*.rtf")}, QDir::Files), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Fetches, ReportsStaleCopies,
                         ::testing::Values(StaleCase{"NotOnTheServer", Fetch::Missing},
                                           StaleCase{"FetchFails", Fetch::Failed},
                                           StaleCase{"FetchCancelled", Fetch::Cancelled}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The edges of the list and of what the window judges: the first and the last listed report
// open by a double click on their rows (the last line of the list without its line end too), a
// click past the last row opens nothing, a listed line that differs from a plain report name in
// one way is left out or opens exactly itself, and only a name chosen with the exact call-cost
// ending becomes a pricing report.

// A double click of the mouse on the row, as the user makes it.
void doubleClickRow(Reports& window, int row) {
    QListWidget* list = window.lstDivision;
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The list's last line has no line end, as a file cut by hand would: it is still a row, and
// each end row brings back its own report.
TEST_F(ReportsWindowTest, TheFirstAndTheLastRowEachOpenTheirOwnReport) {
    listBytesOnServer("/usr/varnel", "RW_FIRST.rep\nRW_MID.rep\nRW_LAST.rep");
    for (const char* name : {"RW_FIRST.rep", "RW_MID.rep", "RW_LAST.rep"})
        server.addFile(QStringLiteral("/usr/varnel/") + name, QByteArray(name) + " body\n");

    const struct {
        int row;
        const char* name;
    } ends[] = {{0, "RW_FIRST.rep"}, {2, "RW_LAST.rep"}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        const QString chosen = report(QLatin1String(end.name) + ".rtf");
        prompter.filePath(chosen);
        Reports window;
        window.show();
        ASSERT_EQ(listed(window.lstDivision),
                  (QStringList{"RW_FIRST.rep", "RW_MID.rep", "RW_LAST.rep"}));

        doubleClickRow(window, end.row);

        EXPECT_EQ(fetched().last(), QStringLiteral("/usr/varnel/") + end.name);
        EXPECT_EQ(readFile(chosen), QByteArray(end.name) + " body\n");
        ASSERT_FALSE(viewer.opened.isEmpty());
        EXPECT_EQ(viewer.opened.last(), chosen);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(ReportsWindowTest, ADoubleClickPastTheLastRowOpensNothing) {
    listBytesOnServer("/usr/varnel", "RW_A.rep\nRW_B.rep\n");
    server.addFile("/usr/varnel/RW_B.rep", "b\n");
    Reports window;
    window.resize(300, 400);
    window.show();
    QListWidget* list = window.lstDivision;
    const QRect last = list->visualItemRect(list->item(1));
    const QPoint below(last.center().x(), last.bottom() + 3 * last.height());
    ASSERT_LT(below.y(), list->viewport()->height());

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);

    EXPECT_EQ(fetched(), QStringList{"/usr/varnel/" + kList});
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_TRUE(window.isVisible());
}

// A line of the list that differs from a plain report name in one way: a name that could
// lead out of the site folder is left out; a name with blanks around it is a file of its own
// and opens exactly that file, never the report whose name it holds.
struct ListedLine {
    const char* what;
    const char* line;
    bool listed;
};
void PrintTo(const ListedLine& c, std::ostream* os) {
    *os << c.what;
}

class ReportsListedLine : public ReportsWindowTest,
                          public ::testing::WithParamInterface<ListedLine> {};

TEST_P(ReportsListedLine, IsLeftOutOrOpensItself) {
    const QString line = QString::fromLatin1(GetParam().line);
    listBytesOnServer("/usr/varnel", "RW_A.rep\n" + line.toLatin1() + "\n");
    server.addFile("/usr/varnel/RW_A.rep", "the report RW_A\n");
    server.addFile("/usr/varnel/" + line, "the file of the odd line\n");
    Reports window;

    if (!GetParam().listed) {
        EXPECT_EQ(listed(window.lstDivision), QStringList{"RW_A.rep"});
        return;
    }
    ASSERT_EQ(listed(window.lstDivision), (QStringList{"RW_A.rep", line}));
    const QString chosen = report(QStringLiteral("odd.rtf"));
    prompter.filePath(chosen);
    doubleClick(window, line);
    EXPECT_EQ(fetched().last(), "/usr/varnel/" + line);
    EXPECT_EQ(readFile(chosen), QByteArray("the file of the odd line\n"));
}

INSTANTIATE_TEST_SUITE_P(Lines, ReportsListedLine,
                         ::testing::Values(ListedLine{"ParentFolder", "../RW_A.rep", false},
                                           ListedLine{"SubFolder", "old/RW_A.rep", false},
                                           ListedLine{"Backslash", "old\\RW_A.rep", false},
                                           ListedLine{"DotsInside", "RW..A.rep", false},
                                           ListedLine{"LeadingBlank", " RW_A.rep", true},
                                           ListedLine{"TrailingBlank", "RW_A.rep ", true},
                                           ListedLine{"TabBefore", "\tRW_A.rep", true}),
                         [](const auto& info) { return std::string(info.param.what); });

// Only a chosen name that ends exactly in "_CCAL.rtf" turns the call-cost answer into a
// pricing report; each other spelling of that ending keeps the answer as it came.
struct ChosenName {
    const char* what;
    const char* name;
    bool report;
};
void PrintTo(const ChosenName& c, std::ostream* os) {
    *os << c.what;
}

class ReportsCallCostName : public ReportsWindowTest,
                            public ::testing::WithParamInterface<ChosenName> {};

TEST_P(ReportsCallCostName, DecidesWhetherThePricingReportIsMade) {
    listBytesOnServer("/usr/varnel", "RWPC_CCAL.rep\n");
    server.addFile("/usr/varnel/RWPC_CCAL.rep", golden("standard_CCAL.rep"));
    Reports window;
    const QString chosen = report(QLatin1String(GetParam().name));
    prompter.filePath(chosen);

    doubleClick(window, QStringLiteral("RWPC_CCAL.rep"));

    EXPECT_EQ(readFile(chosen),
              GetParam().report ? golden("standard_CCAL.txt") : golden("standard_CCAL.rep"));
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(viewer.opened, QStringList{chosen});
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReportsCallCostName,
    ::testing::Values(ChosenName{"Proposed", "12-09_14-30_RWPC_CCAL.rtf", true},
                      ChosenName{"AnyStem", "mine_CCAL.rtf", true},
                      ChosenName{"UpperCaseExtension", "12-09_14-30_RWPC_CCAL.RTF", false},
                      ChosenName{"NoUnderscore", "12-09_14-30_RWPCCCAL.rtf", false},
                      ChosenName{"EndingInside", "12-09_14-30_RWPC_CCAL.rtf.txt", false},
                      ChosenName{"OtherExtension", "12-09_14-30_RWPC_CCAL.txt", false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
