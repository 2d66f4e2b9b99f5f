#include "remote/ssh/LinkKeeper.h"

#include <algorithm>
#include <atomic>

namespace quillon {

namespace {
std::atomic<int> g_quietLinkMs{kDefaultQuietLinkMs};
std::atomic<int> g_lostLinkMs{kDefaultLostLinkMs};
}  // namespace

int lostLinkMs() {
    return g_lostLinkMs.load();
}

void setLostLinkMs(int ms) {
    g_lostLinkMs.store(ms > 0 ? ms : kDefaultLostLinkMs);
}

int quietLinkMs() {
    return g_quietLinkMs.load();
}

void setQuietLinkMs(int ms) {
    g_quietLinkMs.store(ms > 0 ? ms : kDefaultQuietLinkMs);
}

qint64 LinkKeeper::quietMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_last).count();
}

int LinkKeeper::msUntilDue(int cap) const {
    const qint64 left = quietLinkMs() - quietMs();
    return int(std::clamp<qint64>(left, 1, std::max(1, cap)));
}

bool LinkKeeper::keep(ssh_session s) {
    if (quietMs() < quietLinkMs()) return true;
    heard();
    return s && ssh_send_ignore(s, "") == SSH_OK;
}

}  // namespace quillon
