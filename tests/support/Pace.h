#pragma once
// The pace of a repeating wait on real time. Most tests fire a window's timers by hand; these
// let the event loop run on the clock, with what the wait looks for already there, and check
// it is seen within the wait's own interval: not at once (no timer at all) and not a beat or
// more late. The margins (a third to three times the interval) hold on a loaded machine.
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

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

// A tick `ms` after its start is on the pace of `intervalMs`.
inline void expectOnPace(qint64 ms, int intervalMs, const char* what) {
    EXPECT_GE(ms, intervalMs / 3) << what << ": " << ms << " ms, at once rather than on "
                                  << intervalMs << " ms";
    EXPECT_LE(ms, 3 * intervalMs) << what << ": " << ms << " ms, not within " << intervalMs
                                  << " ms";
}

// Waits for `happened` up to four intervals and checks its pace.
inline void expectWithinPace(const std::function<bool()>& happened, int intervalMs,
                             const char* what) {
    const qint64 ms = msUntil(happened, 4 * intervalMs);
    EXPECT_NE(ms, -1) << what << ": never within " << 4 * intervalMs << " ms";
    if (ms >= 0) expectOnPace(ms, intervalMs, what);
}

}  // namespace testsupport
