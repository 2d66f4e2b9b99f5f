/*
 * Keeps the command text and local report file name of the sixteen numbered report entries in one
 * table that lasts as long as the program, and names and saves a report fetched from the server.
 * fill builds an entry from the constant list below; getBatPath and getReportName reach the shared
 * table through reportTable. A fetched report first gets a dated name from proposedReportName.
 * saveFetchedReport then asks the user through the save dialog for a name no file has yet, and
 * moves the fetched file there.
 */
#include "reports/common/ReportTable.h"

#include "common/LocalFiles.h"
#include "common/Messages.h"
#include "platform/FileLookup.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace quillon {

namespace {

// One row of the constant list: script ends the entry's command, and files is the local report
// name, or several names joined by "|".
struct Entry {
    const char* script;  // nullptr for the telnet entry
    const char* files;
};

// Index n is report number n.
constexpr std::array<Entry, ReportTable::kLast + 1> kEntries = {{
    {nullptr, ""},
    {nullptr, ""},  // telnet
    {"Detail.shp", "detail.rep"},
    {"sum.shp", "sum.rep"},
    {"Cost.shp", "cost.rep"},
    {"Stats.shp", "stats.rep"},
    {"WDog.shp", "wdog.rep"},
    {"Crono.shp", "24hour.rep"},
    {"Trunk.shp", "trunk.rep"},
    {"Area.shp", "area.rep"},
    {"Errors.shp", "ERRORCOM|ERROR.LOG|ERROR.PMS|ERROR.911"},
    {"billing.shp", "bill.rep"},
    {"cor.shp", "cor.rep"},
    {"status.shp", "status.log"},
    {"auth.shp", "auth.rep"},
    {"Ccal.shp", "Ccal.rep"},
    {"unused.shp", "unused.rep"},
}};

// Only 1 to 16 count: index 0 exists in both arrays but is no entry, so 0, negatives and 17 or
// more are all outside.
bool inTable(int n) {
    return n >= ReportTable::kFirst && n <= ReportTable::kLast;
}

}  // namespace

bool ReportTable::fill(int n) {
    if (!inTable(n)) return false;
    // Entry 1 gets a fixed text and no report file, so getReportName answers "telnet" for it and
    // reportNames answers nothing.
    if (n == 1) {
        // The telnet entry is never run; its text only marks it as configured.
        sBatPath[1] = QStringLiteral("telnet <ip> <telnetport>");
        sRepFile[1].clear();
        return true;
    }
    // The script files are the site editor's; the command is never run.
    sBatPath[n] = QStringLiteral("ftp -s:\"") + platform::SystemInfo::programFolder() +
                  QStringLiteral("\\<site>\\Bats\\") + QLatin1String(kEntries[n].script);
    sRepFile[n] = QLatin1String(kEntries[n].files);
    return true;
}

void ReportTable::fillAll() {
    for (int n = kFirst; n <= kLast; ++n) fill(n);
}

// True as soon as any one entry has a command, not only when all of them do.
bool ReportTable::isFilled() const {
    for (int n = kFirst; n <= kLast; ++n)
        if (!sBatPath[n].isEmpty()) return true;
    return false;
}

void ReportTable::clear() {
    for (QString& s : sBatPath) s.clear();
    for (QString& s : sRepFile) s.clear();
}

bool ReportTable::isConfigured(int n) const {
    // Unlike inTable this admits 0, which gives false because index 0 is never filled.
    return n >= 0 && n <= kLast && !sBatPath[n].isEmpty();
}

QString ReportTable::getReportName(int n) const {
    if (n == 1) return QStringLiteral("telnet");
    return inTable(n) ? sRepFile[n] : QString();
}

QStringList ReportTable::reportNames(int n) const {
    if (!inTable(n) || n == 1) return {};
    // Entry 10 holds four names and gives a list of four; SkipEmptyParts makes an unfilled entry
    // give an empty list rather than one empty name.
    return sRepFile[n].split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

ReportTable& reportTable() {
    static ReportTable table;
    return table;
}

// The second argument is ignored. A number outside 1 to 16 is shown as a warning, and a
// std::exception raised while filling is shown as a critical message; neither reaches the caller.
void getBatPath(int iRepNum, const QString&) {
    try {
        if (!reportTable().fill(iRepNum))
            tell(QStringLiteral("Invalid Bat file number. Please contact your Varnel Reports "
                                "Administrator."),
                 platform::Icon::Exclamation, titles::kVarnelReports);
    } catch (const std::exception& e) {
        tell(QStringLiteral("The following error occurred:\r\n\r\n") +
                 QString::fromLocal8Bit(e.what()) +
                 QStringLiteral("\r\n\r\nPlease check KTREPORTS.INI for valid Bat file paths."),
             platform::Icon::Critical, titles::kVarnelReports);
    }
}

QString getReportName(int iRepNum) {
    return reportTable().getReportName(iRepNum);
}

// The last four characters are cut off, so "sum.rep" gives MM-dd_HH-mm_sum.rtf; a name of four
// characters or fewer leaves nothing (qMax keeps the count at 0), so "ab" gives MM-dd_HH-mm_.rtf.
QString proposedReportName(const QString& fetchedName, const QDateTime& when) {
    return when.toString(QStringLiteral("MM-dd")) + QLatin1Char('_') +
           when.toString(QStringLiteral("HH-mm")) + QLatin1Char('_') +
           fetchedName.left(qMax<qsizetype>(0, fetchedName.size() - 4)) + QStringLiteral(".rtf");
}

SavedReport saveFetchedReport(const QString& fetchedPath, const QString& reportsFolder,
                              const QString& proposedName) {
    platform::FileDialogRequest request;
    request.initialFolder = reportsFolder;
    request.proposedName = proposedName;
    request.defaultSuffix = QStringLiteral("rtf");
    request.filter = QStringLiteral("Reports (*.rtf);;All files (*)");

    SavedReport result;
    for (;;) {
        const auto chosen = platform::Prompter::instance().saveFile(request);
        // No choice from the dialog counts as cancelling, and the fetched file is removed.
        if (!chosen) {
            DeleteFileIfExists(fetchedPath);
            result.outcome = SavedReport::Cancelled;
            return result;
        }
        // Asked again for as long as it takes: an existing file is never shown as the report.
        if (FileExists(*chosen)) {
            tell(QStringLiteral("File already exist please rename file."));
            // The dialog comes back where the user left it.
            request.initialFolder = QFileInfo(*chosen).path();
            request.proposedName = QFileInfo(*chosen).fileName();
            continue;
        }
        result.path = *chosen;
        break;
    }
    // QFile::rename does not overwrite an existing file, which the loop has already ruled out; on
    // failure the fetched file stays put and the error gives both paths in native form.
    QFile fetched(fetchedPath);
    if (!fetched.rename(result.path)) {
        result.outcome = SavedReport::Failed;
        result.error = QStringLiteral(
                           "The report could not be saved as %1: %2\r\n\r\nIt is "
                           "still in %3.")
                           .arg(QDir::toNativeSeparators(result.path), fetched.errorString(),
                                QDir::toNativeSeparators(fetchedPath));
        return result;
    }
    result.outcome = SavedReport::Saved;
    return result;
}

}  // namespace quillon
