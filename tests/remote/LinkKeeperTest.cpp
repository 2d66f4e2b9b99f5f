// When the keeper sends its packet and how long a read may wait for it: a wait must end by the
// moment a packet is due (never at once, never past its cap), and a packet with no link to go
// on is told.
#include "remote/ssh/LinkKeeper.h"

#include "LoopbackSshServer.h"
#include "remote/ssh/Connection.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QThread>

using namespace quillon;
using remotetest::LoopbackSshServer;

namespace {

class LinkKeeperTest : public ::testing::Test {
protected:
    void SetUp() override { setQuietLinkMs(400); }
    void TearDown() override { setQuietLinkMs(0); }
};

TEST(QuietLink, NoneOrLessIsTheDefaultAndAnyPositiveSpellIsKept) {
    struct Case {
        int set;
        int kept;
    };
    for (const Case c : {Case{0, kDefaultQuietLinkMs}, Case{-5, kDefaultQuietLinkMs}, Case{1, 1},
                         Case{2500, 2500}}) {
        setQuietLinkMs(c.set);
        EXPECT_EQ(quietLinkMs(), c.kept) << c.set;
    }
    setQuietLinkMs(0);
}

TEST_F(LinkKeeperTest, AFreshLinkNeedsNoPacketAndAReadWaitsUntilOneIsDue) {
    LinkKeeper keeper;
    // Nothing is due: nothing is sent, not even on a session that has no connection.
    EXPECT_TRUE(keeper.keep(nullptr));
    const int wait = keeper.msUntilDue(10000);
    EXPECT_GT(wait, 200);
    EXPECT_LE(wait, 400);
    EXPECT_EQ(keeper.msUntilDue(30), 30);
    // A spent cap still waits a moment rather than spinning.
    EXPECT_EQ(keeper.msUntilDue(0), 1);
}

TEST_F(LinkKeeperTest, APacketDueIsSentOrToldAndTheSpellStartsAgain) {
    testsupport::TempHome home;
    LoopbackSshServer server;
    ASSERT_GT(server.port(), 0);
    ServerFailure f;
    SshConnection conn =
        openSsh(server.target(), deadlineIn(20), std::make_shared<SocketGuard>(), f);
    ASSERT_TRUE(conn) << f.text.toStdString();
    const struct {
        const char* link;
        ssh_session session;
        bool sent;
    } cases[] = {{"none", nullptr, false}, {"connected", conn.session(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        LinkKeeper keeper;
        QThread::msleep(450);
        // Due: a read must not wait at all, but never for 0 ms (a busy loop) either.
        EXPECT_EQ(keeper.msUntilDue(10000), 1);
        EXPECT_EQ(keeper.keep(c.session), c.sent);
        // The attempt starts a new quiet spell: the next call is not due.
        EXPECT_TRUE(keeper.keep(c.session));
        EXPECT_GT(keeper.msUntilDue(10000), 200);
    }
}

}  // namespace
