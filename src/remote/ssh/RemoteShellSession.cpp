#include "remote/ssh/RemoteShellSession.h"

#include "remote/SessionTexts.h"

#include "remote/ServerWaits.h"
#include "remote/ShellLines.h"
#include "remote/ssh/BlockingCore.h"
#include "remote/ssh/Connection.h"
#include "remote/ssh/ShellChannel.h"

#include <algorithm>
#include <atomic>

namespace quillon {

namespace {

QString cancelledText() {
    return sessiontexts::lineCancelled();
}

// How a line's wait on the worker ended.
enum class LineEnd {
    Reply,
    StillBusy,  // the line before it had not finished by the deadline: this one was not sent
    TimedOut,
    Dropped,
    ClosedBefore,       // the shell had ended before the line reached it: nothing of it ran
    PasswordAsked,      // interrupted at a password question, back at the prompt
    PasswordAskedBusy,  // interrupted, but the prompt has not come back yet
};

LineEnd asLineEnd(ReadResult r) {
    switch (r) {
        case ReadResult::Prompt:
            return LineEnd::Reply;
        case ReadResult::TimedOut:
            return LineEnd::TimedOut;
        default:
            return LineEnd::Dropped;
    }
}

// Nobody may answer a password question: Ctrl-C ends it (and the command), and the shell's
// prompt follows, so the next line starts clean.
LineEnd interruptQuestion(ssh_channel ch, const ShellEnd& end, Clock::time_point deadline) {
    if (!writeAll(ch, QByteArray(1, '\x03'))) return LineEnd::Dropped;
    PromptMatcher back = PromptMatcher::withoutEcho(end);
    switch (readUntilPrompt(ch, back, deadline)) {
        case ReadResult::Prompt:
            return LineEnd::PasswordAsked;
        case ReadResult::Dropped:
            return LineEnd::Dropped;
        default:
            return LineEnd::PasswordAskedBusy;
    }
}

// What the worker keeps of the shell between lines: read while nobody waits, so that the
// server's probes are answered and a shell that ends meanwhile is known.
struct IdleShell {
    QByteArray received;  // what came after the last prompt (a line still running, a notice)
    // The channel was closed or ended meanwhile; the caller's side reads it too.
    std::atomic<bool> ended{false};
    LinkKeeper keeper;

    // On the worker, for a new connection.
    void reset() {
        received.clear();
        ended = false;
        keeper.heard();
    }

    // On the worker, between calls.
    void read(ssh_channel ch) {
        if (!ch || ended) return;
        char chunk[4096];
        int n = 0;
        while ((n = ssh_channel_read_nonblocking(ch, chunk, sizeof chunk, 0)) > 0) {
            keeper.heard();
            received.append(chunk, n);
            // A line left running may print a lot meanwhile: its last part is what counts.
            if (received.size() > 1024 * 1024) received.remove(0, received.size() - 512 * 1024);
        }
        if (n < 0 || ssh_channel_is_eof(ch) || ssh_channel_is_closed(ch) ||
            !keeper.keep(ssh_channel_get_session(ch)))
            ended = true;
    }
};

// What a shell prints as it logs itself out at its idle limit (TMOUT): bash's and the Korn
// shells' words. Once it came, no line typed after it is read.
bool idleLogout(const QByteArray& text) {
    return text.contains("timed out waiting for input");
}

// On the worker: waits out a line still running, sends this one and reads to its prompt.
LineEnd sendLine(ssh_channel ch, const ShellEnd& end, const QByteArray& typed, bool unfinished,
                 Clock::time_point deadline, PromptMatcher& matcher, IdleShell& idle) {
    idle.read(ch);
    QByteArray earlier;
    earlier.swap(idle.received);
    if (unfinished) {
        PromptMatcher rest = PromptMatcher::withoutEcho(end);
        rest.add(earlier);
        const ReadResult r = rest.complete() ? ReadResult::Prompt
                                             : readUntilPrompt(ch, rest, deadline, &idle.keeper);
        if (r != ReadResult::Prompt)
            return r == ReadResult::TimedOut ? LineEnd::StillBusy : LineEnd::Dropped;
    }
    // Text that came after the last prompt (a background job's, say) is not this line's.
    char stale[4096];
    while (ssh_channel_read_nonblocking(ch, stale, sizeof stale, 0) > 0) {
    }
    if (idle.ended || ssh_channel_is_eof(ch) || ssh_channel_is_closed(ch) ||
        (!unfinished && idleLogout(earlier)))
        return LineEnd::ClosedBefore;
    if (!writeAll(ch, typed + '\n')) return LineEnd::ClosedBefore;
    idle.keeper.heard();
    const ReadResult r = readUntilPrompt(ch, matcher, deadline, &idle.keeper);
    if (r == ReadResult::PasswordQuestion) return interruptQuestion(ch, end, deadline);
    // An end before the shell read the line: it was logging itself out as the line came (its
    // farewell came; the terminal may still echo what nobody reads), or the server closed the
    // shell before anything was echoed. Only a line of plain ASCII is surely echoed as typed
    // when read; any other may have run unrecognised. A link that broke (no close from the
    // server) may have carried the line and lost only its echo: that one may have run.
    const bool plain =
        std::all_of(typed.begin(), typed.end(), [](char c) { return c != 0 && uchar(c) < 0x80; });
    if (r == ReadResult::Dropped &&
        (idleLogout(matcher.received()) || (!matcher.echoed() && plain && ssh_channel_is_eof(ch))))
        return LineEnd::ClosedBefore;
    return asLineEnd(r);
}

}  // namespace

struct RemoteShellSession::Impl : BlockingCore {
    // The line whose prompt has not come yet: its output is still on the way.
    QString unfinishedLine;
    // How this session's shell ends a line (found when it became ready).
    ShellEnd end;
    // The question a line stopped at, as the shell showed it.
    QString question;
    IdleShell idle;  // on the worker only

    // From the connect on, the worker reads the shell between lines.
    void readWhileIdle() {
        worker().setIdle([this] { idle.read(conn.shell()); }, kIdleReadMs);
    }

    using Log = std::function<void(const QString&)>;
    // False, with the reason as the session's error, for a line that cannot be sent now.
    bool mayRun(const QString& line) {
        if (const auto refusal = lineRefusal(line)) return fail(kSessionFailed, *refusal);
        if (busy) return fail(kSessionFailed, sessiontexts::busyWithLine());
        if (!connected) return fail(kSessionFailed, sessiontexts::notConnected());
        return true;
    }
    // The reply of a line that came back to its prompt, logged.
    QString replyOf(const PromptMatcher& matcher, const Log& log) {
        unfinishedLine.clear();
        if (const QByteArray prompt = matcher.promptShown(); !prompt.isEmpty()) end.prompt = prompt;
        const QString reply = matcher.reply();
        if (log) {
            log(reply);
            // Not the line's: a mail notice, the server's own prompt command.
            if (const QString said = matcher.notices(); !said.isEmpty())
                log(QStringLiteral("(the shell before its prompt: %1)").arg(said));
        }
        return reply;
    }
    // The session's error after a line that did not come back to its prompt.
    void lineFailed(LineEnd ended, const QString& line, int seconds, const Log& log);
};

void RemoteShellSession::Impl::lineFailed(LineEnd ended, const QString& line, int seconds,
                                          const Log& log) {
    switch (ended) {
        case LineEnd::Reply:
            return;
        case LineEnd::PasswordAsked:
        case LineEnd::PasswordAskedBusy:
            unfinishedLine = ended == LineEnd::PasswordAskedBusy ? line : QString();
            fail(kSessionPasswordAsked, sessiontexts::passwordAsked(line, question));
            break;
        case LineEnd::ClosedBefore:
            fail(kSessionFailed, sessiontexts::closedBeforeSent(line));
            connected = false;
            closeOnWorker();
            break;
        case LineEnd::StillBusy:
            fail(kSessionTimedOut,
                 QStringLiteral(
                     "No answer from the server within %1 seconds: it is still busy with: %2")
                     .arg(seconds)
                     .arg(unfinishedLine));
            break;
        case LineEnd::TimedOut:
            unfinishedLine = line.isEmpty() ? QStringLiteral("(empty line)") : line;
            fail(kSessionTimedOut, sessiontexts::lineTimedOut(seconds, line));
            break;
        case LineEnd::Dropped:
            if (guard->fired)
                fail(kSessionTimedOut, sessiontexts::lineTimedOut(seconds, line, true));
            else
                fail(kSessionFailed, sessiontexts::droppedWhileRunning(line));
            connected = false;
            closeOnWorker();
            break;
    }
    if (log) log(error);
}

RemoteShellSession::RemoteShellSession(QObject* parent) : QObject(parent), d(new Impl) {}

RemoteShellSession::~RemoteShellSession() {
    d->destroy();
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
        SshConnection conn = openSsh(target, deadline, p->guard, f);
        if (!conn) return;
        connected = connectedText(target, conn.session());
        SshChannel channel =
            openShellChannel(conn.session(), target, deadline, seconds, *p->guard, f);
        if (channel) {
            conn.adoptShell(std::move(channel));
            ShellEnd end;
            switch (waitForShell(conn.shell(), deadline, nullptr, &end)) {
                case ReadResult::Prompt:
                    p->conn = std::move(conn);
                    p->end = end;
                    p->idle.reset();
                    ok = true;
                    return;
                case ReadResult::TimedOut:
                case ReadResult::PasswordQuestion:
                    f.set(kSessionTimedOut,
                          QStringLiteral("The server %1 showed no shell prompt within %2 seconds.")
                              .arg(hostLabel(target))
                              .arg(seconds));
                    break;
                case ReadResult::Dropped:
                    break;
            }
        }
        if (p->guard->fired) f.set(kSessionTimedOut, timeoutText(target, seconds));
        f.set(kSessionFailed,
              QStringLiteral("The server %1 closed the session.").arg(hostLabel(target)));
    });
    if (!*alive) return {};
    d->busy = false;
    if (d->cancelled) {
        d->closeOnWorker();
        ok = false;
        f = ServerFailure{kSessionCancelled, cancelledText(), {}};
    }
    d->connected = ok;
    d->unfinishedLine.clear();
    if (ok) d->readWhileIdle();
    if (!ok) d->fail(f.code, f.text);
    if (log) log(ok ? connected : d->error);
    return ok;
}

bool RemoteShellSession::waitForPrompt(int timeoutSec) {
    // connectToHost returns only once the first prompt has come; a line still running is
    // what there may be to wait for.
    if (!d->connected) {
        // A failed connect's own reason stays the one to show.
        if (d->code == kSessionOk) d->fail(kSessionFailed, sessiontexts::notConnected());
        return false;
    }
    if (d->unfinishedLine.isEmpty()) return true;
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
    PromptMatcher matcher = PromptMatcher::forLine(typed, d->end);
    const bool unfinished = !d->unfinishedLine.isEmpty();
    Impl* p = d.get();
    d->startWait();
    const std::shared_ptr<bool> alive = d->alive;
    // The user may end this wait (a window's wait panel).
    const ServerWaits::Cancellable cancellable([p, alive] {
        if (*alive) p->cancel();
    });
    LineEnd ended = LineEnd::Dropped;
    runBlocking(p->worker(), [p, typed, unfinished, deadline, &ended, &matcher] {
        // A safety net only: the reads end at the deadline on their own.
        ArmedWatchdog dog(p->guard, deadline + std::chrono::seconds(2));
        ended = sendLine(p->conn.shell(), p->end, typed, unfinished, deadline, matcher, p->idle);
    });
    if (!*alive) return {};
    d->busy = false;
    if (d->cancelled) {
        // The socket was shut under the line: whatever it was doing, the session is over.
        d->connected = false;
        d->unfinishedLine.clear();
        d->closeOnWorker();
        d->fail(kSessionCancelled, cancelledText());
        if (log) log(d->error);
        return std::nullopt;
    }
    if (ended == LineEnd::Reply) return d->replyOf(matcher, log);
    d->question = matcher.question();
    d->lineFailed(ended, line, seconds, log);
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
    d->disconnect();
    d->unfinishedLine.clear();
}

bool RemoteShellSession::isConnected() const {
    // A shell that ended while nobody used it (one that logs itself out when idle) is gone.
    return d->connected && !d->idle.ended;
}
QString RemoteShellSession::errorString() const {
    return d->error;
}
int RemoteShellSession::errorCode() const {
    return d->code;
}

}  // namespace quillon
