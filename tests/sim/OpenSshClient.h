#pragma once
// The OpenSSH client on the stand-in's logins, for the tests of the stand-in itself: a shell on
// a PTY of type "dumb" ("ssh"), commands on stdin ("sftp"), or one command without a PTY ("ssh"
// with a command). The password comes from an askpass program; no configuration file is read.
#include "support/SimServer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <signal.h>

#include <optional>
#include <string>

namespace testsupport {

class OpenSshClient {
public:
    // program: "ssh" or "sftp"; a command runs instead of a shell ("ssh" only).
    OpenSshClient(const QString& program, const QString& user, const QString& password,
                  int port = SimServer::port(), const QString& command = {}) {
        const QString askpass = m_dir.filePath("askpass");
        QFile f(askpass);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nprintf '%s\\n' \"$SIM_TEST_PASSWORD\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SSH_ASKPASS", askpass);
        env.insert("SSH_ASKPASS_REQUIRE", "force");
        env.insert("DISPLAY", env.value("DISPLAY", ":0"));
        env.insert("SIM_TEST_PASSWORD", password);
        env.insert("TERM", "dumb");
        m_proc.setProcessEnvironment(env);

        QStringList args = {"-w", program,
                            "-F", "/dev/null",
                            "-o", "StrictHostKeyChecking=no",
                            "-o", "UserKnownHostsFile=/dev/null",
                            "-o", "GlobalKnownHostsFile=/dev/null",
                            "-o", "LogLevel=ERROR",
                            "-o", "PreferredAuthentications=password",
                            "-o", "NumberOfPasswordPrompts=1"};
        if (program == "ssh") {
            if (command.isEmpty()) args << "-tt";
            args << "-p" << QString::number(port);
        } else {
            args << "-P" << QString::number(port);
        }
        args << user + "@" + SimServer::host();
        if (!command.isEmpty()) args << command;
        // setsid: no controlling terminal, so the password can only come from askpass. It
        // execs the client in place, so the process is the client's.
        m_proc.start("setsid", args);
    }
    ~OpenSshClient() {
        if (m_proc.state() != QProcess::NotRunning) kill();
    }

    void send(const QByteArray& bytes) { m_proc.write(bytes); }
    void closeInput() { m_proc.closeWriteChannel(); }

    // Everything received until the output ends in `suffix`; the rest stays for the next
    // call. Empty optional on time-out.
    std::optional<QByteArray> until(const QByteArray& suffix, int ms = 15000) {
        return upTo([&] { return m_buffer.endsWith(suffix) ? m_buffer.size() : -1; }, ms);
    }
    // Everything received up to the end of the first match of `end`, which may come in the
    // middle of what was received; the rest stays for the next call.
    std::optional<QByteArray> until(const QRegularExpression& end, int ms = 15000) {
        return upTo(
            [&]() -> qsizetype {
                const QRegularExpressionMatch m = end.match(QString::fromLatin1(m_buffer));
                return m.hasMatch() ? m.capturedEnd() : -1;
            },
            ms);
    }
    // Sends a line and returns what came back up to the next prompt, the echo included.
    std::string line(const QByteArray& text, const QByteArray& prompt = "\r\n$ ") {
        send(text + "\n");
        auto got = until(prompt);
        EXPECT_TRUE(got.has_value())
            << "no prompt after " << text.constData() << "; got " << m_buffer.constData();
        return got.value_or(QByteArray()).toStdString();
    }
    QByteArray finish() {
        closeInput();
        m_proc.waitForFinished(15000);
        return m_buffer + m_proc.readAllStandardOutput();
    }
    // Whether the client ended within ms; its exit code is then exitCode().
    bool endsWithin(int ms) {
        return m_proc.state() == QProcess::NotRunning || m_proc.waitForFinished(ms);
    }
    int exitCode() const { return m_proc.exitCode(); }
    QByteArray errors() { return m_proc.readAllStandardError(); }

    // A client that stops (SIGSTOP) answers nothing, keep-alive probes included, until resumed.
    void pause() { sendSignal(SIGSTOP); }
    void resume() { sendSignal(SIGCONT); }
    // The client ends at once, as a lost connection ends the session: the server's shell gets
    // its hang-up.
    void kill() {
        resume();
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }

private:
    // What came before the end `endOf` finds in the buffer (-1: none yet), waiting for more.
    template <typename EndOf>
    std::optional<QByteArray> upTo(EndOf endOf, int ms) {
        QDeadlineTimer deadline(ms);
        qsizetype end = endOf();
        while (end < 0) {
            const bool last = deadline.hasExpired() || m_proc.state() == QProcess::NotRunning;
            if (!last) m_proc.waitForReadyRead(100);
            m_buffer += m_proc.readAllStandardOutput();
            end = endOf();
            if (last && end < 0) return std::nullopt;
        }
        QByteArray out = m_buffer.left(end);
        m_buffer.remove(0, end);
        return out;
    }

    void sendSignal(int sig) {
        if (const qint64 pid = m_proc.processId(); pid > 0) ::kill(static_cast<pid_t>(pid), sig);
    }

    QTemporaryDir m_dir;
    QProcess m_proc;
    QByteArray m_buffer;
};

}  // namespace testsupport
