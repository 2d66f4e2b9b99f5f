/*
 * Builds the two backup menus from one layout helper: buildMenu puts the picture buttons with
 * their captions in Frame1 and, under them, a wait panel that spans every column. Each button
 * click hides or disables buttons, opens its window through openWindowOrTell and then restores
 * them. The callback given to openWindowOrTell receives the window that was made and wires its
 * signals back to the menu. fbackup's unloaded re-enables the main menu's buttons, frestore's
 * restored closes the main menu, and a manage list's workEnded re-enables the manage menu's
 * buttons.
 */
#include "maintenance/BackupMenus.h"

#include "maintenance/BackupLists.h"
#include "maintenance/fbackup.h"
#include "widgets/BusyPointer.h"
#include "widgets/PictureButtons.h"
#include "widgets/ProgressLabel.h"
#include "widgets/Timers.h"
#include "widgets/WaitPanel.h"
#include "widgets/WindowRegistry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quillon {

namespace {
const QString kRetrieving = QStringLiteral("Retrieving Backups List");
// Passed with the retrieving text to each menu's wait panel.
constexpr int kMenuDots = 3;

// One look shared by every picture button of both menus.
const PictureButtonLook kLook{QSize(32, 32), QSize(64, 56), Qt::AlignCenter};

// What buildMenu hands back for the menu to keep in its members.
struct MenuParts {
    QGroupBox* frame;
    QList<PictureButton> buttons;
    WaitPanel* waitpanel;
};

// A backup menu: its picture buttons over their captions in Frame1 and under them the running
// text. The list a button opens loads its backups before it shows: the menu offers that wait's
// Cancel meanwhile.
MenuParts buildMenu(QDialog* menu, const QString& name, const QString& caption,
                    const QList<PictureButtonRow>& rows) {
    menu->setObjectName(name);
    menu->setWindowTitle(caption);
    menu->setModal(true);
    auto* frame = new QGroupBox(menu);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    const QList<PictureButton> buttons =
        addPictureButtons(grid, menu, rows, kLook, Qt::AlignCenter);
    auto* panel = new WaitPanel(menu, {kRetrieving, kMenuDots}, WaitPanel::Cancel::AnyWait);
    panel->label()->setAlignment(Qt::AlignCenter);
    // Grid row 2 spans one column per button, so the running text centres across the whole frame.
    grid->addWidget(panel, 2, 0, 1, int(rows.size()));
    auto* layout = new QVBoxLayout(menu);
    layout->addWidget(frame);
    return {frame, buttons, panel};
}
}  // namespace

// ---- Fbackuprestore --------------------------------------------------------------------------

Fbackuprestore::Fbackuprestore(QWidget* parent) : QDialog(parent) {
    const MenuParts parts =
        buildMenu(this, QStringLiteral("Fbackuprestore"), QStringLiteral("Backup/Restore Menu"),
                  {{QStringLiteral("cmdbackup"), QStringLiteral("Backup Calls"),
                    QStyle::SP_DialogSaveButton, QStringLiteral("lblbackupcalls")},
                   {QStringLiteral("cmdrestore"), QStringLiteral("Restore Calls"),
                    QStyle::SP_BrowserReload, QStringLiteral("lblrestorecalls")},
                   {QStringLiteral("cmdmaintance"), QStringLiteral("Manage Backups"),
                    QStyle::SP_FileDialogDetailedView, QStringLiteral("lblmanagebackups")}});
    Frame1 = parts.frame;
    const QList<PictureButton>& made = parts.buttons;
    // Indices follow the row list above: backup, restore, manage.
    cmdbackup = made[0].button;
    lblbackupcalls = made[0].label;
    cmdrestore = made[1].button;
    lblrestorecalls = made[1].label;
    cmdmaintance = made[2].button;
    lblmanagebackups = made[2].label;
    waitpanel = parts.waitpanel;
    lblrunning = waitpanel->label();
    tmrreport = waitpanel->dots();

    connect(cmdbackup, &QPushButton::clicked, this, &Fbackuprestore::cmdbackup_Click);
    connect(cmdrestore, &QPushButton::clicked, this, &Fbackuprestore::cmdrestore_Click);
    connect(cmdmaintance, &QPushButton::clicked, this, &Fbackuprestore::cmdmaintance_Click);
}

void Fbackuprestore::setButtonsEnabled(bool on) {
    for (QPushButton* b : {cmdbackup, cmdrestore, cmdmaintance}) b->setEnabled(on);
}

void Fbackuprestore::setButtonsShown(bool shown) {
    for (QWidget* w :
         {static_cast<QWidget*>(cmdbackup), static_cast<QWidget*>(cmdrestore),
          static_cast<QWidget*>(cmdmaintance), static_cast<QWidget*>(lblbackupcalls),
          static_cast<QWidget*>(lblrestorecalls), static_cast<QWidget*>(lblmanagebackups)})
        w->setVisible(shown);
}

void Fbackuprestore::cmdbackup_Click() {
    setButtonsEnabled(false);
    openWindowOrTell(QStringLiteral("fbackup"), this, QVariant(), [this](QWidget* window) {
        if (auto* backup = qobject_cast<fbackup*>(window))
            connect(backup, &fbackup::unloaded, this, [this] { setButtonsEnabled(true); });
    });
    setButtonsEnabled(true);
}

void Fbackuprestore::cmdrestore_Click() {
    // The running text replaces the buttons while frestore loads its listing in its constructor.
    waitpanel->showRunning(true);
    setButtonsShown(false);
    setButtonsEnabled(false);
    {
        // The block keeps busy alive only while the restore window is being opened.
        BusyPointer busy(this);
        // The restore window lists the backups while it is made, under the running text; a
        // restore closes this menu too.
        openWindowOrTell(QStringLiteral("frestore"), this, QVariant(), [this](QWidget* window) {
            if (auto* list = qobject_cast<BackupList*>(window))
                connect(list, &BackupList::restored, this, [this] { done(QDialog::Accepted); });
        });
    }
    // Buttons are enabled before they show again.
    waitpanel->showRunning(false);
    setButtonsEnabled(true);
    setButtonsShown(true);
}

void Fbackuprestore::cmdmaintance_Click() {
    setButtonsEnabled(false);
    {
        BusyPointer busy(this);
        // No signal is wired back here; the manage menu handles its own lists.
        openWindowOrTell(QStringLiteral("fmanagebackups"), this);
    }
    setButtonsEnabled(true);
}

// ---- fmanagebackups --------------------------------------------------------------------------

fmanagebackups::fmanagebackups(QWidget* parent) : QDialog(parent) {
    const MenuParts parts =
        buildMenu(this, QStringLiteral("fmanagebackups"), QStringLiteral("Manage Backups "),
                  {{QStringLiteral("cmddeletebackups"), QStringLiteral("Delete Backups"),
                    QStyle::SP_TrashIcon, QStringLiteral("Label2")},
                   {QStringLiteral("cmdpullbackbackups"), QStringLiteral("Pull Back Backups"),
                    QStyle::SP_ArrowDown, QStringLiteral("Label1")}});
    Frame1 = parts.frame;
    const QList<PictureButton>& made = parts.buttons;
    cmddeletebackups = made[0].button;
    Label2 = made[0].label;
    cmdpullbackbackups = made[1].button;
    Label1 = made[1].label;
    waitpanel = parts.waitpanel;
    lblrunning = waitpanel->label();
    tmrreport = waitpanel->dots();
    // The hidden label's dots already run when a button shows it.
    tmrreport->start();

    connect(cmddeletebackups, &QPushButton::clicked, this, &fmanagebackups::cmddeletebackups_Click);
    connect(cmdpullbackbackups, &QPushButton::clicked, this,
            &fmanagebackups::cmdpullbackbackups_Click);
}

// The buttons take both flags; their captions follow only shown.
void fmanagebackups::setButtons(bool shown, bool enabled) {
    for (QPushButton* b : {cmddeletebackups, cmdpullbackbackups}) {
        b->setVisible(shown);
        b->setEnabled(enabled);
    }
    Label1->setVisible(shown);
    Label2->setVisible(shown);
}

void fmanagebackups::openList(const QString& window) {
    // Running text on, and the buttons hidden and off, before the list starts its load.
    waitpanel->showRunning(true);
    setButtons(false, false);
    openWindowOrTell(window, this, QVariant(), [this](QWidget* opened) {
        // Made, the list has its backups (or has given up).
        listLoaded();
        // Only a BackupList has workEnded; when it comes, both buttons are switched on.
        if (auto* list = qobject_cast<BackupList*>(opened))
            connect(list, &BackupList::workEnded, this, &fmanagebackups::enableButtons);
    });
    setButtons(true, true);
    waitpanel->showRunning(false);
}

void fmanagebackups::cmddeletebackups_Click() {
    openList(QStringLiteral("fdeletebackups"));
}

void fmanagebackups::cmdpullbackbackups_Click() {
    openList(QStringLiteral("fbringbackbackups"));
}

// This changes visibility only and leaves the enabled state as it is, so enableButtons must follow
// before the buttons respond.
void fmanagebackups::listLoaded() {
    waitpanel->showRunning(false);
    for (QWidget* w :
         {static_cast<QWidget*>(cmddeletebackups), static_cast<QWidget*>(cmdpullbackbackups),
          static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)})
        w->setVisible(true);
}

// This only enables the buttons; visibility is handled by listLoaded.
void fmanagebackups::enableButtons() {
    cmddeletebackups->setEnabled(true);
    cmdpullbackbackups->setEnabled(true);
}

}  // namespace quillon
