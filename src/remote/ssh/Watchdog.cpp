/*
 * Turns time-outs into steady-clock deadlines and runs one background thread that shuts down a
 * session's socket once its armed deadline passes. arm stores a guard, held weakly, with its time
 * and wakes the thread; run rescans all timers, fires each due guard that still exists, erases it
 * and sleeps until the earliest time left; disarm removes an entry before it fires.
 */
#include "remote/ssh/Watchdog.h"

#include <sys/socket.h>

#include <algorithm>

namespace quillon {

int deadlineSeconds(int timeoutSec) {
    return timeoutSec > 0 ? timeoutSec : kServerTimeoutSec;
}

Clock::time_point deadlineIn(int seconds) {
    return Clock::now() + std::chrono::seconds(seconds);
}

int msLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Capped at one day so the count fits an int; a passed deadline gives 0.
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 24LL * 3600 * 1000));
}

void SocketGuard::attach(ssh_session session) {
    std::lock_guard lock(m);
    s = session;
}

void SocketGuard::detach() {
    std::lock_guard lock(m);
    s = nullptr;
}

void SocketGuard::fire() {
    std::lock_guard lock(m);
    fired = true;
    if (!s) return;
    const socket_t fd = ssh_get_fd(s);
    // A shutdown, not a close: libssh keeps owning the descriptor, and its blocked calls return
    // with an error.
    if (fd != SSH_INVALID_SOCKET) ::shutdown(fd, SHUT_RDWR);
}

Watchdog& Watchdog::instance() {
    static Watchdog w;
    return w;
}

Watchdog::Watchdog() : m_thread([this] { run(); }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

quint64 Watchdog::arm(const std::shared_ptr<SocketGuard>& guard, Clock::time_point when) {
    std::lock_guard lock(m_mutex);
    const quint64 id = ++m_next;
    m_timers.emplace(id, Entry{guard, when});
    // Wakes run, so a deadline earlier than the one it sleeps toward is seen.
    m_cv.notify_all();
    return id;
}

void Watchdog::disarm(quint64 id) {
    std::lock_guard lock(m_mutex);
    m_timers.erase(id);
}

void Watchdog::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        auto next = Clock::time_point::max();
        for (auto it = m_timers.begin(); it != m_timers.end();) {
            if (it->second.when <= Clock::now()) {
                if (auto g = it->second.guard.lock()) g->fire();
                // A due entry is erased whether or not its guard still exists, so each timer fires
                // at most once.
                it = m_timers.erase(it);
            } else {
                next = std::min(next, it->second.when);
                ++it;
            }
        }
        // With no timers it sleeps until arm or the destructor notifies; any wake-up simply
        // rescans.
        if (next == Clock::time_point::max())
            m_cv.wait(lock);
        else
            m_cv.wait_until(lock, next);
    }
}

}  // namespace quillon
