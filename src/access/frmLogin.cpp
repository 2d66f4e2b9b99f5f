/*
 * Runs the login window from the site choice to either the main window or the end of the program.
 * The constructor lays out the widgets, and Form_Load puts in the caption and the sites. OK runs
 * cmdOK_Click: it checks the choice, disables the inputs and selects the site through chooseSite.
 * A site index of zero or below takes defaultPath; any other index runs checkLogin against the
 * server. A granted check fills lstButtons, turns on the matching main-window buttons, records the
 * user and unloads. unload and closeEvent share m_unloaded, so that between them Form_Unload runs
 * once, and Form_Unload hands the sites over only when m_loginAccepted is set.
 */
#include "access/frmLogin.h"

#include "access/AccessFiles.h"
#include "access/AdminWidgets.h"
#include "access/LoginCheck.h"
#include "common/ConfigFile.h"
#include "common/ConfigNames.h"
#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ReentryGuard.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "platform/ProfileFile.h"
#include "platform/SystemInfo.h"
#include "widgets/AppControl.h"
#include "widgets/MainWindowPort.h"
#include "widgets/TellOutcome.h"
#include "widgets/WaitPanel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace quillon {

frmLogin::frmLogin(const QStringList& siteNames, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    // close() therefore also disposes of the window, so every path that unloads it ends its life.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    cboSites = new QComboBox(this);
    cboSites->setObjectName(QStringLiteral("cboSites"));
    cboSites->setEditable(false);
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter in either text field presses OK.
    cmdOK->setDefault(true);
    cmdcancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdcancel->setObjectName(QStringLiteral("cmdcancel"));
    // Hidden during the check without the buttons moving.
    QSizePolicy keepPlace = cmdcancel->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    cmdcancel->setSizePolicy(keepPlace);
    lstButtons = new QListWidget(this);
    lstButtons->setObjectName(QStringLiteral("lstButtons"));
    lstButtons->setSortingEnabled(false);
    // The list is never shown: it only carries the granted lines from checkLogin to applyGrants.
    lstButtons->setVisible(false);

    auto* lblSite = new QLabel(QStringLiteral("Current Site:"), this);
    auto* lblUser = new QLabel(QStringLiteral("&User Name:"), this);
    lblUser->setBuddy(txtUserName);
    auto* lblPassword = new QLabel(QStringLiteral("&Password:"), this);
    lblPassword->setBuddy(txtPassword);

    auto* grid = new QGridLayout;
    grid->addWidget(lblSite, 0, 0);
    grid->addWidget(cboSites, 0, 1);
    grid->addWidget(lblUser, 1, 0);
    grid->addWidget(txtUserName, 1, 1);
    grid->addWidget(lblPassword, 2, 0);
    grid->addWidget(txtPassword, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdcancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(lstButtons);
    layout->addWidget(new WaitPanel(this, WaitPanel::Cancel::AnyWait), 0, Qt::AlignRight);
    cboSites->setMinimumWidth(200);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdcancel, &QPushButton::clicked, this, &frmLogin::cmdcancel_Click);
    // Every edit of the user's, typed or pasted; the window's own changes do not come here.
    connect(txtUserName, &QLineEdit::textEdited, this, [this] { txtUserName_Change(); });

    // Form_Load fills cboSites, so it must run after the combo box exists.
    Form_Load(siteNames);
    // The window opens ready for the name: keys typed before any click must not reach the site
    // list (its first letter would choose another site) and put the password in User Name.
    txtUserName->setFocus();
}

frmLogin::~frmLogin() = default;

void frmLogin::Form_Load(const QStringList& siteNames) {
    setWindowTitle(G().g_Express ? QStringLiteral("Varnel Lumbrook Login")
                                 : QStringLiteral("Varnel                Login"));
    // Starts a fresh three-try count and an unaccepted login.
    m_wrongPasswordCount = 0;
    m_loginAccepted = false;
    cboSites->addItems(siteNames);
}

void frmLogin::txtUserName_Change() {
    refuseNameBlanks(txtUserName);
}

void frmLogin::cmdOK_Click() {
    // The check talks to the server for a while; a second OK meanwhile is dropped.
    const ReentryGuard::Entry checking = m_checking.enter();
    if (!checking) return;
    const QString siteName = cboSites->currentText();
    // Its name becomes the site's folder: a name that cannot is never chosen.
    if (const QString refusal = unusableSiteText(siteName, cboSites->currentIndex());
        cboSites->currentIndex() > 0 && !refusal.isEmpty()) {
        tell(refusal, platform::Icon::Exclamation, titles::kLogin);
        return;
    }
    // Only the site named Default may go on with an empty user name; an empty password is allowed
    // everywhere.
    if (siteName != QLatin1String("Default") && txtUserName->text().isEmpty()) {
        tell(QStringLiteral("Please enter a User Name."));
        return;
    }
    // The inputs stay disabled on success, because the window unloads; only afterRefusal turns
    // them back on.
    setInputsEnabled(false);
    chooseSite(cboSites->currentIndex(), cboSites->currentText());
    // The choice is read from SiteContext after chooseSite, not from the box; at 0 or below no
    // name or password is checked at all.
    if (SiteContext::current().index() <= 0) {
        defaultPath();
        return;
    }
    checkLogin();
}

void frmLogin::checkLogin() {
    const int site = SiteContext::current().index();
    const QString typed = txtUserName->text();
    const LoginCheck check =
        quillon::checkLogin(site, cboSites->currentText(), typed, txtPassword->text());
    using Kind = LoginCheck::Kind;
    // Granted falls through to the grant handling below; a wrong password counts toward the limit;
    // any other kind shows check.outcome and reopens the inputs.
    switch (check.kind) {
        case Kind::Granted:
            break;
        case Kind::WrongPassword:
            wrongPassword();
            return;
        default:
            tell(check.outcome, titles::kLogin);
            afterRefusal(check.kind);
            return;
    }
    // Cleared so that only this check's grants are in the list.
    lstButtons->clear();
    lstButtons->addItems(check.grants);
    // Grants go on before acceptLogin, which unloads this window and shows the main window.
    applyGrants();
    acceptLogin(typed);
}

void frmLogin::afterRefusal(LoginCheck::Kind kind) {
    using Kind = LoginCheck::Kind;
    setInputsEnabled(true);
    switch (kind) {
        case Kind::NoServerFolder:
            // The server folder belongs to the site, so the site box is what to change.
            cboSites->setFocus();
            break;
        case Kind::NameRefused:
            txtUserName->setFocus();
            txtUserName->selectAll();
            break;
        case Kind::PasswordRefused:
            txtPassword->setFocus();
            txtPassword->selectAll();
            break;
        case Kind::Refused:
            // Only a plain refusal also empties the password; the other kinds keep it and select
            // it.
            txtPassword->clear();
            txtPassword->setFocus();
            break;
        default:
            txtPassword->setFocus();
            break;
    }
}

void frmLogin::applyGrants() {
    QStringList entries;
    // lstButtons is the only carrier of the grant lines between checkLogin and here.
    for (int i = 0; i < lstButtons->count(); ++i) entries << lstButtons->item(i)->text();
    MainWindowPort* main = MainWindowPort::instance();
    // With no main window, nothing is granted and nothing is logged.
    if (!main) return;
    for (const QString& name : main->commandButtonNames()) {
        // Each button name is looked up in the grant lines and logged either way, so the debug log
        // lists every button.
        if (ButtonFile::grants(entries, name)) {
            main->grantButton(name);
            WriteDebugLog(QStringLiteral("Turning on Button: ") + name);
        } else {
            WriteDebugLog(QStringLiteral("NOT Turning on Button: ") + name);
        }
    }
}

void frmLogin::acceptLogin(const QString& typed) {
    const int site = SiteContext::current().index();
    // Set before unload so that Form_Unload hands the sites to the main window.
    m_loginAccepted = true;
    G().g_UserName = typed;
    // The section is one past the box index: the third site (index 2) is written under
    // siteSection(3).
    platform::ProfileFile(configurationFilePath())
        .write(config::siteSection(cboSites->currentIndex() + 1), config::kLastLogin,
               G().g_UserName);

    // Runs before unload, while the window and its site box are still filled.
    startTablesAfterLogin(site);
    unload();
    if (MainWindowPort* main = MainWindowPort::instance()) main->show();
}

void frmLogin::wrongPassword() {
    // The count is reset only by Form_Load. The first and second wrong passwords (count 1 and 2)
    // are refused; the third, at 3, ends the program.
    ++m_wrongPasswordCount;
    if (m_wrongPasswordCount < 3) {
        refuse();
        return;
    }
    tell(QStringLiteral("You have entered the wrong password too many times. The program will "
                        "now terminate."),
         platform::Icon::Critical);
    // Cleared so that Form_Unload does not hand the sites to a main window that is about to end.
    m_loginAccepted = false;
    unload();
    endProgram();
}

void frmLogin::refuse() {
    tell(invalidLoginText(), platform::Icon::None, titles::kLogin);
    afterRefusal(LoginCheck::Kind::Refused);
}

void frmLogin::handOverSites() {
    MainWindowPort* main = MainWindowPort::instance();
    QStringList names;
    // Takes item 0 until the box is empty, which keeps the order and leaves cboSites empty, so a
    // later call hands over nothing.
    while (cboSites->count() > 0) {
        names << cboSites->itemText(0);
        cboSites->removeItem(0);
    }
    // Without a main window, the names are still removed.
    if (!main) return;
    main->setSiteNames(names);
    // The index is set only after the names, as it points into the list just given.
    main->setListIndex(SiteContext::current().index());
}

void frmLogin::defaultPath() {
    MainWindowPort* main = MainWindowPort::instance();
    // The caption is set only for the site literally named Default, not for every index-0 site.
    if (main && cboSites->currentText() == QLatin1String("Default"))
        main->setConnectedCaption(QStringLiteral("Connected to: Default"));
    // Called directly because m_loginAccepted is false on this path, so Form_Unload would not hand
    // the sites over.
    handOverSites();
    // Only index 0, not -1 (nothing chosen), gets the site-editor button.
    if (main && SiteContext::current().index() == 0) main->showSiteEditorButton();
    unload();
    if (main) main->show();
}

void frmLogin::cmdcancel_Click() {
    m_loginAccepted = false;
    unload();
    endProgram();
}

void frmLogin::Form_Unload() {
    // Cancel, title-bar close and the wrong-password end all leave m_loginAccepted false, so the
    // sites stay here.
    if (m_loginAccepted) handOverSites();
}

void frmLogin::unload() {
    // close() below raises closeEvent, which sees m_unloaded and only accepts.
    if (m_unloaded) return;
    m_unloaded = true;
    Form_Unload();
    close();
}

void frmLogin::closeEvent(QCloseEvent* event) {
    if (m_unloaded) {
        event->accept();
        return;
    }
    // Closed from its title bar: the same as Cancel, so no hidden main window is left behind.
    m_loginAccepted = false;
    m_unloaded = true;
    Form_Unload();
    event->accept();
    // When the window closes because the program is already ending, endProgram is not requested a
    // second time.
    if (!programEndRequested()) endProgram();
}

void frmLogin::reject() {
    // Escape acts as Cancel only while Cancel is enabled; during a check it does nothing.
    if (cmdcancel->isEnabled()) cmdcancel_Click();
}

void frmLogin::setInputsEnabled(bool on) {
    // Covers both buttons, both fields and the site box, so nothing can change the request while
    // it runs.
    for (QWidget* w : {static_cast<QWidget*>(cmdOK), static_cast<QWidget*>(cmdcancel),
                       static_cast<QWidget*>(txtUserName), static_cast<QWidget*>(txtPassword),
                       static_cast<QWidget*>(cboSites)})
        w->setEnabled(on);
    // While the check runs, the wait panel's Cancel is the one a slow server shows.
    cmdcancel->setVisible(on);
}

}  // namespace quillon
