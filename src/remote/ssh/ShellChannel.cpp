/*
 * Drives the shell channel with blocking, deadline-bound libssh calls. It opens a session channel
 * with a "dumb" PTY and a shell, types the program's own shell line once the login shows a prompt,
 * and then waits for each line's end mark through ShellFrames. When a question stands unanswered,
 * it interrupts with Ctrl-C. Each loop reads in short timed slices, so the deadline, quiet times
 * and link keeper are rechecked between reads. openOwnShell chains openSsh, openShellChannel and
 * startOwnShell and turns a failed start into a code and text in f. endOwnShell sends Ctrl-D and
 * EOF and waits briefly for the channel to end.
 */
#include "remote/ssh/ShellChannel.h"

#include "remote/SessionTexts.h"
#include "remote/ssh/ServerQuestions.h"

#include <algorithm>

namespace quillon {

// On any failed step the channel is dropped, afterLoginFailure picks the failure's code and text,
// and a null channel is returned.
SshChannel openShellChannel(ssh_session s, const SessionTarget& t, Clock::time_point deadline,
                            int seconds, const SocketGuard& guard, ServerFailure& f) {
    SshChannel ch(ssh_channel_new(s));
    if (ch && openSessionChannel(s, ch.get(), deadline) &&
        ssh_channel_request_pty_size(ch.get(), "dumb", 4000, 24) == SSH_OK &&
        ssh_channel_request_shell(ch.get()) == SSH_OK)
        return ch;
    const ServerFailure failed =
        afterLoginFailure(s, t, deadline, seconds, guard,
                          QStringLiteral("The server %1 did not open a shell").arg(hostLabel(t)));
    f.set(failed.code, failed.text);
    return nullptr;
}

namespace {

// Either EOF from the server or a closed channel means nothing more will arrive.
bool channelEnded(ssh_channel ch) {
    return ssh_channel_is_eof(ch) || ssh_channel_is_closed(ch);
}

qint64 msSince(Clock::time_point then) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - then).count();
}

}  // namespace

// Whatever is already buffered is drained before any judgement, so prompt, quiet and stop checks
// only look at the end of a burst.
ShellStart startOwnShell(ssh_channel ch, Clock::time_point deadline, OwnShell& shell) {
    shell.token = newShellToken();
    LoginWatch login(shell.token);
    bool typed = false;
    auto lastHeard = Clock::now();
    char chunk[16384];
    for (;;) {
        if (login.ready()) {
            shell.idleLimitSec = login.idleLimitSec();
            shell.name = login.shellName();
            shell.afterReady = login.afterReady();
            return ShellStart::Ready;
        }
        // What is here already comes first: a prompt is judged by the end of a burst.
        int n = ssh_channel_read_nonblocking(ch, chunk, sizeof chunk, 0);
        if (n > 0) {
            login.add(QByteArrayView(chunk, n));
            lastHeard = Clock::now();
            continue;
        }
        // A read of 0 is only final when the channel has also ended.
        if (n < 0 || channelEnded(ch)) return ShellStart::Dropped;
        // The own shell line is typed once; after that only backAtPrompt can stop the start.
        if (!typed && login.atPrompt()) {
            // Whatever the login is (a motd line may end as a prompt does and the shell come
            // later), the line waits in the terminal until its shell reads it.
            if (!writeAll(ch, ownShellLine(shell.token) + '\n')) return ShellStart::Dropped;
            login.typedOwnLine();
            typed = true;
            lastHeard = Clock::now();
            continue;
        }
        // Before typing, output followed by kLoginQuietMs of silence with no prompt counts as a
        // login that stopped; after typing, sitting back at a prompt for kLoginBackAtPromptMs
        // means the own shell never started.
        const qint64 quiet = msSince(lastHeard);
        const bool stopped = typed ? login.backAtPrompt() && quiet >= kLoginBackAtPromptMs
                                   : login.printedAnything() && quiet >= kLoginQuietMs;
        if (stopped) {
            shell.stoppedAt = login.lastLine();
            return ShellStart::Stopped;
        }
        const int left = msLeft(deadline);
        if (left == 0) return ShellStart::TimedOut;
        // Waits of at most 100 ms keep the quiet checks above current while nothing arrives.
        n = ssh_channel_read_timeout(ch, chunk, sizeof chunk, 0, std::min(left, 100));
        if (n > 0) {
            login.add(QByteArrayView(chunk, n));
            lastHeard = Clock::now();
        } else if (n < 0 || channelEnded(ch)) {
            return ShellStart::Dropped;
        }
    }
}

// On failure an empty connection is returned and f holds the reason; connectedLine is already set
// once SSH is up, even when the shell fails later.
SshConnection openOwnShell(const SessionTarget& t, Clock::time_point deadline, int seconds,
                           const std::shared_ptr<SocketGuard>& guard, ServerFailure& f,
                           OwnShell& shell, QString& connectedLine) {
    SshConnection conn = openSsh(t, deadline, guard, f);
    if (!conn) return conn;
    connectedLine = connectedText(t, conn.session());
    SshChannel channel = openShellChannel(conn.session(), t, deadline, seconds, *guard, f);
    if (!channel) return {};
    conn.adoptShell(std::move(channel));
    const ShellStart start = startOwnShell(conn.shell(), deadline, shell);
    if (start == ShellStart::Ready) return conn;
    if (start == ShellStart::Stopped)
        f.set(kSessionFailed, sessiontexts::loginStopped(shell.stoppedAt, hostLabel(t)));
    // At the deadline the watchdog may shut the socket under the login's last read before that
    // read's own wait runs out: the same time-out.
    if (start == ShellStart::TimedOut || guard->fired)
        f.set(kSessionTimedOut, sessiontexts::noShellPrompt(hostLabel(t), seconds));
    f.set(kSessionFailed, sessiontexts::sessionClosed(hostLabel(t)));
    return {};
}

// n is the line whose end is awaited; Question or QuestionBusy means Ctrl-C was sent for
// asked.text, and the latter means its end mark did not come by the deadline.
LineEnd awaitLineEnd(ssh_channel ch, ShellFrames& frames, int n, Clock::time_point deadline,
                     LinkKeeper& keeper, AskedQuestion& asked) {
    char chunk[16384];
    // If the line's start mark was seen it ran in part; otherwise server EOF means the session
    // closed before it ran.
    const auto ended = [&](bool closedByServer) {
        if (frames.started(n)) return LineEnd::RanInPart;
        return closedByServer ? LineEnd::ClosedBefore : LineEnd::Dropped;
    };
    // The question the output stops at now, and since when.
    QString standing;
    auto standingSince = Clock::now();
    for (;;) {
        if (frames.ended(n)) return asked.text.isEmpty() ? LineEnd::Reply : LineEnd::Question;
        const int left = msLeft(deadline);
        if (left == 0) return asked.text.isEmpty() ? LineEnd::TimedOut : LineEnd::QuestionBusy;
        int wait = keeper.msUntilDue(left);
        if (asked.text.isEmpty()) {
            const QString question = frames.question(n);
            // A changed question restarts its clock, so only a question standing unchanged for its
            // whole grace is interrupted.
            if (question != standing) {
                standing = question;
                standingSince = Clock::now();
            }
            if (!standing.isEmpty()) {
                const qint64 grace =
                    isSudoQuestion(standing) ? kSudoQuestionGraceMs : kQuestionGraceMs;
                const qint64 stood = msSince(standingSince);
                if (stood >= grace) {
                    // Nobody may answer it: Ctrl-C ends the command and the rest of its line,
                    // and the end mark follows.
                    asked.text = standing;
                    asked.afterOutput = frames.printedBefore(n, standing);
                    // With asked.text set, no further questions are judged and the loop only waits
                    // for the end mark.
                    if (!writeAll(ch, QByteArray(1, '\x03'))) return ended(ssh_channel_is_eof(ch));
                    continue;
                }
                // A question that has stood 1200 ms of a 3000 ms grace caps this read at 1800 ms.
                wait = std::min<qint64>(wait, grace - stood);
            }
        }
        // The wait never drops below 1 ms, even when the keeper is already due.
        const int got = ssh_channel_read_timeout(ch, chunk, sizeof chunk, 0, std::max(1, wait));
        if (got > 0) {
            keeper.heard();
            frames.add(QByteArrayView(chunk, got));
            continue;
        }
        if (got < 0 || channelEnded(ch)) return ended(ssh_channel_is_eof(ch));
        // A timed-out read gives the keeper its chance to keep the link alive; its failure ends
        // the wait as a lost link.
        if (!keeper.keep(ssh_channel_get_session(ch))) return LineEnd::LinkLost;
    }
}

// A short write is continued from where it stopped; a write of 0 or less fails the whole send.
bool writeAll(ssh_channel ch, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const int n = ssh_channel_write(ch, data.constData() + done,
                                        static_cast<uint32_t>(data.size() - done));
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Ctrl-D and then EOF end the own shell; the wait goes on in 100 ms slices until the channel ends,
// the time runs out or a read fails.
void endOwnShell(ssh_channel ch, int withinMs) {
    if (!writeAll(ch, QByteArray(1, '\x04'))) return;
    ssh_channel_send_eof(ch);
    const auto deadline = Clock::now() + std::chrono::milliseconds(withinMs);
    char chunk[4096];
    while (!channelEnded(ch)) {
        const int left = msLeft(deadline);
        if (left == 0 ||
            ssh_channel_read_timeout(ch, chunk, sizeof chunk, 0, std::min(left, 100)) < 0)
            return;
    }
}

}  // namespace quillon
