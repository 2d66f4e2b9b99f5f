#include "remote/ShellLines.h"

#include "common/ShellQuote.h"
#include "common/SiteTargets.h"
#include "platform/TextCodec.h"

#include <QStringDecoder>

#include <algorithm>

namespace quillon {

QString decodeServerText(const QByteArray& bytes) {
    return platform::fromCp1252(bytes);
}

QByteArray encodeServerText(const QString& text) {
    return platform::toCp1252(text);
}

QString serverWords(const QString& decoded) {
    const bool ascii =
        std::all_of(decoded.begin(), decoded.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) return decoded;
    const QByteArray bytes = encodeServerText(decoded);
    // A text that did not come from the server's bytes (a character Windows-1252 lacks) stays.
    if (decodeServerText(bytes) != decoded) return decoded;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString words = utf8.decode(bytes);
    return utf8.hasError() ? decoded : words;
}

QString typedLine(const QString& line) {
    return line.endsWith(QLatin1Char('\n')) ? line.chopped(1) : line;
}

std::optional<QString> lineRefusal(const QString& line) {
    // The shell would read the rest after the "> " prompt that ends this line's wait, and
    // its output would be taken for the next line's.
    if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
        return QStringLiteral("A shell line cannot hold a line break: %1").arg(line);
    // The line is typed at an interactive shell: a control character is an editing key there
    // (Ctrl-A goes back to the start of the line, Tab completes, Ctrl-C interrupts) even
    // inside quotes, so it could turn a quoted value into a command.
    for (const QChar c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("A shell line cannot hold the control character %1: %2")
                .arg(QStringLiteral("0x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')),
                     QString(line).replace(c, QLatin1Char('?')));
        // The line goes out as Windows-1252 bytes: a character without one would reach the
        // server as another.
        if (c.unicode() > 0x7F && platform::toCp1252(QString(c)) == "?")
            return QStringLiteral(
                       "A shell line cannot hold the character U+%1, which has no "
                       "Windows-1252 code: %2")
                .arg(QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper(),
                     QString(line).replace(c, QLatin1Char('?')));
    }
    // Cut by the server's terminal, the line would run as another one.
    if (const qsizetype bytes = platform::toCp1252(line).size() + 1; bytes > kMaxTypedLineBytes)
        return QStringLiteral(
                   "A shell line cannot be longer than %1 bytes; this one has %2, which the "
                   "server's terminal would cut: %3...")
            .arg(kMaxTypedLineBytes - 1)
            .arg(bytes - 1)
            .arg(line.left(120));
    return std::nullopt;
}

QString changeFolderLine(const QString& folder) {
    return QStringLiteral("cd ") + shellQuote(folder);
}

QString changeFolderProblem(const QString& folder, const QString& reply) {
    if (reply.trimmed().isEmpty()) return QString();
    return QStringLiteral("Could not change to the folder %1 on the server: %2")
        .arg(folder, serverWords(reply.trimmed()));
}

QString noFolderText() {
    return noServerFolderText();
}

}  // namespace quillon
