#include "remote/ssh/RemoteShellSession.h"

#include "remote/SessionTexts.h"

#include "remote/ServerWaits.h"
#include "remote/ShellLines.h"
#include "remote/ssh/BlockingCore.h"
#include "remote/ssh/Connection.h"
#include "remote/ssh/ServerQuestions.h"
#include "remote/ssh/ShellChannel.h"

#include <algorithm>
#include <atomic>

namespace quillon {

namespace {

// How long a closed session's login may take to end on its own (its logout file) before the
// connection is closed under it: a server that answers ends it in milliseconds.
constexpr int kLoginExitMs = 1000;

QString cancelledText() {
    return sessiontexts::lineCancelled();
}

qint64 msSince(Clock::time_point then) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - then).count();
}

// The program's shell between lines, read while nobody waits: the server's probes are
// answered, a link that stopped answering is known, a shell that ends meanwhile is known, and a
// session idle for the server's idle limit is closed before the server would end it.
struct IdleShell {
    std::atomic<bool> ended{false};
    std::atomic<bool> linkLost{false};
    LinkKeeper keeper;
    Clock::time_point lastLine = Clock::now();
    int idleLimitSec = 0;

    // On the worker, for a new connection.
    void reset(int limitSec) {
        ended = false;
        linkLost = false;
        keeper.heard();
        lastLine = Clock::now();
        idleLimitSec = limitSec;
    }

    // On the worker, between calls.
    void read(SshConnection& conn, ShellFrames& frames) {
        ssh_channel ch = conn.shell();
        if (!ch || ended) return;
        char chunk[4096];
        int n = 0;
        while ((n = ssh_channel_read_nonblocking(ch, chunk, sizeof chunk, 0)) > 0) {
            keeper.heard();
            frames.add(QByteArrayView(chunk, n));
        }
        if (n < 0 || ssh_channel_is_eof(ch) || ssh_channel_is_closed(ch)) {
            ended = true;
        } else if (!keeper.keep(ssh_channel_get_session(ch))) {
            linkLost = true;
            ended = true;
        } else if (idleLimitSec > 0 && msSince(lastLine) >= idleMs()) {
            // The server's own limit would end the session without a word: the program ends
            // it a little before, between lines.
            ended = true;
            conn.close();
        }
    }

    qint64 idleMs() const {
        const qint64 limit = qint64(idleLimitSec) * 1000;
        return limit - std::min<qint64>(5000, limit / 10);
    }
};

}  // namespace

struct RemoteShellSession::Impl : BlockingCore {
    OwnShell shell;
    ShellFrames frames{QByteArray()};  // on the worker only
    int sent = 0;                      // lines sent since the shell became ready
    // The line whose end mark has not come yet (its number, its text): its output is still on
    // the way, and the next line waits for it.
    int unfinished = 0;
    QString unfinishedLine;
    IdleShell idle;  // on the worker only
    AskedQuestion asked;

    // From the connect on, the worker reads the shell between lines.
    void readWhileIdle() {
        worker().setIdle([this] { idle.read(conn, frames); }, kIdleReadMs);
    }

    // Closes on the worker; a shell at rest is ended as a user ends it (Ctrl-D), so that the
    // login's own exit runs as it would for a user.
    void closeShell() {
        if (!ownedWorker) return;
        ownedWorker->setIdle({}, 0);
        ownedWorker->post([this] {
            if (ssh_channel ch = conn.shell(); ch && !idle.ended && frames.ended(sent))
                endOwnShell(ch, kLoginExitMs);
            conn.close();
        });
    }

    using Log = std::function<void(const QString&)>;
    // False, with the reason as the session's error, for a line that cannot be sent now.
    bool mayRun(const QString& line) {
        if (const auto refusal = lineRefusal(line)) return fail(kSessionFailed, *refusal);
        if (busy) return fail(kSessionFailed, sessiontexts::busyWithLine());
        if (!connected) return fail(kSessionFailed, sessiontexts::notConnected());
        return true;
    }
    // The session's error after a line that did not end by its end mark.
    void lineFailed(LineEnd ended, int n, const QString& line, int seconds, const Log& log);
};

void RemoteShellSession::Impl::lineFailed(LineEnd ended, int n, const QString& line, int seconds,
                                          const Log& log) {
    const auto closeSession = [this] {
        connected = false;
        unfinished = 0;
        unfinishedLine.clear();
        closeOnWorker();
    };
    switch (ended) {
        case LineEnd::Reply:
            return;
        case LineEnd::Question:
        case LineEnd::QuestionBusy:
            if (ended == LineEnd::QuestionBusy) {
                unfinished = n;
                unfinishedLine = line;
            }
            if (isSudoQuestion(asked.text) && !asked.afterOutput)
                fail(kSessionPasswordAsked, sessiontexts::passwordAsked(line, asked.text));
            else
                fail(kSessionPasswordAsked, sessiontexts::stoppedAtQuestion(line, asked.text));
            break;
        case LineEnd::ClosedBefore:
            fail(kSessionFailed, sessiontexts::closedBeforeSent(line));
            closeSession();
            break;
        case LineEnd::StillBusy:
            fail(kSessionTimedOut,
                 QStringLiteral(
                     "No answer from the server within %1 seconds: it is still busy with: %2")
                     .arg(seconds)
                     .arg(unfinishedLine));
            break;
        case LineEnd::TimedOut:
            unfinished = n;
            unfinishedLine = line.isEmpty() ? QStringLiteral("(empty line)") : line;
            fail(kSessionTimedOut, sessiontexts::lineTimedOut(seconds, line));
            break;
        case LineEnd::LinkLost:
            fail(kSessionFailed, sessiontexts::linkLostWhileRunning(lostLinkMs() / 1000, line));
            closeSession();
            break;
        case LineEnd::LinkLostBefore:
            fail(kSessionFailed, sessiontexts::linkLostBeforeSent(lostLinkMs() / 1000, line));
            closeSession();
            break;
        case LineEnd::RanInPart:
        case LineEnd::Dropped:
            if (guard->fired)
                fail(kSessionTimedOut, sessiontexts::lineTimedOut(seconds, line, true));
            else if (ended == LineEnd::RanInPart)
                fail(kSessionFailed, sessiontexts::droppedWhileRunning(line));
            else
                fail(kSessionFailed, sessiontexts::linkBrokeWhileRunning(line));
            closeSession();
            break;
    }
    if (log) log(error);
}

RemoteShellSession::RemoteShellSession(QObject* parent) : QObject(parent), d(new Impl) {}

RemoteShellSession::~RemoteShellSession() {
    *d->alive = false;
    if (d->busy) d->guard->fire();
    d->closeShell();
    d->ownedWorker.reset();
}

bool RemoteShellSession::connectToHost(const SessionTarget& target, int timeoutSec) {
    if (!d->startConnect()) return false;
    disconnect();
    const int seconds = deadlineSeconds(timeoutSec);
    const auto deadline = deadlineIn(seconds);
    ServerFailure f;
    bool ok = false;
    QString connected;
    d->startWait();
    Impl* p = d.get();
    const std::shared_ptr<bool> alive = d->alive;
    runBlocking(p->worker(), [p, target, deadline, seconds, &f, &ok, &connected] {
        ArmedWatchdog dog(p->guard, deadline);
        OwnShell shell;
        SshConnection conn = openOwnShell(target, deadline, seconds, p->guard, f, shell, connected);
        if (!conn) return;
        p->conn = std::move(conn);
        p->frames = ShellFrames(shell.token);
        p->frames.add(shell.afterReady);
        p->idle.reset(shell.idleLimitSec);
        p->shell = shell;
        p->sent = 0;
        ok = true;
    });
    if (!*alive) return {};
    d->busy = false;
    if (d->cancelled) {
        d->closeOnWorker();
        ok = false;
        f = ServerFailure{kSessionCancelled, cancelledText(), {}};
    }
    d->connected = ok;
    d->unfinished = 0;
    d->unfinishedLine.clear();
    if (ok) d->readWhileIdle();
    if (!ok) d->fail(f.code, f.text);
    if (log) log(ok ? connected : d->error);
    if (ok && log)
        log(QStringLiteral("The program's shell: %1%2")
                .arg(d->shell.name, d->shell.idleLimitSec > 0
                                        ? QStringLiteral("; the login's idle limit: %1 seconds")
                                              .arg(d->shell.idleLimitSec)
                                        : QString()));
    return ok;
}

bool RemoteShellSession::waitForPrompt(int timeoutSec) {
    // connectToHost returns only once the program's shell is ready; a line still running is
    // what there may be to wait for.
    if (!d->connected) {
        // A failed connect's own reason stays the one to show.
        if (d->code == kSessionOk) d->fail(kSessionFailed, sessiontexts::notConnected());
        return false;
    }
    if (d->unfinished == 0) return true;
    const auto r = execute(QString(), timeoutSec);  // an empty line, once the old one is done
    return r.has_value();
}

std::optional<QString> RemoteShellSession::execute(const QString& givenLine, int timeoutSec) {
    const QString line = typedLine(givenLine);
    if (!d->mayRun(line)) return std::nullopt;
    const int seconds = timeoutSec > 0 ? timeoutSec : kLineTimeoutSec;
    const auto deadline = deadlineIn(seconds);
    if (log) log(line);
    const QByteArray typed = encodeServerText(line);
    Impl* p = d.get();
    d->startWait();
    const std::shared_ptr<bool> alive = d->alive;
    // The user may end this wait (a window's wait panel).
    const ServerWaits::Cancellable cancellable([p, alive] {
        if (*alive) p->cancel();
    });
    LineEnd ended = LineEnd::ClosedBefore;
    int n = 0;
    QByteArray outside;
    QString reply;
    runBlocking(p->worker(), [p, typed, deadline, &ended, &n, &outside, &reply] {
        // A safety net only: the reads end at the deadline on their own.
        ArmedWatchdog dog(p->guard, deadline + std::chrono::seconds(2));
        ssh_channel ch = p->conn.shell();
        p->asked = {};
        p->idle.read(p->conn, p->frames);
        if (p->unfinished > 0) {
            AskedQuestion again;
            switch (awaitLineEnd(ch, p->frames, p->unfinished, deadline, p->idle.keeper, again)) {
                case LineEnd::Reply:
                case LineEnd::Question:
                    break;
                case LineEnd::TimedOut:
                case LineEnd::QuestionBusy:
                    ended = LineEnd::StillBusy;
                    return;
                case LineEnd::LinkLost:
                    ended = LineEnd::LinkLostBefore;
                    return;
                default:
                    ended = LineEnd::ClosedBefore;  // the shell ended under the old line
                    return;
            }
        }
        outside = p->frames.takeOutside();
        if (p->idle.ended || !ch || ssh_channel_is_eof(ch) || ssh_channel_is_closed(ch)) {
            ended = p->idle.linkLost ? LineEnd::LinkLostBefore : LineEnd::ClosedBefore;
            return;
        }
        if (!writeAll(ch, typed + '\n')) {
            ended = LineEnd::ClosedBefore;
            return;
        }
        n = ++p->sent;
        ended = awaitLineEnd(ch, p->frames, n, deadline, p->idle.keeper, p->asked);
        p->idle.lastLine = Clock::now();
        // Taken here: between calls the worker reads on into the frames.
        if (ended == LineEnd::Reply) reply = p->frames.reply(n);
    });
    if (!*alive) return {};
    d->busy = false;
    if (log && !outside.trimmed().isEmpty())
        log(QStringLiteral("(the server printed between lines: %1)")
                .arg(serverWords(decodeServerText(outside)).trimmed()));
    if (d->cancelled) {
        // The socket was shut under the line: whatever it was doing, the session is over.
        d->connected = false;
        d->unfinished = 0;
        d->unfinishedLine.clear();
        d->closeOnWorker();
        d->fail(kSessionCancelled, cancelledText());
        if (log) log(d->error);
        return std::nullopt;
    }
    if (ended == LineEnd::Reply) {
        d->unfinished = 0;
        d->unfinishedLine.clear();
        if (log) log(reply);
        return reply;
    }
    d->lineFailed(ended, n, line, seconds, log);
    return std::nullopt;
}

bool RemoteShellSession::changeFolder(const QString& folder, int timeoutSec) {
    if (folder.isEmpty()) return d->fail(kSessionFailed, noFolderText());
    const auto reply = execute(changeFolderLine(folder), timeoutSec);
    if (!reply) return false;
    const QString problem = changeFolderProblem(folder, *reply);
    if (!problem.isEmpty()) return d->fail(kSessionFailed, problem);
    return true;
}

void RemoteShellSession::cancel() {
    d->cancel();
}

void RemoteShellSession::disconnect() {
    if (d->busy) d->guard->fire();
    if (d->connected || d->ownedWorker) d->closeShell();
    d->connected = false;
    d->unfinished = 0;
    d->unfinishedLine.clear();
}

bool RemoteShellSession::isConnected() const {
    // A shell that ended while nobody used it, or one the program closed at the server's idle
    // limit, is gone.
    return d->connected && !d->idle.ended;
}
QString RemoteShellSession::errorString() const {
    return d->error;
}
int RemoteShellSession::errorCode() const {
    return d->code;
}

}  // namespace quillon
