#pragma once
// The server's list of its report files, as the last-reports window has it made, fetched and
// read.
#include "remote/Outcome.h"

#include <QString>
#include <QStringList>

namespace quillon {

// The list's name, on the server and here, for the listing that `run` (freshRunName()) names:
// reports.<run>.txt. Two listings at once, from two copies of the program or two computers,
// never fetch or read a list cut short by the other's redirection.
QString reportListName(const QString& run);
// The shell lines, after the change into the report folder, that write the list `list` there
// with one report file name per line: the shell login's own file, made readable by the
// file-transfer login, which may be another.
QStringList reportListLines(const QString& list);
// The list's removal, once it was fetched or given up: its name is this listing's alone, so
// nothing else ever removes it.
QString removeReportListLine(const QString& list);

// A name from the server that may be fetched into the site folder: not empty, and holding
// no "/", "\" or "..".
bool isListedReportName(const QString& name);

// The names of a local (CR LF) list in file order, less those that may not be listed. False
// when the file cannot be read.
bool readReportList(const QString& path, QStringList* names);

// The site's report list as the last-reports window shows it: a shell opened in the report
// folder writes a list of this listing's own there (reportListLines, stopping at the first line
// that fails), the list is fetched into `localFolder` under names of its own and read, and the
// copies go: the server's once fetched or given up, while the shell stands, the ones here once
// read. Copies under the fixed names (reports.txt, reportsunix.txt) there go first. Failed: the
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
