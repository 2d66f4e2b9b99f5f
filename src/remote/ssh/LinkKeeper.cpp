#include "remote/ssh/LinkKeeper.h"

#include <libssh/server.h>  // ssh_send_keepalive, which a client may send as well

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <optional>

namespace quillon {

namespace {

std::atomic<int> g_quietLinkMs{kDefaultQuietLinkMs};
std::atomic<int> g_lostLinkMs{kDefaultLostLinkMs};

qint64 msSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// When data last came in on the session's socket, as the kernel counts it; nothing when it
// cannot tell (no socket).
std::optional<Clock::time_point> dataLastCame(ssh_session s) {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(ssh_get_fd(s), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return std::nullopt;
    return Clock::now() - std::chrono::milliseconds(info.tcpi_last_data_recv);
}

// Sends keepalive@openssh.com with a reply wanted. In blocking mode libssh would wait for the
// reply, so the calls run non-blocking. libssh holds one global request at a time: a call made
// once the last one's answer is in only takes that answer and sends nothing, so a second call
// follows, which sends; while the last one is still unanswered neither sends (the loss rule
// decides then). False once the connection is gone.
bool sendKeepAlive(ssh_session s) {
    const int blocking = ssh_is_blocking(s);
    ssh_set_blocking(s, 0);
    ssh_send_keepalive(s);
    ssh_send_keepalive(s);
    ssh_set_blocking(s, blocking);
    return (ssh_get_status(s) & (SSH_CLOSED | SSH_CLOSED_ERROR)) == 0;
}

}  // namespace

int quietLinkMs() {
    return g_quietLinkMs.load();
}

void setQuietLinkMs(int ms) {
    g_quietLinkMs.store(ms > 0 ? ms : kDefaultQuietLinkMs);
}

int lostLinkMs() {
    return g_lostLinkMs.load();
}

void setLostLinkMs(int ms) {
    g_lostLinkMs.store(ms > 0 ? ms : kDefaultLostLinkMs);
}

qint64 LinkKeeper::quietMs() const {
    return msSince(m_last);
}

int LinkKeeper::msUntilDue(int cap) const {
    const qint64 quiet = quietMs();
    const qint64 untilSent = quietLinkMs() - std::min(quiet, msSince(m_sent));
    const qint64 left = std::min(untilSent, lostLinkMs() - quiet);
    return int(std::clamp<qint64>(left, 1, std::max(1, cap)));
}

bool LinkKeeper::keep(ssh_session s) {
    if (s)
        if (const std::optional<Clock::time_point> came = dataLastCame(s))
            m_last = std::max(m_last, *came);
    if (lost()) return false;
    if (quietMs() < quietLinkMs() || msSince(m_sent) < quietLinkMs()) return true;
    // The attempt starts the next spell, sent or not.
    m_sent = Clock::now();
    return s && sendKeepAlive(s);
}

}  // namespace quillon
