#pragma once
// The site the user works on: one choice, made by chooseSite (start-up, the login's hand-over,
// the main window's site box; tests through their helper), read by every window that works on it.
#include <QString>

namespace quillon {

class SiteContext {
public:
    // The list index of the chosen site (the index into the site table); -1 for none.
    int index() const { return m_index; }
    // Its name as the site list shows it.
    QString name() const { return m_name; }
    // The name of its folder below the program folder as the download button and the script
    // editor name it (siteFolderName).
    QString folderName() const { return m_folderName; }

    // <program folder>/<name>, spelled as the folder on disk is (created when missing).
    QString localFolder() const;
    // The site's folder on its server (g_SiteHomedir), or its backup subfolder; empty for a
    // site without one (siteServerFolder).
    QString serverFolder(bool backup = false) const;

    // The chosen site; index -1 and no name before any choice.
    static const SiteContext& current();

private:
    friend void chooseSite(int index, const QString& name);
    int m_index = -1;
    QString m_name;
    QString m_folderName;
};

// Makes site `index` of the site table, shown in the site list as `name`, the current site
// (-1 and an empty name: none).
void chooseSite(int index, const QString& name);

// The folder a site name stands for below the program folder: every blank becomes '_'.
QString siteFolderName(const QString& siteName);

// Why `name` cannot name a site's folder below the program folder, or "" when it can: an empty
// name, ".", or one holding '/', '\' or "..", which would lead out of the program folder.
QString siteFolderNameProblem(const QString& name);
// As siteFolderNameProblem, and "Default" (any case) anywhere but index 0, where it is the
// default site, whose folder holds the script templates. Such a site cannot be chosen.
QString siteNameProblem(const QString& name, int index);
// For the user, when site `name` at `index` cannot be chosen: what is wrong with it; else "".
QString unusableSiteText(const QString& name, int index);

// Every local path built from a site name comes from here: <program folder>/<site>/<relative>,
// spelled as the folders on disk are, whatever their case, nothing created. An empty string
// for a name that siteFolderNameProblem refuses, so no file of such a site is ever made, read
// or deleted; callers stop there.
QString sitePath(const QString& siteName, const QString& relative = QString());
// <program folder>/<site>, its download, Download/reports, Download/export and Download/backups
// folders (each one folder whatever the case), as sitePath; created when missing.
QString siteLocalFolder(const QString& siteName);
QString siteDownloadFolder(const QString& siteName);
QString siteReportsFolder(const QString& siteName);
QString siteExportFolder(const QString& siteName);
QString siteBackupsFolder(const QString& siteName);

}  // namespace quillon
