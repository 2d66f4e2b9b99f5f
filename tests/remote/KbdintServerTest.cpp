// The login against a server that asks its keyboard-interactive questions in rounds (as PAM does
// for an expired password): a libssh server of the test's own on a loopback port, which records
// every answer it receives. The password goes to the password's question and to nothing else.
#include "remote/ssh/Connection.h"

#include "LoopbackSshServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <libssh/callbacks.h>
#include <libssh/server.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

using namespace quillon;

namespace {

struct Round {
    const char* instruction;
    const char* prompt;
};

// Accepts one connection, offers only keyboard-interactive, and asks the rounds in order;
// after the last one it accepts the login.
class QuestionServer {
public:
    explicit QuestionServer(std::vector<Round> rounds) : m_rounds(std::move(rounds)) {
        m_bind = ssh_bind_new();
        m_port = remotetest::listenOnLoopback(m_bind);
        if (m_port == 0) return;
        m_thread = std::thread([this] { serve(); });
    }
    ~QuestionServer() {
        if (m_thread.joinable()) m_thread.join();
        ssh_bind_free(m_bind);
    }
    int port() const { return m_port; }
    // The answers of each round the client answered.
    std::vector<std::vector<std::string>> answers() {
        std::lock_guard lock(m_mutex);
        return m_answers;
    }

private:
    void serve() {
        ssh_session s = ssh_new();
        if (ssh_bind_accept(m_bind, s) == SSH_OK && ssh_handle_key_exchange(s) == SSH_OK) {
            std::size_t asked = 0;
            bool done = false;
            while (!done) {
                ssh_message m = ssh_message_get(s);
                if (!m) break;
                if (ssh_message_type(m) != SSH_REQUEST_AUTH) {
                    ssh_message_reply_default(m);
                } else if (ssh_message_subtype(m) != SSH_AUTH_METHOD_INTERACTIVE) {
                    ssh_message_auth_set_methods(m, SSH_AUTH_METHOD_INTERACTIVE);
                    ssh_message_reply_default(m);
                } else {
                    if (ssh_message_auth_kbdint_is_response(m)) {
                        std::vector<std::string> got;
                        for (int i = 0; i < ssh_userauth_kbdint_getnanswers(s); ++i)
                            got.emplace_back(ssh_userauth_kbdint_getanswer(s, i));
                        std::lock_guard lock(m_mutex);
                        m_answers.push_back(got);
                    }
                    if (asked < m_rounds.size()) {
                        const Round& r = m_rounds[asked++];
                        const char* prompts[] = {r.prompt};
                        char echo[] = {0};
                        ssh_message_auth_interactive_request(m, "", r.instruction, 1, prompts,
                                                             echo);
                    } else {
                        ssh_message_auth_reply_success(m, 0);
                        done = true;
                    }
                }
                ssh_message_free(m);
            }
        }
        ssh_disconnect(s);
        ssh_free(s);
    }

    std::vector<Round> m_rounds;
    ssh_bind m_bind = nullptr;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::vector<std::string>> m_answers;
};

struct Login {
    SshConnection connection;
    ServerFailure failure;
};

Login logIn(int port) {
    SessionTarget t;
    t.host = QStringLiteral("127.0.0.1");
    t.port = port;
    t.login = QStringLiteral("varneltail");
    t.password = QStringLiteral("qeltravonis");
    Login login;
    login.connection = openSsh(t, deadlineIn(20), std::make_shared<SocketGuard>(), login.failure);
    return login;
}

// An expired password: the password's question is answered, the new password's is told and
// never answered with the password.
TEST(KbdintLogin, AnswersThePasswordQuestionAndTellsTheNextOne) {
    testsupport::TempHome home;
    QuestionServer server(
        {{"", "Password: "},
         {"You are required to change your password immediately", "New password: "}});
    ASSERT_GT(server.port(), 0);
    Login login = logIn(server.port());
    EXPECT_FALSE(login.connection);
    login.connection.close();
    EXPECT_EQ(login.failure.code, kSessionFailed);
    EXPECT_TRUE(login.failure.text.contains(QLatin1String("\"New password:\"")))
        << login.failure.text.toStdString();
    EXPECT_TRUE(login.failure.text.contains(
        QLatin1String("You are required to change your password immediately")))
        << login.failure.text.toStdString();
    using Answers = std::vector<std::vector<std::string>>;
    EXPECT_EQ(server.answers(), (Answers{{"qeltravonis"}}));
}

// A second factor asked first is not answered at all.
TEST(KbdintLogin, AOneTimeCodeIsNeverAnsweredWithThePassword) {
    testsupport::TempHome home;
    QuestionServer server(std::vector<Round>{{"", "Verification code: "}});
    ASSERT_GT(server.port(), 0);
    Login login = logIn(server.port());
    EXPECT_FALSE(login.connection);
    login.connection.close();
    EXPECT_TRUE(login.failure.text.contains(QLatin1String("\"Verification code:\"")))
        << login.failure.text.toStdString();
    EXPECT_TRUE(server.answers().empty());
}

// The password's question alone, as the legacy servers ask it: the login goes through. Its
// socket sends small packets at once: a typed line is not held for the last one's ack.
TEST(KbdintLogin, ThePasswordQuestionAloneLogsIn) {
    testsupport::TempHome home;
    QuestionServer server(std::vector<Round>{{"", "Password: "}});
    ASSERT_GT(server.port(), 0);
    Login login = logIn(server.port());
    ASSERT_TRUE(login.connection) << login.failure.text.toStdString();
    int noDelay = 0;
    socklen_t size = sizeof noDelay;
    ASSERT_EQ(::getsockopt(ssh_get_fd(login.connection.session()), IPPROTO_TCP, TCP_NODELAY,
                           &noDelay, &size),
              0);
    EXPECT_EQ(noDelay, 1);
    login.connection.close();
    using Answers = std::vector<std::vector<std::string>>;
    EXPECT_EQ(server.answers(), (Answers{{"qeltravonis"}}));
}

// The connect listens to the thread's libssh log for what it negotiated and leaves that log as it
// found it: its level, and a callback of the thread's own, which hears what it asked to hear.
TEST(KbdintLogin, TheConnectLeavesTheThreadsLibsshLogAsItFoundIt) {
    testsupport::TempHome home;
    static thread_local std::vector<std::string> heard;
    ssh_set_log_callback(
        [](int, const char*, const char* text, void*) { heard.emplace_back(text); });
    const ssh_logging_callback mine = ssh_get_log_callback();
    struct Level {
        int level;
        bool hearsTheNegotiation;  // logged at SSH_LOG_PROTOCOL
    };
    for (const Level& l : {Level{SSH_LOG_WARNING, false}, Level{SSH_LOG_PROTOCOL, true}}) {
        heard.clear();
        ssh_set_log_level(l.level);
        {
            QuestionServer server(std::vector<Round>{{"", "Password: "}});
            ASSERT_GT(server.port(), 0);
            Login login = logIn(server.port());
            EXPECT_TRUE(login.connection) << login.failure.text.toStdString();
            login.connection.close();
        }
        EXPECT_EQ(ssh_get_log_level(), l.level);
        EXPECT_EQ(ssh_get_log_callback(), mine);
        const bool negotiation = std::any_of(heard.begin(), heard.end(), [](const std::string& t) {
            return t.find("Negotiated") != std::string::npos;
        });
        EXPECT_EQ(negotiation, l.hearsTheNegotiation) << l.level;
    }
    ssh_set_log_level(SSH_LOG_NOLOG);
}

}  // namespace
