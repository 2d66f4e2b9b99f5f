/*
 * Holds the helpers that are built over ServerShell and ServerFiles and reach the server only
 * through run() and fetch(), so an installed fake sees each line and fetch they make. It also
 * keeps the engine registry. instance() hands out a test's engine first, then the program's real
 * one, and otherwise an engine that refuses every session. CancelOffer makes its offer to a
 * WaitCanceller when built and withdraws it when destroyed.
 */
#include "remote/ServerWork.h"

#include "remote/SessionTexts.h"

#include "common/ShellQuote.h"
#include "remote/CheckedLines.h"
#include "remote/ShellLines.h"

#include <QFile>

#include <algorithm>

namespace quillon {

ServerShell::~ServerShell() = default;
ServerFiles::~ServerFiles() = default;
ServerWork::~ServerWork() = default;
FilesAhead::~FilesAhead() = default;

namespace {

// Opens nothing ahead of time: take() calls openFiles with the saved request. It holds the engine
// by reference, so the engine must outlive it.
class FilesOnTake : public FilesAhead {
public:
    FilesOnTake(ServerWork& work, FilesRequest request)
        : m_work(work), m_request(std::move(request)) {}
    std::unique_ptr<ServerFiles> take(ServerFailure& failure) override {
        return m_work.openFiles(m_request, failure);
    }

private:
    ServerWork& m_work;
    FilesRequest m_request;
};

}  // namespace

std::unique_ptr<FilesAhead> ServerWork::openFilesAhead(const FilesRequest& request) {
    return std::make_unique<FilesOnTake>(*this, request);
}
WaitCanceller::~WaitCanceller() = default;

// The lambda captures the session by reference. The offer must end before the session is
// destroyed, or a Cancel would call into a destroyed object.
CancelOffer::CancelOffer(WaitCanceller* canceller, ServerShell& shell) : m_canceller(canceller) {
    if (m_canceller) m_canceller->offer([&shell] { shell.cancel(); });
}

CancelOffer::CancelOffer(WaitCanceller* canceller, ServerFiles& files) : m_canceller(canceller) {
    if (m_canceller) m_canceller->offer([&files] { files.cancel(); });
}

CancelOffer::~CancelOffer() {
    if (m_canceller) m_canceller->withdraw();
}

QString cancelledWaitText(const QString& work) {
    return QStringLiteral("%1 was cancelled. The server may still finish the work.").arg(work);
}

QString noSuchRemoteFileText(const QString& remotePath) {
    return sessiontexts::fetchFailed(remotePath, sessiontexts::noSuchFile());
}

// On failure, the caller's line replaces the wrapped one in the failure, and the status-check part
// is stripped from the text. On success, the status is parsed from the full reply and the reply is
// cut before the status line. Any problem checkedLineProblem finds in the full reply becomes a
// failure naming the caller's line.
LineResult ServerShell::runChecked(const QString& line, int deadlineSec) {
    LineResult r = run(withExitStatus(line), deadlineSec);
    if (!r.ok()) {
        r.failure.line = line;
        r.failure.text = withoutStatusCheck(r.failure.text);
        return r;
    }
    const QString reply = r.reply;
    r.status = exitStatusOf(reply);
    r.reply = outputBeforeStatus(reply);
    if (const QString problem = checkedLineProblem(reply); !problem.isEmpty())
        r.failure = {kSessionFailed, problem, line};
    return r;
}

QString fileLookupLine(const QString& word) {
    return QStringLiteral("test -e %1 || test -h %1").arg(word);
}

// Only the exit status decides. Status 0 gives there, and status 1 gives not there with an ok
// failure, whatever runChecked put in failure. Any other status, or none, passes runChecked's
// failure on.
FileLookup lookUpFile(ServerShell& shell, const QString& word, int deadlineSec) {
    const LineResult tested = shell.runChecked(fileLookupLine(word), deadlineSec);
    FileLookup lookup;
    if (tested.status == 0 || tested.status == 1) {
        lookup.there = tested.status == 0;
        return lookup;
    }
    lookup.failure = tested.failure;
    return lookup;
}

bool isMissingRemoteFile(const ServerFailure& failure) {
    return failure.code == kSessionNoSuchFile;
}

bool FetchedFiles::allOk() const {
    return std::all_of(files.begin(), files.end(), [](const ServerFailure& f) { return f.ok(); });
}

// Once ended is set, the files left are not fetched. Each one's local path is removed and each
// gets ended as its failure. For example, with three files where the second stalls and the session
// closes, files is [ok, stall, stall], ended is stall, and the third local path is removed.
FetchedFiles ServerFiles::fetchAll(const std::vector<FileToFetch>& files, int deadlineSec) {
    FetchedFiles out;
    for (const FileToFetch& file : files) {
        if (!out.ended.ok()) {
            // The session is gone: this file cannot come, and no old copy stands for it.
            QFile::remove(file.localPath);
            out.files.push_back(out.ended);
            continue;
        }
        const ServerFailure fetched = fetch(file.remotePath, file.localPath, deadlineSec);
        out.files.push_back(fetched);
        // A handler run during the wait destroyed this session: nothing of it may be touched.
        if (fetched.text == sessiontexts::closedWhileWaiting()) {
            out.ended = fetched;
            continue;
        }
        if (!fetched.ok() && !isOpen()) out.ended = fetched;
    }
    return out;
}

LineResult ServerShell::changeFolder(const QString& folder, int deadlineSec) {
    // An empty folder fails without sending anything, and its failure names no line.
    if (folder.isEmpty()) return {{kSessionFailed, noFolderText(), QString()}, QString(), {}};
    const QString line = changeFolderLine(folder);
    LineResult r = run(line, deadlineSec);
    if (!r.ok()) return r;
    if (const QString problem = changeFolderProblem(folder, r.reply); !problem.isEmpty())
        r.failure = {kSessionFailed, problem, line};
    return r;
}

LineResult changeFolderAsWritten(ServerShell& shell, const QString& folder, int deadlineSec) {
    // Only a folder accepted by isSafeServerPath or isSafeFileName is sent unquoted. Any other
    // folder goes through the quoted changeFolder().
    if (!isSafeServerPath(folder) && !isSafeFileName(folder))
        return shell.changeFolder(folder, deadlineSec);
    const QString line = QStringLiteral("cd ") + folder;
    LineResult r = shell.run(line, deadlineSec);
    if (r.ok() && !r.reply.trimmed().isEmpty())
        r.failure = {kSessionFailed, serverWords(r.reply.trimmed()), line};
    return r;
}

// The list is changed in place. On failure, the replies of the lines already run are returned with
// the failure. An empty queue returns an ok, empty result.
LineResult ServerShell::runQueue(QStringList& lines, int deadlineSec) {
    LineResult all;
    while (!lines.isEmpty()) {
        const LineResult r = run(lines.first(), deadlineSec);
        if (!r.ok()) {
            all.failure = r.failure;
            return all;
        }
        all.reply += r.reply;
        lines.removeFirst();
    }
    return all;
}

namespace {
ServerWork* g_installed = nullptr;
ServerWork* g_real = nullptr;

// Until a program installs its engine every session is refused, with a reason, never a crash.
class NoEngine : public ServerWork {
public:
    std::unique_ptr<ServerShell> openShell(const ShellRequest&, ServerFailure& failure) override {
        failure = refusal();
        return nullptr;
    }
    std::unique_ptr<ServerFiles> openFiles(const FilesRequest&, ServerFailure& failure) override {
        failure = refusal();
        return nullptr;
    }

private:
    static ServerFailure refusal() {
        return {kSessionFailed, QStringLiteral("No server engine is installed in this program."),
                QString()};
    }
};
}  // namespace

// An installed engine wins. install(nullptr) falls back to the real engine, or to the refusing
// engine when no real engine has been installed.
ServerWork& ServerWork::instance() {
    static NoEngine none;
    if (g_installed) return *g_installed;
    return g_real ? *g_real : none;
}

void ServerWork::install(ServerWork* work) {
    g_installed = work;
}

void ServerWork::installReal(ServerWork* work) {
    g_real = work;
}

}  // namespace quillon
