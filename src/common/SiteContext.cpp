/*
 * Holds the one chosen site in a file-local SiteContext that chooseSite overwrites and current()
 * returns, and builds every local site path below the program folder. Each name is checked before
 * a path is made: sitePath returns empty for a name that could lead out of the program folder, and
 * the folder helpers create directories only for a nonempty result. Paths are resolved against the
 * folders on disk without regard to case.
 */
#include "common/SiteContext.h"

#include "common/SiteTargets.h"
#include "platform/FileLookup.h"
#include "platform/SystemInfo.h"

#include <QDir>

namespace quillon {

namespace {

SiteContext g_chosen;

}  // namespace

QString SiteContext::localFolder() const {
    return siteLocalFolder(name());
}

QString SiteContext::serverFolder(bool backup) const {
    return siteServerFolder(index(), backup);
}

const SiteContext& SiteContext::current() {
    return g_chosen;
}

void chooseSite(int index, const QString& name) {
    g_chosen.m_index = index;
    g_chosen.m_name = name;
    // The folder name is derived here on each choice, so folderName stays in step with the name:
    // "My Site" gives "My_Site".
    g_chosen.m_folderName = siteFolderName(name);
}

QString siteFolderName(const QString& siteName) {
    QString folder = siteName;
    folder.replace(QLatin1Char(' '), QLatin1Char('_'));
    return folder;
}

QString siteFolderNameProblem(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("the site has no name.");
    // ".." anywhere is refused, so "a..b" is refused too; "." alone is refused, but ".x" passes.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QStringLiteral("..")) || name == QStringLiteral("."))
        return QStringLiteral(
                   "the name \"%1\" cannot stand as a folder name "
                   "(it holds \"/\", \"\\\" or \"..\").")
            .arg(name);
    return QString();
}

QString siteNameProblem(const QString& name, int index) {
    if (const QString problem = siteFolderNameProblem(name); !problem.isEmpty()) return problem;
    // Index 0 may be named Default in any case; "default" at index 2 gets this message.
    if (index > 0 && name.compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("the name \"%1\" is kept for the default site, the first one.")
            .arg(name);
    return QString();
}

QString unusableSiteText(const QString& name, int index) {
    const QString problem = siteNameProblem(name, index);
    if (problem.isEmpty()) return QString();
    return QStringLiteral(
               "This site cannot be used: %1\r\n\r\nIts name must be changed in KTREPORTS.INI "
               "first.")
        .arg(problem);
}

QString sitePath(const QString& siteName, const QString& relative) {
    // A refused name stops here, before any resolution against the program folder.
    if (!siteFolderNameProblem(siteName).isEmpty()) return QString();
    return platform::resolveNoCase(
        platform::SystemInfo::programFolder(),
        relative.isEmpty() ? siteName : siteName + QLatin1Char('/') + relative);
}

namespace {

QString madeSitePath(const QString& siteName, const QString& relative) {
    const QString folder = sitePath(siteName, relative);
    // An empty path means a refused name, so nothing is created for it.
    if (!folder.isEmpty()) QDir().mkpath(folder);
    return folder;
}

}  // namespace

QString siteLocalFolder(const QString& siteName) {
    return madeSitePath(siteName, QString());
}

QString siteDownloadFolder(const QString& siteName) {
    return madeSitePath(siteName, QStringLiteral("download"));
}

QString siteReportsFolder(const QString& siteName) {
    return madeSitePath(siteName, QStringLiteral("Download/reports"));
}

QString siteExportFolder(const QString& siteName) {
    return madeSitePath(siteName, QStringLiteral("Download/export"));
}

QString siteBackupsFolder(const QString& siteName) {
    return madeSitePath(siteName, QStringLiteral("Download/backups"));
}

}  // namespace quillon
