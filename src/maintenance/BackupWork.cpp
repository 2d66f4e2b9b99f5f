/*
 * Keeps at most one shell session and one file session on the current site and runs the backup
 * work through them. A call that needs the shell returns a session failure when none is open,
 * while fetch and fetchAll open the file session on demand. cancel() sets a flag and cancels both
 * sessions: run passes the flag to runServerSteps, and the fetches check it before starting. The
 * destructor closes both sessions.
 */
#include "maintenance/BackupWork.h"

#include "common/DebugLog.h"
#include "common/SiteContext.h"
#include "remote/ServerFailure.h"
#include "remote/ShellControl.h"

#include <QFile>

namespace quillon {

BackupWork::~BackupWork() {
    closeShell();
    closeFiles();
}

ServerFailure BackupWork::openShell(SiteFolder folder) {
    // Any earlier shell is closed before the new one replaces it.
    closeShell();
    ServerFailure failure;
    m_shell = ServerWork::instance().openShell(
        shellRequestForSite(SiteContext::current().index(), folder, kShellControl), failure);
    return failure;
}

ServerFailure BackupWork::run(const QList<ServerStep>& steps, int* failedStep) {
    // Reset first so a run with no shell reports step 0.
    if (failedStep) *failedStep = 0;
    if (!m_shell) return {kSessionFailed, QStringLiteral("No session is open."), QString()};
    const StepsRun r = runServerSteps(*m_shell, steps,
                                      {.cancelled = [this] { return m_cancelled; },
                                       .log = [](const QString& text) { WriteDebugLog(text); }});
    if (failedStep) *failedStep = r.failedStep;
    return r.failure;
}

LineResult BackupWork::runLine(const QString& line, int deadlineSec) {
    // The line itself goes into the failure so the caller can tell which line found no session.
    if (!m_shell) return {{kSessionFailed, QStringLiteral("No session is open."), line}, {}, {}};
    return m_shell->run(line, deadlineSec);
}

LineResult BackupWork::runCheckedLine(const QString& line, int deadlineSec) {
    if (!m_shell) return {{kSessionFailed, QStringLiteral("No session is open."), line}, {}, {}};
    return m_shell->runChecked(line, deadlineSec);
}

void BackupWork::closeShell() {
    if (m_shell) m_shell->close();
    m_shell.reset();
}

ServerFailure BackupWork::openFiles() {
    closeFiles();
    ServerFailure failure;
    m_files = ServerWork::instance().openFiles(filesRequestForSite(SiteContext::current().index()),
                                               failure);
    return failure;
}

ServerFailure BackupWork::fetch(const QString& remotePath, const QString& localPath,
                                int deadlineSec) {
    if (m_cancelled)
        return {kSessionCancelled, cancelledWaitText(QStringLiteral("The work")), QString()};
    // The file session opens on demand, and opens again after it has closed.
    if (!m_files || !m_files->isOpen()) {
        const ServerFailure opened = openFiles();
        if (!opened.ok()) return opened;
    }
    return m_files->fetch(remotePath, localPath, deadlineSec);
}

FetchedFiles BackupWork::fetchAll(const std::vector<FileToFetch>& files, int deadlineSec) {
    // Each file gets its own entry with the same failure, and any local file at its path is
    // removed, so a failed batch leaves nothing behind.
    const auto failEach = [&files](const ServerFailure& failure) {
        FetchedFiles out;
        for (const FileToFetch& file : files) {
            QFile::remove(file.localPath);
            out.files.push_back(failure);
        }
        out.ended = failure;
        return out;
    };
    if (m_cancelled)
        return failEach(
            {kSessionCancelled, cancelledWaitText(QStringLiteral("The work")), QString()});
    if (!m_files || !m_files->isOpen()) {
        const ServerFailure opened = openFiles();
        if (!opened.ok()) return failEach(opened);
    }
    return m_files->fetchAll(files, deadlineSec);
}

void BackupWork::closeFiles() {
    if (m_files) m_files->close();
    m_files.reset();
}

void BackupWork::cancel() {
    // Once set, the flag also stops later fetches before they open a session.
    m_cancelled = true;
    if (m_shell) m_shell->cancel();
    if (m_files) m_files->cancel();
}

}  // namespace quillon
