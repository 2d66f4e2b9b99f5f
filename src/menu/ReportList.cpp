#include "menu/ReportList.h"

#include "common/DebugLog.h"
#include "common/LocalFiles.h"
#include "common/SiteTargets.h"
#include "common/TextFiles.h"
#include "common/ThisComputer.h"
#include "platform/TextCodec.h"
#include "remote/FetchFile.h"
#include "remote/ServerFailure.h"
#include "remote/ServerSteps.h"
#include "remote/ShellControl.h"
#include "reports/common/ReportTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace quillon {

QString reportListName(const QString& run) {
    return QStringLiteral("reports.") + run + QStringLiteral(".txt");
}

QStringList reportListLines(const QString& list) {
    // The list is new, so the shell login's own: its mode alone decides who reads it, and the
    // login's umask may keep others out.
    return {QStringLiteral("sudo ls -1 *.rep > ") + list, QStringLiteral("chmod 644 ") + list};
}

QString removeReportListLine(const QString& list) {
    return QStringLiteral("rm -f ") + list;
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
    const QString run = freshRunName();
    const QString listName = reportListName(run);
    // Fetched or not, the list has served: it goes while the shell stands. A line that timed
    // out may still run, and holds the shell: the list stays then.
    bool held = false;
    const auto removeServerList = [&shell, &listName, &held] {
        if (!shell->isOpen() || held) return;
        const QString removal = removeReportListLine(listName);
        if (const LineResult r = shell->run(removal); !r.ok())
            WriteDebugLog(removal + QStringLiteral(": ") + r.failure.text);
    };
    QList<ServerStep> steps;
    for (const QString& line : reportListLines(listName)) steps << ServerStep::plain(line);
    if (const StepsRun listed = runServerSteps(*shell, steps); !listed.ok()) {
        held = listed.failure.code == kSessionTimedOut;
        removeServerList();
        shell->close();
        out.outcome = listFailed(made, listed.failure);
        return out;
    }

    removeEverySpelling(localFolder,
                        {QStringLiteral("reports.txt"), QStringLiteral("reportsunix.txt")});
    // Names of this listing's own here too: two copies of the program sharing this folder
    // never read each other's list.
    const QString unixList =
        localFolder + QStringLiteral("/reportsunix.") + run + QStringLiteral(".txt");
    const QString list = localFolder + QLatin1Char('/') + listName;
    const QString folder = siteServerFolder(site, backup);
    // The shell is already there; the system changes to the folder once more all the same.
    if (!backup && shell->isOpen())
        held = shell->changeFolder(folder).failure.code == kSessionTimedOut;
    // Where the lines wrote it, which need not be the file-transfer login's start folder.
    const ServerFailure fetched =
        fetchFile(filesRequestForSite(site), folder + QLatin1Char('/') + listName, unixList);
    removeServerList();
    shell->close();
    if (!fetched.ok()) {
        out.outcome = listFailed(
            QStringLiteral("The list of reports could not be brought back from the server."),
            fetched);
        return out;
    }
    const bool converted = ConvertUnixFile(unixList, list);
    DeleteFileIfExists(unixList);
    // A list that cannot be read back is no empty list.
    const bool read = converted && readReportList(list, &out.names);
    DeleteFileIfExists(list);
    if (!read) {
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
