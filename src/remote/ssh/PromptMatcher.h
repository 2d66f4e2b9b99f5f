#pragma once
// When a shell line is done, from what the shell sent back: no I/O here, only the received
// text. The shell echoes the line as typed and a line end, prints the line's output and then
// its prompt; the line is complete when the text after its own echo ends in the prompt.
#include "remote/ShellLines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quillon {

// The shell's prompt (and continuation prompt "> "): one of $ % @ # > and a blank at the end.
inline constexpr const char* kPromptPattern = "[$%@#>] $";
// The continuation prompt a session sets (PS2): a line left open waits at it.
inline constexpr const char* kContinuationPrompt = "> ";

// How a session's shell ends each line, as found when it became ready (waitForShell). A
// server's prompt may show the login, the host and the folder, and the shell may print its own
// notices before it (new mail, a prompt command's line): the session sets its own prompt and
// has the shell print `mark` before anything else that precedes each prompt, so a line's
// output is what came before the mark.
struct ShellEnd {
    QByteArray mark;    // empty: the shell prints none (a shell that refused the setting)
    QByteArray prompt;  // the prompt the shell showed once ready; empty: not known
};

class PromptMatcher {
public:
    // The reply to a line that was typed (without its LF): its echo comes first.
    static PromptMatcher forLine(const QByteArray& line, const ShellEnd& end = {});
    // No echo to wait for: the first prompt of a shell, or the rest of a line still running.
    static PromptMatcher withoutEcho(const ShellEnd& end = {});
    // The reply that follows a line ending in `text` (a marker the shell printed, after the
    // prompts of lines typed ahead, if the shell shows them there): unlike forLine, nothing
    // before that line counts, however prompt-like.
    static PromptMatcher afterLine(const QByteArray& text);

    // Readline's bracketed-paste escapes (ESC[?2004h before a prompt, ESC[?2004l after a line
    // is read) are taken out as they come, also when a chunk ends inside one: a shell that turns
    // the mode on sends them around every prompt and echo, and they are no one's text.
    void add(QByteArrayView chunk);
    // The received text after the echo ends in the prompt (with a mark: the mark came, and the
    // text after it ends in the prompt; or the line waits at the continuation prompt). A
    // prompt-like text that ends one chunk may be the middle of the output: the reader offers
    // what else is already there (add) before it takes the line as done.
    bool complete() const;
    // Between echo and prompt (with a mark: the mark), CR LF as LF (while not complete: what
    // came after the echo). Without a mark, a known prompt that ends the text is cut off whole,
    // else the whole last line (a prompt that shows the folder changes with it); with nothing
    // known, the prompt from its last character but one.
    QString reply() const;
    // What the shell printed of its own between the mark and the prompt (a mail notice), CR LF
    // as LF, trimmed; empty without a mark.
    QString notices() const;
    // Without a mark but with a known prompt, once complete: the prompt that ended the reply when
    // it stands on a line of its own (the reply ended in a line end, or was empty) and begins
    // as the known one (at least half of it), else empty. A prompt that shows the folder
    // changes after a cd: the next line's prompt is the one learnt here, so it is cut off whole
    // also after output that did not end its line.
    QByteArray promptShown() const;
    const QByteArray& received() const { return m_buf; }
    // The line's own echo came, as typed (forLine).
    bool echoed() const { return m_echo && m_echoEnd >= 0; }
    // The received bytes after the echo (reply and prompt); empty while the echo has not come.
    QByteArray afterEcho() const;
    // The text after the echo ends in a password question ("[sudo] password for <login>: ",
    // "Password:") or one for a second factor ("Verification code: "): the line waits for an
    // answer nobody will type.
    bool asksPassword() const;
    // That question's line, trimmed; empty when the text does not end in one.
    QString question() const;

private:
    PromptMatcher() = default;
    void scan();
    qsizetype echoEnd() const;
    qsizetype promptStart(qsizetype from) const;
    qsizetype markStart() const;
    qsizetype replyEnd() const;

    QByteArray m_held;  // the start of a bracketed-paste escape, until its end comes
    std::optional<QByteArray> m_echo;
    ShellEnd m_end;
    mutable qsizetype m_markAt = -1;
    mutable qsizetype m_markScan = 0;
    bool m_strict = false;  // the echo must come; no fallback to the first line end
    QByteArray m_buf;
    // Found once and then fixed; the scans go on where they stopped, so a long reply is not
    // searched again with every chunk.
    qsizetype m_echoEnd = -1;
    qsizetype m_echoScan = 0;
    qsizetype m_firstLineEnd = -1;
    qsizetype m_lineScan = 0;
};

}  // namespace quillon
