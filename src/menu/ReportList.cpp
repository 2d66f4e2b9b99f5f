#include "menu/ReportList.h"

#include "common/LocalFiles.h"
#include "common/ShellQuote.h"
#include "common/SiteTargets.h"
#include "common/TextFiles.h"
#include "platform/TextCodec.h"
#include "remote/FetchFile.h"
#include "remote/ServerSteps.h"
#include "remote/ShellControl.h"
#include "reports/common/ReportTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace quillon {

QStringList reportListLines(const QString& sshUser) {
    const QString user = shellQuote(sshUser);
    return {QStringLiteral("sudo chgrp ") + user + QStringLiteral(" reports.txt"),
            QStringLiteral("sudo chown ") + user + QStringLiteral(" reports.txt"),
            QStringLiteral("sudo chmod 666 reports.txt"),
            QStringLiteral("sudo ls -1 *.rep > reports.txt")};
}

bool isListedReportName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}

bool readReportList(const QString& path, QStringList* names) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n"));
    for (const QString& line : platform::fromCp1252(file.readAll()).split(lineEnd))
        if (isListedReportName(line)) *names << line;
    return true;
}

namespace {

const QString kListWork = QStringLiteral("The list of reports");

Outcome listFailed(const QString& heading, const ServerFailure& failure) {
    return Outcome::failed(kListWork, failure, heading + QStringLiteral("\r\n\r\n") + failure.text,
                           platform::Icon::Critical);
}

}  // namespace

ReportListing listServerReports(int site, bool backup, const QString& localFolder) {
    ReportListing out;
    const QString made = QStringLiteral("The list of reports could not be made on the server.");
    // Opened in the report folder: were the change of folder to fail, the list would be made
    // of another folder.
    ServerFailure failure;
    const std::unique_ptr<ServerShell> shell = ServerWork::instance().openShell(
        shellRequestForSite(site, backup ? SiteFolder::Backup : SiteFolder::Home, kShellControl),
        failure);
    if (!shell) {
        out.outcome = listFailed(made, failure);
        return out;
    }
    QList<ServerStep> steps;
    for (const QString& line : reportListLines(shellTargetForSite(site).login))
        steps << ServerStep::plain(line);
    if (const StepsRun run = runServerSteps(*shell, steps); !run.ok()) {
        shell->close();
        out.outcome = listFailed(made, run.failure);
        return out;
    }

    removeEverySpelling(localFolder,
                        {QStringLiteral("reports.txt"), QStringLiteral("reportsunix.txt")});
    const QString unixList = localFolder + QStringLiteral("/reportsunix.txt");
    const QString folder = siteServerFolder(site, backup);
    // The shell is already there; the system changes to the folder once more all the same.
    if (!backup && shell->isOpen()) shell->changeFolder(folder);
    // Where the lines wrote it, which need not be the file-transfer login's start folder,
    // where an old list may lie.
    const ServerFailure fetched =
        fetchFile(filesRequestForSite(site), folder + QStringLiteral("/reports.txt"), unixList);
    shell->close();
    if (!fetched.ok()) {
        out.outcome = listFailed(
            QStringLiteral("The list of reports could not be brought back from the server."),
            fetched);
        return out;
    }
    const QString list = localFolder + QStringLiteral("/reports.txt");
    const bool converted = ConvertUnixFile(unixList, list);
    DeleteFileIfExists(unixList);
    // A list that cannot be read back is no empty list.
    if (!converted || !readReportList(list, &out.names)) {
        const QString text = QStringLiteral("The list of reports could not be written to %1.")
                                 .arg(QDir::toNativeSeparators(localFolder));
        out.outcome = Outcome::failed(kListWork, {kSessionFailed, text, QString()}, text,
                                      platform::Icon::Critical);
    }
    return out;
}

Outcome fetchListedReport(int site, bool backup, const QString& name, const QString& localPath) {
    const QFileInfo local(localPath);
    // A copy left from an earlier run must never be shown as the one fetched now.
    removeEverySpelling(local.path(), {local.fileName()});
    // The listed report of the listed folder, not a report of that name elsewhere.
    const ServerFailure failure =
        fetchFile(filesRequestForSite(site),
                  siteServerFolder(site, backup) + QLatin1Char('/') + name, localPath);
    if (failure.ok()) return Outcome::done();
    return Outcome::failed(QStringLiteral("Fetching the report"), failure);
}

}  // namespace quillon
