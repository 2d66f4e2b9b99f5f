#include "remote/ssh/HostSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace quillon {

namespace {

HostAddresses systemLookup(const QByteArray& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int rc =
        getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found);
    HostAddresses result;
    if (rc != 0) {
        result.error = QString::fromLocal8Bit(gai_strerror(rc));
        return result;
    }
    for (const addrinfo* a = found; a; a = a->ai_next)
        result.addresses.emplace_back(reinterpret_cast<const char*>(a->ai_addr),
                                      qsizetype(a->ai_addrlen));
    freeaddrinfo(found);
    return result;
}

std::mutex& resolverMutex() {
    static std::mutex m;
    return m;
}
HostResolver& installedResolver() {
    static HostResolver r;
    return r;
}

// What a lookup found, shared by the thread that asks and the connect that waits for it: the
// connect may give up and go, the lookup then ends alone and frees it.
struct PendingLookup {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    HostAddresses result;
};

}  // namespace

HostResolver setHostResolver(HostResolver resolver) {
    std::lock_guard lock(resolverMutex());
    return std::exchange(installedResolver(), std::move(resolver));
}

std::optional<HostAddresses> lookUp(const QByteArray& host, int port, Clock::time_point deadline,
                                    const SocketGuard& guard) {
    HostResolver resolver;
    {
        std::lock_guard lock(resolverMutex());
        resolver = installedResolver();
    }
    if (!resolver) resolver = systemLookup;
    auto pending = std::make_shared<PendingLookup>();
    try {
        std::thread([pending, resolver = std::move(resolver), host, port] {
            HostAddresses found = resolver(host, port);
            std::lock_guard lock(pending->m);
            pending->result = std::move(found);
            pending->done = true;
            pending->cv.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        return HostAddresses{{}, QString::fromLocal8Bit(e.what())};
    }
    std::unique_lock lock(pending->m);
    while (!pending->done) {
        const int left = msLeft(deadline);
        if (left == 0 || guard.fired) return std::nullopt;
        // Short waits: a cut of the guard wakes nobody.
        pending->cv.wait_for(lock, std::chrono::milliseconds(std::min(left, 20)));
    }
    return std::move(pending->result);
}

// Connects to the first address that takes it, as libssh would have: non-blocking, without
// Nagle (a typed line is one small packet). `why` is the last address's failure.
TcpEnd connectTcp(const HostAddresses& found, Clock::time_point deadline, const SocketGuard& guard,
                  OwnSocket& out, QString& why) {
    for (const QByteArray& address : found.addresses) {
        const auto* sa = reinterpret_cast<const sockaddr*>(address.constData());
        OwnSocket sock(::socket(sa->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (sock.get() < 0) {
            why = QString::fromLocal8Bit(std::strerror(errno));
            continue;
        }
        const int one = 1;
        setsockopt(sock.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int error = 0;
        if (::connect(sock.get(), sa, socklen_t(address.size())) != 0) {
            error = errno;
            while (error == EINPROGRESS || error == EINTR) {
                const int left = msLeft(deadline);
                if (left == 0 || guard.fired) return TcpEnd::TimedOut;
                pollfd p{sock.get(), POLLOUT, 0};
                // Short waits: a cut of the guard does not reach a socket libssh has not got.
                if (::poll(&p, 1, std::min(left, 20)) <= 0) continue;
                socklen_t length = sizeof error;
                getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &error, &length);
            }
        }
        if (error == 0) {
            out = std::move(sock);
            return TcpEnd::Connected;
        }
        why = QString::fromLocal8Bit(std::strerror(error));
    }
    return TcpEnd::Refused;
}

}  // namespace quillon
