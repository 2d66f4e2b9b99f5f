/*
 * Each ConnectCase makes both a shell session and a file-transfer session fail to connect to the
 * simulated server. A case changes the target through adjust, and two cases, matched by name, also
 * need setup: a stalling proxy or a foreign host key. The shared check requires the connect to
 * fail within the case's deadline plus 1.5 s, with the case's error code and a message that names
 * both the case's text and the host. The other tests show that the first contact writes
 * known_hosts and a later contact leaves it as it is, and they time the opening of a session
 * channel after login.
 */
#include "remote/ssh/FileTransferSession.h"
#include "remote/ssh/LiveTailSession.h"
#include "remote/ssh/RemoteShellSession.h"

#include "remote/ssh/Connection.h"

#include "SessionTestSupport.h"
#include "support/SimServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <climits>

#include <functional>
#include <memory>

using namespace quillon;
using namespace remotetest;

namespace {

// --- connect failures, both kinds of session ------------------------------------------------

struct ConnectCase {
    // Also used as the test name once spaces become underscores, and compared by value to choose
    // the special setup for "silent server" and "changed host key".
    const char* name;
    // Applied to both the shell target and the files target, after any proxy port has been set.
    std::function<SessionTarget(SessionTarget)> adjust;
    // Passed to connectToHost, and it also bounds the elapsed time the check allows.
    int timeoutSec;
    int code;
    const char* text;
};

void PrintTo(const ConnectCase& c, std::ostream* os) {
    *os << c.name;
}

class ConnectFailureTest : public testsupport::SimTest,
                           public ::testing::WithParamInterface<ConnectCase> {
protected:
    // The home folder whose known_hosts file the changed-host-key case writes into before
    // connecting.
    testsupport::TempHome home;
};

TEST_P(ConnectFailureTest, FailsWithAClearMessageWithinTheDeadline) {
    const ConnectCase& c = GetParam();
    // Kept for the whole test so that both sessions reach the same proxy port.
    std::unique_ptr<StallProxy> silent;
    SessionTarget shellTarget = simShell();
    SessionTarget fileTarget = simFiles();
    if (QByteArray(c.name) == "silent server") {
        silent = std::make_unique<StallProxy>(0);
        shellTarget.port = fileTarget.port = silent->port();
    }
    if (QByteArray(c.name) == "changed host key")
        home.write(QStringLiteral("known_hosts"), foreignHostKeyLine(SimServer::port()));
    shellTarget = c.adjust(shellTarget);
    fileTarget = c.adjust(fileTarget);

    // Generic, so one body serves both session types through the same connectToHost, errorCode,
    // errorString and isConnected calls.
    auto check = [&](auto& session, const SessionTarget& target) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(session.connectToHost(target, c.timeoutSec));
        // Deadline plus 1500 ms; for the silent server, 2 s gives a limit of 3500 ms.
        EXPECT_LT(clock.elapsed(), c.timeoutSec * 1000 + 1500);
        const std::string error = session.errorString().toStdString();
        EXPECT_EQ(session.errorCode(), c.code) << error;
        EXPECT_TRUE(session.errorString().contains(QString::fromUtf8(c.text))) << error;
        // For "no address" the host is empty, and QString::contains of an empty string is true, so
        // this check always passes in that case.
        EXPECT_TRUE(session.errorString().contains(target.host)) << error;
        EXPECT_FALSE(session.isConnected());
    };
    RemoteShellSession shell;
    check(shell, shellTarget);
    FileTransferSession files;
    check(files, fileTarget);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, ConnectFailureTest,
    ::testing::Values(ConnectCase{"wrong password",
                                  [](SessionTarget t) {
                                      t.password += QStringLiteral("-wrong");
                                      return t;
                                  },
                                  20, kSessionLoginRefused, "refused the login"},
                      ConnectCase{"closed port",
                                  [](SessionTarget t) {
                                      t.port = closedPort();
                                      return t;
                                  },
                                  10, kSessionUnreachable, "Connection refused"},
                      ConnectCase{"silent server", [](SessionTarget t) { return t; }, 2,
                                  kSessionTimedOut, "No answer from the server"},
                      ConnectCase{"changed host key", [](SessionTarget t) { return t; }, 20,
                                  kSessionHostKeyChanged, "The server's host key has changed"},
                      ConnectCase{"no address",
                                  [](SessionTarget t) {
                                      t.host.clear();
                                      return t;
                                  },
                                  5, kSessionFailed, "No server address"}),
    [](const auto& info) {
        QString n = QString::fromUtf8(info.param.name);
        // gtest accepts only letters, digits and underscores in parameter names: "wrong password"
        // becomes "wrong_password".
        n.replace(QLatin1Char(' '), QLatin1Char('_'));
        return n.toStdString();
    });

TEST(KnownHosts, FirstContactRecordsTheKeyAndLaterContactsAcceptIt) {
    QUILLON_REQUIRE_SIM();
    testsupport::TempHome home;
    {
        RemoteShellSession shell;
        // Scoped so the shell session is gone before known_hosts is read.
        ASSERT_TRUE(shell.connectToHost(simShell(), 30)) << shell.errorString().toStdString();
    }
    const QByteArray known = home.read(QStringLiteral("known_hosts"));
    // The key is recorded under the bracketed host with its port, as known_hosts does for ports
    // other than 22.
    EXPECT_TRUE(known.startsWith("[127.0.0.1]:" + QByteArray::number(SimServer::port()) + " "))
        << known.toStdString();
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(simFiles(), 30)) << files.errorString().toStdString();
    // The bytes are identical, so the second contact accepted the recorded key without adding to
    // the file.
    EXPECT_EQ(home.read(QStringLiteral("known_hosts")), known);
}

// --- the session channel ---------------------------------------------------------------------

class ChannelOpenTest : public testsupport::SimTest {
protected:
    // A logged-in connection to target, its watchdog guard kept by the fixture.
    SshConnection login(const SessionTarget& target) {
        ServerFailure f;
        // The shared guard is handed to each connection and stays alive in the fixture after login
        // returns.
        SshConnection conn = openSsh(target, deadlineIn(20), guard, f);
        EXPECT_TRUE(conn) << f.text.toStdString();
        return conn;
    }
    testsupport::TempHome home;
    std::shared_ptr<SocketGuard> guard = std::make_shared<SocketGuard>();
};

// Right after the login the server sends its host keys and holds the channel's confirmation
// until that packet is acknowledged: this computer's delayed acknowledgement would cost 40 ms
// or more at every connect. The best of three opens shows it is not waited for.
TEST_F(ChannelOpenTest, IsConfirmedWithoutWaitingForADelayedAcknowledgement) {
    // Starts at the largest value, so the first timing always replaces it; the minimum discards a
    // slow run caused by the machine's load.
    qint64 best = LLONG_MAX;
    for (int i = 0; i < 3; ++i) {
        SshConnection conn = login(simShell());
        ASSERT_TRUE(conn);
        SshChannel channel(ssh_channel_new(conn.session()));
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(openSessionChannel(conn.session(), channel.get(), deadlineIn(20)));
        best = std::min(best, clock.elapsed());
        // The channel is given to the connection before both are destroyed at the end of the loop
        // pass.
        conn.adoptShell(std::move(channel));
    }
    // Below the 40 ms a delayed acknowledgement would add.
    EXPECT_LT(best, 30);
}

// A server that stops answering once the login is done: the open ends at its deadline.
TEST_F(ChannelOpenTest, ThatTheServerNeverConfirmsEndsAtTheDeadline) {
    // Login goes through the proxy to the simulated server; stall() afterwards stops the traffic,
    // so only the channel open meets silence.
    StallProxy proxy(SimServer::port());
    SessionTarget target = simShell();
    target.port = proxy.port();
    SshConnection conn = login(target);
    ASSERT_TRUE(conn);
    proxy.stall();
    SshChannel channel(ssh_channel_new(conn.session()));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(openSessionChannel(conn.session(), channel.get(), deadlineIn(1)));
    // With a 1 s deadline, the open must not end early (at least 900 ms) or run far over (under
    // 2000 ms).
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 2000);
}

}  // namespace
