#pragma once
// The server's list of its report files (reports.txt), as the last-reports window has it made,
// fetched and read.
#include "remote/Outcome.h"

#include <QString>
#include <QStringList>

namespace quillon {

// The shell lines, after the change into the report folder, that rewrite reports.txt there
// with one report file name per line. The shell login gets the file first, so that its own
// redirection may replace it.
QStringList reportListLines(const QString& sshUser);

// A name from the server that may be fetched into the site folder: not empty, and holding
// no "/", "\" or "..".
bool isListedReportName(const QString& name);

// The names of the local (CR LF) reports.txt in file order, less those that may not be listed.
// False when the file cannot be read.
bool readReportList(const QString& path, QStringList* names);

// The site's report list as the last-reports window shows it: a shell opened in the report
// folder rewrites reports.txt there (reportListLines, stopping at the first line that fails), the
// list is fetched into `localFolder` (the old copies there go first) and read. Failed: the
// list could not be made, brought back or written, told with the critical icon.
struct ReportListing {
    QStringList names;
    Outcome outcome;
};
ReportListing listServerReports(int site, bool backup, const QString& localFolder);

// One listed report of the report folder fetched to `localPath` (an old copy there is removed
// first, so a failed fetch never leaves one to be shown).
Outcome fetchListedReport(int site, bool backup, const QString& name, const QString& localPath);

}  // namespace quillon
