/*
 * Changes which functions a user of the current site has. Choosing a user in cbousers reads that
 * user's grants through readGrants and shows them in the picker. Only a successful read enables
 * the picker and Modify User; it records the user in m_shown and the read's unshown part in
 * m_unshown. Modify User passes m_shown, the picker's lines and m_unshown to writeGrants and gives
 * the outcome to finish. Every handler takes m_working, so a second action during a server call is
 * dropped.
 */
#include "access/frmmodusers.h"

#include "access/UserAdmin.h"
#include "common/Messages.h"
#include "common/TextFormats.h"
#include "widgets/BusyPointer.h"
#include "widgets/TellOutcome.h"
#include "widgets/WaitPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

frmmodusers::frmmodusers(QWidget* parent) : UserAdminWindow(parent) {
    setObjectName(QStringLiteral("frmmodusers"));
    setWindowTitle(QStringLiteral("Modify Users Permissions"));
    cbousers = userBox(this);
    picker = new ButtonPicker(this);
    picker->setObjectName(QStringLiteral("ButtonPicker"));
    cmdmoduser = namedButton(this, "cmdmoduser", QStringLiteral("Modify User"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User Name:"), cbousers);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(picker, 1);
    layout->addWidget(cmdmoduser, 0, Qt::AlignHCenter);
    layout->addWidget(new WaitPanel(this, WaitPanel::Cancel::AnyWait), 0, Qt::AlignRight);
    setMinimumSize(480, 320);

    // The user's pick; the list's own filling picks nothing.
    connect(cbousers, &QComboBox::activated, this, &frmmodusers::cbousers_Click);
    connect(cmdmoduser, &QPushButton::clicked, this, &frmmodusers::cmdmoduser_Click);

    Form_Load();
}

void frmmodusers::Form_Load() {
    const ReentryGuard::Entry entry = m_working.enter();
    // The picker gets its button list before any user's grants are put on it.
    loadButtons();
    picker->setPickerEnabled(false);
    // Nothing to save until a user's grants are shown.
    cmdmoduser->setEnabled(false);
    LoadUserList(cbousers);
}

void frmmodusers::loadButtons() {
    picker->loadButtons();
}

void frmmodusers::cbousers_Click() {
    const ReentryGuard::Entry entry = m_working.enter();
    if (!entry) return;
    const QString user = cbousers->currentText();
    // Everything is cleared first, so a failed, empty or cancelled pick leaves nothing of the
    // previous user to save.
    m_shown.clear();
    m_unshown.clear();
    picker->showGrants({});
    picker->setPickerEnabled(false);
    cmdmoduser->setEnabled(false);
    if (user.isEmpty()) return;
    const QString local = downloadFolder();
    // With no download folder, the window stays cleared; this handler shows nothing.
    if (local.isEmpty()) return;

    BusyPointer busy(this);
    const GrantsRead read = readGrants(siteIndex(), local, user);
    busy.release();
    if (!read.outcome.ok()) {
        // Saving now would take away grants that could not be read.
        tell(read.outcome);
        return;
    }
    // The picker and Modify User come on only after a good read.
    picker->showGrants(read.grants);
    picker->setPickerEnabled(true);
    cmdmoduser->setEnabled(true);
    m_shown = user;
    m_unshown = read.unshown;
}

void frmmodusers::cmdmoduser_Click() {
    const ReentryGuard::Entry entry = m_working.enter();
    // An empty m_shown means that no user's grants were read, so there is nothing to save.
    if (!entry || m_shown.isEmpty()) return;
    const QStringList lines = picker->grantedLines();
    // Saving with no functions at all is allowed, but only after the user agrees.
    if (lines.isEmpty() &&
        !ask(QStringLiteral("%1 has no functions left and will get no menu buttons at login. "
                            "Save it so?")
                 .arg(m_shown)))
        return;
    BusyPointer busy(this);
    cmdmoduser->setEnabled(false);
    // The unshown part of the read goes along with the picker's lines for the same user.
    const Outcome outcome = writeGrants(siteIndex(), m_shown, lines, m_unshown);
    cmdmoduser->setEnabled(true);
    busy.release();
    finish(outcome);
}

}  // namespace quillon
