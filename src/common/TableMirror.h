#pragma once
// The local copies of the server's 13 tables: <table>.csv (CR LF lines) and the fetched
// <table>unix.csv in the site's Bats folder. The pull itself is RefreshSiteTables
// (remote/TablePull.h).
#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

// The 13 tables in the order in which they are pulled.
const QStringList& mirrorTables();

// programFolder/<site name>/Bats, with the spelling of folders that already exist (sitePath:
// empty for a name that cannot name a folder).
QString siteTableFolder(const QString& siteName);
// A file of that folder ("ext.csv"), found without regard to case; as named when missing.
QString siteTableFile(const QString& siteName, const QString& fileName);
// What the user is told when a window finds a table file missing.
QString missingTableText(const QString& fileName);

// A record whose line holds another number of fields than its table has: what is shown of it
// is cut, padded or shifted, and must never go back to the server as stored.
struct MisshapenRecord {
    int record = 0;  // its index among the records read
    int line = 0;    // its line in the file, from 1
    int fields = 0;  // the fields the line holds
};

// Whether one empty field beyond a table's columns is the comma that ends the server's rows
// (div.csv's "10,Rooms Division,") or a field like any other. Only a table whose rows carry
// that comma, or whose last column is never empty, may take it as an ending: where the last
// column may be empty (ext.csv's "Other"), a row shifted by an unquoted comma ends in just
// such an empty field.
enum class EndingComma { IsAField, EndsTheRow };

// The records of a mirror table file: one per line that holds anything (CR LF or LF ends,
// Windows-1252), split as CSV, every field as read, each cut or padded with empty fields to
// `columns`. *problem is missingTableText() when the file cannot be read, else empty.
// *misshapen (when given) lists the records of another number of fields than `columns`; one
// empty field more is not another number where `ending` says it ends the row.
QList<QStringList> readTableRecords(const QString& path, int columns, QString* problem,
                                    QList<MisshapenRecord>* misshapen = nullptr,
                                    EndingComma ending = EndingComma::IsAField);
// What a window showing a table's records tells of its misshapen lines: once per table how
// many there are, and for a row the user would modify, which line it is.
QString misshapenLinesText(const QString& fileName, qsizetype count, int columns);
QString misshapenRowText(const QString& fileName, const MisshapenRecord& record, int columns);

}  // namespace quillon
