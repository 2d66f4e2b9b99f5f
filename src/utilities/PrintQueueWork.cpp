#include "utilities/PrintQueueWork.h"

#include "common/DebugLog.h"
#include "common/LocalFiles.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "common/TextFiles.h"
#include "common/TextFormats.h"
#include "platform/TextCodec.h"
#include "remote/CheckedLines.h"
#include "remote/FetchFile.h"
#include "remote/ServerSteps.h"
#include "remote/ServerWork.h"
#include "utilities/PrintQueue.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace quillon {

namespace {
const QString kControl = QStringLiteral("SSH1print");
}  // namespace

PrintQueueRead readPrintQueue(int site, const QString& siteName) {
    PrintQueueRead read;
    const QString notRead = QStringLiteral("The print queue could not be read: ");
    const QString login = shellTargetForSite(site).login;
    const QString folder = siteDownloadFolder(siteName);
    read.listing = folder.isEmpty() ? QString() : folder + QStringLiteral("/printjobs.rtf");
    read.rawListing = folder.isEmpty() ? QString() : folder + QStringLiteral("/printjobsunix.rtf");
    if (!folder.isEmpty()) {
        DeleteFileIfExists(read.listing);
        DeleteFileIfExists(read.rawListing);
    }

    // Checked before anything is sent: the login names the listing's group and owner unquoted
    // (only a plain account name may), and the copy needs the site's folder.
    QString refusal;
    if (!isPlainAccountName(login))
        refusal =
            QStringLiteral("The site's shell login \"%1\" is not a plain account name.").arg(login);
    else if (folder.isEmpty())
        refusal = unusableSiteText(siteName, site);
    if (!refusal.isEmpty()) {
        read.outcome = Outcome::refused(notRead + refusal);
        return read;
    }

    // The replies are the server's business; a line that never came back (its deadline, a lost
    // session) is not: the listing may be missing or an old one.
    QString problem;
    ServerFailure failed;  // the session's failure behind the problem, if one was
    QList<ServerStep> steps;
    for (const QString& line : printListingLines(login)) steps << ServerStep::plain(line);
    const StepsRun run =
        runServerSteps(shellRequestForSite(site, SiteFolder::Login, kControl), steps);
    if (!run.ok()) {
        problem = run.failure.text;
        failed = run.failure;
    }

    if (problem.isEmpty()) {
        const ServerFailure failure =
            fetchFile(filesRequestForSite(site), kPrintListing, read.rawListing);
        if (!failure.ok()) WriteDebugLog(QStringLiteral("printjob.rtf: ") + failure.text);
        // A listing the server does not have is an empty queue; any other failure is not.
        if (!failure.ok() && !isMissingRemoteFile(failure)) {
            problem = failure.text;
            failed = failure;
        } else if (failure.ok() && !ConvertUnixFile(read.rawListing, read.listing))
            problem = QStringLiteral("the copy %1 could not be written.")
                          .arg(QDir::toNativeSeparators(read.listing));
    }

    QFile listing(read.listing);
    if (listing.open(QIODevice::ReadOnly))
        read.jobs = parsePrintQueue(platform::fromCp1252(listing.readAll()));
    if (!problem.isEmpty())
        read.outcome =
            Outcome::failed(QStringLiteral("Reading the print queue"), failed, notRead + problem);
    return read;
}

Outcome removePrintJobs(int site, const QStringList& jobIds) {
    const QString work = QStringLiteral("The removal");
    QStringList lines;
    for (const QString& id : jobIds) lines << printRemovalLine(id);
    const CheckedRun run =
        runCheckedLines(shellRequestForSite(site, SiteFolder::Login, kControl), lines);
    if (!run.unsent.ok())
        return Outcome::failed(work, run.unsent,
                               QStringLiteral("No print job was removed: ") + run.unsent.text);
    if (run.allOk()) return Outcome::done();
    return Outcome::failed(work, run.failure,
                           QStringLiteral("These print jobs were not removed:") +
                               failureLines(run, [&jobIds](int i) { return jobIds.at(i); }));
}

}  // namespace quillon
