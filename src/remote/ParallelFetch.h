#pragma once
// Several files fetched at once over one SFTP session (FileTransferSession::getFiles): the
// opens, reads and closes of up to parallelFiles of them in flight together. Each file goes to
// a temporary name beside its local path and is renamed into place when complete; a file that
// fails leaves nothing at its local path. Runs on the session's worker; the watchdog's cut
// ends it.
#include "remote/ServerWork.h"
#include "remote/SessionError.h"

#include <QString>

#include <libssh/sftp.h>

#include <functional>
#include <vector>

namespace quillon {

// How one file of a fetch of several ended on the worker.
struct FileEnd {
    enum class Kind { Incomplete, Arrived, Failed } kind = Kind::Incomplete;
    int code = kSessionFailed;
    QString text;
};

struct ParallelFetchResult {
    // False when the link broke (or was shut under it): the files not ended then are
    // Incomplete.
    bool linkHeld = false;
    std::vector<FileEnd> ends;  // one per file, in the order asked
};

// heard() runs at each answer of the server (the caller's deadline counts from the last).
ParallelFetchResult fetchInParallel(sftp_session sftp, const std::vector<FileToFetch>& files,
                                    int parallelFiles, const std::function<void()>& heard);

}  // namespace quillon
