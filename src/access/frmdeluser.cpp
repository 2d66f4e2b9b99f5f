/*
 * Deletes a user of the current site. Form_Load fills cbousers through LoadUserList. Delete User
 * checks that a user is chosen, refuses the user who is logged in, and asks for confirmation. It
 * then calls deleteUser with the site index and the name and hands the outcome to finish.
 */
#include "access/frmdeluser.h"

#include "access/UserAdmin.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/TextFormats.h"
#include "widgets/BusyPointer.h"
#include "widgets/WaitPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

frmdeluser::frmdeluser(QWidget* parent) : UserAdminWindow(parent) {
    setObjectName(QStringLiteral("frmdeluser"));
    setWindowTitle(QStringLiteral("Delete Users"));
    cbousers = userBox(this);
    cmddeleteuser = namedButton(this, "cmddeleteuser", QStringLiteral("Delete User"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User Name:"), cbousers);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(cmddeleteuser, 0, Qt::AlignHCenter);
    layout->addWidget(new WaitPanel(this, WaitPanel::Cancel::AnyWait), 0, Qt::AlignRight);
    setMinimumWidth(300);
    connect(cmddeleteuser, &QPushButton::clicked, this, &frmdeluser::cmddeleteuser_Click);
    Form_Load();
}

void frmdeluser::Form_Load() {
    // The entry is held during loading, so a click that comes meanwhile is dropped.
    const ReentryGuard::Entry entry = m_working.enter();
    LoadUserList(cbousers);
}

void frmdeluser::cmddeleteuser_Click() {
    const ReentryGuard::Entry entry = m_working.enter();
    if (!entry) return;
    const QString name = cbousers->currentText();
    // An empty box, for example when no user could be loaded, gives a prompt instead of a call.
    if (name.isEmpty()) {
        tell(QStringLiteral("Please choose the user to delete."));
        return;
    }
    // Whatever case the login was typed in, its files are this user's.
    if (name.compare(G().g_UserName, Qt::CaseInsensitive) == 0) {
        tell(QStringLiteral("you can't delete current Login User ") + G().g_UserName);
        return;
    }
    if (!ask(QStringLiteral("Are you sure you want to Delete ") + name + QLatin1Char('?') + kCrLf,
             titles::kConfigureSites))
        return;
    BusyPointer busy(this);
    // The button stays off through the server call; the pointer is released before finish reports.
    cmddeleteuser->setEnabled(false);
    const Outcome outcome = deleteUser(siteIndex(), name);
    cmddeleteuser->setEnabled(true);
    busy.release();
    finish(outcome);
}

}  // namespace quillon
