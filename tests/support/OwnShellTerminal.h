#pragma once
// The program's own shell started in a local login shell on a terminal (TerminalShell), as the
// sessions start it on a server: the line typed at the login, then framed lines.
#include "remote/ssh/ShellFrames.h"
#include "support/TerminalShell.h"

namespace testsupport {

class OwnShellTerminal {
public:
    explicit OwnShellTerminal(TerminalShell& login)
        : m_login(login), m_token(quillon::newShellToken()), m_frames(m_token) {}

    // Types the line that starts the program's shell once the login shows a prompt; true once
    // the shell is ready within ms.
    bool start(int ms = 10000) {
        quillon::LoginWatch watch(m_token);
        watch.add(m_login.readUntil(
            [&watch](const QByteArray& seen) {
                quillon::LoginWatch w(QByteArray("none"));
                w.add(seen);
                return w.atPrompt();
            },
            ms));
        m_login.typeBytes(quillon::ownShellLine(m_token) + '\n');
        QElapsedTimer clock;
        clock.start();
        while (!watch.ready() && clock.elapsed() < ms) watch.add(m_login.readFor(20));
        if (!watch.ready()) return false;
        m_idleLimitSec = watch.idleLimitSec();
        m_frames.add(watch.afterReady());
        return true;
    }
    // Sends one line; its number.
    int send(const QByteArray& line) {
        m_login.typeBytes(line + '\n');
        return ++m_sent;
    }
    // Reads for ms (or until line n ended, when n > 0).
    void read(int ms, int n = 0) {
        QElapsedTimer clock;
        clock.start();
        do {
            m_frames.add(m_login.readFor(20));
        } while (clock.elapsed() < ms && !(n > 0 && m_frames.ended(n)));
    }
    // Sends a line and waits for its end; its reply (nullopt when it did not end within ms).
    std::optional<QString> run(const QByteArray& line, int ms = 10000) {
        const int n = send(line);
        read(ms, n);
        if (!m_frames.ended(n)) return std::nullopt;
        return m_frames.reply(n);
    }
    quillon::ShellFrames& frames() { return m_frames; }
    int idleLimitSec() const { return m_idleLimitSec; }

private:
    TerminalShell& m_login;
    QByteArray m_token;
    quillon::ShellFrames m_frames;
    int m_sent = 0;
    int m_idleLimitSec = 0;
};

}  // namespace testsupport
