#pragma once
// A file of this computer as a test reads it back.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// The file's bytes; `missing` when it cannot be read (a test that must tell a missing file from
// an empty one passes a text no file holds).
inline QByteArray readFile(const QString& path, const QByteArray& missing = QByteArray()) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : missing;
}

}  // namespace testsupport
