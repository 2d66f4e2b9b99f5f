#pragma once
// File transfers from a server over SFTP, as plain calls (the I/O runs on a worker thread
// while the caller's event loop runs). Every transfer has a deadline.
#include "common/SiteTargets.h"
#include "remote/ServerFailure.h"
#include "remote/ServerWork.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace quillon {

class FileTransferSession : public QObject {
    Q_OBJECT
public:
    explicit FileTransferSession(QObject* parent = nullptr);
    ~FileTransferSession() override;

    // Connects within timeoutSec (0 or less: kServerTimeoutSec), which is also the deadline
    // of each transfer that does not give its own.
    bool connectToHost(const SessionTarget& target, int timeoutSec);
    // connectToHost in two halves, so the connect's round trips can overlap other work: the
    // first starts it on the worker and returns at once (false only while a call still waits),
    // the second waits for it and ends as connectToHost would. Meanwhile cancel() and the
    // destructor cut it off.
    bool beginConnect(const SessionTarget& target, int timeoutSec);
    bool endConnect();
    // Downloads remotePath (absolute, or relative to the login's start folder) to a temporary
    // name beside localPath and renames it into place when complete. The temporary name is new
    // for each download and made exclusively (QSaveFile), so two downloads of one file at once,
    // by two copies of the program too, never write into one; the last complete one is the
    // file. A failed download leaves no file at localPath. Deadline: timeoutSec (0 for the
    // connect's) without any data; a transfer that keeps receiving is never cut, one that
    // receives nothing for that long closes the session. A link that brings nothing at all, not
    // even the answers to the keep-alives sent meanwhile, is lost sooner: after lostLinkMs()
    // (LinkKeeper.h), told as sessiontexts::linkLost, the session closed. It is getFiles() of
    // one file.
    bool getFile(const QString& localPath, const QString& remotePath, int timeoutSec = 0);
    // Downloads several files at once, each as getFile() would (its temporary name, renamed
    // when complete; no file at its local path when it fails; a missing one kSessionNoSuchFile),
    // with the opens, reads and closes of up to kParallelFiles of them in flight together
    // (ParallelFetch.h). The deadline counts from the server's last bytes, and a lost link ends
    // it sooner, as for getFile(); a stall, a Cancel, a dropped or lost link or an answer that
    // cannot be read (sessiontexts::unreadableAnswer) closes the session and fails every file
    // not complete then (FetchedFiles::ended).
    // errorCode()/errorString() then tell the first failure in the order asked.
    FetchedFiles getFiles(const std::vector<FileToFetch>& files, int timeoutSec = 0);
    static constexpr int kParallelFiles = 16;
    // As RemoteShellSession::cancel(): the waiting connect or transfer returns at once with
    // kSessionCancelled (a transfer leaves no file) and the session is closed.
    void cancel();
    void disconnect();
    // False also once the server ended the session while no call waited, or the link brought
    // nothing for lostLinkMs() (the worker reads the connection between calls, which answers
    // the server's keep-alive probes, and sends keep-alives of its own over a quiet link). A
    // transfer asked of such a session fails at once, told as linkLost for a lost link.
    bool isConnected() const;
    // Whether the session still reaches the server: at once when it heard from it lately,
    // else after one request and its answer within withinMs. One left idle may have been
    // dropped by the server or a firewall without a word; one that does not answer is closed.
    bool stillAnswers(int withinMs);
    QString errorString() const;
    int errorCode() const;  // a SessionError

    // The connection's line (what it negotiated), for the caller's debug log.
    std::function<void(const QString&)> log;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace quillon
