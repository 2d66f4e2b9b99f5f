// The worker of a blocking session: its idle work (the reads between calls that answer the
// server's probes and find a lost link) runs from the moment it is set, also when it is set by
// another thread while the worker waits with nothing to do, and stops once cleared.
#include "remote/ssh/Worker.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace quillon;

namespace {

TEST(WorkerIdle, RunsFromWhenItIsSetUntilItIsCleared) {
    Worker worker;
    std::atomic<int> reads{0};
    std::atomic<int> jobs{0};
    // The worker has nothing to do and waits: the idle work is set from this thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    worker.setIdle([&reads] { ++reads; }, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // At its pace, not as fast as the worker can go.
    EXPECT_GE(reads.load(), 3) << "the idle work never started";
    EXPECT_LE(reads.load(), 30) << "the idle work ran without pause";

    worker.post([&jobs] { ++jobs; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(jobs.load(), 1);

    worker.setIdle({}, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int stopped = reads.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(reads.load(), stopped) << "the idle work ran after it was cleared";
}

// A worker with nothing to do sleeps until a job comes: every session has one, and a worker that
// spun while it waited would hold a processor for as long as its session is open.
TEST(WorkerIdle, WaitingUsesNoProcessorTime) {
    const auto processorMs = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 +
               (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
    };
    Worker worker;
    const long before = processorMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_LT(processorMs() - before, 100);
    // And a job posted wakes it at once.
    std::atomic<bool> ran{false};
    worker.post([&ran] { ran = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(ran.load());
}

}  // namespace
