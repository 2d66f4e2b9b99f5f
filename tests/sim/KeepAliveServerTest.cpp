// The stand-in's keep-alive sshd (ClientAliveInterval 2, ClientAliveCountMax 2) drops a client
// that answers none of its probes and keeps one that answers, however idle. The OpenSSH client
// answers every probe of the server's by itself, even without probes of its own (no
// ServerAliveInterval, as here): the silent one is stopped (SIGSTOP) meanwhile, as a client that
// polls its session for nothing is silent. It takes the 10 seconds the drop takes, so it
// touches nothing shared (a command without a shell writes no journal line, and no knob is set)
// and runs beside the others, without the stand-in's lock.
#include "OpenSshClient.h"
#include "support/SimServer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using testsupport::OpenSshClient;
using testsupport::SimServer;

namespace {

// Whether the login's shell runs this command for a client (sshd runs it as "bash -c <command>").
bool running(const QByteArray& command) {
    const QByteArray wanted = QByteArray("bash") + '\0' + "-c" + '\0' + command + '\0';
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile f("/proc/" + pid + "/cmdline");
        if (f.open(QIODevice::ReadOnly) && f.readAll() == wanted) return true;
    }
    return false;
}

TEST(KeepAliveServer, DropsAClientThatAnswersNoProbeAndKeepsOneThatAnswers) {
    if (!SimServer::isKeepAliveUp())
        GTEST_SKIP() << "the keep-alive sshd is not running (sim/start)";
    // Each client's command, told apart by a name of its own, waits silently for an input that
    // never comes: it ends with the session (its input ends) when the server drops that. Output
    // would keep the server from probing.
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    const auto command = [&](const char* which) {
        return ": " + pid + which + "; echo in; read -r _";
    };
    const QByteArray silentCommand = command("-silent");
    const QByteArray answeringCommand = command("-answering");
    OpenSshClient silent("ssh", SimServer::shellUser(), SimServer::shellPassword(),
                         SimServer::keepAlivePort(), QString::fromUtf8(silentCommand));
    OpenSshClient answering("ssh", SimServer::shellUser(), SimServer::shellPassword(),
                            SimServer::keepAlivePort(), QString::fromUtf8(answeringCommand));
    ASSERT_TRUE(silent.until("in\n").has_value()) << silent.errors().constData();
    ASSERT_TRUE(answering.until("in\n").has_value()) << answering.errors().constData();
    ASSERT_TRUE(running(silentCommand) && running(answeringCommand));

    silent.pause();
    EXPECT_TRUE(testsupport::waitFor([&] { return !running(silentCommand); }, 20000))
        << "the server kept the silent client's session";
    silent.resume();
    EXPECT_TRUE(silent.endsWithin(5000));
    EXPECT_EQ(silent.exitCode(), 255) << "the client did not find its connection closed";
    EXPECT_TRUE(running(answeringCommand)) << "the answering client was dropped too";
}

}  // namespace
