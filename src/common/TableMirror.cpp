/*
 * Maps a site's name to its table folder and files, lists the pulled tables, and reads a table
 * file into records of a fixed width. readTableRecords reads the whole file as Windows-1252,
 * splits it into lines with splitTextLines and each line with SplitCsvLine, then cuts or pads each
 * record to the column count. Lines of another width are noted so that a window can warn with
 * misshapenLinesText and misshapenRowText. siteTableFile resolves its path through
 * siteTableFolder.
 */
#include "common/TableMirror.h"

#include "common/CsvLine.h"
#include "common/SiteContext.h"
#include "common/TextFiles.h"
#include "platform/FileLookup.h"
#include "platform/SystemInfo.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>

namespace quillon {

const QStringList& mirrorTables() {
    static const QStringList tables{"ext", "line", "dpt",  "div", "trunk", "lt", "account",
                                    "ac",  "calc", "rate", "cc",  "lc",    "ld"};
    return tables;
}

QString siteTableFolder(const QString& siteName) {
    return sitePath(siteName, QStringLiteral("Bats"));
}

QString siteTableFile(const QString& siteName, const QString& fileName) {
    const QString folder = siteTableFolder(siteName);
    // A site whose name cannot name a folder has no tables: nothing is read or written.
    if (folder.isEmpty()) return QString();
    const QString found = platform::findFileNoCase(folder, fileName);
    // When no spelling matches, the name is used as given, so a writer creates it in that
    // spelling: a missing "ext.csv" gives "<folder>/ext.csv".
    return found.isEmpty() ? folder + QLatin1Char('/') + fileName : found;
}

QString missingTableText(const QString& fileName) {
    return QStringLiteral(
               "The table %1 is not on this computer. Choose the site again to fetch its "
               "tables.")
        .arg(fileName);
}

QList<QStringList> readTableRecords(const QString& path, int columns, QString* problem,
                                    QList<MisshapenRecord>* misshapen, EndingComma ending) {
    QList<QStringList> rows;
    // Both outputs are cleared first, so a reused out-parameter never keeps an earlier file's
    // results, even on the early return below.
    if (problem) problem->clear();
    if (misshapen) misshapen->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem) *problem = missingTableText(QFileInfo(path).fileName());
        return rows;
    }
    const QStringList lines = splitTextLines(platform::fromCp1252(file.readAll()));
    rows.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Blank lines give no record, but i still counts them, so MisshapenRecord::line keeps the
        // file's numbering while record is the index the row is about to take.
        if (line.trimmed().isEmpty()) continue;
        QStringList fields = SplitCsvLine(line);
        // With columns 2 and EndsTheRow, "10,Rooms Division," splits into 3 fields ending empty,
        // so it is not listed; with IsAField the same line is listed with 3 fields.
        const bool endingComma = ending == EndingComma::EndsTheRow &&
                                 fields.size() == columns + 1 && fields.last().isEmpty();
        if (misshapen && fields.size() != columns && !endingComma)
            misshapen->append({int(rows.size()), int(i + 1), int(fields.size())});
        // The empty ending field is dropped here in both cases; extra fields are cut off and
        // missing ones become empty strings.
        if (fields.size() > columns) fields.resize(columns);
        while (fields.size() < columns) fields.append(QString());
        rows.append(std::move(fields));
    }
    return rows;
}

// The first arg fills %1 to %3 and the second fills %4: count 2, "ext.csv", columns 5 gives "2
// lines of ext.csv hold another number of fields than the table's 5."
QString misshapenLinesText(const QString& fileName, qsizetype count, int columns) {
    return QStringLiteral(
               "%1 of %2 %3 another number of fields than the table's %4. They are shown as "
               "read, which may be cut or shifted, and cannot be modified here.")
        .arg(count == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(count),
             fileName, count == 1 ? QStringLiteral("holds") : QStringLiteral("hold"))
        .arg(columns);
}

QString misshapenRowText(const QString& fileName, const MisshapenRecord& record, int columns) {
    return QStringLiteral(
               "Line %1 of %2 holds %3 fields where the table has %4: this row cannot be "
               "modified here.")
        .arg(record.line)
        .arg(fileName)
        .arg(record.fields)
        .arg(columns);
}

}  // namespace quillon
