#pragma once
// Why server work failed: errorCode() of the blocking sessions, the code of
// LiveTailSession::connected() and of every ServerFailure.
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

}  // namespace quillon
