// The benchmarks' delay relay against a server of the test's own: what goes through arrives
// whole and in order both ways, never before the link's delay (a new connection's first bytes
// not before the handshake's), never faster than the rate, and a run of small writes is
// delayed once, not once per write. An idle connection is forgotten as a firewall forgets it,
// and stall() stops every connection at once as a link that dies without a word.
#include "relay/DelayRelay.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using quillon::bench::DelayRelay;
using quillon::bench::LinkShape;
using Clock = std::chrono::steady_clock;

namespace {

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A listening socket on 127.0.0.1, standing in for the server.
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
    Listener() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 16) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
};

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Bytes that tell a shifted, dropped or repeated piece from the right one.
std::string pattern(unsigned seed, size_t size) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

// Sends in writes of `chunk` bytes, then ends its side; the time before the first write.
Clock::time_point sendAll(int fd, const std::string& bytes, size_t chunk) {
    const Clock::time_point start = Clock::now();
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n =
            ::send(fd, bytes.data() + at, std::min(chunk, bytes.size() - at), MSG_NOSIGNAL);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    return start;
}

struct Received {
    std::string bytes;
    Clock::time_point first{};
    Clock::time_point last{};
};

// Reads until the other side ends; `want` bytes are read first (the rest follows).
void receive(int fd, Received& into, size_t want = SIZE_MAX) {
    char buf[16384];
    while (into.bytes.size() < want) {
        const ssize_t n = ::recv(fd, buf, std::min(sizeof buf, want - into.bytes.size()), 0);
        if (n <= 0) return;
        into.last = Clock::now();
        if (into.bytes.empty()) into.first = into.last;
        into.bytes.append(buf, static_cast<size_t>(n));
    }
}

struct RelayCase {
    const char* name;
    int delayMs;
    long long rate;  // bytes a second each way; 0: none
    int connections;
    size_t bytes;  // each way, per connection
};

void PrintTo(const RelayCase& k, std::ostream* os) {
    *os << k.name;
}

class DelayRelayTest : public ::testing::TestWithParam<RelayCase> {};

// Each connection sends its number first, so the server side knows which bytes it is owed
// and what to send back; both directions run at once.
TEST_P(DelayRelayTest, BytesArriveWholeInOrderAndNotBeforeTheDelay) {
    const RelayCase& k = GetParam();
    Listener server;
    ASSERT_GT(server.port, 0);
    DelayRelay relay("127.0.0.1", server.port,
                     {.oneWayDelayMs = k.delayMs, .bytesPerSecond = k.rate});
    ASSERT_GT(relay.port(), 0) << relay.error();
    const auto up = [&](int i) {
        std::string p = pattern(2 * i + 1, k.bytes);
        std::memcpy(p.data(), &i, sizeof i);
        return p;
    };
    const auto down = [&](int i) { return pattern(2 * i + 2, k.bytes); };

    struct End {
        Received got;
        Clock::time_point connectFrom{};
        Clock::time_point sentFrom{};
        int number = -1;
    };
    std::vector<End> clients(k.connections), servers(k.connections);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        std::vector<std::thread> each;
        for (int n = 0; n < k.connections; ++n) {
            const int fd = ::accept(server.fd, nullptr, nullptr);
            if (fd < 0) break;
            each.emplace_back([&, fd, n] {
                End& e = servers[n];
                receive(fd, e.got, sizeof(int));
                if (e.got.bytes.size() == sizeof(int))
                    std::memcpy(&e.number, e.got.bytes.data(), sizeof(int));
                std::thread answer;
                if (e.number >= 0 && e.number < k.connections)
                    answer =
                        std::thread([&, fd] { e.sentFrom = sendAll(fd, down(e.number), 8192); });
                receive(fd, e.got);
                if (answer.joinable()) answer.join();
                ::close(fd);
            });
        }
        for (std::thread& t : each) t.join();
    });
    for (int i = 0; i < k.connections; ++i) {
        threads.emplace_back([&, i] {
            clients[i].connectFrom = Clock::now();
            const int fd = connectTo(relay.port());
            if (fd < 0) return;
            std::thread sending([&] { clients[i].sentFrom = sendAll(fd, up(i), 8192); });
            receive(fd, clients[i].got);
            sending.join();
            ::close(fd);
        });
    }
    for (std::thread& t : threads) t.join();

    const double delay = k.delayMs;
    Clock::time_point firstDownSent = Clock::time_point::max();
    Clock::time_point lastDownArrived{};
    for (const End& s : servers) {
        ASSERT_GE(s.number, 0) << "a connection's first bytes never reached the server";
        const End& c = clients[s.number];
        EXPECT_EQ(s.got.bytes, up(s.number)) << "to the server, connection " << s.number;
        EXPECT_EQ(c.got.bytes, down(s.number)) << "back, connection " << s.number;
        EXPECT_GE(msBetween(c.connectFrom, s.got.first), 3 * delay) << "the handshake's delays";
        EXPECT_GE(msBetween(c.sentFrom, s.got.first), delay);
        EXPECT_GE(msBetween(s.sentFrom, c.got.first), delay);
        firstDownSent = std::min(firstDownSent, s.sentFrom);
        lastDownArrived = std::max(lastDownArrived, c.got.last);
    }
    // The connections share the link: all that came back took at least its time on it.
    if (k.rate > 0) {
        const double onLink = 1000.0 * k.bytes * k.connections / k.rate;
        EXPECT_GE(msBetween(firstDownSent, lastDownArrived), onLink + delay - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, DelayRelayTest,
    ::testing::Values(RelayCase{"OneConnectionLargeTransfer", 40, 0, 1, 1 << 20},
                      RelayCase{"FourConnectionsAtOnce", 40, 0, 4, 200000},
                      RelayCase{"RateSharedByTwoConnections", 10, 2'000'000, 2, 200000}),
    [](const ::testing::TestParamInfo<RelayCase>& info) { return std::string(info.param.name); });

// A line typed every few milliseconds arrives one delay after it was typed: a relay that
// queued each write behind the last one's delay would take the delay once per write.
TEST(DelayRelay, SmallWritesAreDelayedOnceNotOnePerWrite) {
    constexpr int kDelayMs = 50;
    constexpr int kWrites = 40;
    Listener server;
    DelayRelay relay("127.0.0.1", server.port, {.oneWayDelayMs = kDelayMs});
    ASSERT_GT(relay.port(), 0) << relay.error();
    const int client = connectTo(relay.port());
    ASSERT_GE(client, 0);
    const int accepted = ::accept(server.fd, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    Received got;
    std::thread reading([&] { receive(accepted, got); });
    Clock::time_point lastWrite{};
    for (int i = 0; i < kWrites; ++i) {
        lastWrite = Clock::now();
        ::send(client, "0123456789abcde\n", 16, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::shutdown(client, SHUT_WR);
    reading.join();
    ::close(client);
    ::close(accepted);
    EXPECT_EQ(got.bytes.size(), size_t(16 * kWrites));
    EXPECT_GE(msBetween(lastWrite, got.last), kDelayMs);
    // One delay per write would be 2 s behind the last write; a busy machine is far below.
    EXPECT_LT(msBetween(lastWrite, got.last), kDelayMs + 1000);
}

// What reaches fd within ms: the bytes, "<end>" for the end of stream, "<error>" for a reset.
std::string arrivingWithin(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) != 1) return {};
    char buf[256];
    const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n == 0) return "<end>";
    if (n < 0) return "<error>";
    return std::string(buf, static_cast<size_t>(n));
}

// The processor time this process has used, in milliseconds: a relay that polls in a loop
// instead of sleeping uses it all.
double cpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// A connection through the relay and the server's side of it.
struct Pair {
    int client = -1;
    int server = -1;
    Pair(int relayPort, int listenFd)
        : client(connectTo(relayPort)), server(::accept(listenFd, nullptr, nullptr)) {}
    ~Pair() {
        for (const int fd : {client, server})
            if (fd >= 0) ::close(fd);
    }
    // One byte each way; what came through.
    std::string exchange(char c) {
        ::send(client, &c, 1, MSG_NOSIGNAL);
        std::string got = arrivingWithin(server, 2000);
        ::send(server, &c, 1, MSG_NOSIGNAL);
        return got + arrivingWithin(client, 2000);
    }
};

constexpr int kIdleMs = 400;

// A firewall that forgot a connection drops what either end sends and tells neither: no end of
// stream, no reset, not even when one end closes. It forgets it once the idle time has passed,
// not a poll's round later, holds it without a busy loop, and counts it once.
TEST(DelayRelayIdle, AnIdleConnectionIsDroppedSilently) {
    Listener server;
    DelayRelay relay("127.0.0.1", server.port, {.oneWayDelayMs = 0, .idleDropMs = kIdleMs});
    ASSERT_GT(relay.port(), 0) << relay.error();
    Pair idle(relay.port(), server.fd);
    ASSERT_GE(idle.server, 0);
    EXPECT_EQ(idle.exchange('a'), "aa");
    const Clock::time_point lastByte = Clock::now();
    ASSERT_TRUE(testsupport::waitFor([&] { return relay.dropped() == 1; }, 10 * kIdleMs));
    const double idleFor = msBetween(lastByte, Clock::now());
    EXPECT_GE(idleFor, kIdleMs);
    EXPECT_LT(idleFor, kIdleMs + 400) << "forgotten late";

    const double cpuBefore = cpuMs();
    ::send(idle.client, "x", 1, MSG_NOSIGNAL);
    ::send(idle.server, "y", 1, MSG_NOSIGNAL);
    EXPECT_EQ(arrivingWithin(idle.server, 300), "");
    EXPECT_EQ(arrivingWithin(idle.client, 300), "");
    ::shutdown(idle.client, SHUT_WR);
    EXPECT_EQ(arrivingWithin(idle.server, 300), "") << "a closing end reached the other";
    EXPECT_LT(cpuMs() - cpuBefore, 300) << "the relay polls the forgotten connection in a loop";
    // A new connection is a new one to the firewall.
    Pair next(relay.port(), server.fd);
    EXPECT_EQ(next.exchange('n'), "nn");
    EXPECT_EQ(relay.dropped(), 1);
}

// A connection that carries bytes more often than the idle time stays however long it lives; one
// through a relay without an idle time stays idle, and costs the relay no busy loop.
TEST(DelayRelayIdle, AConnectionCarryingBytesStaysAndOneWithoutIdleTimeToo) {
    Listener server;
    DelayRelay relay("127.0.0.1", server.port, {.oneWayDelayMs = 0, .idleDropMs = kIdleMs});
    DelayRelay plain("127.0.0.1", server.port, {.oneWayDelayMs = 0});
    ASSERT_GT(relay.port(), 0) << relay.error();
    ASSERT_GT(plain.port(), 0) << plain.error();
    Pair busy(relay.port(), server.fd);
    Pair quiet(plain.port(), server.fd);
    ASSERT_GE(busy.server, 0);
    ASSERT_GE(quiet.server, 0);
    EXPECT_EQ(quiet.exchange('q'), "qq");

    // Two idle times, a byte each way every tenth of one.
    const double cpuBefore = cpuMs();
    int lost = 0;
    for (int i = 0; i < 20; ++i) {
        if (busy.exchange('b') != "bb") ++lost;
        std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs / 10));
    }
    EXPECT_LT(cpuMs() - cpuBefore, 300) << "a relay polls in a loop";
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(relay.dropped(), 0);
    EXPECT_EQ(busy.exchange('c'), "cc");
    EXPECT_EQ(quiet.exchange('r'), "rr");
    EXPECT_EQ(plain.dropped(), 0);
}

// stall() stops what was on its way and everything after, both ways, and tells neither end: no
// end of stream, not even when one end closes. A connection made afterwards passes, and a
// stall is no idle drop.
TEST(DelayRelayStall, EveryConnectionStopsAtOnceWithoutAWordAndNewOnesPass) {
    Listener server;
    DelayRelay relay("127.0.0.1", server.port, {.oneWayDelayMs = 100});
    ASSERT_GT(relay.port(), 0) << relay.error();
    Pair first(relay.port(), server.fd);
    Pair second(relay.port(), server.fd);
    ASSERT_GE(first.server, 0);
    ASSERT_GE(second.server, 0);
    EXPECT_EQ(first.exchange('a'), "aa");
    // On its way when the link stops: it never arrives.
    ::send(first.client, "x", 1, MSG_NOSIGNAL);
    relay.stall();
    ::send(second.server, "y", 1, MSG_NOSIGNAL);
    EXPECT_EQ(arrivingWithin(first.server, 400), "");
    EXPECT_EQ(arrivingWithin(second.client, 400), "");
    ::shutdown(first.client, SHUT_WR);
    ::close(second.server);
    second.server = -1;
    EXPECT_EQ(arrivingWithin(first.server, 300), "") << "a closing end reached the other";
    EXPECT_EQ(arrivingWithin(second.client, 300), "") << "a closing end reached the other";
    Pair next(relay.port(), server.fd);
    EXPECT_EQ(next.exchange('n'), "nn");
    EXPECT_EQ(relay.dropped(), 0);
}

}  // namespace
