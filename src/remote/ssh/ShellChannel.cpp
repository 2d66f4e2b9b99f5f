#include "remote/ssh/ShellChannel.h"

#include <QRandomGenerator>

#include <algorithm>

namespace quillon {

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

ReadResult readUntilPrompt(ssh_channel ch, PromptMatcher& matcher, Clock::time_point deadline,
                           LinkKeeper* keeper) {
    char chunk[16384];
    const auto dropped = [ch] { return ssh_channel_is_eof(ch) || ssh_channel_is_closed(ch); };
    for (;;) {
        if (const QString question = matcher.question(); !question.isEmpty()) {
            // A question waits; output that only paused there goes on within the grace.
            const int grace = question.startsWith(QLatin1String("[sudo] ")) ? kSudoQuestionGraceMs
                                                                            : kQuestionGraceMs;
            const int n = ssh_channel_read_timeout(ch, chunk, sizeof chunk, 0,
                                                   std::min(msLeft(deadline), grace));
            if (n > 0) {
                if (keeper) keeper->heard();
                matcher.add(QByteArrayView(chunk, n));
                continue;
            }
            if (n < 0 || dropped()) return ReadResult::Dropped;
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
        const int left = msLeft(deadline);
        if (left == 0) return ReadResult::TimedOut;
        const int n = ssh_channel_read_timeout(ch, chunk, sizeof chunk, 0,
                                               keeper ? keeper->msUntilDue(left) : left);
        if (n > 0) {
            if (keeper) keeper->heard();
            matcher.add(QByteArrayView(chunk, n));
        } else if (n < 0 || dropped()) {
            return ReadResult::Dropped;
        } else if (keeper && !keeper->keep(ssh_channel_get_session(ch))) {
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

QByteArray bracketedPasteOffLine() {
    return "bind 'set enable-bracketed-paste off' 2>/dev/null";
}

QList<QByteArray> sessionSetupLines(const QByteArray& markWord) {
    // The mark comes from a function that hands the line's exit status on to the server's own
    // prompt command (${..-}: also under nounset); a function call forks nothing.
    return {"set +C",
            "PS1='$ '",
            "PS2='" + QByteArray(kContinuationPrompt) + "'",
            "PS0=",
            "__quillon_mark() { __quillon_rc=$?; printf '\\036" + markWord +
                "\\036\\n'; return $__quillon_rc; }; "
                "PROMPT_COMMAND=\"__quillon_mark;${PROMPT_COMMAND-}\"",
            bracketedPasteOffLine()};
}

QByteArray endMark(const QByteArray& markWord) {
    return '\x1e' + markWord + '\x1e';
}

ReadResult waitForShell(ssh_channel ch, Clock::time_point deadline, QByteArray* rest, ShellEnd* end,
                        const QList<QByteArray>& before) {
    PromptMatcher first = PromptMatcher::withoutEcho();
    if (const ReadResult r = readUntilPrompt(ch, first, deadline); r != ReadResult::Prompt)
        return r;
    const QByteArray hex =
        QByteArray::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 16);
    const QByteArray marker = "QUILLON-READY-" + hex;
    const QByteArray markWord = "QUILLON-DONE-" + hex;
    QList<QByteArray> lines = end ? sessionSetupLines(markWord) : QList<QByteArray>();
    lines << before << readyLine(marker);
    if (!writeAll(ch, lines.join('\n') + '\n')) return ReadResult::Dropped;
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
