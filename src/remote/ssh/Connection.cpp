#include "remote/ssh/Connection.h"

#include "remote/SessionTexts.h"
#include "remote/ssh/ServerQuestions.h"

#include "platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <libssh/callbacks.h>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace quillon {

QString sshError(ssh_session s) {
    return QString::fromUtf8(ssh_get_error(s)).trimmed();
}

QString hostLabel(const SessionTarget& t) {
    return t.port == 22 ? t.host : QStringLiteral("%1 port %2").arg(t.host).arg(t.port);
}

QString timeoutText(const SessionTarget& t, int seconds) {
    return QStringLiteral("No answer from the server %1 within %2 seconds.")
        .arg(hostLabel(t))
        .arg(seconds);
}

QString unansweredQuestionText(const SessionTarget& t, const QString& prompt,
                               const QString& instruction) {
    QString text = QStringLiteral(
                       "The server %1 asked the login %2 a question that the program "
                       "does not answer: \"%3\". Only the password question is "
                       "answered with the password.")
                       .arg(hostLabel(t), t.login, prompt.trimmed());
    if (!instruction.trimmed().isEmpty())
        text += QStringLiteral(" The server said: \"%1\".").arg(instruction.simplified());
    return text + QStringLiteral(
                      " Log in once with another SSH program to answer it (an expired "
                      "password is changed so), then try again.");
}

namespace {

// The host-key algorithm each open session negotiated, from its connect to its close.
std::mutex& negotiatedMutex() {
    static std::mutex m;
    return m;
}
std::map<ssh_session, QString>& negotiatedHostKeys() {
    static std::map<ssh_session, QString> keys;
    return keys;
}
void forgetHostKeyAlgorithm(ssh_session s) {
    std::lock_guard lock(negotiatedMutex());
    negotiatedHostKeys().erase(s);
}

// libssh names the host-key signature it negotiated (one RSA key signs as rsa-sha2-512 or as
// ssh-rsa) only in its log line "Negotiated <kex>,<host key>,<cipher>,...". Its log level and
// callback are the calling thread's own, so listening around one connect hears that connect
// alone, whatever other sessions do meanwhile.
class NegotiationListener {
public:
    NegotiationListener()
        : m_previous(ssh_get_log_callback()), m_previousLevel(ssh_get_log_level()) {
        t_current = this;
        ssh_set_log_callback(&NegotiationListener::heard);
        ssh_set_log_level(std::max(m_previousLevel, static_cast<int>(SSH_LOG_PROTOCOL)));
    }
    ~NegotiationListener() {
        ssh_set_log_level(m_previousLevel);
        // libssh takes no empty callback: ours stays and does nothing without a listener.
        if (m_previous) ssh_set_log_callback(m_previous);
        t_current = nullptr;
    }
    NegotiationListener(const NegotiationListener&) = delete;
    NegotiationListener& operator=(const NegotiationListener&) = delete;

    QString hostKey;

private:
    static void heard(int priority, const char* function, const char* text, void* data) {
        NegotiationListener* self = t_current;
        if (!self || !text) return;
        // The names follow the function's name and "Negotiated ", the key exchange's first.
        const QByteArray line(text);
        if (line.contains("Negotiated ")) {
            const QList<QByteArray> names = line.split(',');
            self->hostKey = QString::fromLatin1(names.value(SSH_HOSTKEYS)).trimmed();
        }
        if (self->m_previous && priority <= self->m_previousLevel)
            self->m_previous(priority, function, text, data);
    }

    static thread_local NegotiationListener* t_current;
    ssh_logging_callback m_previous;
    int m_previousLevel;
};
thread_local NegotiationListener* NegotiationListener::t_current = nullptr;

}  // namespace

// --- SshConnection --------------------------------------------------------------------------

SshConnection::SshConnection(ssh_session session, std::shared_ptr<SocketGuard> guard)
    : m_session(session), m_guard(std::move(guard)) {
    if (m_guard) m_guard->attach(m_session);
}

SshConnection::~SshConnection() {
    close();
}

SshConnection::SshConnection(SshConnection&& other) noexcept {
    *this = std::move(other);
}

SshConnection& SshConnection::operator=(SshConnection&& other) noexcept {
    if (this != &other) {
        close();
        m_session = std::exchange(other.m_session, nullptr);
        m_socket = std::exchange(other.m_socket, -1);
        m_socketInode = std::exchange(other.m_socketInode, 0);
        m_shell = std::exchange(other.m_shell, nullptr);
        m_sftp = std::move(other.m_sftp);
        m_guard = std::move(other.m_guard);
    }
    return *this;
}

void SshConnection::adoptShell(SshChannel channel) {
    m_shell = channel.release();
}

void SshConnection::setSftp(SftpSession sftp) {
    m_sftp = std::move(sftp);
}

void SshConnection::ownSocket(int fd) {
    struct stat st {};
    m_socket = fd;
    m_socketInode = fstat(fd, &st) == 0 ? st.st_ino : 0;
}

void SshConnection::close() {
    m_sftp.reset();
    m_shell = nullptr;
    if (m_session) {
        if (m_guard) m_guard->detach();
        forgetHostKeyAlgorithm(m_session);
        ssh_disconnect(m_session);
        ssh_free(m_session);
        m_session = nullptr;
    }
    // Left open, the socket would hold the connection and the server's session for as long as
    // the program runs. A libssh that closed it itself leaves the number free, maybe reused.
    if (m_socket >= 0) {
        struct stat st {};
        if (fstat(m_socket, &st) == 0 && st.st_ino == m_socketInode) ::close(m_socket);
        m_socket = -1;
    }
}

QString connectedText(const SessionTarget& t, ssh_session s) {
    auto name = [](const char* text) {
        return text ? QString::fromLatin1(text) : QStringLiteral("unknown");
    };
    // Each direction has its own; they differ only when a server chose so.
    auto pair = [&](const char* in, const char* out) {
        const QString a = name(in), b = name(out);
        return a == b ? a : QStringLiteral("%1 in, %2 out").arg(a, b);
    };
    QString hostKey;
    {
        std::lock_guard lock(negotiatedMutex());
        const auto found = negotiatedHostKeys().find(s);
        if (found != negotiatedHostKeys().end()) hostKey = found->second;
    }
    // Without the negotiated name, the key's own type.
    ssh_key key = nullptr;
    if (hostKey.isEmpty() && ssh_get_server_publickey(s, &key) == SSH_OK && key) {
        hostKey = name(ssh_key_type_to_char(ssh_key_type(key)));
        ssh_key_free(key);
    }
    if (hostKey.isEmpty()) hostKey = QStringLiteral("unknown");
    return QStringLiteral("Connected to %1: key exchange %2, host key %3, cipher %4, MAC %5")
        .arg(hostLabel(t), name(ssh_get_kex_algo(s)), hostKey,
             pair(ssh_get_cipher_in(s), ssh_get_cipher_out(s)),
             pair(ssh_get_hmac_in(s), ssh_get_hmac_out(s)));
}

// --- connecting -----------------------------------------------------------------------------

namespace {

QString knownHostsPath() {
    return QDir(platform::SystemInfo::programFolder()).filePath(QStringLiteral("known_hosts"));
}

// Sessions started at the same moment must not record the same new key twice.
std::mutex& knownHostsMutex() {
    static std::mutex m;
    return m;
}

// The algorithms offered, in order of preference: libssh 0.10's own defaults first, so a current
// server negotiates exactly what it did before, then what an OpenSSH of 2005-2016 offers alone
// (an ssh-rsa host key signed with SHA-1, the SHA-1 key exchanges, hmac-sha1, CBC ciphers).
// Nothing older (diffie-hellman-group1-sha1, ssh-dss, MD5 MACs): no server since 2004 needs it.
struct OfferedAlgorithms {
    ssh_options_e option;
    const char* list;
};
// The same in both directions.
constexpr const char* kCiphers =
    "chacha20-poly1305@openssh.com,aes256-gcm@openssh.com,aes128-gcm@openssh.com,aes256-ctr,"
    "aes192-ctr,aes128-ctr,aes256-cbc,aes192-cbc,aes128-cbc,3des-cbc";
constexpr const char* kMacs =
    "hmac-sha2-256-etm@openssh.com,hmac-sha2-512-etm@openssh.com,hmac-sha2-256,hmac-sha2-512,"
    "hmac-sha1";
constexpr OfferedAlgorithms kOffered[] = {
    {SSH_OPTIONS_KEY_EXCHANGE,
     "curve25519-sha256,curve25519-sha256@libssh.org,ecdh-sha2-nistp256,ecdh-sha2-nistp384,"
     "ecdh-sha2-nistp521,diffie-hellman-group18-sha512,diffie-hellman-group16-sha512,"
     "diffie-hellman-group-exchange-sha256,diffie-hellman-group14-sha256,"
     "diffie-hellman-group14-sha1,diffie-hellman-group-exchange-sha1"},
    // libssh still puts the types known_hosts holds for the server first.
    {SSH_OPTIONS_HOSTKEYS,
     "ssh-ed25519,ecdsa-sha2-nistp521,ecdsa-sha2-nistp384,ecdsa-sha2-nistp256,"
     "sk-ssh-ed25519@openssh.com,sk-ecdsa-sha2-nistp256@openssh.com,rsa-sha2-512,rsa-sha2-256,"
     "ssh-rsa"},
    {SSH_OPTIONS_CIPHERS_C_S, kCiphers},
    {SSH_OPTIONS_CIPHERS_S_C, kCiphers},
    {SSH_OPTIONS_HMAC_C_S, kMacs},
    {SSH_OPTIONS_HMAC_S_C, kMacs},
};

bool offerAlgorithms(ssh_session s, QString& why) {
    for (const OfferedAlgorithms& o : kOffered) {
        if (ssh_options_set(s, o.option, o.list) != SSH_OK) {
            why = sshError(s);
            return false;
        }
    }
    return true;
}

bool checkHostKey(ssh_session s, const SessionTarget& t, ServerFailure& f) {
    std::lock_guard lock(knownHostsMutex());
    switch (ssh_session_is_known_server(s)) {
        case SSH_KNOWN_HOSTS_OK:
            return true;
        case SSH_KNOWN_HOSTS_CHANGED:
        case SSH_KNOWN_HOSTS_OTHER:
            f.set(kSessionHostKeyChanged,
                  QStringLiteral("The server's host key has changed for %1. The connection was "
                                 "refused: someone may be posing as the server. If the server "
                                 "was reinstalled, remove its line from %2.")
                      .arg(hostLabel(t), QDir::toNativeSeparators(knownHostsPath())));
            return false;
        case SSH_KNOWN_HOSTS_NOT_FOUND:
        case SSH_KNOWN_HOSTS_UNKNOWN:
            // First contact: remember the key, so a later change is noticed.
            if (ssh_session_update_known_hosts(s) != SSH_OK) {
                f.set(kSessionFailed, QStringLiteral("Could not record the host key of %1 in "
                                                     "%2: %3")
                                          .arg(hostLabel(t), knownHostsPath(), sshError(s)));
                return false;
            }
            return true;
        case SSH_KNOWN_HOSTS_ERROR:
        default:
            f.set(kSessionFailed, QStringLiteral("Could not check the host key of %1: %2")
                                      .arg(hostLabel(t), sshError(s)));
            return false;
    }
}

bool authenticate(ssh_session s, const SessionTarget& t, ServerFailure& f) {
    const QByteArray password = t.password.toUtf8();
    int rc = ssh_userauth_none(s, nullptr);
    if (rc == SSH_AUTH_SUCCESS) return true;
    if (rc == SSH_AUTH_ERROR) {
        f.set(kSessionFailed,
              QStringLiteral("The login at %1 failed: %2").arg(hostLabel(t), sshError(s)));
        return false;
    }
    const int methods = ssh_userauth_list(s, nullptr);
    rc = SSH_AUTH_DENIED;
    if (methods & SSH_AUTH_METHOD_PASSWORD)
        rc = ssh_userauth_password(s, nullptr, password.constData());
    if (rc != SSH_AUTH_SUCCESS && rc != SSH_AUTH_ERROR && (methods & SSH_AUTH_METHOD_INTERACTIVE)) {
        rc = ssh_userauth_kbdint(s, nullptr, nullptr);
        for (int round = 0; rc == SSH_AUTH_INFO && round < 8; ++round) {
            const int prompts = ssh_userauth_kbdint_getnprompts(s);
            // Every question of the round is the password's, or none is answered.
            for (int i = 0; i < prompts; ++i) {
                char echo = 0;
                const char* asked = ssh_userauth_kbdint_getprompt(s, i, &echo);
                const QString prompt = QString::fromUtf8(asked ? asked : "");
                if (!isPasswordQuestion(prompt, echo != 0)) {
                    const char* said = ssh_userauth_kbdint_getinstruction(s);
                    f.set(kSessionFailed,
                          unansweredQuestionText(t, prompt, QString::fromUtf8(said ? said : "")));
                    return false;
                }
            }
            for (int i = 0; i < prompts; ++i)
                ssh_userauth_kbdint_setanswer(s, i, password.constData());
            rc = ssh_userauth_kbdint(s, nullptr, nullptr);
        }
    }
    if (rc == SSH_AUTH_SUCCESS) return true;
    if (rc == SSH_AUTH_ERROR)
        f.set(kSessionFailed,
              QStringLiteral("The login at %1 failed: %2").arg(hostLabel(t), sshError(s)));
    else
        f.set(kSessionLoginRefused,
              QStringLiteral("The server %1 refused the login %2: wrong password?")
                  .arg(hostLabel(t), t.login));
    return false;
}

}  // namespace

SshConnection openSsh(const SessionTarget& t, Clock::time_point deadline,
                      const std::shared_ptr<SocketGuard>& guard, ServerFailure& f) {
    if (!t.refusal.isEmpty()) {
        f.set(kSessionFailed, t.refusal);
        return {};
    }
    if (t.host.isEmpty()) {
        f.set(kSessionFailed, sessiontexts::noServerAddress());
        return {};
    }
    ssh_session s = ssh_new();
    if (!s) {
        f.set(kSessionFailed, QStringLiteral("Could not start an SSH session."));
        return {};
    }
    const QByteArray host = t.host.toUtf8();
    const QByteArray user = t.login.toUtf8();
    const QByteArray known = QFile::encodeName(knownHostsPath());
    const unsigned int port = static_cast<unsigned int>(t.port > 0 ? t.port : 22);
    const int processConfig = 0;
    const long timeout = std::max(1, (msLeft(deadline) + 999) / 1000);
    ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &processConfig);  // never ~/.ssh/config
    ssh_options_set(s, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(s, SSH_OPTIONS_PORT, &port);
    ssh_options_set(s, SSH_OPTIONS_USER, user.constData());
    ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, known.constData());
    ssh_options_set(s, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, known.constData());
    ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &timeout);
    // A typed line is one small packet; held back until the last one is acknowledged, it would
    // wait a round trip (or the server's delayed acknowledgement) each time.
    const int noDelay = 1;
    ssh_options_set(s, SSH_OPTIONS_NODELAY, &noDelay);
    SshConnection conn(s, guard);
    QString why;
    if (!offerAlgorithms(s, why)) {
        f.set(kSessionFailed, QStringLiteral("Could not set the SSH algorithms: %1").arg(why));
        return {};
    }

    // The connection closes as it goes out of scope.
    auto fail = [&](int code, const QString& text) {
        if (guard->fired) f.set(kSessionTimedOut, timeoutText(t, static_cast<int>(timeout)));
        f.set(code, text);
        return SshConnection();
    };
    if (guard->fired) return fail(kSessionTimedOut, timeoutText(t, static_cast<int>(timeout)));
    const std::optional<HostAddresses> found = lookUp(host, int(port), deadline, *guard);
    if (!found) return fail(kSessionTimedOut, timeoutText(t, static_cast<int>(timeout)));
    if (found->addresses.empty())
        return fail(kSessionUnreachable,
                    QStringLiteral("Could not connect to the server %1: its name could not be "
                                   "resolved (%2)")
                        .arg(hostLabel(t), found->error));
    OwnSocket sock;
    switch (connectTcp(*found, deadline, *guard, sock, why)) {
        case TcpEnd::Connected:
            break;
        case TcpEnd::TimedOut:
            return fail(kSessionTimedOut, timeoutText(t, static_cast<int>(timeout)));
        case TcpEnd::Refused:
            return fail(
                kSessionUnreachable,
                QStringLiteral("Could not connect to the server %1: %2").arg(hostLabel(t), why));
    }
    // From here the connection holds the socket: libssh uses it and the connection closes it.
    const socket_t fd = sock.release();
    conn.ownSocket(fd);
    ssh_options_set(s, SSH_OPTIONS_FD, &fd);
    int connected = SSH_ERROR;
    {
        NegotiationListener negotiation;
        connected = ssh_connect(s);
        std::lock_guard lock(negotiatedMutex());
        negotiatedHostKeys()[s] = negotiation.hostKey;
    }
    if (connected != SSH_OK) {
        const QString why = sshError(s);
        if (why.contains(QLatin1String("imeout")) || msLeft(deadline) == 0)
            return fail(kSessionTimedOut, timeoutText(t, static_cast<int>(timeout)));
        return fail(
            kSessionUnreachable,
            QStringLiteral("Could not connect to the server %1: %2").arg(hostLabel(t), why));
    }
    if (!checkHostKey(s, t, f)) return fail(f.code, f.text);
    if (!authenticate(s, t, f)) return fail(f.code, f.text);
    if (guard->fired || msLeft(deadline) == 0)
        return fail(kSessionTimedOut, timeoutText(t, static_cast<int>(timeout)));
    return conn;
}

bool openSessionChannel(ssh_session s, ssh_channel ch, Clock::time_point deadline) {
    const auto acknowledgeNow = [s] {
#ifdef TCP_QUICKACK
        const int one = 1;
        if (const socket_t fd = ssh_get_fd(s); fd >= 0)
            setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
#endif
    };
    ssh_set_blocking(s, 0);
    int rc = SSH_AGAIN;
    while ((rc = ssh_channel_open_session(ch)) == SSH_AGAIN) {
        acknowledgeNow();
        const socket_t fd = ssh_get_fd(s);
        const int left = msLeft(deadline);
        if (fd < 0 || left == 0) break;
        pollfd p{fd, POLLIN, 0};
        // A short wait at a time: the watchdog may cut the socket meanwhile.
        ::poll(&p, 1, std::min(left, 200));
    }
    ssh_set_blocking(s, 1);
    return rc == SSH_OK;
}

ServerFailure afterLoginFailure(ssh_session s, const SessionTarget& t, Clock::time_point deadline,
                                int seconds, const SocketGuard& guard, const QString& failed) {
    // The open gives up at the deadline itself, maybe a moment before the watchdog fires.
    if (guard.fired || msLeft(deadline) == 0)
        return {kSessionTimedOut, timeoutText(t, seconds), QString()};
    QString why = sshError(s);
    if (why.isEmpty()) why = QStringLiteral("the connection was closed");
    return {kSessionFailed, QStringLiteral("%1: %2").arg(failed, why), QString()};
}

}  // namespace quillon
