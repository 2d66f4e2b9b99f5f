#include "maintenance/MakeBackup.h"

#include "common/ConfigFile.h"
#include "common/DebugLog.h"
#include "common/LocalFiles.h"
#include "common/ProgramClock.h"
#include "common/SiteContext.h"
#include "common/ThisComputer.h"
#include "maintenance/BackupClaim.h"
#include "maintenance/BackupFiles.h"
#include "remote/ServerFailure.h"
#include "remote/ServerSteps.h"

#include <QFileInfo>
#include <QSet>

namespace quillon {

namespace {

const QString kBackupWork = QStringLiteral("The backup");

// A failed line, named for what its step was for.
ServerFailure namedFailure(const LineResult& r, const QString& what) {
    return {r.failure.code, failureText(r.failure, what), r.failure.line};
}

// The names of one reply, a name a line.
QStringList replyNames(const QString& reply) {
    QStringList names;
    for (const QString& name : reply.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names << name.trimmed();
    return names;
}

// One run of a backup; what it learns on the way (the archive's names, the claim left) shapes
// what the user is told.
class BackupRun {
public:
    BackupRun(BackupWork& work, const BackupOrder& order)
        : m_work(work),
          m_order(order),
          m_home(SiteContext::current().serverFolder()),
          m_backupFolder(SiteContext::current().serverFolder(true)) {}

    Outcome run(const std::function<bool(const QString& question)>& askTakeOver);

private:
    Outcome claimAndKeep(const std::function<bool(const QString& question)>& askTakeOver,
                         BackupInfoRecord& record);
    // With the site claimed: gathers, packs, moves the archive to its final name and records it.
    ServerFailure gatherAndKeep(const OwnClaim& claim, BackupInfoRecord& record);
    // The archive the server packed in the scratch folder (m_provisional).
    ServerFailure packed();
    // The first name no backup here or on the server has.
    ServerFailure freeName(const QDateTime& now, QString& finalName);
    // Removes this run's claim (in a new session when the run's has ended); what the user is
    // told when it could not, else empty. `endedWith`: the run's SessionError.
    QString releaseClaim(const OwnClaim& claim, int endedWith);
    // The archive fetched to this computer.
    ServerFailure copyHere(const BackupInfoRecord& record);

    BackupWork& m_work;
    const BackupOrder m_order;
    const QString m_home;
    const QString m_backupFolder;
    QString m_provisional;
    // Where the archive lies in the backup folder once it is there under its final name; empty
    // before (a message names only an archive that is there).
    QString m_archive;
    // The claim that could not be removed, told after the outcome; empty when it was.
    QString m_claimLeft;
};

Outcome BackupRun::run(const std::function<bool(const QString& question)>& askTakeOver) {
    const ServerFailure opened = m_work.openShell(SiteFolder::Home);
    // Named as the steps are: the connection's words alone do not say a backup failed.
    if (!opened.ok())
        return Outcome::failed(
            kBackupWork, opened,
            failureText(opened, QStringLiteral("The backup could not be started")));
    BackupInfoRecord record;
    Outcome outcome = claimAndKeep(askTakeOver, record);
    m_work.closeShell();
    WriteDebugLog(QStringLiteral("unloading form done backing up"));
    if (outcome.ok())
        if (const ServerFailure f = copyHere(record); !f.ok())
            outcome = Outcome::failed(kBackupWork, f);
    if (outcome.ok()) outcome = Outcome::done(QStringLiteral("BACKUP COMPLETE"));
    // The archive the server already holds is not lost to the user.
    if (!outcome.ok() && !m_archive.isEmpty() && !outcome.words().contains(m_archive))
        outcome.text +=
            QStringLiteral("\r\n\r\nThe backup archive is on the server: %1").arg(m_archive);
    if (!m_claimLeft.isEmpty()) {
        outcome.text += m_claimLeft;
        outcome.icon = platform::Icon::Exclamation;
    }
    return outcome;
}

Outcome BackupRun::claimAndKeep(const std::function<bool(const QString& question)>& askTakeOver,
                                BackupInfoRecord& record) {
    const OwnClaim claim = ownClaim(m_order.pc, ThisRunToken(), programNow(), kBackupClaimWork);
    const ClaimRun claimed = claimBackupSite(m_work, m_home, claim, claimStaleSec(), askTakeOver);
    switch (claimed.kind) {
        case ClaimRun::Kind::Held:
            return Outcome::refused(claimHeldText(claimed.found, claim));
        case ClaimRun::Kind::Declined:
            // The user's own answer: nothing to tell.
            return Outcome::refused(QString());
        case ClaimRun::Kind::Failed:
            return Outcome::failed(kBackupWork, claimed.failure);
        case ClaimRun::Kind::Claimed:
            break;
    }
    Outcome outcome;
    if (const ServerFailure f = gatherAndKeep(claim, record); !f.ok())
        outcome = Outcome::failed(kBackupWork, f);
    m_claimLeft = releaseClaim(claim, outcome.code());
    return outcome;
}

ServerFailure BackupRun::packed() {
    // The server's own date named the archive; the scratch folder holds only this one.
    const LineResult listed = m_work.runCheckedLine(kListPackedArchive);
    if (!listed.ok())
        return namedFailure(listed, QStringLiteral("The packed archive was not found"));
    for (const QString& name : replyNames(listed.reply))
        if (isProvisionalArchiveName(name, m_order.pc)) m_provisional = name;
    if (m_provisional.isEmpty())
        return {kSessionFailed,
                QStringLiteral("The packed archive was not found in the scratch folder:\r\n") +
                    listed.reply.trimmed(),
                kListPackedArchive};
    return {};
}

ServerFailure BackupRun::freeName(const QDateTime& now, QString& finalName) {
    // The names already taken: a backup never replaces another, also when the clock was set
    // back and gives a name again.
    const LineResult listed = m_work.runCheckedLine(backupFolderListLine(m_home));
    if (!listed.ok())
        return namedFailure(listed, QStringLiteral("The backup folder could not be listed"));
    const QStringList names = replyNames(listed.reply);
    const QSet<QString> onServer(names.cbegin(), names.cend());

    const QString siteName = SiteContext::current().name();
    const QString base = siteBackupsFolder(siteName);
    if (base.isEmpty()) return {kSessionFailed, unusableSiteText(siteName, 1), {}};
    finalName = freeBackupArchiveName(now, m_order.pc, [&onServer, &base](const QString& name) {
        return onServer.contains(name) || onServer.contains(name + QStringLiteral(".info")) ||
               FileExists(base + QLatin1Char('/') + name);
    });
    if (finalName.isEmpty())
        return {kSessionFailed,
                QStringLiteral("The backup could not be given a name: every name of the %1 "
                               "seconds from %2 is already a backup on the server or on this "
                               "computer.")
                    .arg(kBackupNameTries)
                    .arg(backupArchiveName(now, m_order.pc)),
                {}};
    return {};
}

ServerFailure BackupRun::gatherAndKeep(const OwnClaim& claim, BackupInfoRecord& record) {
    QList<ServerStep> steps = backupPackSteps(
        m_home, callPutCommand(m_order.type, m_order.start, m_order.end), m_order.pc);
    keepClaimFresh(steps, m_home);
    ServerFailure f = m_work.run(steps);
    if (f.ok()) f = packed();
    if (!f.ok()) return f;
    const QDateTime now = programNow();
    QString finalName;
    if (f = freeName(now, finalName); !f.ok()) return f;

    // What was gathered is this backup's own only while the claim still is.
    const LineResult still =
        m_work.runCheckedLine(stillClaimedLine(backupClaimPath(m_home), claim));
    if (!still.ok())
        return {still.failure.code,
                still.status ? claimLostText()
                             : failureText(still.failure,
                                           QStringLiteral("The backup's claim on the site could "
                                                          "not be checked")),
                still.failure.line};
    // The archive leaves the scratch folder under its final name, never over another backup.
    const LineResult moved = m_work.runCheckedLine(
        lineKeepingClaimFresh(backupMoveLine(m_home, m_provisional, finalName), m_home),
        backupStepTimeoutSec());
    if (!moved.ok()) return namedFailure(moved, backupMoveProblem(moved.status, moved.reply));
    m_archive = m_backupFolder + QLatin1Char('/') + finalName;
    record = {finalName,
              backupCreatedDate(now.date()),
              m_order.type,
              backupPickerDate(m_order.start),
              backupPickerDate(m_order.end),
              m_order.pc};
    // Recorded before the copy: a copy that fails or is cancelled leaves a whole backup there.
    return m_work.run(backupRecordSteps(m_backupFolder, record));
}

QString BackupRun::releaseClaim(const OwnClaim& claim, int endedWith) {
    return releaseBackupClaim(m_work, m_home, claim, endedWith);
}

ServerFailure BackupRun::copyHere(const BackupInfoRecord& record) {
    // The copy here takes the final name only now that the server's archive has it.
    const QString local =
        siteBackupsFolder(SiteContext::current().name()) + QLatin1Char('/') + record.fileName;
    const ServerFailure fetched = m_work.fetch(m_archive, local);
    m_work.closeFiles();
    if (fetched.code == kSessionCancelled) return fetched;
    if (!fetched.ok())
        return {fetched.code,
                failureText(fetched, QStringLiteral("The backup %1 is on the server but "
                                                    "could not be copied to this computer")
                                         .arg(record.fileName)),
                QString()};
    if (QFileInfo(local).size() <= 0)
        return {kSessionFailed,
                QStringLiteral("The copy of the backup on this computer is empty: %1").arg(local),
                QString()};
    return {};
}

}  // namespace

Outcome makeBackup(BackupWork& work, const BackupOrder& order,
                   const std::function<bool(const QString& question)>& askTakeOver) {
    if (!isPlainComputerName(order.pc))
        return Outcome::refused(
            QStringLiteral("This computer's name (%1) cannot name a backup on the server.")
                .arg(order.pc.trimmed()));
    work.begin();
    Outcome outcome = BackupRun(work, order).run(askTakeOver);
    // A step that failed leaves its session open: none outlives the run.
    work.closeShell();
    work.closeFiles();
    if (!outcome.ok()) WriteDebugLog(outcome.words());
    return outcome;
}

}  // namespace quillon
