/*
 * Builds the user-administration controls from the global catalogue and the current site. The
 * picker's offered side is refilled from G()'s button names and labels, and showGrants moves each
 * granted row's label across so no row appears on both sides. LoadUserList fills the user box from
 * listSiteUsers and tells about left-out names and failed listings. refuseNameBlanks strips blanks
 * as they arrive. The window frame reads the site from SiteContext at each call.
 */
#include "access/AdminWidgets.h"

#include "access/UserAdmin.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/SiteContext.h"
#include "widgets/BusyPointer.h"
#include "widgets/TellOutcome.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace quillon {

// ---- the button picker ----------------------------------------------------------------------

ButtonPicker::ButtonPicker(QWidget* parent) : ListPair(parent) {
    setCaptions(QStringLiteral("Functions"), QStringLiteral("Added Functions"));
}

QList<SelectionEntry> ButtonPicker::offeredRows() {
    const Globals& g = G();
    QList<SelectionEntry> rows;
    for (int row = 1; row <= kButtonCount; ++row) {
        // The flags are read on each call, so switching an edition flag changes what the next load
        // offers.
        if ((row == 24 || row == 25) && !g.g_Express) continue;
        if (row == 26 && !g.g_UnusedReport) continue;
        rows << SelectionEntry{g.g_ButtonNames[row], g.g_ButtonLabels[row]};
    }
    return rows;
}

void ButtonPicker::loadButtons() {
    available().clear();
    for (const SelectionEntry& e : offeredRows()) available().add(e);
}

void ButtonPicker::showGrants(const QList<ButtonFile::Grant>& grants) {
    selected().clear();
    // The offered side is refilled before any label is removed, so a user shown earlier does not
    // leave rows missing.
    loadButtons();
    for (const ButtonFile::Grant& grant : grants) {
        const QString label = G().g_ButtonLabels[grant.row];
        // The key is the line exactly as read, so grantedLines hands a save the same bytes back.
        selected().add({grant.line, label});
        // A row not on offer (its edition flag off) is still shown granted and kept.
        available().removeText(label);
    }
}

QStringList ButtonPicker::grantedLines() const {
    return selected().keys();
}

// ---- the user list and the name box ---------------------------------------------------------

void LoadUserList(QComboBox* box) {
    // Each branch releases the busy pointer before telling, so the pointer does not stay busy
    // behind a message box.
    BusyPointer busy(box->window());
    box->clear();
    const QString site = SiteContext::current().name();
    const QString local = siteDownloadFolder(site);
    UserList list;
    if (local.isEmpty())
        list.outcome = Outcome::refused(unusableSiteText(site, SiteContext::current().index()));
    else
        list = listSiteUsers(SiteContext::current().index(), local);
    box->addItems(list.names);
    // Index -1 leaves the box showing no user, even when names were added.
    box->setCurrentIndex(-1);
    if (!list.leftOut.isEmpty()) {
        busy.release();
        tell(QStringLiteral("These user files are not listed: the login looks a user up by the "
                            "name in upper case, so their names belong to no user.") +
                 "\r\n\r\n" + list.leftOut.join(QStringLiteral("\r\n")),
             platform::Icon::Exclamation);
    }
    if (!list.outcome.ok()) {
        busy.release();
        tell(list.outcome.withText(
            QStringLiteral("The users of site %1 could not be listed.").arg(site) + "\r\n\r\n" +
            list.outcome.text));
    }
}

void refuseNameBlanks(QLineEdit* box) {
    const QString text = box->text();
    const int caret = box->cursorPosition();
    QString kept;
    // Counts only the kept characters left of the caret: for "ab cd" with the caret at 4, "abcd"
    // keeps the caret at 3, still before "d".
    int keptBeforeCaret = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace()) continue;
        kept += text.at(i);
        if (i < caret) ++keptBeforeCaret;
    }
    // Returns early when nothing was blank, so the text and caret stay untouched and nothing is
    // told.
    if (kept.size() == text.size()) return;
    box->setText(kept);
    box->setCursorPosition(keptBeforeCaret);
    tell(QStringLiteral("You can not have Spaces in the User Name"));
}

// ---- controls ------------------------------------------------------------------------------

QLineEdit* adminTextBox(QWidget* parent, const char* name, bool password) {
    QLineEdit* box = namedBox(parent, QLatin1String(name));
    if (password) box->setEchoMode(QLineEdit::Password);
    return box;
}

QComboBox* userBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbousers"));
    box->setEditable(false);
    box->setMinimumWidth(160);
    return box;
}

// ---- the window frame -----------------------------------------------------------------------

UserAdminWindow::UserAdminWindow(QWidget* parent) : QDialog(parent) {}

void UserAdminWindow::finish(const Outcome& outcome) {
    // The dialog is accepted before the outcome is told, so a finished window is closed first; a
    // failure leaves it open.
    if (outcome.ok()) QDialog::accept();
    tell(outcome);
}

int UserAdminWindow::siteIndex() {
    return SiteContext::current().index();
}

QString UserAdminWindow::siteName() {
    return SiteContext::current().name();
}

QString UserAdminWindow::downloadFolder() {
    const QString folder = siteDownloadFolder(siteName());
    // An empty result is told here, so callers only need to check for the empty string.
    if (folder.isEmpty())
        tell(unusableSiteText(siteName(), siteIndex()), platform::Icon::Exclamation);
    return folder;
}

}  // namespace quillon
