#pragma once
// The shell on a connection: opening it, starting the program's own shell in it, and running
// framed lines there (ShellFrames.h).
#include "remote/ssh/Connection.h"
#include "remote/ssh/LinkKeeper.h"
#include "remote/ssh/ShellFrames.h"

#include <QByteArray>
#include <QString>

namespace quillon {

// A shell on a "dumb" terminal, so no program the lines run prints colour or title escapes.
// Null, with the reason in f, on failure: a time-out in the words of the connect's deadline
// (`seconds`) when it passed, never an empty reason.
SshChannel openShellChannel(ssh_session s, const SessionTarget& t, Clock::time_point deadline,
                            int seconds, const SocketGuard& guard, ServerFailure& f);

// A login quiet this long after printing something that is no prompt has stopped before its
// shell (a banner waiting for Enter, a menu); one back at its prompt after the line that
// starts the program's shell this long did not start it.
inline constexpr int kLoginQuietMs = 4000;
inline constexpr int kLoginBackAtPromptMs = 1000;

// The program's shell, once started.
struct OwnShell {
    QByteArray token;
    int idleLimitSec = 0;  // the login's TMOUT, 0: none
    QString name;          // the POSIX shell that runs the loop
    QByteArray afterReady;
    QString stoppedAt;  // Stopped: the last line the login printed
};

enum class ShellStart { Ready, TimedOut, Dropped, Stopped };

// Reads the login until it shows a prompt, types the line that starts the program's shell
// (ownShellLine) and reads until that shell is ready, all within the deadline.
ShellStart startOwnShell(ssh_channel ch, Clock::time_point deadline, OwnShell& shell);

// Connects, logs in and starts the program's shell, all within the deadline (the caller arms the
// watchdog): the connection with that shell ready, described in `shell`, or none with the
// reason in f. `connectedLine` gets the debug log's line once the login is through.
SshConnection openOwnShell(const SessionTarget& t, Clock::time_point deadline, int seconds,
                           const std::shared_ptr<SocketGuard>& guard, ServerFailure& f,
                           OwnShell& shell, QString& connectedLine);

// How a framed line ended.
enum class LineEnd {
    Reply,           // its end mark came
    StillBusy,       // the line before it had not ended by the deadline: this one was not sent
    TimedOut,        // no end mark by the deadline; the line may still run
    ClosedBefore,    // the server had closed the shell before the line started: nothing ran
    RanInPart,       // the shell ended after the line started (the line may have ended it)
    Dropped,         // the link broke (no close from the server) before the line started
    LinkLost,        // the server answered nothing, not even keep-alives, for lostLinkMs()
    LinkLostBefore,  // the same, found before the line was sent
    Question,        // it stopped at a question and was interrupted; the end mark came
    QuestionBusy,    // interrupted at a question, but the end mark had not come by the deadline
};

// A line stopped at a question waits for an answer nobody types. A progress text may end as
// one ("Checking passwords: ") and go on: only a pause this long makes it a question. sudo's
// own question is no program's progress: a moment is enough there.
inline constexpr int kQuestionGraceMs = 3000;
inline constexpr int kSudoQuestionGraceMs = 300;

// The question a line was interrupted at, and whether anything came before it.
struct AskedQuestion {
    QString text;
    bool afterOutput = false;
};

// Waits until line n has ended (its end mark read into `frames`): a question after its start
// is interrupted with Ctrl-C once it stood for its grace; a quiet link gets keep-alives.
LineEnd awaitLineEnd(ssh_channel ch, ShellFrames& frames, int n, Clock::time_point deadline,
                     LinkKeeper& keeper, AskedQuestion& asked);

bool writeAll(ssh_channel ch, const QByteArray& data);

// Ends the program's shell at rest as a user ends a login: Ctrl-D ends its loop and the login's
// own `exit` follows, which runs the login's logout file. Waits up to `withinMs` for the server
// to end the channel: a close before that hangs the login up, and its logout file is skipped.
void endOwnShell(ssh_channel ch, int withinMs);

}  // namespace quillon
