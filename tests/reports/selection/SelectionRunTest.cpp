// The report run of the selection windows over the fake server: the shell it opens, every line
// it sends in order and with its deadline, how each failure is told, and the hand-over of the
// report to report retrieval.
#include "reports/selection/fAuth.h"
#include "reports/selection/fDetailReport.h"
#include "reports/selection/fWatchdog.h"
#include "reports/selection/fcost.h"
#include "reports/selection/funusedstations.h"

#include "SelectionTestSupport.h"
#include "common/Globals.h"
#include "remote/CheckedLines.h"
#include "remote/ServerClaim.h"
#include "reports/common/ReportRun.h"
#include "support/Controls.h"
#include "support/FakeServer.h"
#include "support/ReportClaims.h"
#include "support/VisibleCancel.h"
#include "support/Wait.h"
#include "widgets/LongWaitCancel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>
#include <ostream>

using namespace quillon;
using testsupport::FakeServer;

namespace {

const QString kSiteFolderLine = QStringLiteral("cd '/usr/varnel'");

// The lines as a checked run sends them.
QStringList checked(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines) out << withExitStatus(l);
    return out;
}
// A request of a few lines as the run sends it: one checked shell line, its lines joined.
QStringList inOneLine(const QStringList& lines) {
    return {withExitStatus(lines.join(QStringLiteral(" && ")))};
}
// A rule's pattern for a line wherever it stands in its shell line.
QRegularExpression within(const QString& line) {
    return QRegularExpression(QRegularExpression::escape(line));
}
// The detail report's program as the run sends it, keeping its claim fresh.
const QString kDetailProgram = testsupport::programAsSent("./ORV_B1 2 TESTPC_DETAIL.TMP",
                                                          "/usr/varnel/TESTPC_DETAIL.rep.claim");
// This copy's claim line, whatever its stamp.
const QRegularExpression kClaiming("^\\(set -C; s=[^;]*; echo \"TESTPC C0FFEE01 [0-9]+ ");
// The stamp of the claim line `made`, as sent.
QString stampOf(const QString& made) {
    static const QRegularExpression stamp("echo \"TESTPC C0FFEE01 ([0-9]+) ");
    return stamp.match(made).captured(1);
}

class SelectionRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        selectiontest::writeTables(home);
        home.write("KTReports.ini", "[Site2]\r\nNumWDogEntries=1\r\nwdognum0=555\r\n");
        testsupport::configureFakeSite(1);
        // The program leaves its report, as the server's report programs do.
        server.on(QRegularExpression("^test -f ")).reply("REPORT_READY\n");
    }

    // The detail window, shown, with the Front Desk extension selected, on 9 December 2026.
    std::unique_ptr<fDetailReport> detailWithOneExtension() {
        auto w = std::make_unique<fDetailReport>();
        w->show();
        selectiontest::selectShown(*w, {"0012 Front Desk"});
        w->startdate->setDate(QDate(2026, 12, 9));
        w->enddate->setDate(QDate(2026, 12, 9));
        return w;
    }
    void expectRunButtonBack(ReportWindow& w) {
        EXPECT_TRUE(w.Command1->isVisibleTo(&w));
        EXPECT_TRUE(w.Command1->isEnabled());
        EXPECT_FALSE(w.lblrunning->isVisibleTo(&w));
        EXPECT_FALSE(w.tmrreport->isActive());
        EXPECT_NE(w.result(), QDialog::Accepted);
    }
    // The report programs sent, each as its line keeping the claim fresh runs it.
    static QStringList programsIn(const QStringList& lines) {
        return lines.filter(QRegularExpression(" & exec \\./"));
    }
    QStringList sentPrograms() const { return programsIn(server.lines()); }
    // Runs the window over `local` (a fake of the case's own) and checks what every stopped run
    // shares: the one message, the session ended, nothing handed over, the Run button back.
    void expectStopped(ReportWindow& w, const FakeServer& local, const QString& said,
                       platform::Icon icon = platform::Icon::Critical) {
        const qsizetype before = prompter.messages().size();
        prompter.ok();
        // The run is over when the user reads why: its Cancel is gone.
        bool cancelShown = false;
        prompter.onMessage([&](const QString&) { cancelShown = w.cmdcancelwait->isVisible(); });
        testsupport::click(w.Command1);
        EXPECT_FALSE(cancelShown);
        EXPECT_EQ(prompter.messages().mid(before), QStringList{said});
        EXPECT_EQ(prompter.prompts().back().icon, icon);
        EXPECT_TRUE(prompter.exhausted());
        EXPECT_FALSE(local.isShellOpen(0));
        EXPECT_TRUE(host.handOvers.isEmpty());
        expectRunButtonBack(w);
    }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    selectiontest::FakeHost host;
    FakeServer server;
};

TEST_F(SelectionRunTest, DetailRunSendsTheRequestThenTheProgramInTheSiteFolder) {
    const auto w = detailWithOneExtension();
    const QStringList queued = w->buildRequest().lines();
    testsupport::click(w->Command1);

    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    ASSERT_EQ(server.shellRequests().size(), 1u);
    const ShellRequest& r = server.shellRequests()[0];
    EXPECT_EQ(r.folder, QString("/usr/varnel"));
    EXPECT_EQ(r.target.host, "10.0.0.9");
    EXPECT_EQ(r.target.login, "varneltail");
    EXPECT_EQ(r.target.password, QString::fromLatin1(kShellPassword));
    // The whole request in one checked shell line; then the old report goes, the program runs,
    // and the check that it left its report.
    // All of it under this copy's claim on the report's names, released once it is handed over.
    const auto claim =
        testsupport::reportClaimLines(server.lines(), "/usr/varnel/TESTPC_DETAIL.rep.claim");
    EXPECT_EQ(server.lines(),
              (QStringList{kSiteFolderLine, claim.made} + inOneLine(queued) +
               checked({"rm -f 'TESTPC_DETAIL.rep'"}) +
               QStringList{kDetailProgram, "test -f 'TESTPC_DETAIL.rep' && echo REPORT''_READY",
                           claim.released}));
    EXPECT_EQ(queued.first(), "echo 'L lp' >TESTPC_DETAIL.TMP");
    // Only the program's line has the long deadline.
    for (const auto& sent : server.sent())
        EXPECT_EQ(sent.deadlineSec, sent.line == kDetailProgram ? 30 * 60 : kLineTimeoutSec)
            << sent.line.toStdString();
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_TRUE(w->queuedCommands().isEmpty());
    EXPECT_EQ(host.handOvers, QList<int>{2});
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(G().g_ReportFileName, "TESTPC_DETAIL.rep");
    EXPECT_TRUE(server.fetches().empty());  // the fetch is report retrieval's
}

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<ReportWindow>()> open;
    std::function<void(ReportWindow&)> choose;
    const char* program;
    const char* tag;
    int reportNumber;
};
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryWindow : public SelectionRunTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(EveryWindow, RunsItsProgramOnItsRequestAndHandsItsReportOver) {
    const WindowCase& c = GetParam();
    std::unique_ptr<ReportWindow> w = c.open();
    c.choose(*w);
    const QStringList queued = w->buildRequest().lines();
    const QString request = "TESTPC_" + QLatin1String(c.tag) + ".TMP";
    const QString report = "TESTPC_" + QLatin1String(c.tag) + ".rep";
    testsupport::click(w->Command1);

    EXPECT_TRUE(prompter.exhausted());
    const auto claim =
        testsupport::reportClaimLines(server.lines(), "/usr/varnel/" + report + ".claim");
    EXPECT_EQ(
        server.lines(),
        (QStringList{kSiteFolderLine, claim.made} + inOneLine(queued) +
         checked({"rm -f '" + report + "'"}) +
         QStringList{testsupport::programAsSent("./" + QLatin1String(c.program) + " 2 " + request,
                                                "/usr/varnel/" + report + ".claim"),
                     "test -f '" + report + "' && echo REPORT''_READY", claim.released}));
    EXPECT_EQ(queued.first(), "echo 'L lp' >" + request);
    EXPECT_EQ(host.handOvers, QList<int>{c.reportNumber});
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EveryWindow,
    ::testing::Values(WindowCase{"Cost", selectiontest::opener<ReportWindow, fcost>,
                                 [](ReportWindow& w) {
                                     selectiontest::selectShown(
                                         dynamic_cast<SelectionReportWindow&>(w),
                                         {"0003 Operations"});
                                 },
                                 "ORV_B6", "COST", 4},
                      WindowCase{"Unused", selectiontest::opener<ReportWindow, funusedstations>,
                                 [](ReportWindow& w) {
                                     auto& s = dynamic_cast<SelectionReportWindow&>(w);
                                     s.Optreporttype[1]->setChecked(true);
                                     s.allBoxes[1]->setChecked(true);
                                 },
                                 "ORV_B6N", "UNUSED", 16},
                      WindowCase{"Watchdog", selectiontest::opener<ReportWindow, fWatchdog>,
                                 [](ReportWindow& w) {
                                     auto& wd = dynamic_cast<fWatchdog&>(w);
                                     wd.txtitem->setText("5551234");
                                     testsupport::click(wd.cmdadd);
                                 },
                                 "ORV_B5", "WDOG", 6},
                      WindowCase{"Auth", selectiontest::opener<ReportWindow, fAuth>,
                                 [](ReportWindow& w) {
                                     selectiontest::selectShown(
                                         dynamic_cast<SelectionReportWindow&>(w), {"0007 Legal"});
                                 },
                                 "ORV_B8", "AUTH", 14}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionRunTest, BackupReportsRunInTheBackupFolder) {
    G().g_BackupReportsMode = true;
    fcost w;
    w.show();
    selectiontest::selectShown(w, {"0001 Rooms"});
    testsupport::click(w.Command1);

    EXPECT_EQ(server.shellRequests()[0].folder, QString("/usr/varnel/backup"));
    EXPECT_EQ(server.lines().first(), "cd '/usr/varnel/backup'");
    // The claim, and with it its refresh, is in the backup folder too.
    EXPECT_EQ(sentPrograms(),
              QStringList{testsupport::programAsSent("./ORV_B6 2 TESTPC_COST.TMP",
                                                     "/usr/varnel/backup/TESTPC_COST.rep.claim")});
    EXPECT_EQ(host.handOvers, QList<int>{4});
}

// While the report runs the window keeps its timers and refuses to close; past the deadline
// the run is told, nothing is handed over and the session is ended, so no late report
// turns up.
TEST_F(SelectionRunTest, ASlowReportPastTheDeadlineIsToldAndNotFetched) {
    server.on(kDetailProgram).blocksUntilCancel();
    home.write("KTReports.ini",
               "[Sites]\r\nReportTimeout=2\r\n[Site2]\r\nNumWDogEntries=1\r\nwdognum0=555\r\n");
    const auto w = detailWithOneExtension();
    QString during;
    QTimer::singleShot(1500, w.get(), [&] {
        during = w->lblrunning->text();
        w->close();
    });
    QElapsedTimer clock;
    clock.start();
    expectStopped(*w, server,
                  "The report did not finish within 2 seconds. Nothing was fetched; please run it "
                  "again later.");
    EXPECT_LT(clock.elapsed(), 4500);
    EXPECT_EQ(during, "Report Running.");
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(server.lines().last().startsWith("test -f"));
}

TEST_F(SelectionRunTest, AProgramThatWritesNoReportIsToldAndNothingFetched) {
    server.on(QRegularExpression("^test -f ")).reply("");
    const auto w = detailWithOneExtension();
    expectStopped(*w, server,
                  "The report program finished without writing TESTPC_DETAIL.rep. Nothing was "
                  "fetched.");
    EXPECT_EQ(sentPrograms(), QStringList{kDetailProgram});
}

// Each step that fails is told with its reason; the steps after it are not sent, nothing is
// handed over and the Run button comes back.
TEST_F(SelectionRunTest, AFailedStepIsToldAndTheRunButtonComesBack) {
    // The request's one shell line, as the messages name it.
    const QStringList queued = detailWithOneExtension()->buildRequest().lines();
    ASSERT_EQ(queued.size(), 11);
    const QString request = "the 11 lines from echo 'L lp' >TESTPC_DETAIL.TMP to " + queued.last();
    struct Case {
        const char* name;
        std::function<void(FakeServer&)> breakIt;
        QString said;
        bool programSent;
    };
    const Case cases[] = {
        {"closed port",
         [](FakeServer& s) {
             s.failOpen(kSessionUnreachable,
                        "Could not connect to the server 10.0.0.9: Connection refused");
         },
         "The report was not run: could not connect to 10.0.0.9.\r\n\r\nCould not connect to "
         "the server 10.0.0.9: Connection refused",
         false},
        {"missing folder",
         [](FakeServer& s) {
             s.on(kSiteFolderLine).reply("bash: cd: /usr/varnel: No such file or directory\n");
         },
         "The report was not run: could not change to the folder /usr/varnel.\r\n\r\nCould not "
         "change to the folder /usr/varnel on the server: bash: cd: /usr/varnel: No such file or "
         "directory",
         false},
        {"dropped while writing",
         [](FakeServer& s) { s.on(within("echo 'S' >>TESTPC_DETAIL.TMP")).dropsSession(); },
         "The report was not run: the request could not be written (" + request +
             ").\r\n\r\nThe server closed the session while running: " + request +
             ". It ran in part: what it did before the session ended stays done.",
         false},
        {"dropped while running", [](FakeServer& s) { s.on(kDetailProgram).dropsSession(); },
         "The connection was lost while the report ran (The server closed the session while "
         "running: ./ORV_B1 2 TESTPC_DETAIL.TMP. It ran in part: what it did before the session "
         "ended stays done.). Nothing was fetched.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer local;
        c.breakIt(local);
        const auto w = detailWithOneExtension();
        expectStopped(*w, local, c.said);
        EXPECT_EQ(!programsIn(local.lines()).isEmpty(), c.programSent);
    }
}

// The request lines and the removal print nothing when they succeed. A reply or a failed
// status stops the run: no program, nothing handed over; a run stopped in the request keeps
// the last report, as its removal comes just before the program.
TEST_F(SelectionRunTest, ARequestLineThatDoesNotSucceedStopsTheRun) {
    // The request goes as one shell line; the messages name it by its first and last line.
    const QStringList queued = detailWithOneExtension()->buildRequest().lines();
    ASSERT_EQ(queued.size(), 11);
    const QString request = "the 11 lines from echo 'L lp' >TESTPC_DETAIL.TMP to " + queued.last();
    struct Case {
        const char* name;
        QString line;
        QString reply;
        int status;
        QString said;
        bool removalSent;
    };
    const QString full = QStringLiteral("bash: TESTPC_DETAIL.TMP: No space left on device\n");
    const Case cases[] = {
        {"reply to an echo", "echo  'V' >>TESTPC_DETAIL.TMP", full, 0,
         "The report was not run: the request could not be written (" + request +
             ").\r\n\r\nThe server answered: bash: TESTPC_DETAIL.TMP: No space left on device",
         false},
        {"failed status", "echo 'L lp' >TESTPC_DETAIL.TMP", QString(), 1,
         "The report was not run: the request could not be written (" + request +
             ").\r\n\r\nexit status 1",
         false},
        {"failed status with words", "echo  '5 0012' >>TESTPC_DETAIL.TMP",
         "bash: TESTPC_DETAIL.TMP: Read-only file system\n", 1,
         "The report was not run: the request could not be written (" + request +
             ").\r\n\r\nbash: TESTPC_DETAIL.TMP: Read-only file system",
         false},
        {"removal refused", "rm -f 'TESTPC_DETAIL.rep'",
         "rm: cannot remove 'TESTPC_DETAIL.rep': Permission denied\n", 1,
         "The report was not run: could not remove the last report (rm -f "
         "'TESTPC_DETAIL.rep').\r\n\r\nrm: cannot remove 'TESTPC_DETAIL.rep': Permission denied",
         true},
        {"reply to the removal", "rm -f 'TESTPC_DETAIL.rep'", "rm: remove it? \n", 0,
         "The report was not run: could not remove the last report (rm -f "
         "'TESTPC_DETAIL.rep').\r\n\r\nThe server answered: rm: remove it?",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer local;
        local.on(within(c.line)).reply(c.reply).status(c.status);
        const auto w = detailWithOneExtension();
        expectStopped(*w, local, c.said);
        // Nothing after the failed shell line is sent but the claim's release; a request cut
        // short stays queued whole, with the program's line.
        const QStringList sent = local.lines();
        ASSERT_GE(sent.size(), 2);
        EXPECT_EQ(sent[sent.size() - 2],
                  c.removalSent ? withExitStatus(c.line) : inOneLine(queued).first());
        EXPECT_EQ(
            sent.last(),
            testsupport::reportClaimLines(sent, "/usr/varnel/TESTPC_DETAIL.rep.claim").released);
        EXPECT_EQ(local.lines().contains(withExitStatus("rm -f 'TESTPC_DETAIL.rep'")),
                  c.removalSent);
        EXPECT_EQ(w->queuedCommands().size(), c.removalSent ? 1 : queued.size() + 1);
    }
}

// ---- the claim on the report's names --------------------------------------------------------

const QString kDetailClaim = "/usr/varnel/TESTPC_DETAIL.rep.claim";
// The reply of the read line for a claim of this computer name by running copy `token`.
QString claimOnTheNames(const QString& token, bool alive) {
    return "TESTPC " + token +
           " 20261209120000000 sid=99 start=WedDec912:00:002026 1796800000\n\nCLAIM-READ 7 9 "
           "1796800000 " +
           "1796800030\n" + (alive ? "CLAIM-ALIVE\n" : "");
}

// The request and report names are the server program's: while another copy of the program on
// this computer name holds them, the run is refused with the words below and nothing of the
// request is sent; a claim whose session has ended (a copy that was killed, a dropped link) is
// taken over without a question and the run goes through.
TEST_F(SelectionRunTest, AnotherCopysClaimOnTheNamesIsToldAndOneLeftIsTakenOver) {
    server.on(kClaiming).reply("bash: cannot overwrite existing file\n").status(1);
    server.on(readClaimLine(kDetailClaim)).reply(claimOnTheNames("BEEF0002", /*alive=*/true));
    const auto w = detailWithOneExtension();
    expectStopped(*w, server,
                  "Another copy of the program on this computer is running a report; try again "
                  "when it has finished",
                  platform::Icon::Exclamation);
    EXPECT_TRUE(sentPrograms().isEmpty());
    EXPECT_EQ(server.lines().size(), 3) << server.lines().join('\n').toStdString();
    EXPECT_EQ(server.lines()[2], withExitStatus(readClaimLine(kDetailClaim)));

    // Its session has ended: taken over, and the run goes through.
    const QString left = claimOnTheNames("BEEF0002", /*alive=*/false);
    server.on(readClaimLine(kDetailClaim)).reply(left);
    server.on(QRegularExpression("^mv '" + QRegularExpression::escape(kDetailClaim) + "' "))
        .then([&](const QString&) { server.on(kClaiming); });
    testsupport::click(w->Command1);
    EXPECT_EQ(host.handOvers, QList<int>{2});
    EXPECT_TRUE(prompter.exhausted());
    EXPECT_EQ(sentPrograms(), QStringList{kDetailProgram});
    EXPECT_EQ(server.linesOf(1).filter(QRegularExpression("^mv ")).size(), 1);
    EXPECT_TRUE(server.linesOf(1).filter(QRegularExpression("^mv "))[0].contains(
        "ps -o stat= -s 99 | grep"));
    EXPECT_FALSE(server.isShellOpen(1));
}

// A line that does not come back (a time-out, a Cancel) leaves the run's shell busy or ended:
// the run is told as such, and its claim goes from a new session, once what still runs of the
// old one has ended.
TEST_F(SelectionRunTest, AClaimLeftInABusyShellGoesFromANewSession) {
    const struct {
        const char* name;
        std::function<void(FakeServer&)> breakIt;
        QString said;
        platform::Icon icon;
    } cases[] = {
        {"the claim line times out", [](FakeServer& s) { s.on(kClaiming).timesOut(); },
         "The report's names on the server could not be claimed", platform::Icon::Critical},
        {"a Cancel on the claim line",
         [](FakeServer& s) {
             s.on(kClaiming).blocksUntilCancel().then([](const QString&) {
                 QTimer::singleShot(0, [] {
                     for (QWidget* w : QApplication::topLevelWidgets())
                         if (auto* r = qobject_cast<ReportWindow*>(w))
                             QTest::mouseClick(r->cmdcancelwait, Qt::LeftButton);
                 });
             });
         },
         "The report was cancelled.", platform::Icon::Information},
        {"a request line times out",
         [](FakeServer& s) { s.on(within("echo 'L lp' >TESTPC_DETAIL.TMP")).timesOut(); },
         "The report was not run: the request could not be written", platform::Icon::Critical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer local;
        c.breakIt(local);
        const auto w = detailWithOneExtension();
        prompter.ok();
        testsupport::click(w->Command1);
        ASSERT_FALSE(prompter.messages().isEmpty());
        EXPECT_TRUE(prompter.messages().last().startsWith(c.said))
            << prompter.messages().last().toStdString();
        EXPECT_EQ(prompter.prompts().back().icon, c.icon);
        EXPECT_TRUE(programsIn(local.lines()).isEmpty());
        const QString made = withoutStatusCheck(local.linesOf(0)[1]);
        ASSERT_EQ(local.shellRequests().size(), 2u);
        EXPECT_EQ(local.linesOf(1),
                  (QStringList{"cd '/usr/varnel'",
                               withExitStatus(endAndReleaseLine(
                                   kDetailClaim, OwnClaim{"TESTPC", "C0FFEE01", stampOf(made)}))}));
        EXPECT_FALSE(local.isShellOpen(0));
        EXPECT_FALSE(local.isShellOpen(1));
        expectRunButtonBack(*w);
    }
}

// The claim stays the run's until its report has been handed over (fetched), and goes then.
TEST_F(SelectionRunTest, TheClaimIsHeldUntilTheReportIsHandedOver) {
    QStringList atHandOver;
    host.onHandOver = [&](int) { atHandOver = server.lines(); };
    testsupport::click(detailWithOneExtension()->Command1);
    ASSERT_FALSE(atHandOver.isEmpty());
    const auto claim = testsupport::reportClaimLines(server.lines(), kDetailClaim);
    EXPECT_EQ(atHandOver.last(), "test -f 'TESTPC_DETAIL.rep' && echo REPORT''_READY");
    EXPECT_TRUE(server.isShellOpen(0) == false);
    EXPECT_EQ(server.lines().last(), claim.released);
    EXPECT_EQ(server.shellRequests().size(), 1u);
}

// While the server is awaited a Cancel beside the progress label ends the wait: the session
// is ended, nothing more is sent, nothing is handed over, the user hears that the server may
// still finish, and the Run button is back for the next run.
TEST_F(SelectionRunTest, CancelEndsTheWaitAndGivesTheRunButtonBack) {
    const struct {
        const char* name;
        QString blockedLine;
    } cases[] = {{"the report", kDetailProgram},
                 {"a request line", "echo  '5 0012' >>TESTPC_DETAIL.TMP"}};
    const QString request =
        withoutStatusCheck(inOneLine(detailWithOneExtension()->buildRequest().lines()).first());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer local;
        local.on(QRegularExpression("^test -f ")).reply("REPORT_READY\n");
        local.on(within(c.blockedLine)).blocksUntilCancel();
        const auto w = detailWithOneExtension();
        EXPECT_FALSE(w->cmdcancelwait->isVisible());
        bool offered = false;
        QTimer::singleShot(200, w.get(), [&] {
            offered = w->cmdcancelwait->isVisible() && w->lblrunning->isVisible();
            w->close();  // still refused: the Cancel is the way out
            QTest::mouseClick(w->cmdcancelwait, Qt::LeftButton);
        });
        QElapsedTimer clock;
        clock.start();
        expectStopped(*w, local,
                      "The report was cancelled. The server may still finish the work. Nothing "
                      "was fetched.",
                      platform::Icon::Information);

        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(offered);
        EXPECT_TRUE(w->isVisible());
        // The held line is the last sent: the program's, or the request's shell line, after
        // which the program's line never went out and the request stays queued.
        const QString last = local.linesOf(0).last();
        const bool inRequest = c.blockedLine != kDetailProgram;
        EXPECT_EQ(last, inRequest ? withExitStatus(request) : c.blockedLine);
        EXPECT_EQ(programsIn(local.lines()).size(), inRequest ? 0 : 1);
        EXPECT_EQ(w->queuedCommands().size(), inRequest ? 12 : 1);
        EXPECT_FALSE(w->cmdcancelwait->isVisible());
        // The claim goes from a new session, once what still runs of the old one has ended.
        const QString made = withoutStatusCheck(local.linesOf(0)[1]);
        const QString stamp = stampOf(made);
        EXPECT_EQ(local.linesOf(1),
                  (QStringList{"cd '/usr/varnel'",
                               withExitStatus(endAndReleaseLine(
                                   kDetailClaim, OwnClaim{"TESTPC", "C0FFEE01", stamp}))}))
            << made.toStdString();

        // The next run goes through.
        local.on(within(c.blockedLine)).reply(QString());
        testsupport::click(w->Command1);
        EXPECT_EQ(host.handOvers, QList<int>{2});
        host.handOvers.clear();
    }
}

// RUN with ALL ticked over 60,000 extensions. The window serves events with its Cancel offered
// within 0.1 s of the click, and a Cancel then stops the run before anything is sent. Left to
// run, its first line goes out without a freeze (seconds, when each entry was highlighted as
// it was queued), and every entry reaches the request in the order of its key.
class RunWithAll : public SelectionRunTest {
protected:
    static constexpr int kItems = 60000;
    void SetUp() override {
        SelectionRunTest::SetUp();
        QByteArray ext;
        for (int i = 0; i < kItems; ++i)
            ext += QByteArray::number(100000 + i) + ",Room " + QByteArray::number(i) + "\r\n";
        home.write("North/Bats/ext.csv", ext);
        w = std::make_unique<fDetailReport>();
        w->show();
        testsupport::control<QRadioButton>(w.get(), "Optreporttype_1")->click();
        testsupport::control<QCheckBox>(w.get(), "chkext")->click();
        ASSERT_EQ(w->lstItemHidden->count(), kItems);
        QCoreApplication::processEvents();  // the lists as the user sees them before RUN
    }
    std::unique_ptr<fDetailReport> w;
};

TEST_F(RunWithAll, TheCancelIsClickableAtOnceAndStopsTheRunUnsent) {
    QElapsedTimer sinceRun;
    qint64 answeredMs = -1;
    bool cancelClickable = false;
    QTimer::singleShot(0, w.get(), [&] {
        answeredMs = sinceRun.elapsed();
        cancelClickable = w->cmdcancelwait->isVisible() && w->cmdcancelwait->isEnabled() &&
                          w->lblrunning->isVisible();
        testsupport::clickTheVisibleCancel();
    });
    prompter.ok();
    sinceRun.start();
    QTest::mouseClick(w->Command1, Qt::LeftButton);

    EXPECT_GE(answeredMs, 0);
    EXPECT_LT(answeredMs, 100 * testsupport::kTimingSlack);
    EXPECT_TRUE(cancelClickable);
    EXPECT_EQ(prompter.messages(),
              QStringList{"The report was cancelled before its request was sent."});
    EXPECT_TRUE(server.lines().isEmpty());
    expectRunButtonBack(*w);
}

TEST_F(RunWithAll, TheFirstLineGoesOutWithoutAFreezeAndTheRequestIsWhole) {
    QElapsedTimer sinceRun;
    qint64 firstLineMs = -1;
    server.on(QRegularExpression("^echo 'L lp' >TESTPC_DETAIL.TMP")).then([&](const QString&) {
        if (firstLineMs < 0) firstLineMs = sinceRun.elapsed();
    });
    sinceRun.start();
    QTest::mouseClick(w->Command1, Qt::LeftButton);

    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(host.handOvers, QList<int>{2});
    EXPECT_GE(firstLineMs, 0);
    // About 75 ms here; room for a loaded build (and a sanitized one's slowdown). A highlight
    // per entry as it was queued took 0.7 s (12 s with the lists measuring every entry).
    EXPECT_LT(firstLineMs, 400 * testsupport::kTimingSlack);
    // The shell lines sent write the file the request's own lines write, byte for byte.
    const QStringList sent = server.lines().filter(QRegularExpression("^(echo|printf) "));
    const QStringList written = testsupport::runLocally(sent, "TESTPC_DETAIL.TMP");
    const QStringList items = written.filter(QRegularExpression("^5 "));
    ASSERT_EQ(items.size(), kItems);
    EXPECT_EQ(items.first(), "5 100000");
    EXPECT_EQ(items.last(), "5 159999");
    EXPECT_EQ(written, testsupport::runLocally(w->buildRequest().lines(), "TESTPC_DETAIL.TMP"));
}

// A run the window's guard refuses (nothing chosen) sends nothing, and its Cancel is gone by
// the time the user reads why.
TEST_F(SelectionRunTest, ARefusedRunShowsNoCancelWithItsMessage) {
    fDetailReport w;
    w.show();
    prompter.ok();
    bool cancelShown = true;
    prompter.onMessage([&](const QString&) { cancelShown = w.cmdcancelwait->isVisible(); });
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(prompter.messages(), QStringList{"You Must Add Extension"});
    EXPECT_FALSE(cancelShown);
    EXPECT_TRUE(server.shellRequests().empty());
    expectRunButtonBack(w);
}

// A Cancel while the run connects (before its request is sent) closes the session unused: only
// the folder change went out, and the user hears that the request was not sent.
TEST_F(SelectionRunTest, ACancelBeforeTheRequestIsSentSendsNothing) {
    const auto w = detailWithOneExtension();
    server.on(kSiteFolderLine).then([](const QString&) { testsupport::clickTheVisibleCancel(); });
    expectStopped(*w, server, "The report was cancelled before its request was sent.",
                  platform::Icon::Information);
    EXPECT_EQ(server.lines(), QStringList{kSiteFolderLine});
    EXPECT_EQ(w->queuedCommands().size(), 12);
    EXPECT_FALSE(w->cmdcancelwait->isVisible());
}

}  // namespace
