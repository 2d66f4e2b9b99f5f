/*
 * File helpers for the per-site report scripts. copySiteScriptFiles reads each template in
 * Default/Bats as CP1252, replaces the placeholders on every line, trims blanks and writes the
 * copy into <site>/Bats with CR LF line ends through writePrivateFile (QSaveFile, owner-only
 * mode). The editor's read and save go through the same CP1252 and CR LF handling.
 * deleteFolderTree and removeFolderLink clear folders without ever going through a symbolic link.
 */
#include "startup/ReportScripts.h"

#include "common/DebugLog.h"
#include "common/SiteContext.h"
#include "common/TextFiles.h"
#include "common/TextFormats.h"
#include "platform/FileLookup.h"
#include "platform/SaveFile.h"
#include "platform/SystemInfo.h"
#include "platform/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quillon {

namespace {

// The error pointer may be null. The device error is checked after readAll as well, because a read
// that fails partway still returns the bytes it got.
bool readWhole(const QString& path, QByteArray* bytes, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace

QString blankTrimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
}

const std::array<ReportScriptEntry, 12>& reportScriptEntries() {
    // The count in the type must match the entries: a thirteenth entry would not compile, and a
    // missing one would leave a null-named entry at the end.
    static const std::array<ReportScriptEntry, 12> entries = {{
        {"Detail Report", "Detail.shp"},
        {"Audit Report", "sum.shp"},
        {"Cost Report", "cost.shp"},
        {"Stats Report", "stats.shp"},
        {"Watch Dog Report", "wdog.shp"},
        {"Crono Report", "crono.shp"},
        {"Trunk Report", "trunk.shp"},
        {"Area Code Report", "area.shp"},
        {"Error Report", "errors.shp"},
        {"Billing Report", "billing.shp"},
        {"Current or Overdue Report", "cor.shp"},
        {"Call-Accounting Status", "Status.shp"},
    }};
    return entries;
}

QString replaceScriptPlaceholders(const QString& line, const SiteScriptValues& v) {
    QString out = line;
    // "Default" is replaced first, wherever it appears, even inside a longer word. For example,
    // site "Main" turns "cd /usr/Default" into "cd /usr/Main".
    out.replace(QStringLiteral("Default"), v.site);
    out.replace(QStringLiteral("<IPAddress>"), v.ipAddress);
    out.replace(QStringLiteral("<SSHPort>"), v.sshPort);
    out.replace(QStringLiteral("<Username>"), v.userName);
    out.replace(QStringLiteral("<Password>"), v.password);
    out.replace(QStringLiteral("<Homedir>"), v.homeDir);
    out.replace(QStringLiteral("<SSHUser>"), v.sshUser);
    // Trimming comes after the replacements, so blanks that a value brings to either end of the
    // line are removed too.
    return blankTrimmed(out);
}

// Names the system spells in more than one case are one file or folder.
QString templateScriptFolder() {
    return platform::resolveNoCase(platform::SystemInfo::programFolder(),
                                   QStringLiteral("Default/Bats"));
}

QString siteFolder(const QString& site) {
    return sitePath(site);
}

QString siteBatsFolder(const QString& site) {
    return sitePath(site, QStringLiteral("Bats"));
}

QString siteScriptPath(const QString& site, const QString& fileName) {
    return sitePath(site, QStringLiteral("Bats/") + fileName);
}

bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error) {
    // Written whole under a temporary name and renamed into place, so a write that fails
    // leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    // The temporary file's mode is the one the renamed file keeps, whatever the old file had.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return platform::writeAndCommit(f, bytes, error);
}

ScriptCopyResult copySiteScriptFiles(const SiteScriptValues& values) {
    ScriptCopyResult result;
    QDir templates(templateScriptFolder());
    // A missing template folder returns ok with nothing copied.
    if (!templates.exists()) return result;
    const QFileInfoList files =
        templates.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : files) {
        // Names ending in ".SHP" or in any other case count as templates.
        if (!info.fileName().endsWith(QStringLiteral(".shp"), Qt::CaseInsensitive)) continue;
        QByteArray bytes;
        if (!readWhole(info.filePath(), &bytes, &result.error)) {
            result.ok = false;
            return result;
        }
        QString out;
        // Every line gets CR LF, the last one included, whatever line ends the template used.
        for (const QString& line : splitTextLines(platform::fromCp1252(bytes)))
            out += replaceScriptPlaceholders(line, values) + kCrLf;
        // The first read or write that fails ends the loop; files written before it stay and are
        // listed in copied.
        if (!writePrivateFile(siteScriptPath(values.site, info.fileName()), platform::toCp1252(out),
                              &result.error)) {
            result.ok = false;
            return result;
        }
        result.copied << info.fileName();
    }
    return result;
}

bool removeFolderLink(const QString& folder) {
    // Without a trailing '/', which would make the test look through the link.
    const QString path = QDir::cleanPath(folder);
    if (!QFileInfo(path).isSymLink()) return true;
    // Removed rather than refused: Bats is the program's own scratch folder, emptied at every
    // connect, so nothing kept there needs a link, while the target may be anyone's. rm -r
    // does the same with a link.
    if (!QFile::remove(path)) return false;
    WriteDebugLog(QStringLiteral("Removed the link ") + path +
                  QStringLiteral(" in place of a folder"));
    return true;
}

bool deleteFolderTree(const QString& folder) {
    // A link at the top is removed as a link; links inside the tree reach the else branch and are
    // removed as files without being followed.
    if (QFileInfo(QDir::cleanPath(folder)).isSymLink()) return removeFolderLink(folder);
    QDir dir(folder);
    if (!dir.exists()) return true;
    bool ok = true;
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.isDir() && !e.isSymLink()) {
            // A read-only folder could not have its entries removed.
            QFile::setPermissions(e.filePath(), QFile::permissions(e.filePath()) |
                                                    QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
            // The recursive call comes before the && so every entry is tried even after a failure.
            ok = deleteFolderTree(e.filePath()) && ok;
        } else {
            QFile f(e.filePath());
            if (!e.isSymLink()) f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
            ok = f.remove() && ok;
        }
    }
    // The folder itself is removed last; rmdir fails when anything in it could not be removed.
    return QDir().rmdir(dir.absolutePath()) && ok;
}

bool readScriptForEditing(const QString& path, QString* text, QString* error) {
    QByteArray bytes;
    if (!readWhole(path, &bytes, error)) return false;
    QString out;
    // The editor always gets CR LF line ends, one after the last line too.
    for (const QString& line : splitTextLines(platform::fromCp1252(bytes))) out += line + kCrLf;
    *text = out;
    return true;
}

bool saveScriptText(const QString& path, const QString& text, QString* error) {
    QString body = blankTrimmed(text);
    // The order matters: collapsing CR LF first keeps it from becoming two line breaks. For
    // example, "a\rb\r\nc\n" becomes "a\r\nb\r\nc\r\n", and the appended CR LF then gives the file
    // an empty last line.
    body.replace(kCrLf, QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    body.replace(QStringLiteral("\n"), kCrLf);
    return writePrivateFile(path, platform::toCp1252(body + kCrLf), error);
}

}  // namespace quillon
