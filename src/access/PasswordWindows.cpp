/*
 * Builds the two password windows on the shared PasswordWindow base, which owns the new-password
 * box, the confirmation box and the change button. The boxes unlock one after another. In the own
 * window the old password opens the new-password box; in the administrator's window a chosen user
 * does. A new password opens the confirmation box, and a matching confirmation enables the button.
 * The click checks the passwords again, then hands the site, the download folder and the passwords
 * to changeOwnPassword or setUserPassword, and passes the Outcome to finish.
 */
#include "access/PasswordWindows.h"

#include "access/UserAdmin.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ShellQuote.h"
#include "widgets/BusyPointer.h"
#include "widgets/WaitPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {
const QString kMismatch = QStringLiteral("Passwords do not Match Please try again");
}  // namespace

// ---- the shared pair ------------------------------------------------------------------------

PasswordWindow::PasswordWindow(QWidget* parent, QPushButton* change)
    : UserAdminWindow(parent), m_change(change) {
    // The button is made before this window exists, so it gets its parent here; from then on the
    // window owns it.
    m_change->setParent(this);
    txtnewpasswd = adminTextBox(this, "txtnewpasswd", true);
    txtconfirmpasswd = adminTextBox(this, "txtconfirmpasswd", true);
    connect(txtnewpasswd, &QLineEdit::textChanged, this, &PasswordWindow::txtnewpasswd_Change);
    connect(txtconfirmpasswd, &QLineEdit::textChanged, this,
            &PasswordWindow::txtconfirmpasswd_Change);
}

void PasswordWindow::txtnewpasswd_Change() {
    // Clearing the new password disables the confirmation box and the button, even if the
    // confirmation still holds text.
    const bool given = !txtnewpasswd->text().isEmpty();
    txtconfirmpasswd->setEnabled(given);
    if (!given) m_change->setEnabled(false);
}

void PasswordWindow::txtconfirmpasswd_Change() {
    // For example, "abc" against "abc" enables the button, and "abc" against "ab" or an empty
    // confirmation does not.
    m_change->setEnabled(confirmationMatches());
}

bool PasswordWindow::confirmationMatches() const {
    const QString confirm = txtconfirmpasswd->text();
    return !confirm.isEmpty() && confirm == txtnewpasswd->text();
}

bool PasswordWindow::passwordRefused(QLineEdit* box, const QString& problem) {
    // An empty problem means the password is accepted; otherwise the box is focused and selected
    // so the user can type it again.
    if (problem.isEmpty()) return false;
    tell(problem, platform::Icon::Exclamation);
    box->setFocus();
    box->selectAll();
    return true;
}

bool PasswordWindow::newPasswordRefused() const {
    return passwordRefused(txtnewpasswd, newPasswordProblem(txtnewpasswd->text()));
}

namespace {
// The boxes under their labels and the change button below them.
void layOut(QWidget* window, const QList<QPair<QString, QWidget*>>& rows, QPushButton* button) {
    auto* form = new QFormLayout;
    for (const auto& [label, widget] : rows) form->addRow(label, widget);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(form);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    // The wait panel sits under the change button, aligned right.
    layout->addWidget(new WaitPanel(window, WaitPanel::Cancel::AnyWait), 0, Qt::AlignRight);
    window->setMinimumWidth(320);
}
}  // namespace

// ---- own password ---------------------------------------------------------------------------

frmpasswd::frmpasswd(QWidget* parent)
    : PasswordWindow(parent,
                     namedButton(nullptr, "cmdmodpasswd", QStringLiteral("Change Password"))) {
    setObjectName(QStringLiteral("frmpasswd"));
    setWindowTitle(QStringLiteral("Change Password"));
    cmdmodpasswd = m_change;
    txtuser = adminTextBox(this, "txtuser", false);
    txtuser->setReadOnly(true);
    txtoldpasswd = adminTextBox(this, "txtoldpasswd", true);
    layOut(this,
           {{QStringLiteral("Current User"), txtuser},
            {QStringLiteral("Old Password"), txtoldpasswd},
            {QStringLiteral("New Password"), txtnewpasswd},
            {QStringLiteral("Confirm New Password"), txtconfirmpasswd}},
           cmdmodpasswd);
    connect(txtoldpasswd, &QLineEdit::textChanged, this, &frmpasswd::txtoldpasswd_Change);
    connect(cmdmodpasswd, &QPushButton::clicked, this, &frmpasswd::cmdmodpasswd_Click);
    // This runs after the connects, so the chain starts with every box disabled; setting the
    // user's name fires no password handler.
    Form_Load();
}

void frmpasswd::Form_Load() {
    cmdmodpasswd->setEnabled(false);
    txtconfirmpasswd->setEnabled(false);
    txtnewpasswd->setEnabled(false);
    txtuser->setText(G().g_UserName);
}

void frmpasswd::txtoldpasswd_Change() {
    const bool given = !txtoldpasswd->text().isEmpty();
    txtnewpasswd->setEnabled(given);
    if (!given) cmdmodpasswd->setEnabled(false);
}

void frmpasswd::cmdmodpasswd_Click() {
    // A click that comes while the guard is held, such as during the server call, does nothing.
    const ReentryGuard::Entry entry = m_working.enter();
    if (!entry) return;
    // Editing the new password after a match leaves the button enabled, so the click compares the
    // two again.
    if (!confirmationMatches()) {
        tell(kMismatch);
        return;
    }
    // The stored digest is over Windows-1252 bytes: an old password with another character
    // would be checked as a different one.
    if (passwordRefused(txtoldpasswd,
                        windows1252Problem(QStringLiteral("old password"), txtoldpasswd->text())))
        return;
    if (newPasswordRefused()) return;
    const QString user = G().g_UserName;
    // The stored name names the user's files on the server, so it is checked before anything is
    // sent.
    if (!isValidUserName(user)) {
        tell(userNameRule(), platform::Icon::Exclamation);
        return;
    }
    const QString local = downloadFolder();
    // Without a download folder there is nowhere to fetch the stored digest, so nothing is done.
    if (local.isEmpty()) return;
    BusyPointer busy(this);
    // The button stays disabled while the call runs. The busy pointer is released before finish
    // tells the outcome.
    cmdmodpasswd->setEnabled(false);
    const Outcome outcome =
        changeOwnPassword(siteIndex(), local, user, txtoldpasswd->text(), txtnewpasswd->text());
    cmdmodpasswd->setEnabled(true);
    busy.release();
    finish(outcome);
}

// ---- an administrator's change --------------------------------------------------------------

frmchangepasswd::frmchangepasswd(QWidget* parent)
    : PasswordWindow(parent,
                     namedButton(nullptr, "cmdchgpasswd", QStringLiteral("Change Password"))) {
    setObjectName(QStringLiteral("frmchangepasswd"));
    setWindowTitle(QStringLiteral("Admin Manage Passwords"));
    cmdchgpasswd = m_change;
    cbousers = userBox(this);
    layOut(this,
           {{QStringLiteral("User Name:"), cbousers},
            {QStringLiteral("New Password"), txtnewpasswd},
            {QStringLiteral("Confirm New Password"), txtconfirmpasswd}},
           cmdchgpasswd);
    connect(cbousers, &QComboBox::activated, this, &frmchangepasswd::cbousers_Click);
    connect(cmdchgpasswd, &QPushButton::clicked, this, &frmchangepasswd::cmdchgpasswd_Click);
    Form_Load();
}

void frmchangepasswd::Form_Load() {
    // The guard is held while the user list loads, so a change click during loading is ignored.
    const ReentryGuard::Entry entry = m_working.enter();
    txtnewpasswd->setEnabled(false);
    txtconfirmpasswd->setEnabled(false);
    cmdchgpasswd->setEnabled(false);
    LoadUserList(cbousers);
}

void frmchangepasswd::cbousers_Click() {
    // A chosen name opens only the new-password box. An empty one closes the whole chain again.
    if (!cbousers->currentText().isEmpty()) {
        txtnewpasswd->setEnabled(true);
        return;
    }
    txtnewpasswd->setEnabled(false);
    txtconfirmpasswd->setEnabled(false);
    cmdchgpasswd->setEnabled(false);
}

void frmchangepasswd::cmdchgpasswd_Click() {
    const ReentryGuard::Entry entry = m_working.enter();
    if (!entry) return;
    // Unlike the own window, this check does not require a non-empty confirmation. The button,
    // though, is only enabled once one matches.
    if (txtnewpasswd->text() != txtconfirmpasswd->text()) {
        tell(kMismatch);
        return;
    }
    if (newPasswordRefused()) return;
    const QString user = cbousers->currentText();
    const QString local = downloadFolder();
    // An empty user or a missing download folder ends the click without a message.
    if (user.isEmpty() || local.isEmpty()) return;
    BusyPointer busy(this);
    cmdchgpasswd->setEnabled(false);
    const Outcome outcome = setUserPassword(siteIndex(), local, user, txtnewpasswd->text());
    cmdchgpasswd->setEnabled(true);
    busy.release();
    finish(outcome);
}

}  // namespace quillon
