#include "remote/ssh/RealServerWork.h"

#include "common/SessionLog.h"
#include "remote/CheckedLines.h"
#include "remote/SessionTexts.h"
#include "remote/ShellControl.h"
#include "remote/ssh/FileTransferSession.h"
#include "remote/ssh/RemoteShellSession.h"
#include "remote/ssh/Watchdog.h"

#include <algorithm>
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
        const std::shared_ptr<bool> stillHere = alive;
        const std::optional<QString> reply =
            session.execute(line, lineDeadlineSec(deadlineSec, lineTimeoutSec));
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
    explicit RealFilesAhead(const FilesRequest& request) : m_request(request) { begin(); }

    std::unique_ptr<ServerFiles> take(ServerFailure& failure) override {
        if (!m_files) {
            failure = {kSessionFailed, sessiontexts::notConnected(), QString()};
            return nullptr;
        }
        bool ok = m_begun && m_files->session.endConnect();
        // Connected, but idle since: a server's limit on idle logins or a firewall may have
        // dropped it meanwhile without a word. A fresh one takes the place of one that no
        // longer answers.
        if (ok && !m_files->session.stillAnswers(aliveCheckMs())) {
            if (m_files->session.log)
                m_files->session.log(QStringLiteral(
                    "The file session opened ahead no longer answered; connecting afresh"));
            begin();
            ok = m_begun && m_files->session.endConnect();
        }
        if (!ok) {
            failure = {m_files->session.errorCode(), m_files->session.errorString(), QString()};
            m_files.reset();
            return nullptr;
        }
        failure = {};
        return std::move(m_files);
    }

private:
    void begin() {
        m_files = std::make_unique<RealServerFiles>();
        m_files->session.log = sessionDebugLog(kFilesControl);
        m_begun = m_files->session.beginConnect(m_request.target, m_request.timeoutSec);
    }
    // A check's answer comes within a round trip; a link that gave none for this long is gone.
    int aliveCheckMs() const {
        return std::min(kAliveCheckMs, deadlineSeconds(m_request.timeoutSec) * 1000);
    }
    static constexpr int kAliveCheckMs = 5000;

    FilesRequest m_request;
    std::unique_ptr<RealServerFiles> m_files;
    bool m_begun = false;
};

}  // namespace

std::unique_ptr<FilesAhead> RealServerWork::openFilesAhead(const FilesRequest& request) {
    return std::make_unique<RealFilesAhead>(request);
}

std::unique_ptr<ServerShell> RealServerWork::openShell(const ShellRequest& request,
                                                       ServerFailure& failure) {
    auto shell = std::make_unique<RealServerShell>();
    shell->lineTimeoutSec = request.lineTimeoutSec;
    if (!request.control.isEmpty()) shell->session.log = sessionDebugLog(request.control);
    if (!shell->session.connectToHost(request.target, request.connectTimeoutSec)) {
        failure = {shell->session.errorCode(), shell->session.errorString(), QString()};
        return nullptr;
    }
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

void installRealServerWork() {
    static RealServerWork real;
    ServerWork::installReal(&real);
}

std::unique_ptr<ServerFiles> RealServerWork::openFiles(const FilesRequest& request,
                                                       ServerFailure& failure) {
    return openFilesAhead(request)->take(failure);
}

}  // namespace quillon
