/*
 * Gives a saved file or a folder to the desktop viewer and, only when its verdict says nothing
 * opened it, shows an exclamation box naming the path with native separators.
 */
#include "common/ShowFile.h"

#include "common/Messages.h"
#include "platform/DocumentViewer.h"

#include <QDir>

namespace quillon {

void showFile(const QString& path, const QString& notOpened) {
    platform::DocumentViewer::instance().open(
        path, [notOpened](const platform::ViewerVerdict& verdict) {
            // An opened file or folder needs no message.
            if (verdict.opened) return;
            QString text = notOpened;
            // A blank line separates the caller's text from the viewer's reason; an empty reason
            // adds nothing.
            if (!verdict.reason.isEmpty()) text += QStringLiteral("\r\n\r\n") + verdict.reason;
            tell(text, platform::Icon::Exclamation);
        });
}

void showSavedFile(const QString& path) {
    showFile(path, savedButNotOpenedText(path));
}

void showFolder(const QString& folder) {
    showFile(folder, folderNotOpenedText(folder));
}

QString savedButNotOpenedText(const QString& path) {
    return QStringLiteral(
               "The file was saved as\r\n%1\r\nbut no program on this computer "
               "opened it.")
        .arg(QDir::toNativeSeparators(path));
}

QString folderNotOpenedText(const QString& folder) {
    return QStringLiteral("No program on this computer opened the folder\r\n%1")
        .arg(QDir::toNativeSeparators(folder));
}

}  // namespace quillon
