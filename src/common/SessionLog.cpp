/*
 * Turns a shell session's reports into debug log lines, one per nonblank line, prefixed by the
 * control's name, with password digests masked first.
 */
#include "common/SessionLog.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/TextFiles.h"

#include <QRegularExpression>

namespace quillon {

std::function<void(const QString&)> sessionDebugLog(const QString& control) {
    return [prefix = control + QLatin1Char(' ')](const QString& text) {
        if (!G().g_DebugMode) return;
        for (const QString& line : splitTextLines(text)) {
            if (!line.trimmed().isEmpty()) WriteDebugLog(prefix + maskedDigests(line));
        }
    };
}

QString maskedDigests(const QString& text) {
    // Groups 1 and 2 keep the echo, quote and redirect, so only the 32 hex digits become eight
    // asterisks.
    static const QRegularExpression digestWrite(
        QStringLiteral("(echo\\s+'?)[0-9A-Fa-f]{32}('?\\s+>)"));
    QString masked = text;
    masked.replace(digestWrite, QStringLiteral("\\1********\\2"));
    return masked;
}

}  // namespace quillon
