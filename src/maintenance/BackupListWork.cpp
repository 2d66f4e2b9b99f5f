#include "maintenance/BackupListWork.h"

#include "common/ConfigFile.h"
#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/LocalFiles.h"
#include "common/ProgramClock.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "common/TextFiles.h"
#include "common/ThisComputer.h"
#include "maintenance/BackupClaim.h"
#include "platform/SaveFile.h"
#include "remote/ServerFailure.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace quillon {

namespace {

const QString kListWork = QStringLiteral("The list");
const QString kRestoreWork = QStringLiteral("The restore");
const QString kDeleteWork = QStringLiteral("The deletion");
const QString kCopyWork = QStringLiteral("The copy");
const QString kBreak = QStringLiteral("\r\n\r\n");

const QString kListNotFetched =
    QStringLiteral("The list of backups could not be fetched from the server.\r\n\r\n");

Outcome listingFailed(const ServerFailure& failure) {
    WriteDebugLog(failure.text);
    return Outcome::failed(kListWork, failure, kListNotFetched + failure.text);
}

// The listing lines in the open shell of the backup folder, writing `listing` there.
Outcome writeListing(BackupWork& work, const QString& listing, bool withDiskSpace) {
    const QString login = shellTargetForSite(SiteContext::current().index()).login;
    const QString written = listingLine(listing);
    // The disk-space ownership lines fail where the server has no group of the login's name;
    // the lists are made all the same.
    for (const QString& line : listingLines(listing, login, withDiskSpace)) {
        if (line != written) {
            if (const LineResult r = work.runLine(line); !r.ok()) return listingFailed(r.failure);
            continue;
        }
        // Its status alone tells whether the listing was written.
        const LineResult r = work.runCheckedLine(line);
        if (r.ok()) continue;
        // Without a status the line did not end (a time-out, a lost session).
        if (!r.status) return listingFailed(r.failure);
        const QString problem =
            QStringLiteral("The server could not write the list of backups (restore.txt):\r\n") +
            r.failure.text;
        WriteDebugLog(problem);
        return Outcome::refused(kListNotFetched + problem);
    }
    return Outcome::done();
}

// The record files that hold each refused value, asked in the listing's still open shell: the
// administrator learns which file to mend.
void traceRefused(BackupWork& work, BackupListing& listing) {
    constexpr int kMostTraced = 20;
    for (const QString& value : listing.refused.mid(0, kMostTraced)) {
        if (!work.shellOpen() || listing.refusedFiles.contains(value)) continue;
        const LineResult found = work.runLine(recordFilesLine(value));
        if (found.ok())
            listing.refusedFiles.insert(value, recordFilesOf(found.reply));
        else
            WriteDebugLog(recordFilesLine(value) + QStringLiteral(": ") + found.failure.text);
    }
}

QList<DiskSpace> readDisks(const QString& unixCopy, const QString& path) {
    QList<DiskSpace> disks;
    ConvertUnixFile(unixCopy, path);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        for (const QString& line : splitTextLines(QString::fromLatin1(file.readAll())))
            if (const auto entry = parseDiskSpaceLine(line)) disks << *entry;
    return disks;
}

}  // namespace

// ---- the listing ----------------------------------------------------------------------------

FetchedListing fetchBackupListing(bool withDiskSpace) {
    FetchedListing out;
    const SiteContext& site = SiteContext::current();
    // A site whose name cannot name a folder has no local listing: nothing is sent.
    if (const QString refused = unusableSiteText(site.name(), -1); !refused.isEmpty()) {
        out.outcome = Outcome::refused(refused);
        return out;
    }
    const QString reports = siteReportsFolder(site.name());

    // getreportfilelist: copies an earlier program left under the fixed names go first, so none
    // stands in for this listing. In any spelling: the files are looked up without regard to
    // case.
    QStringList old{QStringLiteral("restore.txt"), QStringLiteral("restoreunix.txt")};
    if (withDiskSpace)
        old << QStringLiteral("diskspace.txt") << QStringLiteral("diskspaceunix.txt");
    removeEverySpelling(reports, old);
    // This listing's own names, here as on the server: two copies of the program sharing this
    // folder never read each other's copies while they are written.
    const QString run = freshRunName();
    const QString serverListing = listingFileName(run);
    const QString folder = reports + QLatin1Char('/');
    const QString listing = folder + serverListing;
    const QString listingUnix =
        folder + QStringLiteral("restoreunix.") + run + QStringLiteral(".txt");
    const QString disk = folder + QStringLiteral("diskspace.") + run + QStringLiteral(".txt");
    const QString diskUnix =
        folder + QStringLiteral("diskspaceunix.") + run + QStringLiteral(".txt");
    const auto removeCopies = [&] {
        for (const QString& copy : {listing, listingUnix, disk, diskUnix}) QFile::remove(copy);
    };

    // The shell stays open until the listing is read: a record it refuses is then traced to its
    // file there.
    BackupWork work;
    ServerFailure f = work.openShell(SiteFolder::Backup);
    out.outcome = f.ok() ? writeListing(work, serverListing, withDiskSpace) : listingFailed(f);
    if (out.outcome.ok()) {
        BackupWork files;
        const QString remote = site.serverFolder(true) + QLatin1Char('/');
        // The listing and the disk space at once over the one session.
        std::vector<FileToFetch> wanted{{remote + serverListing, listingUnix}};
        if (withDiskSpace) wanted.push_back({remote + QStringLiteral("diskspace.txt"), diskUnix});
        const FetchedFiles both = files.fetchAll(wanted);
        f = both.files[0];
        if (f.ok() && withDiskSpace) {
            const ServerFailure& fetched = both.files[1];
            if (!fetched.ok()) WriteDebugLog(QStringLiteral("diskspace.txt: ") + fetched.text);
            if (fetched.code == kSessionCancelled) f = fetched;
        }
        files.closeFiles();
    }
    // Fetched or not, the listing has served: it goes while the shell stands. A line that timed
    // out may still run, and holds the shell: the listing stays then.
    if (work.shellOpen() && out.outcome.failure.code != kSessionTimedOut) {
        const QString removal = removeListingLine(serverListing);
        if (const LineResult r = work.runLine(removal); !r.ok())
            WriteDebugLog(removal + QStringLiteral(": ") + r.failure.text);
    }
    if (!out.outcome.ok()) return out;

    if (f.ok() && !ConvertUnixFile(listingUnix, listing))
        f = {kSessionFailed,
             QStringLiteral("The list of backups could not be written to %1.")
                 .arg(QDir::toNativeSeparators(listing)),
             QString()};
    if (!f.ok()) {
        // Without the listing the disk space is not read: no copy of it stays.
        removeCopies();
        out.outcome = listingFailed(f);
        return out;
    }
    out.listing = readBackupListing(listing);
    traceRefused(work, out.listing);
    work.closeShell();
    if (withDiskSpace) out.disks = readDisks(diskUnix, disk);
    removeCopies();
    if (const QString refused = refusedRecordsText(out.listing); !refused.isEmpty())
        out.outcome = Outcome::done(refused, platform::Icon::Exclamation);
    return out;
}

// ---- a restore ------------------------------------------------------------------------------

Outcome restoreRefusal(const QString& name, const QString& pc) {
    if (isBackupArchiveName(name) && isPlainComputerName(pc)) return Outcome::done();
    return Outcome::refused(QStringLiteral("%1 cannot be restored from this computer.").arg(name));
}

Restored restoreBackup(BackupWork& work, const QString& name, const QString& pc,
                       const std::function<bool(const QString& question)>& askTakeOver) {
    if (Outcome refused = restoreRefusal(name, pc); !refused.ok()) return {refused};
    work.begin();
    const QString home = SiteContext::current().serverFolder();
    QList<ServerStep> steps =
        restoreSteps(name, pc, shellTargetForSite(SiteContext::current().index()).login);
    keepClaimFresh(steps, home);
    int failedStep = -1;
    ServerFailure f = work.openShell(SiteFolder::Backup);
    QString claimLeft;
    if (f.ok()) {
        // The restore holds the site as a backup does: two at once would unpack into one
        // <computer>restore.tar and remove each other's tables, and a backup meanwhile would
        // pack tables half restored.
        const OwnClaim claim = ownClaim(pc, ThisRunToken(), programNow(), kRestoreClaimWork);
        const ClaimRun claimed = claimBackupSite(work, home, claim, claimStaleSec(), askTakeOver);
        if (claimed.kind != ClaimRun::Kind::Claimed) {
            work.closeShell();
            if (claimed.kind == ClaimRun::Kind::Held)
                return {Outcome::refused(claimHeldText(claimed.found, claim))};
            if (claimed.kind == ClaimRun::Kind::Declined) return {Outcome::refused(QString())};
            f = claimed.failure;
        } else {
            f = work.run(steps, &failedStep);
            claimLeft = releaseBackupClaim(work, home, claim, f.code);
        }
    }
    work.closeShell();
    if (f.ok()) {
        if (claimLeft.isEmpty()) return {};
        return {Outcome::done(QStringLiteral("The backup %1 was restored.").arg(name) + claimLeft,
                              platform::Icon::Exclamation)};
    }

    WriteDebugLog(f.text);
    Restored r{Outcome::failed(
        kRestoreWork, f,
        QStringLiteral("The backup %1 was not restored.\r\n\r\n").arg(name) + f.text + claimLeft)};
    // Once the tables were removed, reports on the backup would run on missing or half unpacked
    // tables.
    int removal = -1;
    for (int i = 0; i < steps.size() && removal < 0; ++i)
        if (steps.at(i).line == kRemoveTablesLine) removal = i;
    if (G().g_BackupReportsMode && removal >= 0 && failedStep >= removal) {
        G().g_BackupReportsMode = false;
        r.reportsSwitchedOff = true;
        r.outcome.text += QStringLiteral(
            "\r\n\r\nReports on a restored backup are switched off: the restore had already "
            "removed the backup folder's tables, so reports there would run on missing or "
            "partly restored tables.");
    }
    return r;
}

// ---- a deletion -----------------------------------------------------------------------------

Outcome deleteBackups(BackupWork& work, const QStringList& names) {
    work.begin();
    ServerFailure f = work.openShell(SiteFolder::Backup);
    ServerFailure firstStepFailure;
    QStringList failures;
    if (f.ok()) {
        for (const QString& name : names) {
            // The list holds archive names only; a name is checked again before it meets rm.
            if (!isBackupArchiveName(name)) continue;
            f = work.run(deleteSteps(name));
            if (f.code == kSessionCancelled) break;
            if (!f.ok()) {
                failures << f.text;
                if (firstStepFailure.ok()) firstStepFailure = f;
            }
            if (!work.shellOpen()) break;
        }
    }
    // What is still there is what was not deleted.
    QSet<QString> present;
    bool listed = false;
    if (f.code != kSessionCancelled && work.shellOpen()) {
        const LineResult ls = work.runCheckedLine(kListBackupFolder);
        listed = ls.ok();
        for (const QString& line : ls.reply.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            present.insert(line.trimmed());
        // A Cancel during the listing is the run's end whatever failed before it.
        if (!ls.ok() && (f.ok() || ls.failure.code == kSessionCancelled)) f = ls.failure;
    }
    work.closeShell();

    // A name that is no archive's was never sent: it is not told deleted either.
    QStringList kept;
    for (const QString& name : names)
        if (!isBackupArchiveName(name) || !listed || present.contains(name) ||
            present.contains(name + QStringLiteral(".info")))
            kept << name;
    if (kept.isEmpty()) return Outcome::done(QStringLiteral("File(s) Deleted"));
    const QString text =
        QStringLiteral("These backups were not deleted:\r\n") + kept.join(QStringLiteral("\r\n"));
    if (f.code == kSessionCancelled) return Outcome::failed(kDeleteWork, f).withLead(text + kBreak);
    if (!failures.isEmpty())
        return Outcome::failed(kDeleteWork, firstStepFailure, text + kBreak + failures.join(kBreak),
                               platform::Icon::None);
    if (!f.ok())
        return Outcome::failed(kDeleteWork, f, text + kBreak + f.text, platform::Icon::None);
    // Every line went through, and yet the listing still names them (or they were never sent).
    return Outcome::failed(kDeleteWork, {kSessionFailed, text, kListBackupFolder}, text,
                           platform::Icon::None);
}

// ---- copies brought back --------------------------------------------------------------------

Outcome bringBackBackups(BackupWork& work, const QStringList& names,
                         const std::function<bool(const QString& question)>& askReplace) {
    work.begin();
    const SiteContext& site = SiteContext::current();
    const QString base = siteBackupsFolder(site.name());
    if (base.isEmpty())
        return Outcome::refused(unusableSiteText(site.name(), 1), platform::Icon::None);
    const QString folder = base + QLatin1Char('/');
    const QString remote = site.serverFolder(true) + QLatin1Char('/');
    QStringList results;
    ServerFailure firstFailure;
    bool allCopied = true;
    bool refusedAny = false;
    for (const QString& name : names) {
        // Only an archive name becomes a file of the download folder (no folder, no ".."); any
        // other is named, never passed over as if it had been copied.
        if (!isBackupArchiveName(name)) {
            results << QStringLiteral("%1: not copied: not the name of a backup archive").arg(name);
            allCopied = false;
            refusedAny = true;
            continue;
        }
        const QString local = folder + name;
        if (FileExists(local) &&
            !askReplace(
                QStringLiteral("%1 is already on this computer.\r\nReplace it?").arg(local))) {
            results
                << QStringLiteral("%1: not copied; the copy on this computer is kept").arg(name);
            allCopied = false;
            continue;
        }
        // The old copy stays until the new one is whole, and is replaced in one step; a new copy
        // that cannot take its place is kept under its download name.
        const QString part = local + QStringLiteral(".download");
        ServerFailure f = work.fetch(remote + name, part);
        QString why;
        if (f.ok() && !platform::replaceFile(part, local, &why)) {
            f = {kSessionFailed,
                 QStringLiteral(
                     "%1 could not be replaced (%2); the copy brought back is kept as %3.")
                     .arg(QDir::toNativeSeparators(local), why, QDir::toNativeSeparators(part)),
                 {}};
        } else {
            QFile::remove(part);
        }
        if (f.ok()) {
            results << QStringLiteral("%1: copied").arg(name);
            continue;
        }
        if (f.code == kSessionCancelled) {
            work.closeFiles();
            results << QStringLiteral("%1: not copied: ").arg(name);
            return Outcome::failed(kCopyWork, f).withLead(results.join(QStringLiteral("\r\n")));
        }
        allCopied = false;
        if (firstFailure.ok()) firstFailure = f;
        results << QStringLiteral("%1: not copied: %2").arg(name, f.text);
    }
    work.closeFiles();
    if (allCopied) return Outcome::done(QStringLiteral("File(s)Copied"));
    const QString told = results.join(QStringLiteral("\r\n"));
    if (!firstFailure.ok())
        return Outcome::failed(kCopyWork, firstFailure, told, platform::Icon::None);
    if (refusedAny) return Outcome::refused(told, platform::Icon::None);
    // Only the user's own choice kept copies back.
    return Outcome::done(told);
}

}  // namespace quillon
