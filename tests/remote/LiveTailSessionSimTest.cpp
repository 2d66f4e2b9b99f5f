#include "remote/ssh/LiveTailSession.h"

#include "SessionTestSupport.h"
#include "common/ShellQuote.h"
#include "remote/SessionTexts.h"
#include "remote/ssh/Connection.h"
#include "remote/ssh/LinkKeeper.h"
#include "remote/ssh/ShellChannel.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace quillon;
using namespace remotetest;

namespace {

// --- live tail ------------------------------------------------------------------------------

class LiveTailTest : public testsupport::SimTest {
protected:
    QString received(QSignalSpy& spy) {
        QString all;
        for (const auto& args : spy) all += args.at(0).toString();
        return all;
    }
    testsupport::TempHome home;
};

// The line runs in the session's own shell: its start is told, what it prints comes in chunks
// as it comes, and its end with its status; the set-up lines' output reaches nobody.
TEST_F(LiveTailTest, ConnectsInTheBackgroundAndStreamsOnlyItsLine) {
    LiveTailSession tail;
    QSignalSpy connected(&tail, &LiveTailSession::connected);
    QSignalSpy started(&tail, &LiveTailSession::started);
    QSignalSpy data(&tail, &LiveTailSession::dataReceived);
    QSignalSpy ended(&tail, &LiveTailSession::ended);
    QElapsedTimer clock;
    clock.start();
    const QString t = token();
    tail.connectToHost(simShell(), 30,
                       {"cd " + shellQuote(SimServer::siteDir()), "echo setup-" + t});
    EXPECT_LT(clock.elapsed(), 200);
    ASSERT_TRUE(connected.wait(30000));
    EXPECT_EQ(connected.at(0).at(0).toInt(), 0);
    EXPECT_EQ(connected.at(0).at(1).toString(), QString());
    EXPECT_TRUE(tail.isConnected());
    tail.run("pwd; for i in 1 2 3; do echo tick-$i-" + t + "; sleep 0.2; done; (exit 4)");
    ASSERT_TRUE(started.wait(10000));
    ASSERT_TRUE(testsupport::waitFor([&] { return ended.count() == 1; }, 10000));
    EXPECT_EQ(ended.at(0).at(0).toInt(), 4);
    const QString text = received(data);
    EXPECT_EQ(text, SimServer::siteDir() + "\r\ntick-1-" + t + "\r\ntick-2-" + t + "\r\ntick-3-" +
                        t + "\r\n");
    EXPECT_GT(data.count(), 2);  // chunks arrive as they come, not at the end
    // The end is told once; the next line is started and ended as the first was.
    QTest::qWait(300);
    EXPECT_EQ(ended.count(), 1);
    tail.run("echo again-" + t + "; (exit 5)");
    ASSERT_TRUE(testsupport::waitFor([&] { return ended.count() == 2; }, 10000));
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(ended.at(1).at(0).toInt(), 5);
    EXPECT_TRUE(received(data).endsWith("again-" + t + "\r\n"));
}

// What the user types while a line runs reaches its terminal as typed; before a connect and after
// a disconnect, a line or keys go nowhere.
TEST_F(LiveTailTest, KeysReachTheRunningLineAndNothingGoesOutUnconnected) {
    LiveTailSession tail;
    QSignalSpy connected(&tail, &LiveTailSession::connected);
    QSignalSpy started(&tail, &LiveTailSession::started);
    QSignalSpy data(&tail, &LiveTailSession::dataReceived);
    QSignalSpy ended(&tail, &LiveTailSession::ended);
    tail.run("echo never");
    tail.send("q");
    tail.connectToHost(simShell(), 30);
    ASSERT_TRUE(connected.wait(30000));
    ASSERT_EQ(connected.at(0).at(0).toInt(), 0) << connected.at(0).at(1).toString().toStdString();
    tail.run("read -r k </dev/tty; echo got-$k");
    ASSERT_TRUE(started.wait(10000));
    tail.send("hello\n");
    ASSERT_TRUE(testsupport::waitFor([&] { return ended.count() == 1; }, 10000));
    EXPECT_TRUE(received(data).contains("got-hello")) << received(data).toStdString();
    EXPECT_FALSE(received(data).contains("never"));
    tail.disconnect();
    tail.run("echo never");
    tail.send("q");
    QTest::qWait(100);
    EXPECT_EQ(started.count(), 1);
}

TEST_F(LiveTailTest, DisconnectEndsItWithoutFurtherSignals) {
    LiveTailSession tail;
    QSignalSpy connected(&tail, &LiveTailSession::connected);
    QSignalSpy data(&tail, &LiveTailSession::dataReceived);
    QSignalSpy gone(&tail, &LiveTailSession::disconnected);
    tail.connectToHost(simShell(), 30);
    ASSERT_TRUE(connected.wait(30000));
    tail.run(QStringLiteral("while :; do echo busy; sleep 0.05; done"));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return received(data).contains(QStringLiteral("busy")); }, 10000));
    QElapsedTimer clock;
    clock.start();
    tail.disconnect();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_FALSE(tail.isConnected());
    const int before = data.count();
    // Nothing may come: the server writes every 0.05 s, so 0.4 s of silence on the real clock
    // shows the session is gone.
    QTest::qWait(400);
    EXPECT_EQ(data.count(), before);
    EXPECT_EQ(gone.count(), 0);

    // The same object connects again.
    tail.connectToHost(simShell(), 30);
    ASSERT_TRUE(connected.wait(30000));
    EXPECT_EQ(connected.last().at(0).toInt(), 0);
}

// A link that stops carrying anything, without a close (a firewall that forgot it): the
// session's keep-alives go unanswered and it is told lost, with why, long before TCP would give
// up; the line it ran never ended.
TEST_F(LiveTailTest, ALinkThatStopsAnsweringIsToldLost) {
    ShortLinkTimes times(500, 3000);
    StallProxy relay(SimServer::port());
    const SessionTarget target = through(relay, simShell());
    LiveTailSession tail;
    QSignalSpy connected(&tail, &LiveTailSession::connected);
    QSignalSpy started(&tail, &LiveTailSession::started);
    QSignalSpy gone(&tail, &LiveTailSession::disconnected);
    tail.connectToHost(target, 30);
    ASSERT_TRUE(connected.wait(30000));
    ASSERT_EQ(connected.at(0).at(0).toInt(), 0) << connected.at(0).at(1).toString().toStdString();
    tail.run(QStringLiteral("sleep 600"));
    ASSERT_TRUE(started.wait(10000));
    QElapsedTimer clock;
    clock.start();
    relay.stall();
    ASSERT_TRUE(gone.wait(20000)) << "never told lost";
    EXPECT_LT(clock.elapsed(), 3000 + 5000);
    EXPECT_EQ(gone.at(0).at(0).toString(),
              QStringLiteral("The connection to the server stopped answering: nothing came back "
                             "for 3 seconds, not even to the program's keep-alive messages. The "
                             "link was closed."));
    EXPECT_FALSE(tail.isConnected());
}

TEST_F(LiveTailTest, ClosingWhileItStillConnectsDoesNotWaitForTheDeadline) {
    // A monitor window closed while its server has not answered yet.
    StallProxy silent(0);
    SessionTarget target = simShell();
    target.port = silent.port();
    QElapsedTimer clock;
    {
        LiveTailSession tail;
        QSignalSpy connected(&tail, &LiveTailSession::connected);
        tail.connectToHost(target, 30);
        // The worker's connect to the silent server is under way (it shows no state to wait
        // on); the real time is what the deadline below is measured against.
        QTest::qWait(300);
        // Connecting again drops the first attempt; it must not be waited for either.
        clock.start();
        tail.connectToHost(target, 30);
        EXPECT_LT(clock.elapsed(), 1000);
        QTest::qWait(300);  // the second attempt under way, as the first
        clock.restart();
    }
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST_F(LiveTailTest, ServerDroppingTheSessionIsReported) {
    LiveTailSession tail;
    QSignalSpy connected(&tail, &LiveTailSession::connected);
    QSignalSpy gone(&tail, &LiveTailSession::disconnected);
    tail.connectToHost(simShell(), 30);
    ASSERT_TRUE(connected.wait(30000));
    tail.run(QStringLiteral("exit"));
    ASSERT_TRUE(gone.wait(10000));
    EXPECT_EQ(gone.at(0).at(0).toString(), QString()) << "the server's close is no lost link";
    EXPECT_FALSE(tail.isConnected());
}

// A login the tail cannot get past is told as a shell session tells it: one that stops at a
// banner with its last line, one or a set-up line slower than the connect's deadline as a
// time-out, one the server ends as a closed session; the tail is not connected.
TEST_F(LiveTailTest, ALoginThatGoesNoFurtherIsToldWhy) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        int seconds;
        QStringList setup;
        int code;
        QString told;
    } cases[] = {
        {"StopsAtABanner",
         [] { ASSERT_TRUE(SimServer::harden("press-enter")); },
         60,
         {},
         kSessionFailed,
         sessiontexts::loginStopped("Press Enter to continue...", hostLabel(simShell()))},
        {"SlowerThanTheDeadline",
         [] { SimServer::setKnob("line.delay", "6"); },
         2,
         {},
         kSessionTimedOut,
         sessiontexts::noShellPrompt(hostLabel(simShell()), 2)},
        {"ASetUpLineSlowerThanTheDeadline",
         [] {},
         4,
         {"sleep 9"},
         kSessionTimedOut,
         timeoutText(simShell(), 4)},
        // The server ends the session before the deadline: at the program's own line, or with
        // a set-up line's end.
        {"EndedAtTheProgramsLine",
         [] { SimServer::setKnob("drop_line", "sh -c"); },
         30,
         {},
         kSessionFailed,
         "The server " + hostLabel(simShell()) + " closed the session."},
        {"EndedByASetUpLine",
         [] {},
         30,
         {"exit"},
         kSessionFailed,
         "The server " + hostLabel(simShell()) + " closed the session."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimServer::clearKnobs();
        c.arrange();
        LiveTailSession tail;
        QSignalSpy connected(&tail, &LiveTailSession::connected);
        tail.connectToHost(simShell(), c.seconds, c.setup);
        ASSERT_TRUE(connected.wait(kLoginQuietMs + 10000));
        EXPECT_EQ(connected.at(0).at(0).toInt(), c.code);
        EXPECT_EQ(connected.at(0).at(1).toString(), c.told);
        EXPECT_FALSE(tail.isConnected());
    }
}

// A link that stops answering while a set-up line runs is told lost within the loss time.
TEST_F(LiveTailTest, ALinkThatStopsDuringTheSetUpIsToldLost) {
    ShortLinkTimes times(500, 3000);
    StallProxy relay(SimServer::port());
    const SessionTarget target = through(relay, simShell());
    LiveTailSession tail;
    QSignalSpy connected(&tail, &LiveTailSession::connected);
    tail.connectToHost(target, 60, {"sleep 21"});
    ASSERT_TRUE(
        testsupport::waitFor([&] { return SimServer::shellLines().contains("sleep 21"); }, 30000));
    QElapsedTimer clock;
    clock.start();
    relay.stall();
    ASSERT_TRUE(connected.wait(20000));
    EXPECT_LT(clock.elapsed(), 3000 + 5000);
    EXPECT_EQ(connected.at(0).at(0).toInt(), kSessionFailed);
    EXPECT_EQ(connected.at(0).at(1).toString(),
              QStringLiteral("The connection to the server stopped answering: nothing came back "
                             "for 3 seconds, not even to the program's keep-alive messages. The "
                             "link was closed."));
    EXPECT_FALSE(tail.isConnected());
}

TEST_F(LiveTailTest, FailureToConnectIsReportedWithItsReason) {
    LiveTailSession tail;
    QSignalSpy connected(&tail, &LiveTailSession::connected);
    SessionTarget target = simShell();
    target.password = QStringLiteral("wrong");
    tail.connectToHost(target, 20);
    ASSERT_TRUE(connected.wait(25000));
    EXPECT_EQ(connected.at(0).at(0).toInt(), kSessionLoginRefused);
    EXPECT_TRUE(connected.at(0).at(1).toString().contains(QStringLiteral("refused the login")));
    EXPECT_FALSE(tail.isConnected());

    StallProxy silent(0);
    target = simShell();
    target.port = silent.port();
    QElapsedTimer clock;
    clock.start();
    tail.connectToHost(target, 2);
    ASSERT_TRUE(connected.wait(5000));
    EXPECT_LT(clock.elapsed(), 3500);
    EXPECT_EQ(connected.last().at(0).toInt(), kSessionTimedOut);
}

}  // namespace
