#pragma once
// The TCP connections this test process holds to a port on this machine (the stand-in's sshd),
// in any state but closed: a session that was closed and still holds its socket counts.
#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>

namespace testsupport {

inline int connectionsTo(int port) {
    // The inodes of this process's sockets.
    QSet<QString> mine;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        const QString name = target.mid(target.lastIndexOf(QLatin1Char('/')) + 1);
        if (name.startsWith(QLatin1String("socket:["))) mine.insert(name.mid(8, name.size() - 9));
    }
    const QString wanted = QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    int count = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly)) continue;
        f.readLine();  // the header
        while (!f.atEnd()) {
            const QStringList cols =
                QString::fromLatin1(f.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
            if (cols.size() < 10) continue;
            if (cols[2].section(QLatin1Char(':'), 1) == wanted && mine.contains(cols[9])) ++count;
        }
    }
    return count;
}

}  // namespace testsupport
