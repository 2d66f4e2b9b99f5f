#pragma once
// A libssh server of the test's own on a loopback port, for what the stand-in's sshd never does:
// it takes one connection and any password, and then either never confirms a channel, or
// speaks SFTP through the test's function, which answers each request packet with the bytes
// of its choice (a short packet, an oversized length, an answer to no request), whole or in
// pieces. It counts the
// client's keep-alives (keepalive@openssh.com) and answers them as OpenSSH does, with a
// refusal, or, for a link that went silent, not at all.
#include "common/SiteTargets.h"

#include <QByteArray>

#include <libssh/callbacks.h>
#include <libssh/server.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace remotetest {

// Makes a libssh server listen on a free loopback port with a new host key: the port, 0 when
// it could not listen.
inline int listenOnLoopback(ssh_bind bind) {
    ssh_key key = nullptr;
    ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key);
    ssh_bind_options_set(bind, SSH_BIND_OPTIONS_IMPORT_KEY, key);
    ssh_bind_options_set(bind, SSH_BIND_OPTIONS_BINDADDR, "127.0.0.1");
    int any = 0;
    ssh_bind_options_set(bind, SSH_BIND_OPTIONS_BINDPORT, &any);
    if (ssh_bind_listen(bind) != SSH_OK) return 0;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(ssh_bind_get_fd(bind), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

class LoopbackSshServer {
public:
    // Each request the client sends after the version exchange, whole (length, type, id,
    // body): the bytes to send back (none: no answer).
    using SftpAnswers = std::function<QByteArray(const QByteArray& request)>;

    // Without answers: every channel the client asks for stays unconfirmed.
    explicit LoopbackSshServer(SftpAnswers answers = {}) : m_answers(std::move(answers)) {
        m_bind = ssh_bind_new();
        m_port = listenOnLoopback(m_bind);
        if (m_port == 0) return;
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackSshServer() {
        if (m_thread.joinable()) m_thread.join();
        ssh_bind_free(m_bind);
    }
    int port() const { return m_port; }
    // Keep-alives that reached it so far.
    int keepAlives() const { return m_keepAlives; }
    void answerKeepAlives(bool answer) { m_answerKeepAlives = answer; }
    // Sends each answer in pieces of that many bytes, a moment apart, as a slow link may bring
    // them (0: whole).
    void writeInPieces(int bytes) { m_pieceBytes = bytes; }
    quillon::SessionTarget target() const {
        quillon::SessionTarget t;
        t.host = QStringLiteral("127.0.0.1");
        t.port = m_port;
        t.login = QStringLiteral("varnelftp");
        t.password = QStringLiteral("qeltravonis");
        return t;
    }

private:
    static uint32_t be32(const char* p) {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | uint32_t(u[3]);
    }
    static void globalRequest(ssh_session, ssh_message m, void* self) {
        auto* server = static_cast<LoopbackSshServer*>(self);
        if (ssh_message_subtype(m) != SSH_GLOBAL_REQUEST_KEEPALIVE) {
            ssh_message_reply_default(m);
            return;
        }
        ++server->m_keepAlives;
        if (!server->m_answerKeepAlives) return;
        // As across a real link the answer never comes within the call that sent the request:
        // the client takes it in on a later call.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ssh_message_reply_default(m);
    }
    void serve() {
        ssh_session s = ssh_new();
        const long seconds = 10;  // a client that went quiet ends the server too
        ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &seconds);
        ssh_callbacks_struct callbacks{};
        callbacks.userdata = this;
        callbacks.global_request_function = &LoopbackSshServer::globalRequest;
        ssh_callbacks_init(&callbacks);
        ssh_set_callbacks(s, &callbacks);
        ssh_channel channel = nullptr;
        if (ssh_bind_accept(m_bind, s) == SSH_OK && ssh_handle_key_exchange(s) == SSH_OK) {
            bool sftp = false;
            while (!sftp) {
                ssh_message m = ssh_message_get(s);
                if (!m) break;
                const int type = ssh_message_type(m);
                if (type == SSH_REQUEST_AUTH &&
                    ssh_message_subtype(m) == SSH_AUTH_METHOD_PASSWORD) {
                    ssh_message_auth_reply_success(m, 0);
                } else if (type == SSH_REQUEST_AUTH) {
                    ssh_message_auth_set_methods(m, SSH_AUTH_METHOD_PASSWORD);
                    ssh_message_reply_default(m);
                } else if (type == SSH_REQUEST_CHANNEL_OPEN) {
                    // Unconfirmed unless the test speaks SFTP.
                    if (m_answers) channel = ssh_message_channel_request_open_reply_accept(m);
                } else if (type == SSH_REQUEST_CHANNEL &&
                           ssh_message_subtype(m) == SSH_CHANNEL_REQUEST_SUBSYSTEM) {
                    ssh_message_channel_request_reply_success(m);
                    sftp = true;
                } else {
                    ssh_message_reply_default(m);
                }
                ssh_message_free(m);
            }
            if (sftp && channel) speakSftp(channel);
        }
        ssh_disconnect(s);
        ssh_free(s);
    }
    void speakSftp(ssh_channel channel) {
        QByteArray in;
        char buffer[65536];
        for (;;) {
            const int n = ssh_channel_read_timeout(channel, buffer, sizeof buffer, 0, 10000);
            if (n <= 0) return;
            in.append(buffer, n);
            while (in.size() >= 4 && in.size() >= 4 + qsizetype(be32(in.constData()))) {
                const QByteArray packet = in.left(4 + qsizetype(be32(in.constData())));
                in.remove(0, packet.size());
                // INIT: version 3, no extensions.
                const QByteArray out = packet.size() > 4 && packet[4] == 1
                                           ? QByteArray("\0\0\0\5\2\0\0\0\3", 9)
                                           : m_answers(packet);
                const qsizetype pieces = m_pieceBytes.load();
                const qsizetype piece = pieces > 0 ? pieces : out.size();
                for (qsizetype at = 0; at < out.size(); at += piece) {
                    const auto size = uint32_t(std::min(piece, out.size() - at));
                    if (ssh_channel_write(channel, out.constData() + at, size) != int(size)) return;
                    if (piece < out.size())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        }
    }

    SftpAnswers m_answers;
    std::atomic<int> m_keepAlives{0};
    std::atomic<bool> m_answerKeepAlives{true};
    std::atomic<int> m_pieceBytes{0};
    ssh_bind m_bind = nullptr;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace remotetest
