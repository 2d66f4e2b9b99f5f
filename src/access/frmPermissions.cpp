/*
 * Adds a user to the current site through a name, a password, its confirmation and a ButtonPicker
 * of functions. The change handlers enable the fields in order: a name enables the password, a
 * password enables the confirmation, and a matching confirmation enables the picker. Emptying an
 * earlier field turns the later steps off again. cmdadduser_Click checks everything once more,
 * then passes the site index, name, password and granted lines to addUser and gives the outcome to
 * finish. m_working drops a click that arrives while another is still running.
 */
#include "access/frmPermissions.h"

#include "access/UserAdmin.h"
#include "common/Messages.h"
#include "common/ShellQuote.h"
#include "widgets/BusyPointer.h"
#include "widgets/WaitPanel.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

frmPermissions::frmPermissions(QWidget* parent) : UserAdminWindow(parent) {
    setObjectName(QStringLiteral("frmPermissions"));
    setWindowTitle(QStringLiteral("User Permissions"));
    txtadduser = adminTextBox(this, "txtadduser", false);
    txtaddpasswd = adminTextBox(this, "txtaddpasswd", true);
    txtconfirmpasswd = adminTextBox(this, "txtconfirmpasswd", true);
    picker = new ButtonPicker(this);
    picker->setObjectName(QStringLiteral("ButtonPicker"));
    cmdadduser = namedButton(this, "cmdadduser", QStringLiteral("Add User"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User Name:"), txtadduser);
    form->addRow(QStringLiteral("Password:"), txtaddpasswd);
    form->addRow(QStringLiteral("Confirm Password:"), txtconfirmpasswd);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(picker, 1);
    layout->addWidget(cmdadduser, 0, Qt::AlignHCenter);
    layout->addWidget(new WaitPanel(this, WaitPanel::Cancel::AnyWait), 0, Qt::AlignRight);
    setMinimumSize(480, 360);

    connect(txtadduser, &QLineEdit::textChanged, this, &frmPermissions::txtadduser_Change);
    // textEdited fires only for the user's own edits, while textChanged above also fires when the
    // code sets the text.
    connect(txtadduser, &QLineEdit::textEdited, this, [this] { refuseNameBlanks(txtadduser); });
    connect(txtaddpasswd, &QLineEdit::textChanged, this, &frmPermissions::txtaddpasswd_Change);
    connect(txtconfirmpasswd, &QLineEdit::textChanged, this,
            &frmPermissions::txtconfirmpasswd_Change);
    connect(cmdadduser, &QPushButton::clicked, this, &frmPermissions::cmdadduser_Click);

    Form_Load();
}

void frmPermissions::Form_Load() {
    // The password, its confirmation and the picker all start off, so the name is the only way in.
    picker->setPickerEnabled(false);
    txtaddpasswd->setEnabled(false);
    txtconfirmpasswd->setEnabled(false);
    picker->loadButtons();
}

void frmPermissions::txtadduser_Change() {
    // A name enables only the password; the confirmation and the picker follow from their own
    // handlers.
    if (!txtadduser->text().isEmpty()) {
        txtaddpasswd->setEnabled(true);
        return;
    }
    txtaddpasswd->setEnabled(false);
    txtconfirmpasswd->setEnabled(false);
    picker->setPickerEnabled(false);
    // Clearing the name sends the user back to it.
    txtadduser->setFocus();
}

void frmPermissions::txtaddpasswd_Change() {
    const bool given = !txtaddpasswd->text().isEmpty();
    txtconfirmpasswd->setEnabled(given);
    // A non-empty password changes nothing else: a confirmation that no longer matches is caught
    // at the click.
    if (!given) picker->setPickerEnabled(false);
}

void frmPermissions::txtconfirmpasswd_Change() {
    const QString confirm = txtconfirmpasswd->text();
    // For example, "abc" and "abc" enable the picker, "abc" and "abd" do not, and an empty
    // confirmation never does.
    picker->setPickerEnabled(!confirm.isEmpty() && confirm == txtaddpasswd->text());
}

void frmPermissions::cmdadduser_Click() {
    const ReentryGuard::Entry entry = m_working.enter();
    if (!entry) return;
    const QString name = txtadduser->text();
    const QString password = txtaddpasswd->text();
    if (name.isEmpty()) {
        tell(QStringLiteral("You need to enter a user name!!"));
        return;
    }
    if (password.isEmpty()) {
        tell(QStringLiteral("You need to enter a Password"));
        return;
    }
    // The name becomes file names in shell lines: only what a file name may hold goes.
    if (!isValidUserName(name)) {
        tell(userNameRule(), platform::Icon::Exclamation);
        return;
    }
    // The password may have changed since the confirmation matched.
    if (txtconfirmpasswd->text() != password) {
        tell(QStringLiteral("Passwords do not Match Please try again"));
        return;
    }
    // Its digest is taken over Windows-1252 bytes and its first 120 characters: another
    // password would stand for this one.
    if (const QString p = newPasswordProblem(password); !p.isEmpty()) {
        tell(p, platform::Icon::Exclamation);
        txtaddpasswd->setFocus();
        txtaddpasswd->selectAll();
        return;
    }
    const QStringList granted = picker->grantedLines();
    // A user without any function is refused here, before the server is touched.
    if (granted.isEmpty()) {
        tell(QStringLiteral("You Need to add Functions to this users"));
        return;
    }
    BusyPointer busy(this);
    // The button stays off for the whole server call, and the busy pointer is released before
    // finish reports.
    cmdadduser->setEnabled(false);
    const Outcome outcome = addUser(siteIndex(), name, password, granted);
    cmdadduser->setEnabled(true);
    busy.release();
    finish(outcome);
}

}  // namespace quillon
