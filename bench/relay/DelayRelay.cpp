#include "relay/DelayRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace quillon::bench {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

// A rate-limited read is cut into pieces of this size, each leaving when the link has carried
// it, so a large read does not wait whole for its last byte.
constexpr size_t kPiece = 16 * 1024;
// A direction holding this much stops reading until the receiver takes some: a fast sender
// cannot make the relay hold an unbounded amount.
constexpr size_t kMostHeld = 8 * 1024 * 1024;
// The three one-way delays of TCP's handshake (SYN, SYN-ACK, ACK) before the server accepts.
constexpr int kHandshakeDelays = 3;

struct Piece {
    Clock::time_point due;
    std::string bytes;
    size_t sent = 0;
    bool end = false;  // the sender's end of stream, passed on as a half close
};

// One direction of one connection.
struct Flow {
    int link = 0;  // which of the two links it travels (0: to the server, 1: back)
    std::deque<Piece> held;
    size_t heldBytes = 0;
    bool readEnded = false;  // the sender ended: nothing more is read
    bool passedEnd = false;  // the end went on to the receiver
    bool blocked = false;    // the receiver's socket is full: wait until it is writable
};

struct Connection {
    int client = -1;
    int server = -1;  // -1 until the handshake's time has passed
    Clock::time_point dialAt;
    Clock::time_point lastCarried;  // when a byte last went on, either way (or the accept)
    Flow up;
    Flow down;
    bool dead = false;
    bool forgotten = false;  // dropped as idle or stalled: nothing passes, nothing is closed
};

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Small writes (a typed line, an SSH packet) go on at once, as their sender meant them.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

struct DelayRelay::Impl {
    sockaddr_in upstream{};
    nanoseconds delay{};
    long long rate = 0;
    nanoseconds idleDrop{};  // 0: never
    int listenFd = -1;
    int wake[2]{-1, -1};
    int port = 0;
    std::string error;
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    std::atomic<int> forgotten{0};
    // stall(): how many were asked and how many done, the relay's thread doing them.
    std::mutex stallMutex;
    std::condition_variable stallDone;
    int stallsAsked = 0;
    int stallsDone = 0;
    std::list<Connection> connections;
    Clock::time_point linkFree[2]{};  // when each link has carried what it was given
    std::thread thread;

    void run();
    void accept(Clock::time_point now);
    void dial(Connection& c);
    void read(Connection& c, int from, Flow& flow, Clock::time_point now);
    void deliver(Connection& c, int to, Flow& flow, Clock::time_point now);
    void hold(Flow& flow, const char* bytes, size_t size, Clock::time_point now);
    bool forgetIfIdle(Connection& c, Clock::time_point now);
    void stallIfAsked();
    static void close(Connection& c);
};

void DelayRelay::Impl::stallIfAsked() {
    std::lock_guard lock(stallMutex);
    if (stallsDone == stallsAsked) return;
    for (Connection& c : connections) c.forgotten = true;
    stallsDone = stallsAsked;
    stallDone.notify_all();
}

bool DelayRelay::Impl::forgetIfIdle(Connection& c, Clock::time_point now) {
    if (c.forgotten) return true;
    if (idleDrop.count() <= 0 || c.dead || !c.up.held.empty() || !c.down.held.empty() ||
        now - c.lastCarried < idleDrop)
        return false;
    // What the ends send from now on stays in their sockets; the sockets stay open.
    c.forgotten = true;
    ++forgotten;
    return true;
}

void DelayRelay::Impl::hold(Flow& flow, const char* bytes, size_t size, Clock::time_point now) {
    if (rate <= 0) {
        flow.held.push_back({now + delay, std::string(bytes, size)});
        flow.heldBytes += size;
        return;
    }
    for (size_t at = 0; at < size; at += kPiece) {
        const size_t n = std::min(kPiece, size - at);
        Clock::time_point& free = linkFree[flow.link];
        free = std::max(free, now) + nanoseconds(static_cast<long long>(n) * 1'000'000'000 / rate);
        flow.held.push_back({free + delay, std::string(bytes + at, n)});
        flow.heldBytes += n;
    }
}

void DelayRelay::Impl::read(Connection& c, int from, Flow& flow, Clock::time_point now) {
    char buf[64 * 1024];
    const ssize_t n = ::recv(from, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
        hold(flow, buf, static_cast<size_t>(n), now);
    } else if (n == 0) {
        flow.readEnded = true;
        // The end follows the last byte; it takes no time of the link itself.
        const Clock::time_point after =
            flow.held.empty() ? now + delay : std::max(now + delay, flow.held.back().due);
        flow.held.push_back({after, std::string(), 0, true});
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        c.dead = true;  // reset: the connection is gone both ways
    }
}

void DelayRelay::Impl::deliver(Connection& c, int to, Flow& flow, Clock::time_point now) {
    if (to < 0 || flow.blocked) return;
    while (!flow.held.empty() && flow.held.front().due <= now) {
        Piece& p = flow.held.front();
        if (p.end) {
            ::shutdown(to, SHUT_WR);
            flow.passedEnd = true;
            flow.held.pop_front();
            continue;
        }
        const ssize_t w = ::send(to, p.bytes.data() + p.sent, p.bytes.size() - p.sent,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                flow.blocked = true;
            else
                c.dead = true;
            return;
        }
        p.sent += static_cast<size_t>(w);
        flow.heldBytes -= static_cast<size_t>(w);
        c.lastCarried = now;
        if (p.sent < p.bytes.size()) {
            flow.blocked = true;
            return;
        }
        flow.held.pop_front();
    }
}

void DelayRelay::Impl::accept(Clock::time_point now) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    setNonBlocking(fd);
    Connection& c = connections.emplace_back();
    c.client = fd;
    c.down.link = 1;
    c.dialAt = now + kHandshakeDelays * delay;
    c.lastCarried = now;
    ++accepted;
}

void DelayRelay::Impl::dial(Connection& c) {
    // A blocking connect: the server is on this machine and answers at once.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&upstream), sizeof upstream) != 0) {
        if (fd >= 0) ::close(fd);
        c.dead = true;
        return;
    }
    setNonBlocking(fd);
    c.server = fd;
}

void DelayRelay::Impl::close(Connection& c) {
    if (c.client >= 0) ::close(c.client);
    if (c.server >= 0) ::close(c.server);
    c.client = c.server = -1;
}

void DelayRelay::Impl::run() {
    // What each polled descriptor is: the connection and whether it is the server's side.
    struct Polled {
        Connection* c;
        bool server;
    };
    std::vector<pollfd> fds;
    std::vector<Polled> polled;
    while (!stop) {
        stallIfAsked();
        Clock::time_point now = Clock::now();
        Clock::time_point next = now + std::chrono::seconds(1);
        for (Connection& c : connections) {
            if (forgetIfIdle(c, now)) continue;
            if (c.server < 0 && !c.dead && now >= c.dialAt) dial(c);
            if (!c.dead) deliver(c, c.server, c.up, now);
            if (!c.dead) deliver(c, c.client, c.down, now);
        }
        for (auto it = connections.begin(); it != connections.end();) {
            if (it->dead || (it->up.passedEnd && it->down.passedEnd)) {
                close(*it);
                it = connections.erase(it);
            } else {
                ++it;
            }
        }

        fds.assign({{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}});
        polled.assign(2, {nullptr, false});
        for (Connection& c : connections) {
            if (c.forgotten) continue;
            if (c.server < 0) next = std::min(next, c.dialAt);
            // A connection with bytes on their way is not idle (and its deadline may be past).
            if (idleDrop.count() > 0 && c.up.held.empty() && c.down.held.empty())
                next = std::min(next, c.lastCarried + idleDrop);
            for (const bool server : {false, true}) {
                const int fd = server ? c.server : c.client;
                Flow& in = server ? c.down : c.up;   // what this side sends
                Flow& out = server ? c.up : c.down;  // what this side receives
                if (fd < 0) continue;
                short events = 0;
                if (!in.readEnded && in.heldBytes < kMostHeld) events |= POLLIN;
                if (out.blocked) events |= POLLOUT;
                if (!out.blocked && !out.held.empty()) next = std::min(next, out.held.front().due);
                // A side with nothing to wait for is left out: a closed peer would wake the
                // poll again and again.
                if (events == 0) continue;
                fds.push_back({fd, events, 0});
                polled.push_back({&c, server});
            }
        }
        const auto wait = std::max(nanoseconds(0), next - now);
        const timespec ts{static_cast<time_t>(wait.count() / 1'000'000'000),
                          static_cast<long>(wait.count() % 1'000'000'000)};
        if (::ppoll(fds.data(), fds.size(), &ts, nullptr) <= 0) continue;
        now = Clock::now();
        if (fds[0].revents) {
            char drain[64];
            (void)!::read(wake[0], drain, sizeof drain);
        }
        if (fds[1].revents & POLLIN) accept(now);
        for (size_t i = 2; i < fds.size(); ++i) {
            const short r = fds[i].revents;
            if (!r) continue;
            Connection& c = *polled[i].c;
            const bool server = polled[i].server;
            Flow& in = server ? c.down : c.up;
            Flow& out = server ? c.up : c.down;
            if (forgetIfIdle(c, now)) continue;
            if (r & (POLLOUT | POLLERR | POLLHUP)) out.blocked = false;
            if ((fds[i].events & POLLIN) && (r & (POLLIN | POLLERR | POLLHUP)) && !c.dead)
                read(c, fds[i].fd, in, now);
        }
    }
}

DelayRelay::DelayRelay(const std::string& upstreamHost, int upstreamPort, LinkShape shape)
    : d(std::make_unique<Impl>()) {
    d->delay = std::chrono::milliseconds(std::max(0, shape.oneWayDelayMs));
    d->rate = std::max(0LL, shape.bytesPerSecond);
    d->idleDrop = std::chrono::milliseconds(std::max(0, shape.idleDropMs));
    d->upstream.sin_family = AF_INET;
    d->upstream.sin_port = htons(static_cast<uint16_t>(upstreamPort));
    if (::inet_pton(AF_INET, upstreamHost.c_str(), &d->upstream.sin_addr) != 1) {
        d->error = "not an IPv4 address: " + upstreamHost;
        return;
    }
    d->listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (d->listenFd < 0 || ::bind(d->listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(d->listenFd, 64) != 0 ||
        ::getsockname(d->listenFd, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
        ::pipe2(d->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        d->error = std::string("cannot listen: ") + std::strerror(errno);
        return;
    }
    d->port = ntohs(a.sin_port);
    d->thread = std::thread([impl = d.get()] { impl->run(); });
}

DelayRelay::~DelayRelay() {
    d->stop = true;
    if (d->thread.joinable()) {
        const char c = 1;
        (void)!::write(d->wake[1], &c, 1);
        d->thread.join();
    }
    for (Connection& c : d->connections) Impl::close(c);
    for (const int fd : {d->listenFd, d->wake[0], d->wake[1]})
        if (fd >= 0) ::close(fd);
}

int DelayRelay::port() const {
    return d->port;
}

const std::string& DelayRelay::error() const {
    return d->error;
}

int DelayRelay::connections() const {
    return d->accepted;
}

int DelayRelay::dropped() const {
    return d->forgotten;
}

void DelayRelay::stall() {
    if (!d->thread.joinable()) return;
    std::unique_lock lock(d->stallMutex);
    const int asked = ++d->stallsAsked;
    const char c = 1;
    (void)!::write(d->wake[1], &c, 1);
    d->stallDone.wait(lock, [&] { return d->stallsDone >= asked; });
}

}  // namespace quillon::bench
