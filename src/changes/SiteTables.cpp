/*
 * Pulls a site's table mirror, and has the server rewrite its tables before a pull, turning each
 * failure into the Outcome the user is told. Each pull goes through logged, so every failed pull
 * reaches the debug log. writeAndPullSiteTables opens the file transfer and the shell together,
 * changes to the site folder, runs the writer, then pulls through the transfer it already opened,
 * and closes the shell on each path after connecting. tellFailedPull tells only a failed pull and
 * says whether the user ended it.
 */
#include "changes/SiteTables.h"

#include "common/DebugLog.h"
#include "common/Messages.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "common/TextFormats.h"
#include "remote/ServerWork.h"
#include "remote/TablePull.h"
#include "widgets/TellOutcome.h"

#include <memory>

namespace quillon {

TableMirrorResult pullSiteTables() {
    const SiteContext& site = SiteContext::current();
    // Uses the index and name of the site that SiteContext holds as current.
    return pullSiteTables(site.index(), site.name());
}

namespace {

TableMirrorResult logged(const TableMirrorResult& pulled) {
    // Only a failure is logged; the result goes back unchanged.
    if (!pulled.ok) WriteDebugLog(pulled.outcome.words());
    return pulled;
}

}  // namespace

TableMirrorResult pullSiteTables(int site, const QString& siteName) {
    return logged(RefreshSiteTables(siteName, filesRequestForSite(site), siteServerFolder(site)));
}

TableMirrorResult pullSiteTables(int site, const QString& siteName, FilesAhead& files) {
    // Pulls through a file transfer the caller already opened, instead of one opened from the
    // site's request.
    return logged(RefreshSiteTables(siteName, files, siteServerFolder(site)));
}

LineResult writeServerTables(ServerShell& shell) {
    // The relative path works only once the shell stands in the site folder, which is why
    // changeFolderAsWritten runs before it.
    return shell.runChecked(QStringLiteral("./do_csv.sh"), tableWriteTimeoutSec());
}

Outcome writeAndPullSiteTables(int site, const QString& siteName) {
    const QString work = QStringLiteral("Connecting");
    const QString notFetched = QStringLiteral("\r\n\r\nThe tables of this site were not fetched.");
    // The file transfer connects while the shell connects and the tables are written: its
    // round trips overlap theirs, and the pull starts once the tables stand.
    const std::unique_ptr<FilesAhead> files =
        ServerWork::instance().openFilesAhead(filesRequestForSite(site));
    ServerFailure failure;
    const std::unique_ptr<ServerShell> shell = ServerWork::instance().openShell(
        shellRequestForSite(site, SiteFolder::Login, QStringLiteral("wodSSHDOCSV")), failure);
    if (!shell)
        return Outcome::failed(
            work, failure,
            QStringLiteral("Unable to connect to %1: %2").arg(siteName, failure.text) + notFetched);
    WriteDebugLog(QStringLiteral("wodSSHDOCSV connected"));

    const QString homedir = siteServerFolder(site);
    Outcome told;
    // A writer that ran and ended badly may still have written most tables: they are fetched,
    // as after a change, and the user is warned. One that did not end (deadline, session gone)
    // may be writing still, so nothing is fetched.
    QString written;
    if (const LineResult cd = changeFolderAsWritten(*shell, homedir); !cd.ok()) {
        told = Outcome::failed(work, cd.failure,
                               QStringLiteral("Unable to change to the folder %1 on %2: %3")
                                       .arg(homedir, siteName, cd.failure.text) +
                                   notFetched);
    } else if (const LineResult csv = writeServerTables(*shell); !csv.ok() && !csv.status) {
        told = Outcome::failed(work, csv.failure,
                               QStringLiteral("The server did not finish writing its tables "
                                              "(./do_csv.sh) within %1: %2")
                                       .arg(durationText(tableWriteTimeoutSec()))
                                       .arg(csv.failure.text) +
                                   QStringLiteral("\r\n\r\nThe tables of %1 were not "
                                                  "fetched; choose the site again to retry.")
                                       .arg(siteName));
    } else {
        // The writer's failure becomes a warning that is put in front of any pull failure, or told
        // alone when the pull succeeds.
        if (!csv.ok())
            written = QStringLiteral(
                          "The server could not write its tables (./do_csv.sh): %1"
                          "\r\n\r\nThe tables it holds were fetched and may be out "
                          "of date; choose the site again to retry.")
                          .arg(csv.failure.text);
        WriteDebugLog(QStringLiteral("STARTING Getting CSV FILES"));
        const TableMirrorResult pulled = pullSiteTables(site, siteName, *files);
        WriteDebugLog(QStringLiteral("DONE Getting CSV FILES"));
        if (!pulled.ok) {
            QString text = QStringLiteral("Not every table of %1 could be fetched.").arg(siteName);
            if (!pulled.missing.isEmpty())
                text +=
                    QStringLiteral(" Missing: %1.").arg(pulled.missing.join(QStringLiteral(", ")));
            if (!pulled.outcome.isCancelled() && !pulled.outcome.text.isEmpty())
                text += QStringLiteral("\r\n\r\n") + pulled.outcome.text;
            if (!written.isEmpty()) text = written + QStringLiteral("\r\n\r\n") + text;
            ServerFailure why = pulled.outcome.failure;
            // A pull can fail while its own failure reads ok, for example when tables are missing;
            // kSessionFailed then makes the outcome a failure.
            if (why.ok()) why = {kSessionFailed, text, QString()};
            told = Outcome::failed(work, why, text);
        } else if (!written.isEmpty()) {
            told = Outcome::done(written, platform::Icon::Exclamation);
        }
    }
    // When every step went well, told stays a default Outcome.
    shell->close();
    return told;
}

PullTold tellFailedPull(const TableMirrorResult& pulled) {
    if (pulled.ok) return PullTold::Nothing;
    tell(pulled.outcome.withText(
        QStringLiteral("The tables of this site could not all be fetched again: %1")
            .arg(pulled.outcome.text)));
    // A pull that succeeded is told nothing; a failed one is told, and the result separates a pull
    // the user ended from other failures.
    return pulled.outcome.isCancelled() ? PullTold::Cancelled : PullTold::Failure;
}

}  // namespace quillon
