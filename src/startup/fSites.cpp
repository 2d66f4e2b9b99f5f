/*
 * A dialog for the configured sites. Choosing a site in cboSites fills the connection boxes from
 * the site table, Modify and New Site each work in two presses, and a frame edits the chosen
 * site's report scripts. The buttons' captions hold the mode: cmdmodify reads Save Site while the
 * boxes are open for a change, and cmdNewSite reads Add Site while a new site is typed. A double
 * click reads a script into txtScript and sets ScriptPath, which Save Script writes back. Adding a
 * site checks the entry, asks, checks again, creates the local site, sets up its server and then
 * ends the program.
 */
#include "startup/fSites.h"

#include "common/ButtonCatalogue.h"
#include "common/ConfigFile.h"
#include "common/ConfigNames.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/SiteContext.h"
#include "common/TextFormats.h"
#include "platform/FileLookup.h"
#include "platform/ProfileFile.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "startup/ReportScripts.h"
#include "startup/SiteSetup.h"
#include "widgets/AppControl.h"
#include "widgets/BusyPointer.h"
#include "widgets/KeyUpFilter.h"
#include "widgets/MainWindowPort.h"
#include "widgets/NamedControls.h"
#include "widgets/TellOutcome.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillon {

namespace {

// These four captions are also the dialog's mode: the click handlers compare a button's text with
// them, so a caption must be set and compared through these constants.
const QString kNewSiteCaption = QStringLiteral("&New Site");
const QString kAddSiteCaption = QStringLiteral("&Add Site");
const QString kModifyCaption = QStringLiteral("&Modify Site");
const QString kSaveCaption = QStringLiteral("&Save Site");
// Heads every add failure told by reportAddFailure and is followed by a blank line.
const QString kAddFailureHeading =
    QStringLiteral("An error occurred adding a Site:") + kCrLf + kCrLf;
const QString kDefaultSiteRefusal =
    QStringLiteral("YOU MAY NOT MODIFY THE DEFAULT SITE, ADD A SITE CALL VARNEL SUPPORT FOR HELP");

// Returns the texts of all items in list order. addNewSite uses it to pass the default button
// names held in lstDivisionHidden.
QStringList itemTexts(const QListWidget* list) {
    QStringList texts;
    for (int k = 0; k < list->count(); ++k) texts << list->item(k)->text();
    return texts;
}

}  // namespace

// All signals are connected before Form_Load runs, because Form_Load's selection of the first site
// relies on currentIndexChanged reaching cboSites_Click to fill the boxes.
fSites::fSites(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fSites"));
    setWindowTitle(QString());

    Label1 = new QLabel(QStringLiteral("Current Sites:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboSites = new QComboBox(this);
    cboSites->setObjectName(QStringLiteral("cboSites"));
    cboSites->setMinimumContentsLength(20);
    // The site-name box shares the top row with cboSites and takes its place while a new site is
    // typed.
    txtSiteName = namedBox(this, "txtSiteName");
    txtSiteName->setVisible(false);

    txtIPAddress = namedBox(this, "txtIPAddress");
    txtSSHPort = namedBox(this, "txtSSHPort");
    txtTelnetPort = namedBox(this, "txtTelnetPort");
    txtUserName = namedBox(this, "txtUserName");
    txtPassword = namedBox(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    txthomedir = namedBox(this, "txthomedir");
    txtlogin = namedBox(this, "txtlogin");

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(cboSites, 1);
    top->addWidget(txtSiteName, 1);

    auto* boxes = new QGridLayout;
    int row = 0;
    // Adds a caption and its box on the next grid row. labelOut hands back the label when a caller
    // needs it, as for the telnet port, which is hidden below.
    auto addRow = [&](const QString& caption, QLineEdit* box, QLabel** labelOut = nullptr) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        boxes->addWidget(label, row, 0);
        boxes->addWidget(box, row, 1);
        ++row;
        if (labelOut) *labelOut = label;
    };
    addRow(QStringLiteral("IP Address:"), txtIPAddress);
    addRow(QStringLiteral("SSH Port:"), txtSSHPort);
    addRow(QStringLiteral("Telnet Port:"), txtTelnetPort, &lblTelnetPort);
    lblTelnetPort->setObjectName(QStringLiteral("lblTelnetPort"));
    addRow(QStringLiteral("SCP User Name:"), txtUserName);
    addRow(QStringLiteral("SCP Password:"), txtPassword);
    addRow(QStringLiteral("HomeDir:"), txthomedir);
    addRow(QStringLiteral("SSH Login:"), txtlogin);
    // Hidden at design: the telnet port is kept, not edited.
    txtTelnetPort->setVisible(false);
    lblTelnetPort->setVisible(false);

    cmdmodify = namedButton(this, "cmdmodify", kModifyCaption);
    cmdNewSite = namedButton(this, "cmdNewSite", kNewSiteCaption);
    cmdcancel = namedButton(this, "cmdcancel", QStringLiteral("&Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdmodify);
    buttons->addWidget(cmdNewSite);
    buttons->addWidget(cmdcancel);

    buildScriptFrame();

    // Both lists stay hidden. lstCommands receives the button lines a failed set-up did not run,
    // and lstDivisionHidden holds the default button names handed to the set-up.
    lstCommands = new QListWidget(this);
    lstCommands->setObjectName(QStringLiteral("lstCommands"));
    lstCommands->setVisible(false);
    lstDivisionHidden = new QListWidget(this);
    lstDivisionHidden->setObjectName(QStringLiteral("lstDivisionHidden"));
    lstDivisionHidden->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(Frame1, 1);

    connect(cboSites, &QComboBox::currentIndexChanged, this, [this](int) { cboSites_Click(); });
    // A row change, such as one made with the keys, closes the script box; only a double click
    // opens it with a script.
    connect(lstReports, &QListWidget::currentRowChanged, this, [this](int) { lstReports_Click(); });
    // Pressed, not clicked: a click's release also follows a double click and would empty the
    // script the double click has just shown.
    connect(lstReports, &QListWidget::itemPressed, this,
            [this](QListWidgetItem*) { lstReports_Click(); });
    connect(lstReports, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { lstReports_DblClick(); });
    connect(cmdsave, &QPushButton::clicked, this, [this] { cmdsave_Click(); });
    connect(cmdmodify, &QPushButton::clicked, this, [this] { cmdmodify_Click(); });
    connect(cmdcancel, &QPushButton::clicked, this, [this] { cmdcancel_Click(); });
    connect(cmdNewSite, &QPushButton::clicked, this, [this] { cmdNewSite_Click(); });

    Form_Load();
}

fSites::~fSites() = default;

void fSites::buildScriptFrame() {
    Frame1 = new QGroupBox(QStringLiteral("Edit Scripts"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    lstReports = new QListWidget(Frame1);
    lstReports->setObjectName(QStringLiteral("lstReports"));
    txtScript = new QPlainTextEdit(Frame1);
    txtScript->setObjectName(QStringLiteral("txtScript"));
    txtScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtScript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtScript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtScript->setMinimumSize(360, 200);
    KeyUpFilter::install(txtScript, [this](int) { txtScript_KeyUp(); });
    cmdsave = namedButton(Frame1, "cmdsave", QStringLiteral("&Save Script"));
    auto* frameLayout = new QGridLayout(Frame1);
    frameLayout->addWidget(new QLabel(QStringLiteral("Available Reports:"), Frame1), 0, 0);
    frameLayout->addWidget(new QLabel(QStringLiteral("Script:"), Frame1), 0, 1);
    frameLayout->addWidget(lstReports, 1, 0);
    frameLayout->addWidget(txtScript, 1, 1);
    frameLayout->addWidget(cmdsave, 2, 1, Qt::AlignRight);
    frameLayout->setColumnStretch(1, 1);
}

QList<QLineEdit*> fSites::connectionBoxes() const {
    return {txtIPAddress, txtSSHPort, txtTelnetPort, txtUserName,
            txtPassword,  txthomedir, txtlogin};
}

void fSites::setConnectionBoxesEnabled(bool on) {
    for (QLineEdit* box : connectionBoxes()) box->setEnabled(on);
}

void fSites::setFrameCaption() {
    Frame1->setTitle(QStringLiteral("Edit Scripts for Site '") + cboSites->currentText() +
                     QStringLiteral("'"));
}

// The window is placed once, at the first show, and later shows leave it where it is. Example: a
// 1920 by 1040 area, a 600 by 500 dialog and 96 dpi give left 660 - 13 = 647 and up 270 - 53 =
// 217; std::max keeps both from going below 0.
void fSites::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_placed) return;
    m_placed = true;
    // Centred, then 200 twips to the left and 800 twips up (1440 twips to the inch).
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const double dpi = screen->logicalDotsPerInch();
    const int left = (area.width() - width()) / 2 - static_cast<int>(200 * dpi / 1440);
    const int up = (area.height() - height()) / 2 - static_cast<int>(800 * dpi / 1440);
    move(area.x() + std::max(0, left), area.y() + std::max(0, up));
}

void fSites::unload() {
    close();
}

void fSites::Form_Load() {
    {
        // The report list is filled with its signals blocked, so adding items does not run
        // lstReports_Click. ScriptFileNames takes the file names in the same order, so a row
        // number picks its script file.
        const QSignalBlocker quiet(lstReports);
        lstReports->clear();
        const auto& entries = reportScriptEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            lstReports->addItem(QString::fromLatin1(entries[i].title));
            ScriptFileNames[i] = QString::fromLatin1(entries[i].fileName);
        }
        // Wide enough for the widest title, both frame edges and 4 pixels.
        lstReports->setMinimumWidth(lstReports->sizeHintForColumn(0) +
                                    2 * lstReports->frameWidth() + 4);
    }
    // Site names come from the main window only when it exists and is loaded; otherwise the combo
    // stays empty.
    if (const MainWindowPort* main = MainWindowPort::instance(); main && main->isLoaded()) {
        const QSignalBlocker quiet(cboSites);
        cboSites->addItems(main->siteNames());
    }
    // addItems on an empty combo already makes row 0 current while signals are blocked. Setting
    // the index quietly to -1 and then to 0 emits currentIndexChanged, so cboSites_Click fills the
    // boxes for the first site.
    if (cboSites->count() > 0) {
        {
            const QSignalBlocker quiet(cboSites);
            cboSites->setCurrentIndex(-1);
        }
        cboSites->setCurrentIndex(0);
    }
    // The boxes open only in modify or new-site mode, and the script box and its save button open
    // only on a double click.
    setConnectionBoxesEnabled(false);
    cmdsave->setEnabled(false);
    txtScript->setEnabled(false);
    setFrameCaption();

    // The catalogue is filled when its entry 1 is empty, and the default names are then taken from
    // it with the current edition flags.
    if (G().g_ButtonNames[1].isEmpty()) fillButtonCatalogue();
    lstDivisionHidden->clear();
    lstDivisionHidden->addItems(
        defaultButtonNames(G().g_ButtonNames, G().g_Express, G().g_UnusedReport));
}

// Fills the boxes from site-table entry i, and empties them for -1 or an index beyond kMaxSites.
// The report selection is reset with signals blocked, then lstReports_Click is called once to
// close the script box.
void fSites::cboSites_Click() {
    setFrameCaption();
    const int i = cboSites->currentIndex();
    const bool inTable = i >= 0 && i < kMaxSites;
    const Globals& g = G();
    txtIPAddress->setText(inTable ? g.g_SiteIPAddress[i] : QString());
    txtSSHPort->setText(inTable ? g.g_SiteSSHPort[i] : QString());
    txtTelnetPort->setText(inTable ? g.g_SiteTelnetPort[i] : QString());
    txtUserName->setText(inTable ? g.g_SiteUsername[i] : QString());
    txtPassword->setText(inTable ? g.g_SitePassword[i] : QString());
    txthomedir->setText(inTable ? g.g_SiteHomedir[i] : QString());
    txtlogin->setText(inTable ? g.g_SiteSSHUser[i] : QString());
    txtScript->clear();
    {
        const QSignalBlocker quiet(lstReports);
        lstReports->setCurrentRow(-1);
        lstReports->clearSelection();
    }
    lstReports_Click();
}

void fSites::lstReports_Click() {
    cmdsave->setEnabled(false);
    txtScript->clear();
    txtScript->setEnabled(false);
}

// Reads the chosen row's script for the selected site into the box; a row outside ScriptFileNames
// does nothing. ScriptPath is set before the read and kept for cmdsave_Click, which saves to it.
void fSites::lstReports_DblClick() {
    const int index = lstReports->currentRow();
    if (index < 0 || index >= static_cast<int>(ScriptFileNames.size())) return;
    txtScript->setEnabled(true);
    ScriptPath = siteScriptPath(siteFolderName(cboSites->currentText()), ScriptFileNames[index]);
    txtScript->clear();
    QString text;
    QString error;
    if (!readScriptForEditing(ScriptPath, &text, &error)) {
        // The box stays open, so a missing script can be written afresh.
        tell(QStringLiteral("The script file could not be read:") + kCrLf + ScriptPath + kCrLf +
                 kCrLf + error,
             platform::Icon::Exclamation, titles::kConfigureSites);
        return;
    }
    // CRLF line ends become \n for the editor, so "a\r\nb" shows as two lines.
    text.replace(kCrLf, QStringLiteral("\n"));
    txtScript->setPlainText(text);
}

// Save is enabled only while the script holds something other than blanks, so an emptied script
// cannot be saved.
void fSites::txtScript_KeyUp() {
    cmdsave->setEnabled(!blankTrimmed(txtScript->toPlainText()).isEmpty());
}

// Asks before writing txtScript to ScriptPath. After No or a successful save, Save is disabled
// until the next key. A failed save returns with Save still enabled, so the save can be tried
// again.
void fSites::cmdsave_Click() {
    BusyPointer busy(this);
    const QListWidgetItem* item = lstReports->currentItem();
    const QString title = item ? item->text() : QString();
    const auto answer = platform::Prompter::instance().message(
        QStringLiteral("Are you sure you want to update") + kCrLf + QStringLiteral("script '") +
            title + QStringLiteral("' for Site '") + cboSites->currentText() + QStringLiteral("'?"),
        titles::kConfigureSites, platform::Icon::Exclamation, platform::Buttons::YesNo);
    if (answer == platform::Answer::Yes) {
        QString error;
        if (ScriptPath.isEmpty()) error = QStringLiteral("No script is shown.");
        // When error is already set, || stops before saveScriptText, so nothing is written while
        // no script is shown.
        if (!error.isEmpty() || !saveScriptText(ScriptPath, txtScript->toPlainText(), &error)) {
            // The busy pointer is released before the message, so it does not stay over the
            // message box.
            busy.release();
            tell(QStringLiteral("An error occurred saving script:") + kCrLf + kCrLf + error,
                 platform::Icon::Critical, titles::kConfigureSites);
            return;
        }
        tell(QStringLiteral("Script saved successfully."), platform::Icon::Information,
             titles::kConfigureSites);
    }
    cmdsave->setEnabled(false);
    busy.release();
    QCoreApplication::processEvents();
}

// Works in two presses. The first, under the Modify Site caption, asks and opens the boxes. The
// second, under Save Site, checks the values, rebuilds the site's Bats folder from them and writes
// them to the configuration file.
void fSites::cmdmodify_Click() {
    const int i = cboSites->currentIndex();
    const QString site = blankTrimmed(cboSites->currentText());
    // Default's Bats folder holds the templates, whatever its place in the list.
    if (i == 0 || isReservedSiteName(site)) {
        tell(kDefaultSiteRefusal);
        return;
    }
    // Beyond row 0, the index must lie in the site table and the name must be usable as a folder,
    // since its Bats folder is rebuilt from it.
    if (i < 0 || i >= kMaxSites || !isSafeSiteFolderName(site)) {
        tell(QStringLiteral("The site name '") + site +
                 QStringLiteral("' cannot be used as a folder name.") + kCrLf +
                 QStringLiteral("The site was not modified."),
             platform::Icon::Exclamation, titles::kConfigureSites);
        return;
    }

    if (cmdmodify->text() == kModifyCaption) {
        const bool go =
            ask(QStringLiteral("Changing these values could cause your Network GUI to become "
                               "inoperable.") +
                    kCrLf + QStringLiteral("Contact Varnel Support if you require assistance.") +
                    kCrLf + QStringLiteral("Do you wish to continue?"),
                titles::kConfigureSites);
        // Answering No closes the whole window, not only the question.
        if (!go) {
            unload();
            return;
        }
        // The caption change is what makes the next press save; New Site stays disabled meanwhile.
        cmdmodify->setText(kSaveCaption);
        cmdNewSite->setEnabled(false);
        setConnectionBoxesEnabled(true);
        return;
    }

    // Refused while the boxes are still open for a correction.
    if (const auto problem = siteTextProblem(
            {site, txtIPAddress->text(), txtSSHPort->text(), txtTelnetPort->text(),
             txtUserName->text(), txtPassword->text(), txthomedir->text(), txtlogin->text()})) {
        // The site name in this entry is the combo's trimmed text, not retyped, so only the boxes'
        // values can fail this check.
        tell(*problem, platform::Icon::Exclamation, titles::kConfigureSites);
        return;
    }
    if (const auto problem = homedirTextProblem(txthomedir->text())) {
        tell(*problem, platform::Icon::Exclamation, titles::kConfigureSites);
        return;
    }
    // New Site is enabled before the question. Answering No leaves the caption at Save Site and
    // the boxes open, so the next press asks again.
    cmdNewSite->setEnabled(true);
    const bool go =
        ask(QStringLiteral("Changing these values could cause your Network GUI to become "
                           "inoperable.") +
                kCrLf + QStringLiteral("Are you sure you want to modify this site.") + kCrLf +
                QStringLiteral("Do you wish to continue?"),
            titles::kConfigureSites);
    if (!go) return;

    // The Bats folder is emptied and made again, then filled by CopySiteScripts from the boxes'
    // values, all before the configuration is written.
    const QString bats = siteBatsFolder(site);
    DeleteFolderTree(bats);
    // A link that stayed would take the copies into whatever it points to.
    if (!removeFolderLink(bats)) return;
    // mkpath also makes any missing parent folder.
    QDir().mkpath(bats);
    CopySiteScripts(site, txtSSHPort->text(), txtIPAddress->text(), txtUserName->text(),
                    txtPassword->text(), txthomedir->text(), txtlogin->text());

    // Saying "saved" here would lose the change at the next start without a word; the window
    // stays open so that the save can be tried again.
    if (!writeModifiedSite(
            i, {site, txtIPAddress->text(), txtSSHPort->text(), txtTelnetPort->text(),
                txtUserName->text(), txtPassword->text(), txthomedir->text(), txtlogin->text()})) {
        tell(QStringLiteral("The changes could not be saved in ") + configurationFilePath() +
                 QStringLiteral("."),
             platform::Icon::Critical, titles::kConfigureSites);
        return;
    }

    // Reached only when every key was written; the window then closes.
    tell(QStringLiteral("Changes have been saved"));
    unload();
}

// In new-site mode cmdNewSite reads Add Site, so Cancel returns to the site list and refills the
// boxes from the selected entry. Otherwise, even while a modification is open, Cancel closes the
// window.
void fSites::cmdcancel_Click() {
    if (cmdNewSite->text() != kNewSiteCaption) {
        leaveNewSiteEntry();
        setConnectionBoxesEnabled(false);
        cmdmodify->setEnabled(true);
        cboSites_Click();
        return;
    }
    unload();
}

// Restores the site-list view of the top row and the New Site caption; callers set the boxes'
// state themselves.
void fSites::leaveNewSiteEntry() {
    Label1->setText(QStringLiteral("Current Sites:"));
    txtSiteName->setVisible(false);
    cboSites->setVisible(true);
    cmdNewSite->setText(kNewSiteCaption);
}

// The first press switches to new-site mode, opens the boxes and presets the ports and login. The
// second press, under the Add Site caption, adds the site.
void fSites::cmdNewSite_Click() {
    if (cmdNewSite->text() == kNewSiteCaption) {
        cmdmodify->setEnabled(false);
        Label1->setText(QStringLiteral("Site Name:"));
        cboSites->setVisible(false);
        txtSiteName->setVisible(true);
        cmdNewSite->setText(kAddSiteCaption);
        txtSiteName->setFocus();
        setConnectionBoxesEnabled(true);
        txtSSHPort->setText(QStringLiteral("22"));
        txtTelnetPort->setText(QStringLiteral("23"));
        txtlogin->setText(QStringLiteral("varneltail"));
        return;
    }
    addNewSite();
}

// Both overloads head the message with kAddFailureHeading and show it as critical. The Outcome
// overload changes only the outcome's text and icon.
void fSites::reportAddFailure(const QString& description) {
    tell(kAddFailureHeading + description, platform::Icon::Critical, titles::kConfigureSites);
}

void fSites::reportAddFailure(const Outcome& outcome) {
    Outcome told = outcome.withText(kAddFailureHeading + outcome.text);
    told.icon = platform::Icon::Critical;
    tell(told, titles::kConfigureSites);
}

// Typed-entry refusals are told before the question. After a Yes every check runs again and any
// refusal is told. Then the local site is created and the server set up; on success the program
// ends. A failure after the question re-enables the window and tells the failure.
void fSites::addNewSite() {
    cmdmodify->setEnabled(true);
    // Taken once: the boxes are refilled from the site table before the set-up has run.
    const NewSiteEntry entry{txtSiteName->text(),   txtIPAddress->text(), txtSSHPort->text(),
                             txtTelnetPort->text(), txtUserName->text(),  txtPassword->text(),
                             txthomedir->text(),    txtlogin->text()};
    const QString name = newSiteName(entry.siteName);
    // Built anew on each call from the combo's items, the site count and the folder check, so the
    // second call sees the state at the moment of adding.
    const auto refusal = [&] {
        QStringList sites;
        for (int k = 0; k < cboSites->count(); ++k) sites << cboSites->itemText(k);
        // The folder is looked up only for a name isSafeSiteFolderName accepts; any other name is
        // refused by the entry checks first.
        const bool taken = isSafeSiteFolderName(name) && siteFolderExists(name);
        return newSiteRefusal(entry, sites, G().g_SiteCount,
                              taken ? platform::SystemInfo::path(name) : QString());
    };
    const auto refuse = [this](const NewSiteRefusal& r) {
        if (r.failure)
            reportAddFailure(r.text);
        else
            tell(r.text, platform::Icon::Exclamation, titles::kConfigureSites);
    };
    // A refusal marked afterQuestion is held back here and found again by the second call, once
    // the user has said Yes.
    if (const auto r = refusal(); r && !r->afterQuestion) return refuse(*r);

    const QString ip = blankTrimmed(entry.ipAddress);
    const QString port = blankTrimmed(entry.sshPort);
    const bool go = ask(QStringLiteral("Are you sure you want to add new Site") + kCrLf +
                            QStringLiteral("called '") + blankTrimmed(entry.siteName) +
                            QStringLiteral("'") + kCrLf + QStringLiteral("with IP Address '") + ip +
                            QStringLiteral(" with SSH Port ") + port + QStringLiteral(" ?"),
                        titles::kConfigureSites);
    if (!go) return;
    if (const auto r = refusal()) return refuse(*r);

    BusyPointer busy(this);
    // One set-up at a time: nothing in the window answers until it is over.
    setEnabled(false);
    const auto failed = [&](const auto& what) {
        busy.release();
        setEnabled(true);
        reportAddFailure(what);
    };
    int siteNumber = 0;
    // On success siteNumber is the new site count. On failure addLocalSite has already undone the
    // count and the folders it made, and the error is told.
    if (const auto error = addLocalSite(name, entry, siteNumber)) return failed(*error);
    // The site table's new entry: the address and port as typed, the typed shell login.
    const NewServerSetup setUp =
        setUpNewServer(siteNumber - 1, entry.homedir, entry.login, itemTexts(lstDivisionHidden));
    // The hidden command list is replaced by the button lines that were not run, which is empty
    // after a full set-up.
    lstCommands->clear();
    lstCommands->addItems(setUp.unsent);
    if (!setUp.outcome.ok()) return failed(setUp.outcome);

    // On success the main window learns the new name, and the dialog returns to list mode, closes
    // and ends the program.
    if (MainWindowPort* main = MainWindowPort::instance()) main->addSiteName(name);
    leaveNewSiteEntry();
    txtIPAddress->setEnabled(false);
    cboSites_Click();
    busy.release();
    setEnabled(true);
    unload();
    endProgram();
}

// Creates the folder tree, copies the scripts into it, takes the next site number and writes the
// site to the configuration file. It then shows the name and fills the table entry. Returns the
// error to tell, or nullopt with siteNumber set.
std::optional<QString> fSites::addLocalSite(const QString& name, const NewSiteEntry& entry,
                                            int& siteNumber) {
    const QString ip = blankTrimmed(entry.ipAddress);
    QString error;
    QStringList createdFolders;
    if (!createSiteFolders(name, &error, &createdFolders)) return error;
    // A failed script copy is told by CopySiteScripts but does not stop the add.
    CopySiteScripts(name, entry.sshPort, ip, entry.userName, entry.password, entry.homedir,
                    entry.login);

    // Example: a site count of 3 becomes 4, giving siteNumber 4, section siteSection(4) and table
    // index 3.
    G().g_SiteCount += 1;
    siteNumber = G().g_SiteCount;
    // The program ends once the server is set up, and the site is known from the file alone.
    if (!writeNewSiteConfiguration(siteNumber, name, entry, G().g_Brevia)) {
        G().g_SiteCount -= 1;  // the next try takes the same section
        // Nor may it find the folders of this try, which it would take for another site's.
        removeCreatedSiteFolders(createdFolders);
        return QStringLiteral("The site could not be written to %1.").arg(configurationFilePath());
    }

    // Only the label is reset here; on success addNewSite's leaveNewSiteEntry resets the rest.
    Label1->setText(QStringLiteral("Current Sites:"));
    {
        // Signals are blocked so that adding the item, which on an empty combo would make it
        // current, cannot run cboSites_Click and refill the boxes.
        const QSignalBlocker quiet(cboSites);
        cboSites->addItem(name);
    }
    // setUpNewServer opens its shell from this table entry, so the entry is filled before the
    // set-up runs, with the trimmed address.
    fillSiteTableEntry(siteNumber - 1, ip, entry);
    return std::nullopt;
}

// Tells the user when not everything could be deleted but does not stop the caller:
// cmdmodify_Click goes on to remove a link and fill the folder again.
void fSites::DeleteFolderTree(const QString& folder) {
    if (!deleteFolderTree(folder))
        tell(QStringLiteral("Some files in the folder could not be deleted:") + kCrLf + folder,
             platform::Icon::Exclamation, titles::kConfigureSites);
}

// Copies the site's scripts with the given connection values. A failure is told as critical but
// not returned, so callers carry on.
void fSites::CopySiteScripts(const QString& site, const QString& sshPort, const QString& ipAddress,
                             const QString& userName, const QString& password,
                             const QString& homeDir, const QString& sshUser) {
    const ScriptCopyResult result =
        copySiteScriptFiles({site, sshPort, ipAddress, userName, password, homeDir, sshUser});
    if (!result.ok)
        tell(QStringLiteral("An error occurred copying Bat files:") + kCrLf + kCrLf + result.error,
             platform::Icon::Critical, titles::kConfigureSites);
}

}  // namespace quillon
