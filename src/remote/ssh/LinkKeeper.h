#pragma once
// A link nobody uses for a while is dropped: a firewall forgets the connection without a word,
// and a server that probes its clients (sshd's ClientAliveInterval) ends one that answers no
// probe. libssh answers a probe as soon as it reads the packet, so a session reads its
// connection whenever it waits (and between calls, from its worker).
//
// A link may also die without a word (a firewall that stops forwarding sends no FIN and no
// RST): TCP gives up on it only after about 15 minutes, and until then it looks merely quiet.
// So after a quiet spell the keeper sends a request the server must answer, OpenSSH's global
// request keepalive@openssh.com with a reply wanted (every SSH server answers it, OpenSSH with a
// refusal: any answer proves the link, and keeps a firewall's state alive), and a link that
// brought nothing at all for lostLinkMs() is lost. What came is read from the kernel (the
// socket's TCP_INFO) as well as from heard(): libssh takes the answers in by itself, unseen by
// the callers.
#include "remote/ssh/Watchdog.h"

#include <libssh/libssh.h>

namespace quillon {

// How long a link may bring nothing before a keep-alive goes out; tests shorten it.
int quietLinkMs();
void setQuietLinkMs(int ms);  // 0 or less: the default again
inline constexpr int kDefaultQuietLinkMs = 10000;
// How long a link may bring nothing at all before it is taken as lost: a few quiet spells, so
// that the keep-alives had their chance. Tests shorten it.
int lostLinkMs();
void setLostLinkMs(int ms);  // 0 or less: the default again
inline constexpr int kDefaultLostLinkMs = 30000;
// How often a session's worker reads its connection between calls.
inline constexpr int kIdleReadMs = 500;

// One per connection, used on the thread that uses the connection.
class LinkKeeper {
public:
    // Something came from the server: the quiet spell starts again.
    void heard() { m_last = Clock::now(); }
    // The longest a read may wait before keep() is due, to send a keep-alive or to find the link
    // lost; at most `cap`, and never 0 (a busy loop).
    int msUntilDue(int cap) const;
    // Once the link has been quiet for quietLinkMs(), sends a keep-alive (one a quiet spell)
    // without waiting for its answer, whatever the session's blocking mode. False when it could
    // not be sent (the connection is gone) or when nothing at all came for lostLinkMs()
    // (lost()).
    bool keep(ssh_session s);
    // Milliseconds since anything came from the server, as known at the last heard() or keep().
    qint64 quietMs() const;
    // Nothing came for lostLinkMs(): the link is gone, though neither end closed it.
    bool lost() const { return quietMs() >= lostLinkMs(); }

private:
    Clock::time_point m_last = Clock::now();
    Clock::time_point m_sent = Clock::now();  // the last keep-alive's attempt
};

}  // namespace quillon
