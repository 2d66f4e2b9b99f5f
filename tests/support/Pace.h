#pragma once
// The pace of a repeating wait on real time. Most tests fire a window's timers by hand; these
// let the event loop run on the clock, with what the wait looks for already there, and check
// it is seen on the wait's own timer: not at once (no tick at all) and not a beat or more late.
// The pace a test expects is its own statement (the window's description: "every second"),
// measured on the clock; it is never read from the timer under test, which would pass whatever
// interval the window set.
// Each tick is timed when the timer delivers it, and its pace is counted from the tick before
// it (the first from the watch's making, just before the timer starts), never from when the
// test looked: on a busy machine the test notices a tick late, and the next one then comes
// sooner after the test's look than the interval. The margins (a third to three times the
// interval) and the wait (ten intervals, and ten seconds more) leave room for a loaded machine.
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace testsupport {

// Milliseconds until `happened` holds, events served meanwhile; -1 when it did not within
// limitMs.
inline qint64 msUntil(const std::function<bool()>& happened, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!happened()) {
        if (clock.elapsed() > limitMs) return -1;
        QTest::qWait(10);
    }
    return clock.elapsed();
}

// Watches a window's timer from its making on: make it just before what starts the timer.
// `expectedMs` is the pace the test expects of it.
class TimerPace : public QObject {
public:
    TimerPace(QTimer* timer, int expectedMs) : m_timer(timer), m_expectedMs(expectedMs) {
        m_clock.start();
        timer->installEventFilter(this);
    }
    ~TimerPace() override {
        if (m_timer) m_timer->removeEventFilter(this);
    }

    // Waits for `happened` and checks that a tick of the timer brought it, the expected pace
    // after the tick before it by the clock.
    void expectTick(const std::function<bool()>& happened, const char* what) {
        const int interval = m_expectedMs;
        const int limit = 10 * interval + 10000;
        const qint64 seen = msUntil(happened, limit);
        ASSERT_NE(seen, -1) << what << ": never within " << limit << " ms";
        const size_t ticks = m_ticks.size();
        ASSERT_GT(ticks, m_used) << what << ": at once, with no tick of the " << interval
                                 << " ms timer";
        // The tick that brought it is the last before it was seen.
        const qint64 gap = m_ticks[ticks - 1] - (ticks >= 2 ? m_ticks[ticks - 2] : 0);
        m_used = ticks;
        EXPECT_GE(gap, interval / 3) << what << ": " << gap << " ms after the tick before, "
                                     << "rather than every " << interval << " ms";
        EXPECT_LE(gap, 3 * interval) << what << ": " << gap << " ms after the tick before, not "
                                     << "within " << interval << " ms";
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_timer && event->type() == QEvent::Timer &&
            static_cast<QTimerEvent*>(event)->timerId() == m_timer->timerId())
            m_ticks.push_back(m_clock.elapsed());
        return false;
    }

private:
    QPointer<QTimer> m_timer;
    int m_expectedMs;
    QElapsedTimer m_clock;
    std::vector<qint64> m_ticks;  // ms from the making, as each tick was delivered
    size_t m_used = 0;            // ticks before the last one a check was brought by
};

}  // namespace testsupport
