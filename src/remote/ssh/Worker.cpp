#include "remote/ssh/Worker.h"

#include "remote/ServerWaits.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <memory>

namespace quillon {

Worker::Worker() : m_thread([this] { run(); }) {}

Worker::~Worker() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void Worker::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_cv.notify_all();
}

void Worker::setIdle(std::function<void()> idle, int everyMs) {
    {
        std::lock_guard lock(m_mutex);
        m_idle = std::move(idle);
        m_idleMs = std::max(1, everyMs);
    }
    m_cv.notify_all();
}

void Worker::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            const auto ready = [this] { return m_stop || !m_jobs.empty(); };
            if (m_idle) {
                if (!m_cv.wait_for(lock, std::chrono::milliseconds(m_idleMs), ready)) {
                    // A copy: the job may replace or clear it while it runs.
                    job = m_idle;
                }
            } else {
                // Idle work set meanwhile wakes the wait too: a session connected by a job of
                // another thread is read from then on, not only after its next call.
                m_cv.wait(lock, [this, &ready] { return ready() || m_idle; });
            }
            if (!job) {
                if (m_jobs.empty()) {
                    if (m_stop) return;
                    continue;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
        }
        job();
    }
}

void runBlocking(Worker& worker, std::function<void()> job) {
    struct Sync {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    auto sync = std::make_shared<Sync>();
    if (!QCoreApplication::instance()) {
        worker.post([job = std::move(job), sync] {
            job();
            std::lock_guard lock(sync->m);
            sync->done = true;
            sync->cv.notify_all();
        });
        std::unique_lock lock(sync->m);
        sync->cv.wait(lock, [&] { return sync->done; });
        return;
    }
    const ServerWaits::Scope waiting;
    QEventLoop loop;
    QEventLoop* target = &loop;
    worker.post([job = std::move(job), sync, target] {
        job();
        // Posted under the lock that the caller takes to see done, so the loop still exists
        // when the quit is posted; a quit that lands while an inner loop of the same thread
        // runs reaches ours once that one returns.
        std::lock_guard lock(sync->m);
        sync->done = true;
        QMetaObject::invokeMethod(target, "quit", Qt::QueuedConnection);
    });
    for (;;) {
        {
            std::lock_guard lock(sync->m);
            if (sync->done) break;
        }
        loop.exec();
    }
}

}  // namespace quillon
