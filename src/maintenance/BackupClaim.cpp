/*
 * Fits the generic server claim to backups and restores: it fixes the claim file's place in the
 * site folder, words the messages for a claim in the way, and runs the claim's shell lines through
 * the BackupWork's shell. claimBackupSite comes first, keepClaimFresh or lineKeepingClaimFresh
 * wrap the long steps in between, and releaseBackupClaim comes last, opening a new shell when the
 * old one has gone. The failure texts begin with blank lines so they can be appended to the run's
 * own message.
 */
#include "maintenance/BackupClaim.h"

#include "common/ConfigFile.h"
#include "common/DebugLog.h"
#include "common/ShellQuote.h"
#include "remote/ServerFailure.h"

namespace quillon {

QString backupClaimPath(const QString& home) {
    return home + QLatin1Char('/') + kBackupClaimFile;
}

QString claimHeldText(const FoundClaim& found, const OwnClaim& claim) {
    // The found claim's work picks the wording; any work other than restore counts as a backup.
    return heldClaimText(found, claim,
                         found.work == kRestoreClaimWork
                             ? QStringLiteral("restoring a backup of this site")
                             : QStringLiteral("making a backup of this site"));
}

QString takeOverQuestion(const FoundClaim& found, const OwnClaim& claim) {
    // theirs describes the found claim, while make follows this run's own claim: a restore meeting
    // a backup asks "Restore this backup in its place? What is left of that backup on the server
    // is stopped first."
    const QString theirs = found.work == kRestoreClaimWork ? QStringLiteral("restore of a backup")
                                                           : QStringLiteral("backup");
    const QString make =
        QStringLiteral(
            "\r\n\r\n%1 in its place? What is left of that %2 on the server is "
            "stopped first.")
            .arg(claim.work == kRestoreClaimWork ? QStringLiteral("Restore this backup")
                                                 : QStringLiteral("Make this backup"),
                 found.work == kRestoreClaimWork ? QStringLiteral("restore")
                                                 : QStringLiteral("backup"));
    // With an age, the question tells whose work it is and how long it has been silent; without
    // one, the raw claim content is shown, "(empty)" for an empty file.
    if (found.ageSec) {
        const bool here = anotherCopyHere(found, claim);
        return QStringLiteral(
                   "A %1 of this site begun %2 has shown no sign of life for %3 and has not "
                   "finished; %4 may have stopped half-way.")
                   .arg(theirs,
                        here ? QStringLiteral("by another copy of the program on this computer")
                             : QStringLiteral("on computer ") + found.owner,
                        claimAgeText(*found.ageSec),
                        here ? QStringLiteral("that copy") : QStringLiteral("that computer")) +
               make;
    }
    return QStringLiteral(
               "A %1 of this site has not finished, and its claim on the site (%2) says neither "
               "which computer made it nor when:\r\n%3")
               .arg(theirs, kBackupClaimFile,
                    found.content.isEmpty() ? QStringLiteral("(empty)") : found.content) +
           make;
}

QString claimLostText() {
    return QStringLiteral(
        "Another computer took this backup's place while the server gathered its calls, so what "
        "was gathered may not be this backup's own. No backup was kept; make it again.");
}

ClaimRun claimBackupSite(BackupWork& work, const QString& home, const OwnClaim& claim,
                         qint64 staleSec,
                         const std::function<bool(const QString& question)>& askTakeOver) {
    // Claim lines go through this work's runCheckedLine, so the claim is made in the session that
    // then runs the backup; the question is built only when a claim is put to askTakeOver.
    return claimServerName([&work](const QString& line) { return work.runCheckedLine(line); },
                           backupClaimPath(home), claim, staleSec,
                           [&askTakeOver, &claim](const FoundClaim& found) {
                               return askTakeOver(takeOverQuestion(found, claim));
                           },
                           QStringLiteral("The site could not be claimed for the backup"));
}

void keepClaimFresh(QList<ServerStep>& steps, const QString& home) {
    // Only steps with a deadline of their own are wrapped; steps at 0 run under the configured
    // line deadline and stay as they are.
    for (ServerStep& step : steps)
        if (step.deadlineSec > 0)
            step.line = withSignsOfLife(step.line, backupClaimPath(home), claimRefreshSec());
}

QString lineKeepingClaimFresh(const QString& line, const QString& home) {
    // Quoted into sh -c, a compound line becomes one command that withSignsOfLife can wrap.
    return withSignsOfLife(QStringLiteral("sh -c ") + shellQuote(line), backupClaimPath(home),
                           claimRefreshSec());
}

QString releaseBackupClaim(BackupWork& work, const QString& home, const OwnClaim& claim,
                           int endedWith) {
    // A step that timed out still runs in the shell: ending the session hangs it up, as a
    // Cancel or a dropped session did.
    if (endedWith == kSessionTimedOut) work.closeShell();
    const QString path = backupClaimPath(home);
    // releaseLine serves the still-open shell; when there is none, a new shell opens in Home and
    // endAndReleaseLine takes its place.
    QString release = releaseLine(path, claim);
    ServerFailure failure;
    if (!work.shellOpen()) {
        failure = work.openShell(SiteFolder::Home);
        release = endAndReleaseLine(path, claim);
    }
    if (failure.ok()) {
        const LineResult released = work.runCheckedLine(release);
        // Besides an ok result, a line that ends with a status and prints nothing also counts as
        // released; a failed openShell skips this and its failure is logged below.
        if (released.ok() || (released.status && released.reply.trimmed().isEmpty())) return {};
        failure = released.failure;
    }
    // The log keeps the line that was tried, and the text tells the stale age taken from
    // claimStaleSec.
    WriteDebugLog(release + QStringLiteral(": ") + failure.text);
    return QStringLiteral(
               "\r\n\r\nThis computer's claim on the site (%1) could not be removed:\r\n%2\r\n"
               "Until it is, another backup can take its place only once this backup's session "
               "on the server has ended, or once the claim is %3 old.")
        .arg(kBackupClaimFile, failureText(failure), claimAgeText(claimStaleSec()));
}

}  // namespace quillon
