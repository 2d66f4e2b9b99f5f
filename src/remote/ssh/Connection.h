#pragma once
// One SSH connection: connect, check the host key against known_hosts in the program folder,
// log in; and the owners of the libssh handles, so that no path leaks or frees one twice.
#include "common/SiteTargets.h"
#include "remote/ServerFailure.h"
#include "remote/ServerWork.h"
#include "remote/ssh/HostSocket.h"
#include "remote/ssh/Watchdog.h"

#include <QString>

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillon {

QString sshError(ssh_session s);
// "host", or "host port N" off port 22: how messages name the server.
QString hostLabel(const SessionTarget& t);
QString timeoutText(const SessionTarget& t, int seconds);
// The debug log's line for a connection: "Connected to <host>: key exchange <kex>, host key
// <algorithm>, cipher <cipher>, MAC <mac>", so a site on legacy algorithms shows as one. The
// host key is named by the signature negotiated (an RSA key as rsa-sha2-512 or ssh-rsa).
QString connectedText(const SessionTarget& t, ssh_session s);

// The login's failure when the server asks something else (an expired password's "New
// password:", a one-time code): the question's text, and the server's words before it.
QString unansweredQuestionText(const SessionTarget& t, const QString& prompt,
                               const QString& instruction);

struct SshChannelFree {
    void operator()(ssh_channel c) const { ssh_channel_free(c); }
};
struct SftpSessionFree {
    void operator()(sftp_session s) const { sftp_free(s); }
};
// A channel until the connection adopts it.
using SshChannel = std::unique_ptr<ssh_channel_struct, SshChannelFree>;
using SftpSession = std::unique_ptr<sftp_session_struct, SftpSessionFree>;

// An ssh_session and what is open on it, attached to the guard of its watchdog. Closed in the
// one safe order: the SFTP session first (it ends its own channel, and the watchdog can still
// cut it), then the guard lets go and the session goes, freeing the shell channel with it: a
// channel close of its own would wait for the server, and a dropped session must not wait.
class SshConnection {
public:
    SshConnection() = default;
    SshConnection(ssh_session session, std::shared_ptr<SocketGuard> guard);
    ~SshConnection();
    SshConnection(SshConnection&& other) noexcept;
    SshConnection& operator=(SshConnection&& other) noexcept;
    SshConnection(const SshConnection&) = delete;
    SshConnection& operator=(const SshConnection&) = delete;

    explicit operator bool() const { return m_session != nullptr; }
    ssh_session session() const { return m_session; }
    ssh_channel shell() const { return m_shell; }
    sftp_session sftp() const { return m_sftp.get(); }
    // The channel is freed with the session from now on.
    void adoptShell(SshChannel channel);
    void setSftp(SftpSession sftp);
    // The TCP socket made for the session: libssh does not close a socket it was given, so the
    // connection closes it once the session is freed.
    void ownSocket(int fd);
    void close();

private:
    ssh_session m_session = nullptr;
    int m_socket = -1;
    unsigned long m_socketInode = 0;  // to close only that socket, never a number reused since
    ssh_channel m_shell = nullptr;    // owned by m_session
    SftpSession m_sftp;
    std::shared_ptr<SocketGuard> m_guard;
};

// Connects, checks the host key and logs in. The guard is attached to the new session, so the
// watchdog can cut a connect that hangs. An empty connection, with the reason in f, on failure.
// The host name is looked up and the TCP connection made here rather than in libssh, so that
// both end at the deadline or at the guard's cut: a lookup that stalls (a DNS server that does
// not answer) is left to finish on a thread of its own, and neither a Cancel nor a session
// dropped meanwhile waits for it. libssh is given the connected socket and keeps the name for
// known_hosts.
SshConnection openSsh(const SessionTarget& t, Clock::time_point deadline,
                      const std::shared_ptr<SocketGuard>& guard, ServerFailure& f);

// Opens a session channel on a logged-in connection. Right after the login the server sends its
// host keys (a global request that wants no answer) and, its Nagle on until a terminal is asked
// for, holds the channel's confirmation until that packet is acknowledged, which this PC's
// stack would put off for up to 40 ms: every packet read here is acknowledged at once.
// False when the server refused it, the deadline passed or the connection dropped.
bool openSessionChannel(ssh_session s, ssh_channel ch, Clock::time_point deadline);

// How a step after the login failed (a channel the server never confirmed or refused, a
// subsystem it did not start), for the user: once the deadline has passed, or the watchdog cut
// the socket at it, a time-out in timeoutText's words for the connect's `seconds`; else
// `failed` (what did not happen: "The server h did not start a file transfer") and the
// server's reason, or that the connection was closed when libssh gave none. Never an empty
// reason.
ServerFailure afterLoginFailure(ssh_session s, const SessionTarget& t, Clock::time_point deadline,
                                int seconds, const SocketGuard& guard, const QString& failed);

}  // namespace quillon
