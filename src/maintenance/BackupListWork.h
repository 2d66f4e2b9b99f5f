#pragma once
// The server work of the three backup lists, without a window: the list of backups kept on the
// current site's server, a restore of one of them, the deletion of the ticked ones and their
// copies brought back to this computer. Each ends in an Outcome the window tells; the work runs
// on the window's BackupWork, so the window's Cancel ends it.
#include "maintenance/BackupFiles.h"
#include "maintenance/BackupWork.h"
#include "remote/Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillon {

// The backup list of the current site, made afresh on the server under a name of this listing's
// own (listingFileName(freshRunName()): the listing lines, with the disk-space lines when asked)
// and fetched with diskspace.txt too when asked into the site's Download/reports folder under
// names of its own, LF ends made CR LF, and read. The server's listing is removed once fetched,
// or given up, while the shell stands; the copies here once read. Copies under the fixed names
// (restore.txt, restoreunix.txt, and the disk-space ones when asked) are deleted before the
// server is asked, so none is ever read for this listing. A missing diskspace.txt is no failure
// (the disk lists stay empty).
struct FetchedListing {
    BackupListing listing;
    QList<DiskSpace> disks;
    // Done when the list came, its words naming the records left out (if any); refused before
    // anything is sent for a site whose name cannot name a folder; failed (a listing the server
    // did not write, a failed session or copy here) or cancelled as "The list".
    Outcome outcome;
};
FetchedListing fetchBackupListing(bool withDiskSpace);

// Why archive `name` cannot be restored from computer `pc` (refused, asked before the restore
// is): a name that is no archive's, or a computer name the server's files cannot carry. Done
// when it can.
Outcome restoreRefusal(const QString& name, const QString& pc);

// A restore of archive `name` as computer `pc`, in the backup folder (restoreSteps), under the
// site's claim (BackupClaim.h): a backup or restore of any copy or computer in its way refuses it
// with claimHeldText, one whose holder is gone is put to `askTakeOver` (true: take it over).
struct Restored {
    // Done silently (or with the words of a claim that could not be removed); refused by a claim
    // in the way; failed or cancelled as "The restore".
    Outcome outcome;
    // Reports on a restored backup were on and the restore ended once the backup folder's tables
    // may have been removed: they are switched off (g_BackupReportsMode) and the words say why.
    bool reportsSwitchedOff = false;
};
Restored restoreBackup(BackupWork& work, const QString& name, const QString& pc,
                       const std::function<bool(const QString& question)>& askTakeOver);

// Deletes the ticked archives and their records, then lists the backup folder: what is still
// there was not deleted. Done ("File(s) Deleted") only when none of them is left; otherwise
// the ones left are named, with why (failed or cancelled as "The deletion").
Outcome deleteBackups(BackupWork& work, const QStringList& names);

// Copies the ticked archives to this computer's download/backups folder. A copy already there
// is replaced only when `askReplace` says so, in one step once the new one is whole. Done
// ("File(s)Copied") when every one was copied, or with a line each when the user kept some;
// refused, a line each, when a name is no archive name (it is never fetched); failed or
// cancelled as "The copy", a line each for those before the Cancel.
Outcome bringBackBackups(BackupWork& work, const QStringList& names,
                         const std::function<bool(const QString& question)>& askReplace);

}  // namespace quillon
