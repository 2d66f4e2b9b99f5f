#pragma once
// A TCP relay that makes a server on this machine look like one across a wide-area link, for
// the benchmarks: every byte is held for the link's one-way delay after it arrived and then
// passed on in order (a burst of writes arrives as a burst, one delay later, not one delay
// per write). Each direction may be limited to a rate, shared by every connection as the one
// line to a site is. A new connection reaches the server only after the three one-way delays
// of TCP's handshake, so the server's first bytes arrive two round trips after the connect,
// as they would over the link. Any number of connections at once (OpenSSH and libssh open one
// per session), on one thread of its own. It can also forget an idle connection, as a firewall
// between the program and a site does, or stop every connection at once (stall()), as a
// firewall or a line that dies under them.
#include <memory>
#include <string>

namespace quillon::bench {

struct LinkShape {
    int oneWayDelayMs = 50;
    long long bytesPerSecond = 0;  // each direction; 0: no limit
    // A connection that carried no byte either way for this long (and holds none on its way) is
    // dropped silently, as by a firewall that forgot it: from then on nothing passes either way
    // and neither end is closed, no FIN and no RST. 0: never.
    int idleDropMs = 0;
};

class DelayRelay {
public:
    // Listens on 127.0.0.1 at a port the system chooses and relays every connection to
    // upstreamHost (an IPv4 address) at upstreamPort.
    DelayRelay(const std::string& upstreamHost, int upstreamPort, LinkShape shape);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    // The port it listens on; 0 when it could not listen (error() says why).
    int port() const;
    const std::string& error() const;
    // Connections accepted so far.
    int connections() const;
    // Connections dropped as idle so far (LinkShape::idleDropMs).
    int dropped() const;
    // Every connection open now stops passing anything either way, the bytes on their way
    // included, and neither end is closed (no FIN, no RST): a link that died without a word.
    // Connections made afterwards pass as before. Returns once the relay has done it.
    void stall();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace quillon::bench
