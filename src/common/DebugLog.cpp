#include "common/DebugLog.h"

#include "common/Globals.h"
#include "platform/TextCodec.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

namespace quillon {

QString LogTimeStamp(const QDateTime& when) {
    // The C locale gives the English month abbreviations whatever the user's language.
    return QLocale::c().toString(when, QStringLiteral("MMM-dd-yy HH:mm:ss"));
}

bool OpenDebugLog(const QString& path) {
    Globals& g = G();
    g.g_LogPath = path;
    g.g_LogFileNo = 1;
    if (!g.g_DebugMode) return false;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write("OPENED\r\n");
    return true;
}

void WriteDebugLog(const QString& message) {
    WriteDebugLogLines({message});
}

bool DebugLogOn() {
    return G().g_DebugMode && !G().g_LogPath.isEmpty();
}

void WriteDebugLogLines(const QStringList& messages) {
    const Globals& g = G();
    if (!DebugLogOn() || messages.isEmpty()) return;
    // Opened and closed per call so that nothing holds the log between two messages.
    QFile file(g.g_LogPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    const QString stamp = LogTimeStamp(QDateTime::currentDateTime()).trimmed() + QLatin1Char(' ');
    QString text;
    for (const QString& message : messages) text += stamp + message + QStringLiteral("\r\n");
    file.write(platform::toCp1252(text));
}

}  // namespace quillon
