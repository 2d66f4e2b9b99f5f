/*
 * Writes a grid's cells to a CSV, HTML or Excel file and then shows the saved file. GridSource
 * supplies row and column counts, fixed rows and columns and cell text; MemoryGrid answers the
 * same queries from rows held in memory. CSV and HTML are built one row at a time, converted with
 * appendCp1252 and written through QSaveFile. The Excel export writes through ExcelFileV2, storing
 * plain numbers outside the fixed rows and columns as doubles and everything else as text.
 */
#include "common/GridExport.h"

#include "common/ExcelFileV2.h"
#include "common/ShowFile.h"
#include "common/TextFormats.h"
#include "platform/SaveFile.h"
#include "platform/TextCodec.h"

#include <QSaveFile>
#include <QVarLengthArray>

#include <charconv>

namespace quillon {

namespace {

// A failed open returns false before anything is written; the file appears under path only once
// writeAndCommit commits it.
bool writeWhole(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && platform::writeAndCommit(file, bytes);
}

// The file is shown only after a successful write; a failed write returns false and shows nothing.
bool writeAndOpen(const QString& path, const QByteArray& bytes) {
    if (!writeWhole(path, bytes)) return false;
    showSavedFile(path);
    return true;
}

// Whether the text holds one of the characters; a plain scan, as the exports call it for every
// cell of tables of many thousand rows.
bool holdsAny(const QString& text, QStringView characters) {
    for (QChar c : text)
        if (characters.contains(c)) return true;
    return false;
}

QString csvCell(const QString& text) {
    // Quotes a cell only when it holds a comma, quote, CR or LF, doubling inner quotes; e.g. say
    // "hi", becomes "say ""hi"",".
    if (!holdsAny(text, u",\"\r\n")) return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString htmlText(const QString& text) {
    // The ampersand is replaced first, so the entities added for < and > are not escaped a second
    // time.
    if (!holdsAny(text, u"&<>")) return text;
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

QStringList tabLines(const QString& text) {
    // An empty text gives no lines rather than one empty line, so no blank row is written above or
    // below the table.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\t'));
}

}  // namespace

// ---- grids --------------------------------------------------------------------------------

MemoryGrid::MemoryGrid(QList<QStringList> rows, int fixedRows, int fixedCols)
    : m_rows(std::move(rows)), m_fixedRows(fixedRows), m_fixedCols(fixedCols) {
    // m_cols is the widest row, so shorter rows read as empty cells past their end.
    for (const QStringList& row : m_rows) m_cols = std::max(m_cols, int(row.size()));
}

QString MemoryGrid::TextMatrix(int row, int col) const {
    // Rows out of range and columns past a row's end both answer an empty string.
    if (row < 0 || row >= m_rows.size()) return {};
    return m_rows.at(row).value(col);
}

void MemoryGrid::addRow(const QStringList& cells) {
    m_rows << cells;
    m_cols = std::max(m_cols, int(cells.size()));
}

// ---- file contents ------------------------------------------------------------------------

// The exports build each row as text and convert it at once, so a table of many thousand rows
// is never held twice.
QByteArray csvExportBytes(const GridSource& grid) {
    QByteArray out;
    QString line;
    const int rows = grid.Rows();
    for (int r = 0; r < rows; ++r) {
        line.clear();
        const int cols = grid.Cols();
        for (int c = 0; c < cols; ++c) {
            if (c > 0) line += QLatin1Char(',');
            line += csvCell(grid.TextMatrix(r, c));
        }
        line += kCrLf;
        platform::appendCp1252(out, line);
    }
    return out;
}

QByteArray htmlExportBytes(const GridSource& grid, const QString& title) {
    QByteArray out;
    QString row = QStringLiteral("<HTML><HEAD><TITLE>") + htmlText(title) +
                  QStringLiteral("</TITLE></HEAD><BODY TEXT=#000000><CENTER>") + kCrLf +
                  QStringLiteral("<TABLE BORDER=1 BGCOLOR=#C0C0C0 CELLPADDING=5 text=#000000>") +
                  kCrLf;
    const int rows = grid.Rows();
    // Reserves roughly 20 bytes per cell, counting at least one column so that a grid without
    // columns still reserves per row.
    out.reserve(qsizetype(rows) * qMax(1, grid.Cols()) * 20);
    const auto cell = [&row](QStringView open, const QString& text, QStringView close) {
        row += open;
        row += htmlText(text);
        row += close;
    };
    row += u"<TR>\r\n";
    // A grid without rows has no heading row to show: the heading is left empty.
    if (rows > 0) {
        const int cols = grid.Cols();
        for (int c = 0; c < cols; ++c) cell(u"  <TH>", grid.TextMatrix(0, c), u"</TH>\r\n");
    }
    row += u"</TR>\r\n";
    platform::appendCp1252(out, row);
    // Data rows start at 1 because row 0 went into the heading, whatever FixedRows says.
    for (int r = 1; r < rows; ++r) {
        row.clear();
        row += u"<TR>\r\n";
        const int cols = grid.Cols();
        for (int c = 0; c < cols; ++c) cell(u"  <TD>", grid.TextMatrix(r, c), u"</TD>\r\n");
        row += u"</TR>\r\n";
        platform::appendCp1252(out, row);
    }
    platform::appendCp1252(out, QStringLiteral("</TABLE>") + kCrLf +
                                    QStringLiteral("</CENTER></BODY></HTML>") + kCrLf);
    return out;
}

namespace {
// [+-]?(digits[.digits?]|.digits)([eE][+-]?digits)? over the whole text, ASCII digits.
bool isPlainNumber(QStringView t) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') ++i;
        return i - from;
    };
    // Accepts e.g. 1., .5 and -2e3; refuses ., e5 and 1e.
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    qsizetype mantissa = digits();
    if (i < n && t[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    // mantissa counts the digits on both sides of the point, so a lone sign or point is refused
    // here.
    if (mantissa == 0) return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
        if (digits() == 0) return false;
    }
    return i == n;
}
}  // namespace

bool IsNumericCell(const QString& text, double* value) {
    // Blanks around the number are allowed and dropped.
    const QStringView t = QStringView(text).trimmed();
    if (!isPlainNumber(t)) return false;
    // ASCII only from here, and from_chars reads it without a locale or an allocation.
    QVarLengthArray<char, 64> ascii;
    // from_chars does not accept a leading plus, so it is skipped; isPlainNumber left only ASCII,
    // so char(c.unicode()) loses nothing.
    for (QChar c : t.startsWith(u'+') ? t.mid(1) : t) ascii.append(char(c.unicode()));
    double v = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    // Out of the double's range (over or under): kept as text.
    if (error != std::errc() || end != ascii.data() + ascii.size()) return false;
    if (value) *value = v;
    return true;
}

// ---- exports ------------------------------------------------------------------------------

bool ExportGridToCsv(const QString& path, const GridSource& grid) {
    return writeAndOpen(path, csvExportBytes(grid));
}

bool ExportGridToHtml(const GridSource& grid, const QString& path, const QString& title) {
    return writeAndOpen(path, htmlExportBytes(grid, title));
}

bool ExportGridToExcel(const GridSource& grid, const QString& path, const QString& text1,
                       const QString& text2) {
    const QStringList above = tabLines(text1);
    const QStringList below = tabLines(text2);
    const int n = static_cast<int>(above.size());
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    const int fixedRows = grid.FixedRows();
    const int fixedCols = grid.FixedCols();
    // Beyond the 16-bit row numbers the file cannot hold the table: nothing is written.
    if (qint64(rows) + n + below.size() > ExcelFileV2::kMaxRows) return false;

    ExcelFileV2 xls;
    if (!xls.OpenFile(path)) return false;
    // ExcelFileV2 rows and columns are 1-based here; the lines of text1 fill column 1 of rows 1 to
    // n.
    for (int i = 1; i <= n; ++i) xls.EWriteString(i, 1, above.at(i - 1));
    // Fixed rows are always written as text, bounded by rows in case FixedRows exceeds the grid.
    for (int r = 1; r <= fixedRows && r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) xls.EWriteString(n + r, c, grid.TextMatrix(r - 1, c - 1));
    }
    for (int r = fixedRows + 1; r <= rows; ++r) {
        for (int c = 1; c <= cols; ++c) {
            const QString text = grid.TextMatrix(r - 1, c - 1);
            double value = 0;
            // Only cells right of the fixed columns become numbers; e.g. with FixedCols 1, 0042 in
            // column 2 is written as 42, while in column 1 it stays text.
            if (c > fixedCols && IsNumericCell(text, &value))
                xls.EWriteDouble(n + r, c, value);
            else
                xls.EWriteString(n + r, c, text);
        }
    }
    // The lines of text2 start at row rows + n + 1, right after the last grid row.
    for (int i = 0; i < below.size(); ++i) xls.EWriteString(rows + n + i + 1, 1, below.at(i));
    // A failed close returns false and the file is not shown.
    if (!xls.CloseFile()) return false;
    showSavedFile(path);
    return true;
}

}  // namespace quillon
