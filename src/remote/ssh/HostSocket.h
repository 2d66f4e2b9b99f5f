#pragma once
// The first part of every connection: the host name looked up and the TCP connection made, here
// rather than in libssh, so that both end at the deadline or at a cut of the session's guard.
#include "remote/ssh/Watchdog.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <unistd.h>

namespace quillon {

// The addresses of a host name, in the order to try them, or why there are none.
struct HostAddresses {
    std::vector<QByteArray> addresses;  // each a sockaddr's bytes (sockaddr_in, sockaddr_in6)
    QString error;                      // the resolver's words when there is none
};
// How a host name becomes addresses: the system's lookup (getaddrinfo) unless a test put in
// another (one that stalls). It runs on a thread of its own that may outlive the session.
using HostResolver = std::function<HostAddresses(const QByteArray& host, int port)>;
// Tests: puts in a resolver (empty: the system's) and returns the one before.
HostResolver setHostResolver(HostResolver resolver);

// The host's addresses; nullopt when the deadline passed or the guard was cut first. A lookup
// that stalls (a DNS server that does not answer) is left to finish on a thread of its own, and
// neither a Cancel nor a session dropped meanwhile waits for it.
std::optional<HostAddresses> lookUp(const QByteArray& host, int port, Clock::time_point deadline,
                                    const SocketGuard& guard);

// A socket of our own, closed unless handed on.
class OwnSocket {
public:
    explicit OwnSocket(int fd = -1) : m_fd(fd) {}
    ~OwnSocket() {
        if (m_fd >= 0) ::close(m_fd);
    }
    OwnSocket(OwnSocket&& o) noexcept : m_fd(std::exchange(o.m_fd, -1)) {}
    OwnSocket& operator=(OwnSocket&& o) noexcept {
        std::swap(m_fd, o.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

enum class TcpEnd { Connected, Refused, TimedOut };

// Connects to the first address that takes it, as libssh would have: non-blocking, without
// Nagle (a typed line is one small packet). `why` is the last address's failure.
TcpEnd connectTcp(const HostAddresses& found, Clock::time_point deadline, const SocketGuard& guard,
                  OwnSocket& out, QString& why);

}  // namespace quillon
