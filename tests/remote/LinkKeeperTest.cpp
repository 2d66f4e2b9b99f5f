// The keeper against a libssh server of the test's own that counts the keep-alives it gets and
// answers them or not: one keep-alive a quiet spell goes out, also when the last one's answer
// still waits to be taken in (libssh then only takes it); the answers keep a link nobody reads
// alive, for the kernel saw them come; a link that answers nothing is lost once the loss time
// has passed, and a reader that waits as the keeper says learns it then; a keep-alive never
// waits for its answer, and a connection that is gone is told.
#include "remote/ssh/LinkKeeper.h"

#include "LoopbackSshServer.h"
#include "remote/ssh/Connection.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <sys/socket.h>

#include <functional>
#include <memory>
#include <string>

using namespace quillon;
using remotetest::LoopbackSshServer;

namespace {

struct Setting {
    const char* name;
    std::function<void(int)> set;
    std::function<int()> get;
    int byDefault;
};

TEST(LinkSettings, NoneOrLessIsTheDefaultAndAnyPositiveTimeIsKept) {
    const Setting settings[] = {{"quiet", setQuietLinkMs, quietLinkMs, kDefaultQuietLinkMs},
                                {"lost", setLostLinkMs, lostLinkMs, kDefaultLostLinkMs}};
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.name);
        for (const auto& [set, kept] : {std::pair{0, s.byDefault}, std::pair{-5, s.byDefault},
                                        std::pair{1, 1}, std::pair{2500, 2500}}) {
            s.set(set);
            EXPECT_EQ(s.get(), kept) << set;
        }
        s.set(0);
    }
}

// A server of the test's own and a logged-in connection to it (empty, `why` saying why, when
// the connect failed).
struct Link {
    explicit Link(bool answersKeepAlives = true) {
        server.answerKeepAlives(answersKeepAlives);
        ServerFailure f;
        if (server.port() > 0)
            conn = openSsh(server.target(), deadlineIn(20), std::make_shared<SocketGuard>(), f);
        why = f.text.toStdString();
    }
    ssh_session session() const { return conn.session(); }

    LoopbackSshServer server;
    SshConnection conn;  // closed before the server goes
    std::string why;
};

class LinkKeeperTest : public ::testing::Test {
protected:
    void TearDown() override {
        setQuietLinkMs(0);
        setLostLinkMs(0);
    }
    testsupport::TempHome home;
};

// A read waits until a keep-alive is due or the link would be lost, whichever comes first:
// never at once, never past its cap.
TEST_F(LinkKeeperTest, AReadWaitsUntilAKeepAliveIsDueOrTheLinkWouldBeLost) {
    const struct {
        int quiet;
        int lost;
        int atLeast;
        int atMost;
    } cases[] = {{400, 30000, 200, 400}, {10000, 300, 100, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lost);
        setQuietLinkMs(c.quiet);
        setLostLinkMs(c.lost);
        LinkKeeper keeper;
        // Nothing is due: nothing is sent, not even on a session that has no connection.
        EXPECT_TRUE(keeper.keep(nullptr));
        const int wait = keeper.msUntilDue(100000);
        EXPECT_GT(wait, c.atLeast);
        EXPECT_LE(wait, c.atMost);
        EXPECT_EQ(keeper.msUntilDue(30), 30);
        // A spent cap still waits a moment rather than spinning.
        EXPECT_EQ(keeper.msUntilDue(0), 1);
    }
}

// A keep-alive due goes out, or is told when it cannot; the attempt starts the next spell.
TEST_F(LinkKeeperTest, AKeepAliveDueIsSentOrToldAndTheSpellStartsAgain) {
    setQuietLinkMs(400);
    Link up, shut;
    ASSERT_TRUE(up.conn) << up.why;
    ASSERT_TRUE(shut.conn) << shut.why;
    ::shutdown(ssh_get_fd(shut.session()), SHUT_RDWR);
    const struct {
        const char* link;
        ssh_session session;
        bool sent;
    } cases[] = {
        {"none", nullptr, false}, {"shut", shut.session(), false}, {"up", up.session(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        LinkKeeper keeper;
        QThread::msleep(450);
        // Due: a read must not wait at all, but never for 0 ms (a busy loop) either.
        EXPECT_EQ(keeper.msUntilDue(10000), 1);
        EXPECT_EQ(keeper.keep(c.session), c.sent);
        EXPECT_FALSE(keeper.lost());
        // The attempt starts a new spell: the next call is not due.
        EXPECT_TRUE(keeper.keep(c.session));
        EXPECT_GT(keeper.msUntilDue(10000), 200);
    }
    EXPECT_TRUE(testsupport::waitFor([&] { return up.server.keepAlives() == 1; }, 2000));
    EXPECT_EQ(shut.server.keepAlives(), 0);
}

// libssh keeps one global request at a time: the call after an answer came only takes the
// answer in. Each spell's keep-alive goes out all the same, and no more than one a spell.
TEST_F(LinkKeeperTest, EachQuietSpellSendsOneKeepAliveThoughTheLastAnswerWaits) {
    constexpr int kQuietMs = 300;
    setQuietLinkMs(kQuietMs);
    Link link;
    ASSERT_TRUE(link.conn) << link.why;
    LinkKeeper keeper;
    for (int sent = 1; sent <= 3; ++sent) {
        SCOPED_TRACE(sent);
        // Past the spell since the last answer came (nobody has read it yet).
        QThread::msleep(kQuietMs + 100);
        EXPECT_TRUE(keeper.keep(link.session()));
        EXPECT_TRUE(testsupport::waitFor([&] { return link.server.keepAlives() == sent; }, 2000))
            << link.server.keepAlives();
        EXPECT_TRUE(keeper.keep(link.session()));
        EXPECT_FALSE(testsupport::waitFor([&] { return link.server.keepAlives() > sent; }, 100));
    }
}

// Nobody reads the connection and nobody calls heard(): the answers, taken in by libssh within
// keep() alone, still count, for the kernel saw them come. Over several loss times the link
// stays, kept at the quiet spell's pace.
TEST_F(LinkKeeperTest, AnsweredKeepAlivesKeepALinkNobodyReads) {
    constexpr int kQuietMs = 200;
    constexpr int kLostMs = 600;
    setQuietLinkMs(kQuietMs);
    setLostLinkMs(kLostMs);
    Link link;
    ASSERT_TRUE(link.conn) << link.why;
    LinkKeeper keeper;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 4 * kLostMs) {
        ASSERT_TRUE(keeper.keep(link.session())) << "lost after " << clock.elapsed() << " ms";
        QThread::msleep(keeper.msUntilDue(10000));
    }
    EXPECT_GE(link.server.keepAlives(), 4 * kLostMs / kQuietMs / 2);
    EXPECT_LE(link.server.keepAlives(), 4 * kLostMs / kQuietMs + 1);
}

// A server that answers nothing (a link that stopped forwarding): the link is lost once nothing
// came for the loss time, not before, and a reader that waits as msUntilDue says learns it then,
// also when the loss comes before any keep-alive is due.
TEST_F(LinkKeeperTest, ALinkThatAnswersNothingIsLostAtTheLossTime) {
    const struct {
        int quiet;
        int lost;
        bool keptAlive;  // a keep-alive went out before the loss
    } cases[] = {{300, 1000, true}, {5000, 800, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lost);
        setQuietLinkMs(c.quiet);
        setLostLinkMs(c.lost);
        Link silent(false);
        ASSERT_TRUE(silent.conn) << silent.why;
        LinkKeeper keeper;
        QElapsedTimer clock;
        clock.start();
        while (keeper.keep(silent.session()) && clock.elapsed() < 10 * c.lost)
            QThread::msleep(keeper.msUntilDue(100000));
        EXPECT_TRUE(keeper.lost());
        // The connect's last answer came a moment before the keeper was made.
        EXPECT_GE(clock.elapsed(), c.lost - 100);
        EXPECT_LT(clock.elapsed(), c.lost + 500 * testsupport::kTimingSlack);
        EXPECT_EQ(silent.server.keepAlives() > 0, c.keptAlive);
        EXPECT_FALSE(keeper.keep(silent.session())) << "a lost link came back";
    }
}

// In blocking mode libssh waits for the keep-alive's answer; a keeper's call never does, and
// leaves the session in the mode it found it.
TEST_F(LinkKeeperTest, AKeepAliveNeverWaitsForItsAnswerAndLeavesTheModeAsItWas) {
    setQuietLinkMs(100);
    for (const int blocking : {1, 0}) {
        SCOPED_TRACE(blocking);
        Link silent(false);
        ASSERT_TRUE(silent.conn) << silent.why;
        ssh_set_blocking(silent.session(), blocking);
        LinkKeeper keeper;
        QThread::msleep(150);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(keeper.keep(silent.session()));
        EXPECT_LT(clock.elapsed(), 300);
        EXPECT_EQ(ssh_is_blocking(silent.session()), blocking);
        EXPECT_TRUE(testsupport::waitFor([&] { return silent.server.keepAlives() == 1; }, 2000));
    }
}

}  // namespace
