#pragma once
// One run at a time gathers and packs a site's backup or restores one: every backup gathers into
// the same call.put and remotebackup in the site folder, and a restore removes and unpacks the
// backup folder's tables through <computer>restore.tar, so two at once (two computers, or two
// copies of the program on one computer name) would mix their sets. Before it starts, a backup
// or a restore claims the site, on the one claim (remote/ServerClaim.h: which running program,
// what it does, the session that does it, its last sign of life); its long steps keep the claim
// fresh; a backup checks the claim is still its own before it keeps the archive; the claim goes
// at the end, whatever the end. Here are the words for a claim in the way and the run of the
// claim in the work's shell.
#include "maintenance/BackupWork.h"
#include "remote/ServerClaim.h"

#include <QString>

#include <functional>

namespace quillon {

// In the site folder, beside call.put and remotebackup.
inline const QString kBackupClaimFile = QStringLiteral("remotebackup.claim");
// Its full path in site folder `home`.
QString backupClaimPath(const QString& home);
// What a claim says its run does.
inline const QString kBackupClaimWork = QStringLiteral("backup");
inline const QString kRestoreClaimWork = QStringLiteral("restore");

// What the user is told about a claim that is not to be taken over: another computer's, or
// another running copy's on this computer, making a backup or restoring one.
QString claimHeldText(const FoundClaim& found, const OwnClaim& claim);
// The question before a take-over: whose work is in the way, and what `claim`'s run will do.
QString takeOverQuestion(const FoundClaim& found, const OwnClaim& claim);
// The backup found its claim gone or another's before it kept its archive.
QString claimLostText();

// Claims the site in the backup's open shell (standing in the site folder or anywhere), as
// claimServerName does: one to take over is put to `askTakeOver` with takeOverQuestion (true:
// take it over); a claim held is told with claimHeldText. `staleSec`: claimStaleSec().
ClaimRun claimBackupSite(BackupWork& work, const QString& home, const OwnClaim& claim,
                         qint64 staleSec,
                         const std::function<bool(const QString& question)>& askTakeOver);
// The steps with a deadline of their own keep the claim fresh while they run (withSignsOfLife),
// so however long they take, the claim is never judged stopped.
void keepClaimFresh(QList<ServerStep>& steps, const QString& home);
// A line that is not one simple command, made one that keeps the claim fresh as it runs.
QString lineKeepingClaimFresh(const QString& line, const QString& home);
// Removes the run's claim: in its shell, or, when that has ended (or the run ended with a step
// that timed out and still runs: `endedWith` kSessionTimedOut closes it), in a new one in
// `home` once what is left of the old session has been ended. A claim that is not the run's
// (never made, or taken over) is left as it is. What the user is told when it could not be
// removed; empty when it was.
QString releaseBackupClaim(BackupWork& work, const QString& home, const OwnClaim& claim,
                           int endedWith);

}  // namespace quillon
