#pragma once
// How server work fails: one failure value for everything (a SessionError code, a text for the
// user, the failed line), the code of every session and of the live tail's connect.
#include <QString>

namespace quillon {

enum SessionError {
    kSessionOk = 0,
    kSessionUnreachable = 1,     // no connection to host and port (refused, no route)
    kSessionHostKeyChanged = 2,  // the key differs from the one in known_hosts
    kSessionLoginRefused = 3,    // wrong login or password
    kSessionTimedOut = 4,        // a deadline passed
    kSessionFailed = 5,          // anything else (dropped session, refused file, ...)
    kSessionCancelled = 6,       // the user ended the wait; the session is closed
    kSessionPasswordAsked = 7,   // the line stopped at a password question (a sudo that asks);
                                 // it was interrupted, nothing was typed, the session stays open
    kSessionNoSuchFile = 8,      // a fetch: the server has no such file (or folder), as SFTP's
                                 // SSH_FX_NO_SUCH_FILE / SSH_FX_NO_SUCH_PATH told it; the
                                 // session stays open. Its text is noSuchRemoteFileText()
};

// One failure value for everything.
struct ServerFailure {
    int code = kSessionOk;  // a SessionError
    QString text;           // for the user: what failed and why
    QString line;           // the shell line that failed; empty for connect/transfer
    bool ok() const { return code == kSessionOk; }
    // The first failure of a connect or a call stands: later ones do not overwrite it.
    void set(int c, const QString& t) {
        if (code == kSessionOk) {
            code = c;
            text = t;
        }
    }
};

}  // namespace quillon
