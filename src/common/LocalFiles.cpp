#include "common/LocalFiles.h"

#include "platform/FileLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillon {

namespace {

QString slashes(QString path) {
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// The folder as it is spelled on disk: as given when it exists, else each component matched
// without regard to case (the system spells some folders two ways, Download and download).
QString existingFolder(const QString& folder) {
    if (QFileInfo(folder).isDir()) return folder;
    const bool absolute = folder.startsWith(QLatin1Char('/'));
    const QString resolved =
        platform::resolveNoCase(absolute ? QStringLiteral("/") : QStringLiteral("."), folder);
    return QFileInfo(resolved).isDir() ? resolved : QString();
}

// The file that FileExists would find for `path`, as it is spelled on disk; "" when none.
QString locate(const QString& path) {
    const QString p = slashes(path);
    if (p.isEmpty()) return {};
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    const QString name = p.mid(slash + 1);
    if (name.isEmpty()) return {};
    const QString folder = existingFolder(slash < 0 ? QStringLiteral(".") : p.left(slash + 1));
    // A folder that cannot be listed answers "no", as a failed listing does.
    if (folder.isEmpty() || !QDir(folder).isReadable()) return {};
    return platform::findFileNoCase(folder, name);
}

}  // namespace

QString locateFile(const QString& path) {
    return locate(path);
}

bool FileExists(const QString& path, const QString& folder) {
    if (path.isEmpty()) {
        if (folder.isEmpty()) return false;
        const QString found = existingFolder(slashes(folder));
        return !found.isEmpty() && QDir(found).isReadable();
    }
    return !locate(path).isEmpty();
}

void DeleteFileIfExists(const QString& path) {
    const QString found = locate(path);
    if (!found.isEmpty()) QFile::remove(found);
}

void removeEverySpelling(const QString& folder, const QStringList& names) {
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (names.contains(entry, Qt::CaseInsensitive)) QFile::remove(dir.filePath(entry));
}

}  // namespace quillon
