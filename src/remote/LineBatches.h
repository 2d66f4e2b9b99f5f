#pragma once
// Many short lines as few shell lines: a request of 5,000 lines, each waiting for its own
// prompt, costs 5,000 round trips before anything else runs (over a 100 ms link, 500 s). Lines
// that are one simple command each are joined with " && " into shell lines as long as the
// server's terminal takes, so the first that fails stops the rest and the shell line ends with
// its status; each shell line is checked as one line was. The queues of the report run, the
// change requests, the user and button files and the new site's button file go through here.
#include "remote/ServerWork.h"
#include "remote/ShellLines.h"  // kMaxTypedLineBytes

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

// What joins the lines of a shell line: the next runs only when the one before ended well.
inline constexpr const char* kLineJoin = " && ";

// A line may share a shell line with others: one simple command and nothing the joining could
// change. Outside quotes it holds no ; & | ( ) { } < ` and no word starting with #, nothing
// unquoted opens a command substitution or a $'...' (whose \' hides a quote from this check),
// no quote is left open, no ! reaches history expansion
// (unquoted or inside double quotes), the shell layer takes it as it is (lineRefusal: no
// control character, only Windows-1252 characters), and it is no sudo line: a password
// question stops a line whole and is told naming it. Any other line goes alone, as before.
bool joinableLine(const QString& line);

enum class LineCheck {
    Checked,  // runChecked(): `<line>; echo "rc=$?"`, the shell line's status decides
    Plain,    // run(): the line as it is
};

// The bytes the session types for the line: Windows-1252, with the status check when checked,
// and the final LF.
qsizetype typedLineBytes(const QString& line, LineCheck check);

struct LineBatch {
    QString line;         // the shell line: its lines joined by kLineJoin
    qsizetype first = 0;  // its first line's place in the list packed
    qsizetype count = 0;  // how many lines of the list it holds
};

// How lines that append one word each to the same file are packed.
enum class Appends {
    AsGiven,   // each echo line as it is, joined like any other line
    InPrintf,  // a long run of them (16 or more) as `printf '%s\n' <word> <word> ... >>file`
               // lines: the same bytes in the file for a quarter of the typing, so a request of
               // thousands of items takes a few shell lines rather than dozens
};

// An `echo <word> >>file` line (blanks as the windows write them) whose printf would write the
// same bytes: one word, quoted as shellQuote quotes or plain, whose text neither starts with "-"
// (echo would take it for an option) nor holds a backslash. The word as written and the
// redirection as a printf of them writes it (" >>file"), or nullopt.
struct EchoAppend {
    QString word;
    QString redirect;
};
std::optional<EchoAppend> echoAppend(const QString& line);

// The lines in order as few shell lines: consecutive joinable lines are joined while the shell
// line as typed (typedLineBytes) stays within maxTypedBytes. A line that is not joinable, or
// that does not fit beside another, is a shell line of its own, exactly as given (the shell
// layer then takes or refuses it: one longer than kMaxTypedLineBytes is refused unsent). With
// Appends::InPrintf, a run of 16 or more consecutive echoAppend lines to one file becomes printf
// lines (as many as the shell lines need), a short run stays as it is.
QList<LineBatch> packLines(const QStringList& lines, LineCheck check = LineCheck::Checked,
                           qsizetype maxTypedBytes = kMaxTypedLineBytes,
                           Appends appends = Appends::AsGiven);

// A shell line of several lines named for the user: the line itself when it holds one, else
// "the <n> lines from <first line> to <last line>". Failure texts quote the whole shell line
// (up to 4 KB); `shortenedText` puts this in its place.
QString batchLabel(const LineBatch& batch, const QStringList& lines);
QString shortenedText(const QString& text, const LineBatch& batch, const QStringList& lines);

struct BatchOptions {
    LineCheck check = LineCheck::Checked;
    // A checked shell line that prints anything fails too (lines that print nothing when they
    // succeed: a request file's echo lines).
    bool replyFails = false;
    int deadlineSec = 0;  // each shell line's; 0: the shell's line deadline
    qsizetype maxTypedBytes = kMaxTypedLineBytes;
    Appends appends = Appends::AsGiven;
};

struct BatchedRun {
    // Ok, or how the shell line that stopped the run ended: its failure (failure.line is that
    // shell line; a reply that fails is a kSessionFailed "The server answered: ..."). A
    // cancelled wait is kSessionCancelled, as the session reported it.
    LineResult result;
    // The shell line that failed, its place in the lines as they were before the run; count 0
    // when none failed.
    LineBatch failed;
    int shellLines = 0;  // how many shell lines were sent
    bool ok() const { return result.ok(); }
};

// The queue runner: packs the first `count` lines of `lines` (all: -1) and runs the shell lines
// first to last. The lines of every shell line that ended well are removed from the front of
// `lines`; the run stops at the first shell line that fails, and its lines stay queued with
// the rest, so a request cut short (a failure, a time-out, a Cancel) is never taken as written.
// Nothing after the failed shell line is sent. What stays queued is for telling (what was not
// written), not for sending again: the failed shell line may have run some of its lines (those
// before the one that failed, or all of them when a time-out or a Cancel lost its answer), and
// sending them again would write them twice.
BatchedRun runBatched(ServerShell& shell, QStringList& lines, qsizetype count = -1,
                      const BatchOptions& options = {});

}  // namespace quillon
