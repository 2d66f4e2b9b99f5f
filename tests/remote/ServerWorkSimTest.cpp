// The real side of ServerWork on the stand-in server: what a window gets from a shell and a
// file session, and Cancel.
#include "remote/ServerWork.h"

#include "SessionTestSupport.h"
#include "common/DebugLog.h"
#include "common/Globals.h"
#include "remote/CheckedLines.h"
#include "support/SimServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <memory>

using namespace quillon;
using namespace remotetest;

namespace {

// Shells here come from ServerWork's instance with a request built for site 0.
class RealServerWorkTest : public SiteTest {
protected:
    // On a failed open this records the server's text as a test failure and returns null, so each
    // caller still needs its own ASSERT_TRUE on the result. A shell that did open must also leave
    // failure ok.
    std::unique_ptr<ServerShell> open(SiteFolder folder = SiteFolder::Login,
                                      const QString& control = QString()) {
        ServerFailure failure;
        auto shell =
            ServerWork::instance().openShell(shellRequestForSite(0, folder, control), failure);
        EXPECT_TRUE(shell) << failure.text.toStdString();
        EXPECT_TRUE(failure.ok());
        return shell;
    }
};

// runQueue takes each line off the list as it runs, so the list is empty at the end. The middle
// line sends its output to /dev/null, so the reply holds only the first and third lines' output,
// joined in order.
TEST_F(RealServerWorkTest, QueueRunsFirstToLastAndEmpties) {
    const auto shell = open();
    ASSERT_TRUE(shell);
    // The token goes into every line sent, and the journal is read back by it, so only this test's
    // lines are compared.
    const QString t = token();
    QStringList lstCommands{"echo one-" + t, "echo two-" + t + " >/dev/null", "echo three-" + t};
    // This copy is kept because runQueue empties lstCommands.
    const QStringList sent = lstCommands;
    const LineResult r = shell->runQueue(lstCommands);
    ASSERT_TRUE(r.ok()) << r.failure.text.toStdString();
    EXPECT_TRUE(lstCommands.isEmpty());
    EXPECT_EQ(r.reply, "one-" + t + "\nthree-" + t + "\n");
    EXPECT_EQ(journal.lines(t), sent);
}

// With a 1-second deadline, three lines run as follows: the first answers, the sleep outlives the
// deadline, and the third is never sent. The timed-out line and every line after it stay on the
// list, and the reply keeps the first line's output.
TEST_F(RealServerWorkTest, LineOutlivingItsDeadlineStopsTheQueue) {
    const auto shell = open();
    ASSERT_TRUE(shell);
    const QString t = token();
    // The token rides in the sleep line as a shell comment, so the line can be found in the
    // journal without changing what runs.
    QStringList lstCommands{"echo first-" + t, "sleep 3 # " + t, "echo third-" + t};
    QElapsedTimer clock;
    clock.start();
    const LineResult r = shell->runQueue(lstCommands, 1);
    const qint64 ms = clock.elapsed();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failure.code, kSessionTimedOut);
    EXPECT_EQ(r.failure.line, "sleep 3 # " + t);
    EXPECT_EQ(lstCommands, QStringList({"sleep 3 # " + t, "echo third-" + t}));
    EXPECT_EQ(r.reply, "first-" + t + "\n");
    EXPECT_TRUE(
        r.failure.text.contains(QStringLiteral("No answer from the server within 1 seconds")))
        << r.failure.text.toStdString();
    EXPECT_TRUE(r.failure.text.contains("sleep 3 # " + t));
    // The wait lasts about the deadline: at least 900 ms, and well under the 3 seconds the sleep
    // needs.
    EXPECT_GE(ms, 900);
    EXPECT_LT(ms, 2500);
    EXPECT_EQ(journal.lines(t), QStringList({"echo first-" + t, "sleep 3 # " + t}));
    // A time-out leaves the session open; the sleep goes on running on the server.
    EXPECT_TRUE(shell->isOpen());

    // A line sent while the old one still runs gives up at its own deadline...
    const LineResult early = shell->run("echo early-" + t, 1);
    // This line is asked about a second into the 3-second sleep. It times out with a text saying
    // the shell is still busy, and the journal check below shows it never reached the server.
    EXPECT_EQ(early.failure.code, kSessionTimedOut);
    EXPECT_TRUE(early.failure.text.contains(QStringLiteral("still busy")));
    // ...and once the old line is done the session carries on, its output not mixed in.
    const LineResult later = shell->run("echo later-" + t, 10);
    ASSERT_TRUE(later.ok()) << later.failure.text.toStdString();
    EXPECT_EQ(later.reply, "later-" + t + "\n");
    EXPECT_FALSE(journal.lines(t).contains("echo early-" + t));
}

// runChecked sends each line with its status check appended and cuts the status line from the
// reply. For "false": status 1, an empty reply, not ok, and a failure text naming exit status 1.
// printf's output keeps its missing line end.
TEST_F(RealServerWorkTest, CheckedLinesReportTheirStatus) {
    const auto shell = open();
    ASSERT_TRUE(shell);
    const struct {
        QString line;
        int status;
        const char* reply;    // the output, without the status line
        // An empty problem goes with status 0 and is not looked at.
        const char* problem;  // in the failure text; "" for a line that ended well
    } cases[] = {
        {QStringLiteral("echo fine"), 0, "fine\n", ""},
        {QStringLiteral("printf 'no line end'"), 0, "no line end", ""},
        {QStringLiteral("false"), 1, "", "exit status 1"},
        {QStringLiteral("ls /no-such-folder-here"), 2,
         "ls: cannot access '/no-such-folder-here': No such file or directory\n",
         "No such file or directory"},
    };
    QStringList sent;
    for (const auto& c : cases) {
        const QString& line = c.line;
        // Each entry is the line as it reaches the server, with the status check on it.
        sent << withExitStatus(line);
        const LineResult r = shell->runChecked(line);
        // Even a failing checked line must come back with a status.
        ASSERT_TRUE(r.status.has_value()) << c.line.toStdString();
        EXPECT_EQ(*r.status, c.status) << c.line.toStdString();
        EXPECT_EQ(r.reply, QString::fromUtf8(c.reply)) << c.line.toStdString();
        EXPECT_EQ(r.ok(), c.status == 0) << c.line.toStdString();
        if (c.status != 0) {
            EXPECT_EQ(r.failure.code, kSessionFailed);
            // The failure names the line as written, without the appended status check.
            EXPECT_EQ(r.failure.line, line);
            EXPECT_TRUE(r.failure.text.contains(QString::fromUtf8(c.problem)))
                << r.failure.text.toStdString();
        }
    }
    // The status check travels on the same line.
    EXPECT_EQ(journal.lines(QStringLiteral("; echo \"rc=$?\"")), sent);
}

// With debug logging on and the log opened before the shell, the log must show the opening cd and
// the pwd reply, each under the control name wodSSH1.
TEST_F(RealServerWorkTest, ShellOpensInTheSiteFolderAndLogsUnderItsControl) {
    QDir().mkpath(home.file(QStringLiteral("Logs")));
    G().g_DebugMode = true;
    ASSERT_TRUE(OpenDebugLog(home.file(QStringLiteral("Logs/Mainlog.log"))));
    {
        const auto shell = open(SiteFolder::Home, QStringLiteral("wodSSH1"));
        ASSERT_TRUE(shell);
        const LineResult pwd = shell->run(QStringLiteral("pwd"));
        // pwd right after the open gives the site folder, so the shell changed to it while
        // opening.
        EXPECT_EQ(pwd.reply, SimServer::siteDir() + "\n");
    }
    const QString log = QString::fromLatin1(home.read(QStringLiteral("Logs/Mainlog.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("wodSSH1 cd '/usr/varnel'"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("wodSSH1 ") + SimServer::siteDir()))
        << log.toStdString();

    // A folder the server lacks, and a site without a server folder, open no shell.
    const struct {
        QString homedir;
        const char* line;
        const char* text;
    } cases[] = {
        {QStringLiteral("/usr/varnel/no-such-folder"), "cd '/usr/varnel/no-such-folder'",
         "Could not change to the folder /usr/varnel/no-such-folder"},
        {QString(), "", "No server folder is configured for this site."},
    };
    // Each case sets site 0's server folder before opening. A folder the server lacks fails at its
    // cd, and that cd is the failure's line. An empty folder fails before any line is sent, so the
    // failure's line is empty.
    for (const auto& c : cases) {
        G().g_SiteHomedir[0] = c.homedir;
        ServerFailure failure;
        EXPECT_FALSE(ServerWork::instance().openShell(
            shellRequestForSite(0, SiteFolder::Home, QString()), failure));
        EXPECT_EQ(failure.code, kSessionFailed);
        EXPECT_EQ(failure.line, QString::fromLatin1(c.line));
        EXPECT_TRUE(failure.text.contains(QString::fromLatin1(c.text)))
            << failure.text.toStdString();
    }
}

// cancel() with nothing waiting leaves the shell usable. During a wait it ends the wait within
// about a second, closes the shell so later runs fail, and says the server may still finish.
TEST_F(RealServerWorkTest, CancelEndsALongLineAtOnce) {
    auto shell = open();
    ASSERT_TRUE(shell);
    // With nothing waiting it changes nothing.
    shell->cancel();
    EXPECT_EQ(shell->run(QStringLiteral("echo idle")).reply, QStringLiteral("idle\n"));

    // As a Cancel button's click, served while the line waits.
    QTimer::singleShot(300, [&] { shell->cancel(); });
    QElapsedTimer clock;
    clock.start();
    const LineResult r = shell->run(QStringLiteral("sleep 30"));
    EXPECT_LT(clock.elapsed(), 1300);
    EXPECT_EQ(r.failure.code, kSessionCancelled);
    EXPECT_EQ(r.failure.line, QStringLiteral("sleep 30"));
    EXPECT_TRUE(r.failure.text.contains(QStringLiteral("Cancelled by the user")))
        << r.failure.text.toStdString();
    EXPECT_TRUE(r.failure.text.contains(QStringLiteral("may still finish")));
    EXPECT_FALSE(shell->isOpen());
    EXPECT_FALSE(shell->run(QStringLiteral("echo after")).ok());
    // The cancelled shell is let go before the next open, which must behave as any other.
    shell.reset();

    // The next open works as ever.
    const auto next = open();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->run(QStringLiteral("echo next")).reply, QStringLiteral("next\n"));
}

TEST_F(RealServerWorkTest, ShellDestroyedDuringItsOwnWaitIsSafe) {
    auto shell = open();
    ASSERT_TRUE(shell);
    // The raw pointer is taken before the timer's reset at 200 ms, and the run is made through it.
    ServerShell* waiting = shell.get();
    // A window closed while it waits takes its shell with it.
    QTimer::singleShot(200, [&] { shell.reset(); });
    QElapsedTimer clock;
    clock.start();
    const LineResult r = waiting->run(QStringLiteral("sleep 5"));
    // The run must end within 3 seconds, before the 5-second sleep would, and report a failure
    // naming its line.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failure.line, QStringLiteral("sleep 5"));
}

class RealServerFilesTest : public RealServerWorkTest {
protected:
    // A skipped test returns before a name is set, so TearDown removes no server file.
    void SetUp() override {
        RealServerWorkTest::SetUp();
        if (IsSkipped()) return;
        name = "server-work-" + token() + ".csv";
        QDir().mkpath(home.file(QStringLiteral("dl")));
    }
    void TearDown() override {
        if (!name.isEmpty()) SimServer::removeSiteFile(name);
        RealServerWorkTest::TearDown();
    }
    QStringList localFiles() const {
        // Hidden files are counted too, so any file left in dl shows up.
        return QDir(home.file(QStringLiteral("dl"))).entryList(QDir::Files | QDir::Hidden);
    }
    QString name;
};

// The missing fetch targets dl/old.csv, which already exists. Afterwards dl holds only new.csv, so
// a failed fetch leaves no file at its target, not even the one that was there before.
TEST_F(RealServerFilesTest, FetchBringsTheFileOrLeavesNone) {
    SimServer::writeSiteFile(name, "a,b\r\nc\n");
    home.write(QStringLiteral("dl/old.csv"), "an old copy\r\n");
    ServerFailure failure;
    const auto files = ServerWork::instance().openFiles(filesRequestForSite(0), failure);
    ASSERT_TRUE(files) << failure.text.toStdString();
    EXPECT_TRUE(files->fetch(name, home.file(QStringLiteral("dl/new.csv"))).ok());
    EXPECT_EQ(home.read(QStringLiteral("dl/new.csv")), QByteArray("a,b\r\nc\n"));

    const ServerFailure missing =
        files->fetch("missing-" + name, home.file(QStringLiteral("dl/old.csv")));
    EXPECT_EQ(missing.code, kSessionNoSuchFile);
    EXPECT_TRUE(isMissingRemoteFile(missing));
    EXPECT_TRUE(missing.text.contains(QStringLiteral("no such file")))
        << missing.text.toStdString();
    // A file fetch sends no shell line, so the failure carries none.
    EXPECT_TRUE(missing.line.isEmpty());
    EXPECT_EQ(localFiles(), QStringList{QStringLiteral("new.csv")});
    // A missing file does not close the file session.
    EXPECT_TRUE(files->isOpen());

    // A wrong password for site 0 makes the next open fail as a refused login.
    G().g_SitePassword[0] = QStringLiteral("wrong");
    EXPECT_FALSE(ServerWork::instance().openFiles(filesRequestForSite(0), failure));
    EXPECT_EQ(failure.code, kSessionLoginRefused);
}

// 300,000 bytes go through a proxy stalled after the session opens. A Cancel at 300 ms must end a
// fetch allowed 30 seconds within 1300 ms, close the session and leave no local file.
TEST_F(RealServerFilesTest, CancelEndsAStalledFetchAtOnce) {
    SimServer::writeSiteFile(name, QByteArray(300'000, 'x'));
    StallProxy proxy(SimServer::port());
    FilesRequest request = filesRequestForSite(0);
    request.target.port = proxy.port();
    ServerFailure failure;
    const auto files = ServerWork::instance().openFiles(request, failure);
    ASSERT_TRUE(files) << failure.text.toStdString();
    // The stall comes only after the open, so the fetch is the wait that stalls.
    proxy.stall();
    QTimer::singleShot(300, [&] { files->cancel(); });
    QElapsedTimer clock;
    clock.start();
    const ServerFailure r = files->fetch(name, home.file(QStringLiteral("dl/big.csv")), 30);
    EXPECT_LT(clock.elapsed(), 1300);
    EXPECT_EQ(r.code, kSessionCancelled) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(QStringLiteral("Cancelled by the user")));
    EXPECT_FALSE(files->isOpen());
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(' ').toStdString();
}

// A file session opened ahead connects while other work runs: taken after it, it is there at
// once. Through a link slow enough that a connect takes about a second (its own connect
// through the same link, timed first, is the measure).
TEST_F(RealServerFilesTest, ASessionOpenedAheadConnectsWhileOtherWorkRuns) {
    SimServer::writeSiteFile(name, "a,b\n");
    StallProxy proxy(SimServer::port());
    proxy.throttle(3000);
    FilesRequest request = filesRequestForSite(0);
    request.target.port = proxy.port();
    ServerFailure failure;
    QElapsedTimer clock;
    clock.start();
    // This first connect, timed through the throttled link, is the yardstick for the bounds below.
    ASSERT_TRUE(ServerWork::instance().openFiles(request, failure)) << failure.text.toStdString();
    const qint64 connectMs = clock.elapsed();
    ASSERT_GT(connectMs, 600) << "the link is not slow enough to tell";

    clock.restart();
    const std::unique_ptr<FilesAhead> ahead = ServerWork::instance().openFilesAhead(request);
    // openFilesAhead must return in under a third of a connect's time, so it did not wait for the
    // connect.
    EXPECT_LT(clock.elapsed(), connectMs / 3) << "the connect was waited for at once";
    const auto shell = open();
    ASSERT_TRUE(shell);
    // The sleep covers a whole connect: connectMs is rounded up to seconds, plus one. For 1200 ms
    // that is (1200 + 999) / 1000 + 1 = 3 seconds.
    EXPECT_TRUE(shell->run(QStringLiteral("sleep %1").arg((connectMs + 999) / 1000 + 1)).ok());

    QDir().mkpath(home.file(QStringLiteral("Logs")));
    G().g_DebugMode = true;
    ASSERT_TRUE(OpenDebugLog(home.file(QStringLiteral("Logs/Mainlog.log"))));
    // The failure starts out filled in, so a successful take must clear it.
    failure = {kSessionFailed, QStringLiteral("an earlier failure"), QString()};
    clock.restart();
    const std::unique_ptr<ServerFiles> files = ahead->take(failure);
    EXPECT_LT(clock.elapsed(), connectMs / 3);
    ASSERT_TRUE(files) << failure.text.toStdString();
    EXPECT_TRUE(failure.ok());
    // Its connect is logged under the file session's control when it is taken.
    const QString log = QString::fromLatin1(home.read(QStringLiteral("Logs/Mainlog.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("wodSFTP1 Connected to"))) << log.toStdString();
    EXPECT_TRUE(files->fetch(name, home.file(QStringLiteral("dl/a.csv"))).ok());
    EXPECT_EQ(home.read(QStringLiteral("dl/a.csv")), QByteArray("a,b\n"));
    ServerFailure again;
    // A second take gets nothing and leaves a failure.
    EXPECT_FALSE(ahead->take(again)) << "a session is handed over once";
    EXPECT_FALSE(again.ok());
}

// One taken later than its deadline is not trusted: a server's limit on idle logins or a
// firewall may have dropped it meanwhile without the session hearing of it. A fresh session is
// connected in its place.
TEST_F(RealServerFilesTest, ASessionOpenedAheadThatNoLongerAnswersWhenTakenIsConnectedAfresh) {
    SimServer::writeSiteFile(name, "a\n");
    StallProxy proxy(SimServer::port());
    FilesRequest request = filesRequestForSite(0);
    request.target.port = proxy.port();
    // The link is cut at 1.5 seconds and the session taken at 3.3 seconds, past this 3-second
    // deadline.
    request.timeoutSec = 3;
    const std::unique_ptr<FilesAhead> ahead = ServerWork::instance().openFilesAhead(request);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) QCoreApplication::processEvents();
    proxy.cut();
    while (clock.elapsed() < 3300) QCoreApplication::processEvents();
    ServerFailure failure;
    const std::unique_ptr<ServerFiles> files = ahead->take(failure);
    // The fetch succeeds after the cut, so the session handed over is not the one whose link was
    // cut.
    ASSERT_TRUE(files) << failure.text.toStdString();
    const ServerFailure fetched = files->fetch(name, home.file(QStringLiteral("dl/a.csv")));
    EXPECT_TRUE(fetched.ok()) << fetched.text.toStdString();
    EXPECT_EQ(home.read(QStringLiteral("dl/a.csv")), QByteArray("a\n"));
}

// One that is not wanted after all (no such user, a table writer that failed) ends without
// waiting for a server that does not answer; one that could not log in says so when taken.
TEST_F(RealServerFilesTest, ASessionOpenedAheadEndsAtOnceUntakenAndTellsItsFailureWhenTaken) {
    StallProxy silent(0);
    FilesRequest request = filesRequestForSite(0);
    request.target.port = silent.port();
    request.timeoutSec = 30;
    std::unique_ptr<FilesAhead> ahead = ServerWork::instance().openFilesAhead(request);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) QCoreApplication::processEvents();
    clock.restart();
    // Dropping the untaken session must take under a second, though its 30-second deadline has far
    // to run.
    ahead.reset();
    EXPECT_LT(clock.elapsed(), 1000);

    G().g_SitePassword[0] = QStringLiteral("wrong");
    // A refused login is held until take(), which returns null with the login-refused code and a
    // non-empty text.
    ahead = ServerWork::instance().openFilesAhead(filesRequestForSite(0));
    ServerFailure failure;
    EXPECT_FALSE(ahead->take(failure));
    EXPECT_EQ(failure.code, kSessionLoginRefused) << failure.text.toStdString();
    EXPECT_FALSE(failure.text.isEmpty());
}

}  // namespace
