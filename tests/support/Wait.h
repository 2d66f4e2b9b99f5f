#pragma once
// Waiting in tests without sleeping blind: events are served while the condition is polled.
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace testsupport {

// How many times longer work on this side may take than the program's own goal: a sanitized
// build runs it several times slower, and a timing test must not fail for that alone.
#ifdef QUILLON_SANITIZED
inline constexpr int kTimingSlack = 4;
#else
inline constexpr int kTimingSlack = 1;
#endif

// True once done() holds, false when timeoutMs passed first; events are served meanwhile.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) QTest::qWait(20);
    return done();
}

}  // namespace testsupport
