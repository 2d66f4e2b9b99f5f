#pragma once
// A link nobody uses for a while is dropped: a firewall forgets the connection without a word,
// and a server that probes its clients (sshd's ClientAliveInterval) ends one that answers no
// probe. libssh answers a probe as soon as it reads the packet, so a session reads its
// connection whenever it waits (and between calls, from its worker); and after a quiet spell
// it sends a packet of its own (an SSH ignore message), so the link never looks idle.
#include "remote/ssh/Watchdog.h"

#include <libssh/libssh.h>

namespace quillon {

// How long a link may stay quiet before a packet of ours goes out; tests shorten it.
int quietLinkMs();
void setQuietLinkMs(int ms);  // 0 or less: the default again
inline constexpr int kDefaultQuietLinkMs = 10000;
// How long a link may carry nothing back, keep-alives' answers included, before it is lost.
int lostLinkMs();
void setLostLinkMs(int ms);  // 0 or less: the default again
inline constexpr int kDefaultLostLinkMs = 30000;
// How often a session's worker reads its connection between calls.
inline constexpr int kIdleReadMs = 500;

class LinkKeeper {
public:
    // Traffic went either way: the quiet spell starts again.
    void heard() { m_last = Clock::now(); }
    // The longest a read may wait before keep() is due; at most `cap`.
    int msUntilDue(int cap) const;
    // Sends an ignore message once the link has been quiet for quietLinkMs(). False when it
    // could not be sent (the connection is gone).
    bool keep(ssh_session s);
    // Milliseconds since the last traffic.
    qint64 quietMs() const;

private:
    Clock::time_point m_last = Clock::now();
};

}  // namespace quillon
