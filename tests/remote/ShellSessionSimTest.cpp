#include "remote/ssh/RemoteShellSession.h"

#include "SessionTestSupport.h"
#include "common/Globals.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "remote/ssh/FileTransferSession.h"
#include "remote/ssh/LinkKeeper.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace quillon;
using namespace remotetest;

namespace {

// The server's process that serves a session's connection (the parent of its login's shell), as
// its /proc folder; empty when it could not be read.
QString connectionProcess(RemoteShellSession& shell) {
    const auto sshd = shell.execute(QStringLiteral("ps -o ppid= -p $PPID"));
    if (!sshd || sshd->trimmed().isEmpty()) return {};
    return QStringLiteral("/proc/") + sshd->trimmed();
}

// Refusals before anything is sent still say why in errorCode(), as windows show it.
TEST(SessionRefusals, EveryFailureCarriesACode) {
    testsupport::TempHome home;
    RemoteShellSession shell;
    FileTransferSession files;
    const struct {
        const char* what;
        std::function<bool()> call;
        bool onShell;
        const char* text;
    } cases[] = {
        {"prompt before connect", [&] { return shell.waitForPrompt(1); }, true, "Not connected"},
        {"line before connect", [&] { return shell.execute(QStringLiteral("pwd")).has_value(); },
         true, "Not connected"},
        {"line break", [&] { return shell.execute(QStringLiteral("a\nb")).has_value(); }, true,
         "line break"},
        {"no folder", [&] { return shell.changeFolder(QString()); }, true, "No server folder"},
        {"file before connect",
         [&] { return files.getFile(home.file(QStringLiteral("x.csv")), QStringLiteral("x.csv")); },
         false, "Not connected"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(c.onShell ? shell.errorCode() : files.errorCode(), kSessionFailed) << c.what;
        const QString error = c.onShell ? shell.errorString() : files.errorString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.text))) << c.what;
    }
}

// --- shell sessions -------------------------------------------------------------------------

class RemoteShellTest : public SiteTest {
protected:
    void SetUp() override {
        SiteTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(shell.connectToHost(shellTargetForSite(0), 30))
            << shell.errorString().toStdString();
    }
    RemoteShellSession shell;
};

TEST_F(RemoteShellTest, RepliesCarryNoEchoAndNoPrompt) {
    const struct {
        QString line;
        QString reply;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("printf 'a\\nb\\n'"), QStringLiteral("a\nb\n")},
        // Text that looks like a prompt inside the echo or the output does not end the line.
        {QStringLiteral("echo '$ ' '# '; echo done"), QStringLiteral("$  # \ndone\n")},
        {QStringLiteral("ls /no-such-folder-here"),
         QStringLiteral("ls: cannot access '/no-such-folder-here': No such file or directory\n")},
        {QStringLiteral("echo ") + shellQuote(QString::fromUtf8("caf\xc3\xa9")),
         QString::fromUtf8("caf\xc3\xa9\n")},
        // Output shaped as a line's end mark, without the session's own token, is output.
        {QStringLiteral("printf 'a\\036E99:7:\\036b\\n'"), QStringLiteral("a\036E99:7:\036b\n")},
    };
    for (const auto& c : cases) {
        const auto reply = shell.execute(c.line);
        ASSERT_TRUE(reply) << shell.errorString().toStdString();
        EXPECT_EQ(*reply, c.reply) << c.line.toStdString();
    }
}

TEST_F(RemoteShellTest, StrayOutputBetweenLinesIsNotTakenForTheReply) {
    QStringList log;
    shell.log = [&log](const QString& text) { log << text; };
    const auto started = shell.execute(QStringLiteral("( (sleep 0.3; echo late-output) & )"));
    ASSERT_TRUE(started) << shell.errorString().toStdString();
    // The server's own delay is what is tested: the stray line comes 0.3 s after the reply,
    // with nothing on this side to wait on; the next line goes once it surely came.
    QTest::qWait(800);
    const auto next = shell.execute(QStringLiteral("echo next"));
    ASSERT_TRUE(next) << shell.errorString().toStdString();
    EXPECT_EQ(*next, QStringLiteral("next\n"));
    // The stray line is in the debug log, as printed between lines.
    EXPECT_TRUE(log.contains(QStringLiteral("(the server printed between lines: late-output)")))
        << log.join('\n').toStdString();
}

TEST_F(RemoteShellTest, LineBreaksInsideALineAreRefused) {
    const QString t = token();
    EXPECT_FALSE(shell.execute("echo 'a\nb' # " + t));
    EXPECT_TRUE(shell.errorString().contains(QStringLiteral("line break")));
    EXPECT_FALSE(shell.execute("echo a\rb # " + t));
    EXPECT_TRUE(journal.lines(t).isEmpty());
    // One final LF is the line's own end, as callers used to add it.
    const auto reply = shell.execute("echo ok-" + t + "\n");
    ASSERT_TRUE(reply) << shell.errorString().toStdString();
    EXPECT_EQ(*reply, "ok-" + t + "\n");
}

TEST_F(RemoteShellTest, ControlCharactersInAQuotedValueAreRefused) {
    // At an interactive shell these are editing keys even inside quotes: Ctrl-A would move
    // the rest of the value to the start of the line and run it.
    const QString t = token();
    const QString victim = "/tmp/quillon-ctl-" + t;
    for (const char16_t key :
         {u'\x01', u'\x03', u'\t', u'\x15', u'\x16', u'\x17', u'\x7f', u'\0'}) {
        const QString value = "x" + QString(QChar(key)) + "touch " + victim + "; # " + t;
        EXPECT_FALSE(shell.execute("echo " + shellQuote(value))) << int(key);
        EXPECT_EQ(shell.errorCode(), kSessionFailed) << int(key);
        EXPECT_TRUE(shell.errorString().contains(QStringLiteral("control character")))
            << shell.errorString().toStdString();
    }
    EXPECT_TRUE(journal.lines(t).isEmpty());
    EXPECT_FALSE(QFile::exists(victim));
    const auto reply = shell.execute("echo ok-" + t);
    ASSERT_TRUE(reply) << shell.errorString().toStdString();
    EXPECT_EQ(*reply, "ok-" + t + "\n");
}

// A line that leaves a quote open returns at once with the shell's complaint: it is its own
// line's fault, and the shell waits for no rest of it.
TEST_F(RemoteShellTest, UnbalancedQuoteReturnsAtOnceAndLeavesTheShellReady) {
    const QString t = token();
    QElapsedTimer clock;
    clock.start();
    const auto open = shell.execute("echo 'open-" + t, 10);
    ASSERT_TRUE(open) << shell.errorString().toStdString();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(open->contains("open-" + t)) << open->toStdString();
    const auto next = shell.execute("echo 'closed-" + t + "'");
    ASSERT_TRUE(next) << shell.errorString().toStdString();
    EXPECT_EQ(*next, "closed-" + t + "\n");
}

TEST_F(RemoteShellTest, BackupModeWorksInTheBackupFolder) {
    G().g_BackupReportsMode = true;
    ASSERT_TRUE(shell.changeFolder(
        siteServerFolder(SiteContext::current().index(), G().g_BackupReportsMode)))
        << shell.errorString().toStdString();
    const auto pwd = shell.execute(QStringLiteral("pwd"));
    ASSERT_TRUE(pwd);
    EXPECT_EQ(*pwd, SimServer::siteDir() + QStringLiteral("/backup\n"));
    EXPECT_TRUE(journal.lines().contains("cd " + shellQuote(SimServer::siteDir() + "/backup")));
}

TEST_F(RemoteShellTest, ChangeFolderToAMissingFolderFails) {
    EXPECT_FALSE(shell.changeFolder(QStringLiteral("/usr/varnel/no-such-folder")));
    EXPECT_TRUE(shell.errorString().contains(QStringLiteral("no-such-folder")));
    // The line itself ran, but the failure must not read as kSessionOk.
    EXPECT_EQ(shell.errorCode(), kSessionFailed);
    EXPECT_FALSE(shell.changeFolder(QString()));
    // The session is still there for the next line.
    const auto pwd = shell.execute(QStringLiteral("pwd"));
    ASSERT_TRUE(pwd);
    EXPECT_EQ(*pwd, SimServer::siteDir() + QStringLiteral("\n"));
}

TEST_F(RemoteShellTest, WindowTimersRunWhileALineWaits) {
    int ticks = 0;
    std::optional<QString> nested = QStringLiteral("not called");
    QTimer dots;
    QObject::connect(&dots, &QTimer::timeout, [&] {
        if (++ticks == 2) nested = shell.execute(QStringLiteral("echo nested"));
    });
    dots.start(100);
    const auto reply = shell.execute(QStringLiteral("sleep 1; echo slept"));
    dots.stop();
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, QStringLiteral("slept\n"));
    EXPECT_GE(ticks, 5);
    // A handler that runs during the wait cannot send on the same session.
    EXPECT_FALSE(nested.has_value());
}

// A window closed while it waits takes its session with it, or closes it: the line's wait ends
// at once either way.
TEST_F(RemoteShellTest, DeletingOrClosingASessionDuringItsOwnWaitIsSafe) {
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "closed");
        auto* doomed = new RemoteShellSession;
        ASSERT_TRUE(doomed->connectToHost(simShell(), 30)) << doomed->errorString().toStdString();
        QTimer::singleShot(200, [&] {
            if (deleted)
                delete doomed;
            else
                doomed->disconnect();
        });
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(doomed->execute(QStringLiteral("sleep 5")));
        EXPECT_LT(clock.elapsed(), 3000);
        if (!deleted) delete doomed;
    }
}

TEST_F(RemoteShellTest, FolderWithQuoteAndSemicolonIsOneLiteralPath) {
    QTemporaryDir parent(QStringLiteral("/tmp/quillon-remote-XXXXXX"));
    ASSERT_TRUE(parent.isValid());
    ::chmod(QFile::encodeName(parent.path()).constData(), 0755);
    const QString victim = "pwned-" + token();
    const QString odd = parent.path() + "/a'b;touch " + victim;
    if (!SimServer::makeSite(odd)) GTEST_SKIP() << "making a site folder needs root";
    ASSERT_TRUE(shell.changeFolder(odd)) << shell.errorString().toStdString();
    const auto pwd = shell.execute(QStringLiteral("pwd"));
    ASSERT_TRUE(pwd);
    EXPECT_EQ(*pwd, odd + "\n");
    EXPECT_TRUE(journal.lines().contains("cd " + shellQuote(odd)));
    EXPECT_FALSE(QFile::exists(SimServer::siteDir() + "/" + victim));
    EXPECT_FALSE(QFile::exists(parent.path() + "/" + victim));
    EXPECT_FALSE(QFile::exists(odd + "/" + victim));
}

// Connected again, the session's lines are counted afresh, as the new shell counts them: the
// first line after runs and answers as any first line.
TEST_F(RemoteShellTest, ASessionConnectedAgainRunsLinesAsANewOne) {
    ASSERT_EQ(shell.execute(QStringLiteral("echo one")), QStringLiteral("one\n"));
    ASSERT_EQ(shell.execute(QStringLiteral("echo two")), QStringLiteral("two\n"));
    ASSERT_TRUE(shell.connectToHost(shellTargetForSite(0), 30))
        << shell.errorString().toStdString();
    EXPECT_EQ(shell.execute(QStringLiteral("echo three"), 5), QStringLiteral("three\n"))
        << shell.errorString().toStdString();
}

// A line that outlives its deadline keeps running on the server, also one that stopped at a
// question and went on waiting when interrupted: the next line is not sent while it runs and is
// told what the server is still busy with; waiting for the prompt waits for its end, after
// which a line runs at once. The session stays up throughout.
TEST_F(RemoteShellTest, ALineThatOutlivesItsDeadlineHoldsTheNextUntilItEnds) {
    const QString slow = QStringLiteral("sleep 3; echo slow-") + token();
    // Its sleep ignores the Ctrl-C as the subshell does.
    const QString asking = QStringLiteral("(trap '' INT; printf 'Password: '; sleep 6)");
    const struct {
        const char* name;
        QString line;
        int deadlineSec;
        int code;
        QString told;
    } cases[] = {
        {"Slow", slow, 1, kSessionTimedOut, sessiontexts::lineTimedOut(1, slow)},
        {"AtAQuestion", asking, 4, kSessionPasswordAsked,
         sessiontexts::stoppedAtQuestion(asking, QStringLiteral("Password:"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(shell.execute(c.line, c.deadlineSec));
        EXPECT_EQ(shell.errorCode(), c.code);
        EXPECT_EQ(shell.errorString(), c.told);
        const QString next = QStringLiteral("echo next-") + token();
        EXPECT_FALSE(shell.execute(next, 1));
        EXPECT_EQ(shell.errorCode(), kSessionTimedOut);
        EXPECT_EQ(shell.errorString(),
                  "No answer from the server within 1 seconds: it is still busy with: " + c.line);
        EXPECT_FALSE(SimServer::shellLines().contains(next));
        EXPECT_TRUE(shell.isConnected());
        EXPECT_TRUE(shell.waitForPrompt(10)) << shell.errorString().toStdString();
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(shell.execute(QStringLiteral("echo after"), 1), QStringLiteral("after\n"))
            << shell.errorString().toStdString();
        EXPECT_LT(clock.elapsed(), 1000);
    }
}

// The server ends the shell under a line: the line fails, the session is closed, its connection
// too, and it runs no more lines.
TEST_F(RemoteShellTest, ServerEndingTheShellIsAFailure) {
    const QString proc = connectionProcess(shell);
    ASSERT_TRUE(QFileInfo::exists(proc)) << shell.errorString().toStdString();
    EXPECT_FALSE(shell.execute(QStringLiteral("exit")));
    EXPECT_FALSE(shell.isConnected());
    EXPECT_TRUE(shell.errorString().contains(QStringLiteral("closed the session")));
    EXPECT_TRUE(testsupport::waitFor([&] { return !QFileInfo::exists(proc); }, 5000));
    EXPECT_FALSE(shell.execute(QStringLiteral("echo x")));
    EXPECT_TRUE(shell.errorString().contains(QStringLiteral("Not connected")));
}

}  // namespace

namespace {

// A line sent after the server had ended the session: refused as one that never ran, and the
// server's journal agrees; the session is closed then.
void expectToldNothingRan(RemoteShellSession& shell, const QString& line) {
    EXPECT_FALSE(shell.execute(line));
    EXPECT_EQ(shell.errorCode(), kSessionFailed);
    EXPECT_EQ(shell.errorString(),
              QStringLiteral("The server had closed the session before this was sent: ") + line +
                  QStringLiteral(". Nothing of it ran (the server may log out a shell left "
                                 "idle); try again."));
    EXPECT_FALSE(SimServer::shellLines().contains(line));
    // The session is closed: a line after is refused as on any closed session.
    EXPECT_FALSE(shell.execute(line));
    EXPECT_EQ(shell.errorString(), sessiontexts::notConnected());
}

// A login whose shell logs itself out when left idle (TMOUT, as hardened servers set it) while
// the program holds the session between steps: the session knows it is gone, and the next line
// is told as one that never reached the shell, not as one that was running.
TEST_F(RemoteShellTest, AShellThatEndsWhileIdleIsToldAndRunsNothing) {
    ASSERT_TRUE(shell.execute(QStringLiteral("(sleep 1; kill -HUP $$) >/dev/null 2>&1 &")));
    EXPECT_TRUE(testsupport::waitFor([this] { return !shell.isConnected(); }, 5000));
    const QString line = QStringLiteral("echo after-") + token();
    expectToldNothingRan(shell, line);
}

// A session at rest that the program closes, or deletes, ends its login as a user does, with
// Ctrl-D at the prompt: the login's logout file runs, which a connection cut under it skips.
// The logout file may take a moment, quiet all the while (0.3 s here): the connection waits for
// the login's end, up to a second. Then the connection closes; a closed session runs no more
// lines.
TEST_F(SiteTest, ASessionClosedAtRestEndsItsLoginAsAUserDoes) {
    SimServer::setKnob(QStringLiteral("logout_file"));
    SimServer::setKnob(QStringLiteral("logout_file.delay"), QStringLiteral("0.3"));
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "disconnected");
        auto shell = std::make_unique<RemoteShellSession>();
        ASSERT_TRUE(shell->connectToHost(shellTargetForSite(0), 30))
            << shell->errorString().toStdString();
        const QString proc = connectionProcess(*shell);
        ASSERT_TRUE(QFileInfo::exists(proc)) << shell->errorString().toStdString();
        SimServer::clearJournal();
        if (deleted) {
            shell.reset();
        } else {
            shell->disconnect();
            EXPECT_FALSE(shell->isConnected());
            EXPECT_FALSE(shell->execute(QStringLiteral("echo x")));
            EXPECT_EQ(shell->errorString(), sessiontexts::notConnected());
        }
        EXPECT_TRUE(testsupport::waitFor(
            [] { return SimServer::journal().contains(QStringLiteral("LOGIN-LOGOUT")); }, 5000))
            << SimServer::journal().join('\n').toStdString();
        // And the connection itself is closed, not only the login.
        EXPECT_TRUE(testsupport::waitFor([&] { return !QFileInfo::exists(proc); }, 5000));
    }
}

// The server's idle limit (its exported TMOUT, read at the login) is the program's to keep now
// that the login's shell waits for the program's own: a session left idle is closed a moment
// before the limit, never while a line runs, and the line sent after is told it never ran.
TEST_F(SiteTest, ASessionIdleForTheServersLimitIsClosedButNoLineIsCut) {
    SimServer::setKnob(QStringLiteral("tmout"), QStringLiteral("2"));
    RemoteShellSession shell;
    QStringList log;
    shell.log = [&log](const QString& text) { log << text; };
    ASSERT_TRUE(shell.connectToHost(shellTargetForSite(0), 30))
        << shell.errorString().toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("The program's shell: sh; the login's idle limit: 2 "
                                    "seconds")))
        << log.join('\n').toStdString();
    const QString proc = connectionProcess(shell);
    ASSERT_TRUE(QFileInfo::exists(proc)) << shell.errorString().toStdString();
    // Longer than the limit, but running.
    EXPECT_EQ(shell.execute(QStringLiteral("sleep 3; echo slept")), QStringLiteral("slept\n"))
        << shell.errorString().toStdString();
    QElapsedTimer idle;
    idle.start();
    ASSERT_TRUE(testsupport::waitFor([&shell] { return !shell.isConnected(); }, 5000));
    EXPECT_GE(idle.elapsed(), 1500);
    EXPECT_LT(idle.elapsed(), 2000 + 1000);
    // Closed by the program: its connection too.
    EXPECT_TRUE(testsupport::waitFor([&] { return !QFileInfo::exists(proc); }, 3000));
    const QString line = QStringLiteral("echo late-") + token();
    expectToldNothingRan(shell, line);
    // Connected again, the idle time counts from the new connection.
    ASSERT_TRUE(shell.connectToHost(shellTargetForSite(0), 30))
        << shell.errorString().toStdString();
    EXPECT_EQ(shell.execute(QStringLiteral("echo again")), QStringLiteral("again\n"))
        << shell.errorString().toStdString();
}

// A link that stops carrying anything while a line runs (a firewall that forgot it): the line
// fails within the keep-alives' patience with words about the link, never as a line that did not
// run, and the session is closed.
TEST_F(SiteTest, ALineOnALinkThatStopsAnsweringFailsWithinSeconds) {
    ShortLinkTimes times(500, 3000);
    StallProxy relay(SimServer::port());
    RemoteShellSession shell;
    ASSERT_TRUE(shell.connectToHost(through(relay, shellTargetForSite(0)), 30))
        << shell.errorString().toStdString();
    QTimer::singleShot(500, [&relay] { relay.stall(); });
    const QString line = QStringLiteral("sleep 30; echo done");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(shell.execute(line, 60));
    EXPECT_LT(clock.elapsed(), 500 + 3000 + 5000);
    EXPECT_EQ(shell.errorCode(), kSessionFailed);
    EXPECT_EQ(shell.errorString(),
              QStringLiteral("The connection to the server stopped answering while running: ") +
                  line +
                  QStringLiteral(". Nothing came back for 3 seconds, not even to the program's "
                                 "keep-alive messages; the line may have run in part or whole on "
                                 "the server."));
    EXPECT_FALSE(shell.isConnected());
}

// The same found between lines: the session is known gone, and the line after is told it was
// never sent, also where it waited behind a line that had outlived its deadline.
TEST_F(SiteTest, ALinkThatStopsAnsweringBetweenLinesIsFoundAndNothingMoreIsSent) {
    ShortLinkTimes times(500, 2000);
    for (const bool behindASlowLine : {false, true}) {
        SCOPED_TRACE(behindASlowLine ? "behind a slow line" : "at rest");
        StallProxy relay(SimServer::port());
        RemoteShellSession shell;
        ASSERT_TRUE(shell.connectToHost(through(relay, shellTargetForSite(0)), 30))
            << shell.errorString().toStdString();
        if (behindASlowLine) EXPECT_FALSE(shell.execute(QStringLiteral("sleep 30"), 1));
        relay.stall();
        EXPECT_TRUE(testsupport::waitFor([&shell] { return !shell.isConnected(); }, 2000 + 5000));
        const QString line = QStringLiteral("echo after-") + token();
        EXPECT_FALSE(shell.execute(line));
        EXPECT_EQ(shell.errorString(),
                  QStringLiteral("The connection to the server had stopped answering before this "
                                 "was sent: ") +
                      line +
                      QStringLiteral(". Nothing came back for 2 seconds, not even to the "
                                     "program's keep-alive messages; nothing of it ran."));
        EXPECT_FALSE(SimServer::shellLines().contains(line));
        EXPECT_FALSE(shell.execute(line));
        EXPECT_EQ(shell.errorString(), sessiontexts::notConnected());
        if (behindASlowLine) continue;
        // Connected again (not through the stalled relay), a shell the server ends is told as
        // such, not as the old link's loss.
        ASSERT_TRUE(shell.connectToHost(shellTargetForSite(0), 30))
            << shell.errorString().toStdString();
        ASSERT_TRUE(shell.execute(QStringLiteral("(sleep 1; kill -HUP $$) >/dev/null 2>&1 &")));
        EXPECT_TRUE(testsupport::waitFor([&shell] { return !shell.isConnected(); }, 5000));
        expectToldNothingRan(shell, QStringLiteral("echo closed-") + token());
    }
}

// The connection breaks under a line before anything of it came back (its start included): the
// line may have run, and is told as broken off while it was sent; the session is closed.
TEST_F(SiteTest, ALinkCutBeforeALinesFirstAnswerIsToldBrokenWhileSending) {
    StallProxy relay(SimServer::port());
    RemoteShellSession shell;
    ASSERT_TRUE(shell.connectToHost(through(relay, shellTargetForSite(0)), 30))
        << shell.errorString().toStdString();
    relay.stall();
    QTimer::singleShot(300, [&relay] { relay.cut(); });
    const QString line = QStringLiteral("echo cut-") + token();
    EXPECT_FALSE(shell.execute(line, 10));
    EXPECT_EQ(shell.errorCode(), kSessionFailed);
    EXPECT_EQ(shell.errorString(), sessiontexts::linkBrokeWhileRunning(line));
    EXPECT_FALSE(shell.isConnected());
}

// A link that holds the server's bytes and then delivers them together: a login whose prompt
// ends such a bunch, 40 KB of lines before its last, is read to its last byte, and the session
// runs its lines as on any link.
TEST_F(SiteTest, ALoginDeliveredInOneBunchIsReadToItsLastByte) {
    QString prompt;
    for (int i = 0; i < 400; ++i) prompt += QString(99, QLatin1Char('x')) + QLatin1Char('\n');
    SimServer::setKnob(QStringLiteral("prompt"), prompt + QStringLiteral("$ "));
    StallProxy relay(SimServer::port());
    relay.bunch(300);
    RemoteShellSession shell;
    ASSERT_TRUE(shell.connectToHost(through(relay, shellTargetForSite(0)), 30))
        << shell.errorString().toStdString();
    EXPECT_EQ(shell.execute(QStringLiteral("echo one")), QStringLiteral("one\n"))
        << shell.errorString().toStdString();
}

// A line that touches a file and then ends its own shell ran in part: it is told so, never as
// a line of which nothing ran.
TEST_F(RemoteShellTest, ALineThatEndsItsShellIsToldAsRunInPart) {
    const QString made = QStringLiteral("/tmp/quillon-ran-") + token();
    const QString line = QStringLiteral("touch ") + made + QStringLiteral("; kill -9 $$");
    EXPECT_FALSE(shell.execute(line));
    EXPECT_EQ(shell.errorCode(), kSessionFailed);
    EXPECT_EQ(shell.errorString(),
              QStringLiteral("The server closed the session while running: ") + line +
                  QStringLiteral(". It ran in part: what it did before the session ended stays "
                                 "done."));
    EXPECT_TRUE(QFile::exists(made));
    QFile::remove(made);
    EXPECT_FALSE(shell.isConnected());
}

}  // namespace
