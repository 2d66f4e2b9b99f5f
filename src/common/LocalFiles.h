#pragma once
// Files on this computer as the system looks them up: names and folders matched without regard
// to case, and removed in every spelling.
#include <QString>
#include <QStringList>

namespace quillon {

// True when the file exists, its name (and its folders) matched without regard to case (an
// exact spelling wins).
// With an empty path: whether the folder can be listed.
bool FileExists(const QString& path, const QString& folder = QString());
// The file FileExists finds for path, as it is spelled on disk; empty when none.
QString locateFile(const QString& path);
// Deletes the file (found as FileExists finds it) when it exists.
void DeleteFileIfExists(const QString& path);
// Removes every file of the folder whose name is one of `names` in any letter case: the files
// are looked up without regard to case, so no copy from an earlier run, in whatever spelling,
// can pass for the file about to be fetched.
void removeEverySpelling(const QString& folder, const QStringList& names);

}  // namespace quillon
