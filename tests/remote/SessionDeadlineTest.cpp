// The waits of a connect that no socket shut can end: a channel the server never confirms, told
// in the deadline's words, and a host name whose lookup stalls (a resolver of the test's own,
// never the machine's DNS), which neither a dropped session nor the window waits for.
#include "remote/ssh/Connection.h"
#include "remote/ssh/FileTransferSession.h"
#include "remote/ssh/RealServerWork.h"
#include "remote/ssh/RemoteShellSession.h"

#include "LoopbackSshServer.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

using namespace quillon;
using remotetest::LoopbackSshServer;

namespace {

// --- a channel never confirmed --------------------------------------------------------------

// The open gives up at the deadline itself: without a watchdog that cut the socket first, its
// failure still reads as the deadline's, never as an empty reason.
TEST(ChannelNeverConfirmed, IsToldInTheDeadlinesWordsWhenTheOpenGivesUpFirst) {
    testsupport::TempHome home;
    LoopbackSshServer server;
    ASSERT_GT(server.port(), 0);
    const SessionTarget target = server.target();
    ServerFailure f;
    auto guard = std::make_shared<SocketGuard>();
    SshConnection conn = openSsh(target, deadlineIn(20), guard, f);
    ASSERT_TRUE(conn) << f.text.toStdString();
    SshChannel channel(ssh_channel_new(conn.session()));
    const auto deadline = deadlineIn(1);
    ASSERT_FALSE(openSessionChannel(conn.session(), channel.get(), deadline));
    const ServerFailure told =
        afterLoginFailure(conn.session(), target, deadline, 1, *guard, QStringLiteral("No"));
    EXPECT_EQ(told.code, kSessionTimedOut);
    EXPECT_EQ(told.text, timeoutText(target, 1));
}

// A file session's connect and a shell's alike.
TEST(ChannelNeverConfirmed, EndsASessionsConnectAsATimeOut) {
    testsupport::TempHome home;
    LoopbackSshServer server;
    ASSERT_GT(server.port(), 0);
    FileTransferSession files;
    RemoteShellSession shell;
    const struct {
        const char* session;
        std::function<bool()> connect;
        std::function<int()> code;
        std::function<QString()> text;
    } sessions[] = {
        {"files", [&] { return files.connectToHost(server.target(), 1); },
         [&] { return files.errorCode(); }, [&] { return files.errorString(); }},
        {"shell", [&] { return shell.connectToHost(server.target(), 1); },
         [&] { return shell.errorCode(); }, [&] { return shell.errorString(); }},
    };
    for (const auto& s : sessions) {
        SCOPED_TRACE(s.session);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(s.connect());
        EXPECT_LT(clock.elapsed(), 2500);
        EXPECT_EQ(s.code(), kSessionTimedOut) << s.text().toStdString();
        EXPECT_EQ(s.text(), timeoutText(server.target(), 1));
    }
}

// --- a host name whose lookup stalls --------------------------------------------------------

// Holds every lookup until released (or until the test ends), then finds nothing.
class StallingResolver {
public:
    StallingResolver() {
        m_previous = setHostResolver([s = m_state](const QByteArray& host, int) {
            std::unique_lock lock(s->m);
            ++s->asked;
            s->cv.wait(lock, [&] { return s->released; });
            ++s->returned;
            return HostAddresses{{}, QStringLiteral("no answer for %1").arg(host)};
        });
    }
    ~StallingResolver() {
        release();
        // The lookups left behind end on their own threads; none outlives the test.
        testsupport::waitFor([this] { return returned() == asked(); }, 5000);
        setHostResolver(m_previous);
    }
    void release() {
        std::lock_guard lock(m_state->m);
        m_state->released = true;
        m_state->cv.notify_all();
    }
    int asked() const {
        std::lock_guard lock(m_state->m);
        return m_state->asked;
    }
    int returned() const {
        std::lock_guard lock(m_state->m);
        return m_state->returned;
    }

private:
    struct State {
        mutable std::mutex m;
        std::condition_variable cv;
        bool released = false;
        int asked = 0;
        int returned = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    HostResolver m_previous;
};

FilesRequest stalledRequest(int timeoutSec) {
    FilesRequest request;
    request.target.host = QStringLiteral("stalls.example");
    request.target.login = QStringLiteral("varnelftp");
    request.target.password = QStringLiteral("qeltravonis");
    request.timeoutSec = timeoutSec;
    return request;
}

// Work that opened its file session ahead and ends without taking it (a failed shell line, a
// closed window) drops it while its name is still being looked up: the drop does not wait for
// the lookup, which ends later on its own.
TEST(SlowNameLookup, ASessionOpenedAheadAndDroppedLetsGoAtOnce) {
    testsupport::TempHome home;
    StallingResolver resolver;
    RealServerWork work;
    std::unique_ptr<FilesAhead> ahead = work.openFilesAhead(stalledRequest(30));
    ASSERT_TRUE(testsupport::waitFor([&] { return resolver.asked() == 1; }, 5000));
    QElapsedTimer clock;
    clock.start();
    ahead.reset();
    EXPECT_LT(clock.elapsed(), 300);
    EXPECT_EQ(resolver.returned(), 0);
}

// Taken while the lookup stalls, the session's wait ends at its deadline as a time-out, and the
// window's timers run all along.
TEST(SlowNameLookup, ATakenSessionEndsAtItsDeadlineWhileTheWindowRuns) {
    testsupport::TempHome home;
    StallingResolver resolver;
    RealServerWork work;
    std::unique_ptr<FilesAhead> ahead = work.openFilesAhead(stalledRequest(1));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    ServerFailure failure;
    EXPECT_EQ(ahead->take(failure), nullptr);
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_GE(ticks, 10);
    EXPECT_EQ(failure.code, kSessionTimedOut) << failure.text.toStdString();
    EXPECT_EQ(failure.text, timeoutText(stalledRequest(1).target, 1));
}

// A name the resolver does not know is told with its words, as a server that cannot be reached.
TEST(SlowNameLookup, ANameThatIsNotFoundIsToldAsUnreachable) {
    testsupport::TempHome home;
    const HostResolver previous = setHostResolver([](const QByteArray&, int) {
        return HostAddresses{{}, QStringLiteral("Name or service not known")};
    });
    FileTransferSession files;
    EXPECT_FALSE(files.connectToHost(stalledRequest(5).target, 5));
    setHostResolver(previous);
    EXPECT_EQ(files.errorCode(), kSessionUnreachable);
    EXPECT_EQ(files.errorString(),
              QStringLiteral("Could not connect to the server stalls.example: its name could not "
                             "be resolved (Name or service not known)"));
}

}  // namespace
