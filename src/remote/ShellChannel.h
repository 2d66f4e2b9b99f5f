#pragma once
// The shell on a connection: opening it, typing into it and reading until its prompt.
#include "remote/Connection.h"
#include "remote/PromptMatcher.h"

#include <QByteArray>

namespace quillon {

// A bash on a "dumb" terminal: no colour, title or bracketed-paste escapes, and wide enough
// that the echo of a long line never wraps. Null, with the reason in f, on failure.
SshChannel openShellChannel(ssh_session s, const SessionTarget& t, ServerFailure& f);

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
ReadResult waitForShell(ssh_channel ch, Clock::time_point deadline, QByteArray* rest = nullptr);

// The marker line waitForShell types, for a given marker word: tests leave it out of what
// the server journals.
QByteArray readyLine(const QByteArray& marker);

bool writeAll(ssh_channel ch, const QByteArray& data);

}  // namespace quillon
