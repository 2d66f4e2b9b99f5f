#pragma once
// One backup of the current site, without a window: with the site claimed for this backup alone
// (one run at a time; see BackupClaim.h), the server gathers the calls (all, or a date
// range), packs the tables and the call file into an archive in a scratch folder, the archive
// moves into the backup folder under its final name (checked free in the same line, so no
// backup is ever replaced), gets its info record there and is then copied to this computer
// under that name. The archive is found by the name the server gave it, so the two clocks need
// not agree; every step is checked and "BACKUP COMPLETE" comes only when the copy and the record
// are there. The claim goes once the archive is recorded, or when the run failed or was
// cancelled.
#include "maintenance/BackupWork.h"
#include "remote/Outcome.h"

#include <QDate>
#include <QString>

#include <functional>

namespace quillon {

// What the backup window gathers.
struct BackupOrder {
    QString pc;    // this computer's name, as the server's file names carry it
    QString type;  // kBackupAll or kBackupRange
    // The pickers' dates: the range's bounds, recorded whatever the type.
    QDate start;
    QDate end;
};

// Makes the backup on `work` (the window's, so that its Cancel ends the waiting step). Done
// ("BACKUP COMPLETE"); refused before anything is sent for a computer name the server's files
// cannot carry, when another run holds the site (another computer, or another copy of the
// program on this one: its words), or silently when the user declined to take a claim over
// (`askTakeOver`); failed or cancelled as "The backup", naming the archive once the server
// holds it. A claim of this run that could not be removed is told after
// any of them, with the exclamation icon. No session outlives the call.
Outcome makeBackup(BackupWork& work, const BackupOrder& order,
                   const std::function<bool(const QString& question)>& askTakeOver);

}  // namespace quillon
