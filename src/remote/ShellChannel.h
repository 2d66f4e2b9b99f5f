#pragma once
// The shell on a connection: opening it, typing into it and reading until its prompt.
#include "remote/Connection.h"
#include "remote/PromptMatcher.h"

#include <QByteArray>

namespace quillon {

// A bash on a "dumb" terminal: no colour, title or bracketed-paste escapes, and wide enough
// that the echo of a long line never wraps. Null, with the reason in f, on failure.
SshChannel openShellChannel(ssh_session s, const SessionTarget& t, Clock::time_point deadline,
                            ServerFailure& f);

// PasswordQuestion: the line stopped at a password question (PromptMatcher::asksPassword)
// and nothing more came for a moment.
enum class ReadResult { Prompt, TimedOut, Dropped, PasswordQuestion };

// Reads into the matcher until it says the line is complete, the deadline passes or the
// session drops.
ReadResult readUntilPrompt(ssh_channel ch, PromptMatcher& matcher, Clock::time_point deadline);

// The shell's own first prompt. A login may print a message of the day, a last-login line or a
// banner first, and any of their lines may end as a prompt does ("$ ", "> ", "# "): once
// something prompt-like came, a marker line is typed (`echo <marker>`, quoted so that its echo
// never reads as the marker) and the shell is ready at the prompt that follows the marker's own
// output. What came after that output (the prompt) goes to `rest`.
// With `end`, the marker line first sets the session's own prompts and a mark printed before
// every prompt (setupLine), and `end` says what the shell made of it: the mark when it prints
// it, and the prompt it shows.
ReadResult waitForShell(ssh_channel ch, Clock::time_point deadline, QByteArray* rest = nullptr,
                        ShellEnd* end = nullptr);

// The marker line waitForShell types, for a given marker word: tests leave it out of what
// the server journals.
QByteArray readyLine(const QByteArray& marker);
// The settings typed before the marker: noclobber off, PS1 "$ ", PS2 "> ", and the mark printed
// first of whatever precedes a prompt (the server's own prompt command still runs after it).
QByteArray setupLine(const QByteArray& markWord);
// The mark setupLine has the shell print, as it comes.
QByteArray endMark(const QByteArray& markWord);

bool writeAll(ssh_channel ch, const QByteArray& data);

}  // namespace quillon
