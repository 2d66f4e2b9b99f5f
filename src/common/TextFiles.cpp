#include "common/TextFiles.h"

#include "common/LocalFiles.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QSaveFile>

namespace quillon {

bool ConvertUnixFile(const QString& source, const QString& target) {
    const QString from = locateFile(source);
    if (from.isEmpty()) return true;  // nothing fetched: the target stays as it is
    QFile in(from);
    // A source that is there but cannot be read is a failure, not "nothing fetched".
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = in.readAll();
    in.close();

    // The whole file is converted, CR or not: an LF becomes CR LF, an LF that a CR already
    // precedes stays as it is (no CR CR LF), and a lone CR is data and is copied. A last line
    // without LF is kept and ended like the others rather than lost.
    QByteArray out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\n' && (i == 0 || text.at(i - 1) != '\r')) out.append('\r');
        out.append(c);
    }
    if (!text.isEmpty() && !text.endsWith('\n')) out.append("\r\n");

    // Written to a temporary name and renamed into place, so a reader never sees half a file.
    QSaveFile file(QString(target).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return file.open(QIODevice::WriteOnly) && platform::writeAndCommit(file, out);
}

QStringList splitTextLines(const QString& content) {
    QStringList lines;
    QString current;
    bool open = false;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            open = false;
            if (c == QLatin1Char('\r') && i + 1 < content.size() &&
                content.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
            open = true;
        }
    }
    if (open) lines << current;
    return lines;
}

}  // namespace quillon
