#pragma once
// A local interactive shell on a terminal of its own, as sshd gives the login shell one: what a
// test types goes in, what the terminal shows comes out; nothing it started outlives it.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class TerminalShell {
public:
    // `folder` gets the line editor's settings of the server's logins: no bracketed paste.
    explicit TerminalShell(const QString& folder, const char* shell = "/bin/bash")
        : TerminalShell(folder, argumentsFor(shell)) {}
    // Any program as the session's first: its arguments, the first its path.
    TerminalShell(const QString& folder, const QList<QByteArray>& arguments) {
        const QString inputrc = folder + QStringLiteral("/.inputrc");
        QFile settings(inputrc);
        if (arguments.isEmpty() || !settings.open(QIODevice::WriteOnly) ||
            settings.write("set enable-bracketed-paste off\nset bell-style none\n") < 0)
            return;
        settings.close();
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
        const winsize size{24, 4000, 0, 0};  // as wide as the session's terminal
        ::ioctl(m_master, TIOCSWINSZ, &size);
        const std::string terminal = ::ptsname(m_master);
        // Made before the fork: the child only calls what is safe between fork and exec.
        const std::string path = "PATH=" + std::string(qgetenv("PATH").constData());
        const std::string rc = "INPUTRC=" + inputrc.toStdString();
        const std::string home = "HOME=" + folder.toStdString();
        std::vector<const char*> argv;
        for (const QByteArray& a : arguments) argv.push_back(a.constData());
        argv.push_back(nullptr);
        const char* envp[] = {"PS1=$ ",     "TERM=dumb", "LANG=C",     "LC_ALL=C",
                              path.c_str(), rc.c_str(),  home.c_str(), nullptr};
        m_pid = ::fork();
        m_session = m_pid;
        if (m_pid == 0) {
            ::setsid();
            const int fd = ::open(terminal.c_str(), O_RDWR);
            ::ioctl(fd, TIOCSCTTY, 0);
            ::dup2(fd, 0);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            if (fd > 2) ::close(fd);
            ::execve(argv[0], const_cast<char**>(argv.data()), const_cast<char**>(envp));
            ::_exit(127);
        }
    }
    ~TerminalShell() {
        if (m_master >= 0) ::close(m_master);  // the hang-up ends the shell and its jobs
        if (m_pid > 0 && !ended(5000)) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        // Whatever the session still runs was started here; nothing may outlive the test.
        for (const pid_t pid : processes([this](pid_t, const QByteArray& stat) {
                 return m_session > 0 && sessionOf(stat) == m_session;
             }))
            ::kill(pid, SIGKILL);
    }
    bool started() const { return m_pid > 0; }

    void type(const QString& text) { typeBytes(text.toLatin1()); }
    void typeBytes(const QByteArray& bytes) {
        (void)!::write(m_master, bytes.constData(), size_t(bytes.size()));
    }
    // Reads until `done` says what came is enough, at most ms.
    QByteArray readUntil(const std::function<bool(const QByteArray&)>& done, int ms) {
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && !done(out)) out += readFor(20);
        return out;
    }
    // What the terminal showed within ms (less once the shell is gone).
    QByteArray readFor(int ms) {
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, n);
        }
        return out;
    }
    // True once the shell has ended (within ms).
    bool ended(int ms) {
        QElapsedTimer clock;
        clock.start();
        do {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return true;
            }
            ::usleep(20000);
        } while (clock.elapsed() < ms);
        return false;
    }

    // The processes whose arguments are exactly `args`, working in `folder` (so that a test
    // run beside this one, following a file of the same name, is not counted).
    static std::vector<pid_t> running(const QByteArrayList& args, const QString& folder) {
        const QByteArray wanted = args.join('\0') + '\0';
        const QString where = QFileInfo(folder).canonicalFilePath();
        return processes([&wanted, &where](pid_t pid, const QByteArray&) {
            QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
            return f.open(QIODevice::ReadOnly) && f.readAll() == wanted &&
                   QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget() == where;
        });
    }

private:
    // An interactive shell as a login gets it, without start files of the machine's.
    static QList<QByteArray> argumentsFor(const char* shell) {
        if (QByteArray(shell).endsWith("bash")) return {shell, "--norc", "--noprofile", "-i"};
        return {shell, "-i"};
    }
    static pid_t sessionOf(const QByteArray& stat) {
        // pid (name) state ppid pgrp session ...: the name may hold blanks, so count after it.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 3 ? pid_t(fields[3].toInt()) : -1;
    }
    static std::vector<pid_t> processes(const std::function<bool(pid_t, const QByteArray&)>& is) {
        std::vector<pid_t> found;
        for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = pid_t(name.toInt(&number));
            if (!number) continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (stat.open(QIODevice::ReadOnly) && is(pid, stat.readAll())) found.push_back(pid);
        }
        return found;
    }

    int m_master = -1;
    pid_t m_pid = -1;      // until it is reaped
    pid_t m_session = -1;  // the shell's session, for what it leaves behind
};

}  // namespace testsupport
