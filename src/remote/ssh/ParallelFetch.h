#pragma once
// Several files fetched at once over one SFTP session (FileTransferSession::getFiles): the
// opens, reads and closes of up to parallelFiles of them in flight together. Each file goes to
// a temporary name beside its local path (QSaveFile: a new name for every fetch, made
// exclusively, so two fetches of one file, two copies of the program among them, never write
// into one) and is renamed into place when complete, the last complete one last; a file that
// fails leaves nothing at its local path. The server's answers are read by sftp::AnswerReader
// (SftpPackets.h); one that cannot be read or makes no sense (a short or oversized packet, an
// answer to no request, more data than asked) ends the fetch: nothing after it can be trusted.
// Runs on the session's worker; the watchdog's cut ends it.
#include "remote/ServerFailure.h"
#include "remote/ServerWork.h"
#include "remote/ssh/LinkKeeper.h"

#include <QByteArray>
#include <QString>

#include <libssh/sftp.h>

#include <functional>
#include <memory>
#include <vector>

namespace quillon {

// What the fetch needs of the session's channel; tests and the fuzz target give their own.
class SftpChannel {
public:
    virtual ~SftpChannel();
    // The session's request counter (libssh's): its requests and the fetch's never share an id,
    // and those before the fetch's first are libssh's.
    virtual uint32_t nextId() = 0;
    virtual bool send(const QByteArray& bytes) = 0;
    // Up to `most` of the server's bytes, waiting for the first; empty: the link is gone.
    virtual QByteArray receive(qsizetype most) = 0;
};
// The channel of a libssh SFTP session. A wait that stays quiet sends a keep-alive now and
// then, and one that brings nothing at all for lostLinkMs() ends as a link that broke
// (keeper.lost() tells it apart).
std::unique_ptr<SftpChannel> sftpChannelOf(sftp_session sftp, LinkKeeper& keeper);

// How one file of a fetch of several ended on the worker.
struct FileEnd {
    enum class Kind { Incomplete, Arrived, Failed } kind = Kind::Incomplete;
    int code = kSessionFailed;
    QString text;
};

struct ParallelFetchResult {
    enum class End {
        Done,       // every file arrived or failed on its own
        LinkLost,   // the link broke (or was shut under it)
        Malformed,  // an answer could not be read or made no sense: `problem` says what
    } end = End::Done;
    QString problem;
    // One per file, in the order asked; those not ended when the fetch ended are Incomplete.
    std::vector<FileEnd> ends;
};

// heard() runs at each piece of the server's bytes (the caller's deadline counts from the
// last).
ParallelFetchResult fetchInParallel(SftpChannel& channel, const std::vector<FileToFetch>& files,
                                    int parallelFiles, const std::function<void()>& heard);

}  // namespace quillon
