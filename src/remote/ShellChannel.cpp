#include "remote/ShellChannel.h"

#include <QRandomGenerator>

#include <algorithm>

namespace quillon {

SshChannel openShellChannel(ssh_session s, const SessionTarget& t, Clock::time_point deadline,
                            ServerFailure& f) {
    SshChannel ch(ssh_channel_new(s));
    if (ch && openSessionChannel(s, ch.get(), deadline) &&
        ssh_channel_request_pty_size(ch.get(), "dumb", 4000, 24) == SSH_OK &&
        ssh_channel_request_shell(ch.get()) == SSH_OK)
        return ch;
    f.set(kSessionFailed,
          QStringLiteral("The server %1 did not open a shell: %2").arg(hostLabel(t), sshError(s)));
    return nullptr;
}

ReadResult readUntilPrompt(ssh_channel ch, PromptMatcher& matcher, Clock::time_point deadline) {
    char chunk[16384];
    for (;;) {
        if (matcher.asksPassword()) {
            // A question waits; output that only paused there goes on within a moment.
            const int n = ssh_channel_read_timeout(ch, chunk, sizeof chunk, 0,
                                                   std::min(msLeft(deadline), 300));
            if (n > 0) {
                matcher.add(QByteArrayView(chunk, n));
                continue;
            }
            if (n < 0 || ssh_channel_is_eof(ch) || ssh_channel_is_closed(ch))
                return ReadResult::Dropped;
            if (msLeft(deadline) == 0) return ReadResult::TimedOut;
            return ReadResult::PasswordQuestion;
        }
        if (matcher.complete()) {
            // Take what is already here too: a prompt-like text in the middle of output.
            const int more = ssh_channel_read_nonblocking(ch, chunk, sizeof chunk, 0);
            if (more > 0) {
                matcher.add(QByteArrayView(chunk, more));
                continue;
            }
            return ReadResult::Prompt;
        }
        const int wait = msLeft(deadline);
        if (wait == 0) return ReadResult::TimedOut;
        const int n = ssh_channel_read_timeout(ch, chunk, sizeof chunk, 0, wait);
        if (n > 0) {
            matcher.add(QByteArrayView(chunk, n));
        } else if (n < 0 || ssh_channel_is_eof(ch) || ssh_channel_is_closed(ch)) {
            return ReadResult::Dropped;
        }
    }
}

QByteArray readyLine(const QByteArray& marker) {
    // Printed, the two quotes are gone: the marker's output is a line of its own that its echo
    // (which keeps them) never is. Plain echo and '' read the same in sh, ksh, csh and bash.
    const qsizetype half = marker.size() / 2;
    return "echo " + marker.left(half) + "''" + marker.mid(half);
}

QByteArray setupLine(const QByteArray& markWord) {
    // The server's own prompt command still runs, after the mark (${..-}: also under nounset).
    // A shell that has no such setting, or holds it read-only, prints no mark. A start file's
    // noclobber would refuse the `>` of the lines that write files: it is turned off.
    return "set +C; PS1='$ ' PS2='" + QByteArray(kContinuationPrompt) + "' PROMPT_COMMAND=\"printf '\\036" +
           markWord + "\\036\\n';${PROMPT_COMMAND-}\"";
}

QByteArray endMark(const QByteArray& markWord) {
    return '\x1e' + markWord + '\x1e';
}

ReadResult waitForShell(ssh_channel ch, Clock::time_point deadline, QByteArray* rest,
                        ShellEnd* end) {
    PromptMatcher first = PromptMatcher::withoutEcho();
    if (const ReadResult r = readUntilPrompt(ch, first, deadline); r != ReadResult::Prompt)
        return r;
    const QByteArray hex =
        QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 16);
    const QByteArray marker = "QUILLON-READY-" + hex;
    const QByteArray markWord = "QUILLON-DONE-" + hex;
    const QByteArray line = end ? setupLine(markWord) + "; " + readyLine(marker) : readyLine(marker);
    if (!writeAll(ch, line + '\n')) return ReadResult::Dropped;
    PromptMatcher ready = PromptMatcher::afterLine(marker);
    const ReadResult r = readUntilPrompt(ch, ready, deadline);
    if (r != ReadResult::Prompt) return r;
    const QByteArray after = ready.afterEcho();
    if (rest) *rest = after;
    if (end) {
        // The prompt command ran before the prompt came: no mark by now is none at all.
        const QByteArray mark = endMark(markWord);
        end->mark = after.contains(mark) ? mark : QByteArray();
        end->prompt = after.mid(after.lastIndexOf('\n') + 1);
    }
    return r;
}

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

}  // namespace quillon
