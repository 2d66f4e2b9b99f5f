/*
 * Splits a CSV line in one pass with three modes (between fields, in a plain field, in a quoted
 * one), where only commas outside quotes end a field, and cuts text at its first NUL character.
 */
#include "common/CsvLine.h"

namespace quillon {

QStringList SplitCsvLine(const QString& line) {
    if (line.isEmpty()) return {QString()};
    enum class Mode { Between, Plain, Quoted };
    Mode mode = Mode::Between;
    qsizetype start = 0;
    qsizetype trim = 0;  // 1 right after a closing quote, so the quote is not kept
    QStringList fields;
    for (qsizetype p = 0; p < line.size(); ++p) {
        const QChar c = line.at(p);
        if (c == QLatin1Char(' ')) continue;
        if (c == QLatin1Char('"')) {
            if (mode == Mode::Between) {
                mode = Mode::Quoted;
                start = p + 1;
            } else if (mode == Mode::Quoted) {
                mode = Mode::Plain;
                trim = 1;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            if (mode == Mode::Between) {
                fields << QString();
                start = p + 1;
            } else if (mode == Mode::Plain) {
                // Worked case a,"b,c",d: the quote at index 2 sets start 3, the comma inside the
                // quotes is ignored in Quoted mode, the closing quote sets trim 1, so the comma at
                // index 7 takes mid(3, 3), which is b,c.
                fields << line.mid(start, p - trim - start);
                start = p + 1;
                trim = 0;
                mode = Mode::Between;
            }
            continue;
        }
        if (mode == Mode::Between) {
            start = p;
            mode = Mode::Plain;
        }
        trim = 0;
    }
    // The last field is appended after the loop in every case, so a line that ends in a comma
    // yields a trailing empty field.
    fields << line.mid(start, line.size() - trim - start);
    return fields;
}

QString StripNulls(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

}  // namespace quillon
