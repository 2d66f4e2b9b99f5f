#pragma once
// The program's own shell on the server and how its replies are read, without I/O.
//
// The login's shell may be any shell with any start files: a prompt of its own, notices, a
// line editor, read-only settings, traps, aliases, errexit. The program does not converse with
// it. Once it shows a prompt, one line (ownShellLine) starts a plain POSIX shell of the
// program's own as its child: no start file, no line editor, no prompt, no echo, none of the
// login's traps, aliases or options; the login's exported environment kept. That shell reads
// each line the program sends and prints a mark before it runs it and one after, with its
// exit status, so that a line's reply is exactly the bytes between the two:
//
//   RS <token> R <TMOUT> : <shell> RS            once the shell is ready
//   RS <token> S <n> RS                           before line n runs
//   <what line n prints>
//   RS <token> E <n> : <status> : <1 if interrupted> RS
//
// (RS is the byte 0x1E; each mark ends its line.) No start mark means nothing of the line ran;
// a start mark without an end mark means it ran in part. The token is the session's own, so no
// output of a line is taken for a mark.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quillon {

// A token for one session's marks.
QByteArray newShellToken();

// The line typed at the login's shell. It works in every shell a login may have (sh, dash,
// bash, ksh, mksh, busybox, zsh, tcsh, csh): single quotes only, no `!`, `#` or redirection
// at the login's level. It runs `sh` from the login's PATH (another POSIX shell where that one
// lacks $(...)), followed by `exit`, so the login's own exit trap and audit still run when the
// session ends. Ctrl-C stops the command running (and the rest of its line), not the shell.
QByteArray ownShellLine(const QByteArray& token);

// Readline's bracketed paste mode and other terminal escapes a login's prompt may carry
// (colours, titles, ESC[?2004h, busybox's cursor query ESC[6n) taken out of a text.
QByteArray withoutEscapes(QByteArrayView text);

// The login, from the connection's first bytes until the program's shell is ready.
class LoginWatch {
public:
    explicit LoginWatch(QByteArray token);
    void add(QByteArrayView chunk);
    // What the login printed last ends as a shell's prompt does ("$ ", "% ", "> ", "# ",
    // escapes aside): the line that starts the program's shell may be typed.
    bool atPrompt() const;
    // The line that starts the program's shell was typed now; backAtPrompt(): the login has
    // shown a prompt again since (the line ended without a ready shell).
    void typedOwnLine() { m_typedAt = m_buf.size(); }
    bool backAtPrompt() const;
    // The ready mark came.
    bool ready() const { return m_ready; }
    // The login's TMOUT as the program's shell saw it (0: none), and that shell's name.
    int idleLimitSec() const { return m_idleLimitSec; }
    QString shellName() const { return m_shell; }
    // What came after the ready mark (its line end first): the first frames' bytes.
    QByteArray afterReady() const { return m_afterReady; }
    // The last line the login printed that holds more than blanks and escapes, trimmed; where
    // it is only a prompt, the line before it goes first ("rbash: sh: restricted / $").
    QString lastLine() const;
    // Anything visible came at all.
    bool printedAnything() const;

private:
    QByteArray m_token;
    QByteArray m_buf;  // the login's bytes before the ready mark (the last 64 KB)
    QByteArray m_afterReady;
    qsizetype m_typedAt = -1;
    bool m_ready = false;
    int m_idleLimitSec = 0;
    QString m_shell;
};

// The frames of the program's shell, line after line: the start and end marks of each line
// number and the bytes between them. Marks cut across reads are held until whole.
class ShellFrames {
public:
    explicit ShellFrames(QByteArray token);
    void add(QByteArrayView chunk);

    // Line n's marks so far. A line's number is its place in what was sent since the shell
    // became ready, from 1.
    bool started(int n) const { return m_started >= n; }
    bool ended(int n) const { return m_ended >= n; }
    // Of the last line that ended: its exit status, and whether Ctrl-C interrupted it.
    int status() const { return m_status; }
    bool interrupted() const { return m_interrupted; }
    // The bytes line n printed (the line that started last; empty for any other), CR LF as
    // LF and decoded from Windows-1252: complete once it ended.
    QString reply(int n) const;
    // Its raw bytes so far.
    const QByteArray& output(int n) const;
    // Its raw bytes since the last call, handed over and forgotten: a line that runs for hours
    // (a live tail) keeps none.
    QByteArray takeOutput(int n);
    // The question line n's output stops at (trailingQuestion), empty when none; and whether
    // anything came before it since the line started.
    QString question(int n) const;
    bool printedBefore(int n, const QString& question) const;
    // Bytes outside any line's marks since the last call (a background job's output, a notice
    // of the login's), for the debug log.
    QByteArray takeOutside();

private:
    void parse();
    void outside(QByteArrayView bytes);

    QByteArray m_token;
    QByteArray m_pending;  // bytes not parsed yet: a mark cut across reads
    int m_started = 0;
    int m_ended = 0;
    int m_status = -1;
    bool m_interrupted = false;
    bool m_inLine = false;
    bool m_lineEndDue = false;  // a start mark was read: its line end is the mark's, not output
    QByteArray m_output;        // of line m_started
    QByteArray m_outside;
};

}  // namespace quillon
