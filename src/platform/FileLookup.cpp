/*
 * Finds files by name whatever their case. findFileNoCase tries the exact name in a folder first,
 * then takes the first entry, hidden and system ones included, whose name matches without regard
 * to case. resolveNoCase walks a relative path one part at a time through findFileNoCase, so every
 * folder level may differ in case.
 */
#include "platform/FileLookup.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString findFileNoCase(const QString& folder, const QString& name) {
    if (name.isEmpty()) return {};
    // An empty folder means the current folder, so a bare name is looked up relative to it.
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (QFileInfo::exists(dir.filePath(name))) return dir.filePath(name);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    }
    return {};
}

QString resolveNoCase(const QString& base, const QString& relative) {
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString current = base;
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString found = findFileNoCase(current, part);
        // A part that is not found is appended as given and the walk goes on: base "/d" and
        // "Sub\x.TXT" with only "/d/SUB" on disk give "/d/SUB/x.TXT".
        current = found.isEmpty() ? current + QLatin1Char('/') + part : found;
    }
    return current;
}

}  // namespace platform
