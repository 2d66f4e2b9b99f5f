#pragma once
// Hands a file the program saved (a report, an export) or a folder to the desktop's viewer
// (platform::DocumentViewer). When no program on this computer opens it, the user is told
// where it is, with the viewer's own words; nothing waits for the viewer meanwhile.
#include <QString>

namespace quillon {

void showSavedFile(const QString& path);
void showFolder(const QString& folder);
// A file or folder with the text to tell, before the viewer's words, when nothing opens it.
void showFile(const QString& path, const QString& notOpened);

QString savedButNotOpenedText(const QString& path);
QString folderNotOpenedText(const QString& folder);

}  // namespace quillon
