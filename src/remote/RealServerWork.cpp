/*
 * Adapts a RemoteShellSession and a FileTransferSession to the ServerShell, ServerFiles and
 * FilesAhead interfaces that server work calls. Each adapter owns its session and a shared flag
 * that its destructor clears. A blocking call copies the flag first; if the flag was cleared
 * during the wait, the call returns a closed-meanwhile failure without touching the destroyed
 * object. Files can connect ahead: openFilesAhead begins the connect and take finishes it, handing
 * the files object over only when both steps succeeded; openFiles does the two steps back to back.
 */
#include "remote/RealServerWork.h"

#include "common/SessionLog.h"
#include "remote/CheckedLines.h"
#include "remote/FileTransferSession.h"
#include "remote/RemoteShellSession.h"
#include "remote/SessionTexts.h"
#include "remote/ShellControl.h"

#include <memory>

namespace quillon {

namespace {

// A handler that runs during a wait (a window closed meanwhile) may destroy the shell or file
// session it waits on; then nothing of it may be touched after the wait.
ServerFailure closedMeanwhile(const QString& line) {
    return {kSessionFailed, sessiontexts::closedWhileWaiting(), line};
}

class RealServerShell : public ServerShell {
public:
    ~RealServerShell() override { *alive = false; }
    LineResult run(const QString& line, int deadlineSec) override {
        // The copy keeps the flag alive after this object is destroyed, so it can still be read
        // when execute returns.
        const std::shared_ptr<bool> stillHere = alive;
        const std::optional<QString> reply =
            session.execute(line, lineDeadlineSec(deadlineSec, lineTimeoutSec));
        // When the flag was cleared, session and this are gone, so the result is built from the
        // line alone.
        if (!*stillHere) return {closedMeanwhile(line), QString(), {}};
        // A line an earlier time-out left running is quoted too ("still busy with"): neither
        // shows the status check the user never wrote.
        if (!reply)
            return {{session.errorCode(), withoutStatusCheck(session.errorString()), line},
                    QString(),
                    {}};
        return {{}, *reply, {}};
    }
    bool isOpen() const override { return session.isConnected(); }
    void close() override { session.disconnect(); }
    void cancel() override { session.cancel(); }

    // Shared so that the copy a running call holds outlives the destructor's write of false.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    RemoteShellSession session;
    int lineTimeoutSec = kLineTimeoutSec;
};

class RealServerFiles : public ServerFiles {
public:
    ~RealServerFiles() override { *alive = false; }
    // A deadline of 0 is the session's own: the request's, given at the connect.
    ServerFailure fetch(const QString& remotePath, const QString& localPath,
                        int deadlineSec) override {
        const std::shared_ptr<bool> stillHere = alive;
        const bool fetched = session.getFile(localPath, remotePath, deadlineSec);
        if (!*stillHere) return closedMeanwhile(QString());
        if (fetched) return {};
        return {session.errorCode(), session.errorString(), QString()};
    }
    // All of them in flight at once over the one session.
    FetchedFiles fetchAll(const std::vector<FileToFetch>& files, int deadlineSec) override {
        const std::shared_ptr<bool> stillHere = alive;
        FetchedFiles fetched = session.getFiles(files, deadlineSec);
        if (!*stillHere) {
            // Every requested file gets the same closed-meanwhile failure, replacing what getFiles
            // returned, so the caller still sees one entry per file.
            fetched.files.assign(files.size(), closedMeanwhile(QString()));
            fetched.ended = closedMeanwhile(QString());
        }
        return fetched;
    }
    bool isOpen() const override { return session.isConnected(); }
    void close() override { session.disconnect(); }
    void cancel() override { session.cancel(); }

    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    FileTransferSession session;
};

class RealFilesAhead : public FilesAhead {
public:
    std::unique_ptr<ServerFiles> take(ServerFailure& failure) override {
        if (!files) {
            failure = {kSessionFailed, sessiontexts::notConnected(), QString()};
            return nullptr;
        }
        // When begun is false, beginConnect already failed, so endConnect is not called and the
        // session's error is reported. On either failure the files object is dropped, so a later
        // take reports notConnected.
        if (!begun || !files->session.endConnect()) {
            failure = {files->session.errorCode(), files->session.errorString(), QString()};
            files.reset();
            return nullptr;
        }
        failure = {};
        // After the move, files is null, so a second take fails with notConnected.
        return std::move(files);
    }

    std::unique_ptr<RealServerFiles> files = std::make_unique<RealServerFiles>();
    bool begun = false;
};

}  // namespace

std::unique_ptr<FilesAhead> RealServerWork::openFilesAhead(const FilesRequest& request) {
    auto ahead = std::make_unique<RealFilesAhead>();
    ahead->files->session.log = sessionDebugLog(kFilesControl);
    // The connect stays in progress until take calls endConnect, so the caller can do other work
    // in between.
    ahead->begun = ahead->files->session.beginConnect(request.target, request.timeoutSec);
    return ahead;
}

std::unique_ptr<ServerShell> RealServerWork::openShell(const ShellRequest& request,
                                                       ServerFailure& failure) {
    auto shell = std::make_unique<RealServerShell>();
    shell->lineTimeoutSec = request.lineTimeoutSec;
    // With an empty control, no debug log is set.
    if (!request.control.isEmpty()) shell->session.log = sessionDebugLog(request.control);
    if (!shell->session.connectToHost(request.target, request.connectTimeoutSec)) {
        failure = {shell->session.errorCode(), shell->session.errorString(), QString()};
        return nullptr;
    }
    // If the folder change fails, the connected shell is destroyed when the unique_ptr leaves
    // scope, and the change's own failure is passed on.
    if (request.folder) {
        const LineResult cd = shell->changeFolder(*request.folder);
        if (!cd.ok()) {
            failure = cd.failure;
            return nullptr;
        }
    }
    failure = {};
    return shell;
}

std::unique_ptr<ServerFiles> RealServerWork::openFiles(const FilesRequest& request,
                                                       ServerFailure& failure) {
    // The temporary FilesAhead is destroyed after take; the files object it moved out survives.
    return openFilesAhead(request)->take(failure);
}

}  // namespace quillon
