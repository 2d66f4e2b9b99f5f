#pragma once
// The site's tables pulled into its mirror for a window that shows them (the area-code and
// price-list windows as they load, a change form after the server's answer), and what the user
// is told when the pull did not bring them all. The window shows what the mirror holds either
// way, so it pulls, loads, and tells last.
#include "remote/Outcome.h"
#include "remote/ServerWork.h"
#include "remote/TablePull.h"

#include <QString>

namespace quillon {

// The current site's tables (SiteContext). A failure is logged.
TableMirrorResult pullSiteTables();
// The tables of site `site` named `siteName` (a change request's own site). A failure is logged.
TableMirrorResult pullSiteTables(int site, const QString& siteName);
// The same over a file-transfer session begun ahead.
TableMirrorResult pullSiteTables(int site, const QString& siteName, FilesAhead& files);

// ./do_csv.sh, the server's table writer, in the shell's folder (the site's server folder):
// checked, with the deadline of writing all 13 tables (tableWriteTimeoutSec()).
LineResult writeServerTables(ServerShell& shell);

// A site as it is chosen: a shell of its own (control wodSSHDOCSV) changes to the server folder
// as written, has the server write its tables and, once the writer has ended, pulls them into
// the mirror of `siteName` (the mirror stays empty rather than half old, half new). Done, or the
// failure of "Connecting" in the words the user is told, naming the site and the step. A writer
// that ended with a failing status still has its tables pulled: done, with the warning as text.
Outcome writeAndPullSiteTables(int site, const QString& siteName);

// What tellFailedPull told: nothing (every table came), the failure, or a wait the user ended.
enum class PullTold { Nothing, Failure, Cancelled };

// Tells a pull that failed: a wait the user ended as such, any other failure with its reason.
PullTold tellFailedPull(const TableMirrorResult& pulled);

}  // namespace quillon
