#pragma once
// The shell on a connection: opening it, typing into it and reading until its prompt.
#include "remote/ssh/Connection.h"
#include "remote/ssh/LinkKeeper.h"
#include "remote/ssh/PromptMatcher.h"

#include <QByteArray>
#include <QList>

namespace quillon {

// A shell on a "dumb" terminal: no colour or title escapes, and wide enough that the echo of a
// long line never wraps. Null, with the reason in f, on failure: a time-out in the words of the
// connect's deadline (`seconds`) when it passed, never an empty reason.
SshChannel openShellChannel(ssh_session s, const SessionTarget& t, Clock::time_point deadline,
                            int seconds, const SocketGuard& guard, ServerFailure& f);

// PasswordQuestion: the line stopped at a password question (PromptMatcher::asksPassword)
// and nothing more came for kQuestionGraceMs.
enum class ReadResult { Prompt, TimedOut, Dropped, PasswordQuestion };
// A line that stops at a password word and a colon may be a progress text that goes on
// ("Checking passwords: " ... "done"): only this long a pause makes it a question. sudo's own
// question ("[sudo] password for ...: ", in any language) is no program's progress: a moment
// is enough there.
inline constexpr int kQuestionGraceMs = 3000;
inline constexpr int kSudoQuestionGraceMs = 300;

// Reads into the matcher until it says the line is complete, the deadline passes or the
// session drops. With a keeper, a wait that stays quiet sends a packet now and then, so that
// no firewall drops the link under a long line.
ReadResult readUntilPrompt(ssh_channel ch, PromptMatcher& matcher, Clock::time_point deadline,
                           LinkKeeper* keeper = nullptr);

// The shell's own first prompt. A login may print a message of the day, a last-login line or a
// banner first, and any of their lines may end as a prompt does ("$ ", "> ", "# "): once
// something prompt-like came, the lines `before` are typed, each a line of its own, then a
// marker line (`echo <marker>`, quoted so that its echo never reads as the marker), and the
// shell is ready at the prompt that follows the marker's own output. What came after that
// output (the prompt) goes to `rest`. Whatever the lines before it printed (a read-only
// setting's complaint, a command a shell does not have) comes before the marker and is no
// one's reply.
// With `end`, the session's own settings (sessionSetupLines) go first, and `end` says what the
// shell made of them: the mark when it prints it, and the prompt it shows.
ReadResult waitForShell(ssh_channel ch, Clock::time_point deadline, QByteArray* rest = nullptr,
                        ShellEnd* end = nullptr, const QList<QByteArray>& before = {});

// The marker line waitForShell types, for a given marker word: tests leave it out of what
// the server journals.
QByteArray readyLine(const QByteArray& marker);
// Readline's bracketed paste mode off, so no escapes come around its prompts and echoes (a
// shell without readline ignores it quietly).
QByteArray bracketedPasteOffLine();
// The settings typed before the marker, each a line of its own: a start file may hold any of
// them read-only, and interactive bash drops the rest of a line at an assignment to a read-only
// variable. Noclobber off (a start file's would refuse the `>` of the lines that write files),
// PS1 "$ ", PS2 "> ", no PS0 (bash prints it before every line's output), the mark printed
// first of whatever precedes a prompt (the server's own prompt command still runs after it and
// sees the line's exit status), and bracketed paste off.
QList<QByteArray> sessionSetupLines(const QByteArray& markWord);
// The mark the session's setup has the shell print, as it comes.
QByteArray endMark(const QByteArray& markWord);

bool writeAll(ssh_channel ch, const QByteArray& data);

}  // namespace quillon
