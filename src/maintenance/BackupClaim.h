#pragma once
// One run at a time gathers and packs a site's backup: every backup gathers into the same
// call.put and remotebackup in the site folder, so two at once (two computers, or two copies of
// the program on one computer name) would mix their sets. Before it gathers, a backup claims the
// site (remote/ServerClaim.h: which running program, the session that gathers, its last sign of
// life); its long steps keep the claim fresh; it checks the claim is still its own before it
// keeps the archive, and removes it at the end, whatever the end. Here are the backup's words
// for a claim in its way and the run of the claim in a backup's shell.
#include "maintenance/BackupWork.h"
#include "remote/ServerClaim.h"

#include <QString>

#include <functional>

namespace quillon {

// In the site folder, beside call.put and remotebackup.
inline const QString kBackupClaimFile = QStringLiteral("remotebackup.claim");
// Its full path in site folder `home`.
QString backupClaimPath(const QString& home);

// What the user is told about a claim that is not to be taken over: another computer's, or
// another running copy's on this computer.
QString claimHeldText(const FoundClaim& found, const OwnClaim& claim);
// The question before a take-over.
QString takeOverQuestion(const FoundClaim& found);
// The backup found its claim gone or another's before it kept its archive.
QString claimLostText();

// Claims the site in the backup's open shell (standing in the site folder or anywhere), as
// claimServerName does: one to take over is put to `askTakeOver` with takeOverQuestion (true:
// take it over); a claim held is told with claimHeldText. `staleSec`: claimStaleSec().
ClaimRun claimBackupSite(BackupWork& work, const QString& home, const OwnClaim& claim,
                         qint64 staleSec,
                         const std::function<bool(const QString& question)>& askTakeOver);

}  // namespace quillon
