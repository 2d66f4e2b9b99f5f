/*
 * Builds and runs the program's single main window: a site box, command buttons placed on tabs
 * from the menuButtons() table, two live monitor panes, an error indicator and a status bar.
 * instance() builds the window on first use and runs Form_Load. unloadInstance() clears the shared
 * pointer, runs Form_Unload and defers deletion, so a later instance() builds a fresh window. A
 * site pick runs cboSites_Click, which refuses unusable names and drops the monitors. It then
 * either chooses the site and opens "fgetdata", or locks the menu for "Default". While ServerWaits
 * reports a wait, the tabs and site box are disabled and most handlers return early through
 * refusedWhileWaiting.
 */
#include "menu/fMain.h"

#include "remote/ServerWaits.h"

#include "common/ConfigFile.h"
#include "common/ConfigNames.h"
#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ProgramClock.h"
#include "common/ReentryGuard.h"
#include "common/ShowFile.h"
#include "common/TextFormats.h"
#include "menu/ErrorFiles.h"
#include "menu/ErrorIndicator.h"
#include "menu/ExecCmd.h"
#include "menu/MenuButtons.h"
#include "menu/MonitorPane.h"
#include "menu/ServerUtilities.h"
#include "platform/FileLookup.h"
#include "platform/ProfileFile.h"
#include "platform/Prompter.h"
#include "platform/SystemInfo.h"
#include "reports/common/ReportTable.h"
#include "widgets/AppControl.h"
#include "widgets/BusyPointer.h"
#include "widgets/TellOutcome.h"
#include "widgets/WaitPanel.h"
#include "widgets/WindowRegistry.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace quillon {

namespace {

// Set only by instance(); cleared by unloadInstance() or the destructor. isLoaded() therefore
// turns false as soon as an unload begins, before the deferred delete runs.
fMain* g_instance = nullptr;

// Clicks that come while the same utility still waits for the server are dropped. The guards
// outlive a main window that log off destroys during the wait.
ReentryGuard g_sync;
ReentryGuard g_unlock;

}  // namespace

// --- the one window ---------------------------------------------------------------------

fMain* fMain::instance() {
    if (!g_instance) {
        g_instance = new fMain;
        // Form_Load runs after g_instance is set, so code reached from it that calls instance()
        // gets this same window rather than building a second one.
        g_instance->Form_Load();
    }
    return g_instance;
}

bool fMain::isLoaded() {
    return g_instance != nullptr;
}

void fMain::unloadInstance() {
    fMain* w = g_instance;
    if (!w) return;
    // Cleared before Form_Unload runs, so a nested or repeated call returns at the null check
    // instead of unloading twice.
    g_instance = nullptr;
    // Lets closeEvent accept the close without running the exit path a second time.
    w->m_unloaded = true;
    w->Form_Unload();
    w->hide();
    // Usually called from one of the window's own handlers, which still runs.
    w->deleteLater();
}

fMain::fMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fMain"));
    buildWindow();
    connect(&ServerWaits::instance(), &ServerWaits::changed, this, &fMain::serverWaitChanged);
}

void fMain::serverWaitChanged(bool waiting) {
    // While a wait serves events the menu takes no clicks: a second operation or a log off
    // would start under (or tear down) the code that waits.
    SSTab1->setEnabled(!waiting);
    cboSites->setEnabled(!waiting);
    // The BusyPointer lives in the optional, so the busy pointer lasts from the wait's start to
    // its end; a repeated true replaces it rather than stacking a second one.
    if (waiting)
        m_waitPointer.emplace(this);
    else
        m_waitPointer.reset();
}

bool fMain::refusedWhileWaiting() const {
    // Handlers call this first and return when it is true; the refusal is only logged, the user
    // sees no message.
    if (!ServerWaits::instance().waiting()) return false;
    WriteDebugLog(QStringLiteral("Refused while the server is awaited"));
    return true;
}

fMain::~fMain() {
    // Only the registered window clears the pointer. unloadInstance has already cleared it, and a
    // newer window may be registered by the time deleteLater destroys this one.
    if (g_instance == this) g_instance = nullptr;
}

// --- layout -----------------------------------------------------------------------------

QVBoxLayout* fMain::captioned(QPushButton* button) const {
    auto* box = new QVBoxLayout;
    box->addWidget(button, 0, Qt::AlignHCenter);
    box->addWidget(m_labels.value(button), 0, Qt::AlignHCenter);
    return box;
}

QWidget* fMain::buildButtonTab(const QList<QPushButton*>& buttons) {
    auto* frame = new QFrame;
    auto* grid = new QGridLayout(frame);
    constexpr int kColumns = 4;
    int cell = 0;
    for (QPushButton* b : buttons) {
        QVBoxLayout* box = captioned(b);
        box->addStretch();
        // Buttons fill rows left to right, four to a row: the sixth button (cell 5) goes to row 1,
        // column 1.
        grid->addLayout(box, cell / kColumns, cell % kColumns);
        ++cell;
    }
    // The stretch goes one row below the last row index used, which keeps the buttons at the top.
    // With 6 buttons cell ends at 6 and row 2 stretches; with exactly 4, cell is 4, so row 1 stays
    // empty and row 2 stretches.
    grid->setRowStretch(cell / kColumns + 1, 1);
    return frame;
}

void fMain::buildWindow() {
    auto* central = new QWidget;
    auto* outer = new QVBoxLayout(central);

    // Site box and the name label above the tabs.
    auto* top = new QHBoxLayout;
    cboSites = new QComboBox;
    cboSites->setObjectName(QStringLiteral("cboSites"));
    cboSites->setMinimumWidth(200);
    cboSites->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A pick of the user, also of the site already shown, switches (and so reconnects).
    connect(cboSites, &QComboBox::activated, this, [this](int) { cboSites_Click(); });
    auto* lblvarnel = new QLabel(programName(false));
    lblvarnel->setObjectName(QStringLiteral("lblvarnel"));
    QFont big = lblvarnel->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblvarnel->setFont(big);
    top->addWidget(cboSites);
    top->addStretch();
    top->addWidget(lblvarnel);
    outer->addLayout(top);

    // Menu buttons, in the order of their tabs.
    QList<QPushButton*> tabs[kNoTab + 1];
    for (const MenuButton& row : menuButtons()) {
        auto [made, label] = makeMenuButton(row);
        QPushButton* const button = made;  // a lambda may not capture a structured binding (C++20)
        // Rows with their own handler connect it directly; the rest look up the registered window
        // by the button's object name when clicked.
        if (row.handler)
            connect(button, &QPushButton::clicked, this, row.handler);
        else
            connect(button, &QPushButton::clicked, this, [this, button, busy = row.busyFirst] {
                openMenuWindow(button->objectName(), busy);
            });
        m_buttons << button;
        m_labels.insert(button, label);
        tabs[row.tab] << button;
    }
    // button() asserts on an unknown name, so these names must appear in menuButtons().
    button("cmdEdit")->setToolTip(QStringLiteral("Configure Sites"));
    button("cmdDload")->setToolTip(QStringLiteral("Downloads Folder"));

    SSTab1 = new QTabWidget;
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(buildMainTab(tabs[kMainTab]), QStringLiteral("Main"));
    // Reports must stay at index 1: showBackupReportsMode renames and selects tab 1 by its index.
    SSTab1->addTab(buildButtonTab(tabs[kReportsTab]), QStringLiteral("Reports"));
    SSTab1->addTab(buildButtonTab(tabs[kUtilitiesTab]), QStringLiteral("Utilities"));
    SSTab1->addTab(buildButtonTab(tabs[kOptionsTab]), QStringLiteral("Options"));
    WebBrowser1 = new QTextBrowser;
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setOpenExternalLinks(true);
    SSTab1->addTab(WebBrowser1, QStringLiteral("Contact Infomation"));
    outer->addWidget(SSTab1, 1);

    // The live monitors: call log above PMS.
    auto* frameOnline = new QFrame;
    frameOnline->setObjectName(QStringLiteral("frameOnline"));
    frameOnline->setFrameShape(QFrame::StyledPanel);
    auto* online = new QVBoxLayout(frameOnline);
    m_callLog = new MonitorPane(LiveMonitor::Kind::CallLog);
    m_pms = new MonitorPane(LiveMonitor::Kind::Pms);
    online->addWidget(m_callLog, 1);
    online->addWidget(m_pms, 1);
    outer->addWidget(frameOnline, 1);

    // The update button sits outside the tabs.
    auto* updateRow = new QHBoxLayout;
    // Buttons without a tab go in the bottom row, each followed by its caption label.
    for (QPushButton* b : tabs[kNoTab]) {
        updateRow->addWidget(b);
        updateRow->addWidget(m_labels.value(b));
    }
    updateRow->addStretch();
    // The Cancel of a wait begun from the menu: the error tick, or a window's fetch while it is
    // made and not yet shown. Outside the tabs, which are disabled while a wait runs.
    updateRow->addWidget(new WaitPanel(central, WaitPanel::Cancel::AnyWait));
    outer->addLayout(updateRow);

    setCentralWidget(central);

    Status = new QStatusBar;
    Status->setObjectName(QStringLiteral("Status"));
    setStatusBar(Status);
    Status->showMessage(QStringLiteral("Ready..."));

    // Visibility at creation (the labels of the exit and site buttons stay).
    button("cmdexit")->setVisible(false);
    button("cmdEdit")->setVisible(false);
    // setButtonShown hides the caption label along with the button.
    for (const char* name : {"cmdunusedstations", "cmdexitbackup", "cmdupdate"})
        setButtonShown(button(name), false);

    setMinimumSize(640, 560);
}

QWidget* fMain::buildMainTab(const QList<QPushButton*>& buttons) {
    auto* frame = new QFrame;
    auto* layout = new QGridLayout(frame);

    // Placeholder text until setConnectedCaption replaces it.
    Label33 = new QLabel(QStringLiteral("site lable"));
    Label33->setObjectName(QStringLiteral("Label33"));
    layout->addWidget(Label33, 0, 0, 1, 2);

    AniGif1 = new QLabel;
    AniGif1->setObjectName(QStringLiteral("AniGif1"));
    AniGif1->setMinimumSize(48, 48);
    AniGif1->setAlignment(Qt::AlignCenter);
    layout->addWidget(AniGif1, 0, 2, 2, 1);

    // The indicator reads the site name from the box only when it needs it. Its click goes through
    // openErrorWindow, so the wait check applies to it too.
    m_errors = new ErrorIndicator([this] { return cboSites->currentText(); },
                                  [this] { openErrorWindow(); });
    layout->addWidget(m_errors, 1, 0, 1, 2);

    int column = 0;
    // Main-tab buttons share row 2 with no wrapping; row 3 takes the spare height.
    for (QPushButton* b : buttons) layout->addLayout(captioned(b), 2, column++);
    layout->setRowStretch(3, 1);
    return frame;
}

// A linear search that returns the first case-insensitive match; unlike button(), it tolerates
// unknown names.
QPushButton* fMain::commandButton(const QString& name) const {
    for (QPushButton* b : m_buttons)
        if (b->objectName().compare(name, Qt::CaseInsensitive) == 0) return b;
    return nullptr;
}

// Matches the exact case. Callers dereference the result directly, so the name must exist among
// the menu buttons.
QPushButton* fMain::button(const char* name) const {
    for (QPushButton* b : m_buttons)
        if (b->objectName() == QLatin1String(name)) return b;
    Q_ASSERT_X(false, "fMain::button", name);
    return nullptr;
}

// Changes only visibility; the enabled state is untouched. A button without a caption label
// changes alone.
void fMain::setButtonShown(QPushButton* button, bool shown) {
    button->setVisible(shown);
    if (QLabel* label = m_labels.value(button)) label->setVisible(shown);
}

// --- load, edition, lock-down -----------------------------------------------------------

void fMain::Form_Load() {
    // Both were hidden in buildWindow and show only once the window is loaded.
    button("cmdexit")->setVisible(true);
    button("cmdEdit")->setVisible(true);

    const QString gif = platform::findFileNoCase(platform::SystemInfo::programFolder(),
                                                 QStringLiteral("globe1_14807.gif"));
    // findFileNoCase gives an empty path when the file is absent; the globe label then stays
    // blank.
    if (!gif.isEmpty()) {
        m_globe = new QMovie(gif, QByteArray(), this);
        AniGif1->setMovie(m_globe);
        m_globe->start();
    }
    // openErrorWindow turns this off again when the error window opens.
    G().g_PullErrors = true;

    try {
        // An exception from here, SetupSystemType or the about page lands in the catch and is
        // shown as a critical message; the window stays loaded either way.
        for (int n = ReportTable::kFirst; n <= ReportTable::kLast; ++n)
            getBatPath(n, configurationFilePath());
        // Scoped to the try block, so the busy pointer ends on success and on a throw alike.
        BusyPointer busy(this);
        SetupSystemType();
        const QString about = platform::findFileNoCase(platform::SystemInfo::programFolder(),
                                                       QStringLiteral("varnelabout.html"));
        if (!about.isEmpty()) WebBrowser1->setSource(QUrl::fromLocalFile(about));
    } catch (const std::exception& e) {
        tell(QStringLiteral("The following error occurred:\r\n\r\n") +
                 QString::fromLocal8Bit(e.what()),
             platform::Icon::Critical, titles::kVarnelReports);
    }
}

void fMain::SetupSystemType() {
    setWindowTitle(QString());
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window on its own screen, or on the primary screen if it has none yet. An
        // available area of 1920×1040 at (0,0) and a 640×560 window give (640, 240).
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    setWindowTitle(QStringLiteral("Varnel Report Menu ") + G().g_Version +
                   QStringLiteral(" Running On (") + platform::SystemInfo::computerName() +
                   QLatin1Char(')'));
    // Runs at load and again on every site switch, so the pulls restart after disableAllButtons
    // stopped them.
    m_errors->startPulls();

    // cmdtestcall is only ever hidden here. The other three buttons follow their flags both ways.
    if (G().g_Brevia) setButtonShown(button("cmdtestcall"), false);
    setButtonShown(button("cmddatabase"), G().g_Express);
    setButtonShown(button("cmdareacodes"), G().g_Express);
    setButtonShown(button("cmdunusedstations"), G().g_UnusedReport);
}

void fMain::disableAllButtons() {
    // Log off, the folder list and exit stay usable; a login grants the rest again.
    static const QStringList kKept{"cmdlogoff", "cmdDload", "cmdexit", "cmdexitbackup"};
    for (QPushButton* b : m_buttons)
        if (!kKept.contains(b->objectName())) b->setEnabled(false);
    // The tabs stay enabled so the kept buttons on them can still be clicked.
    SSTab1->setEnabled(true);
    m_errors->stopPulls();
    // Compared with exact case here. Only "Default" enables the site editor; any other site
    // enables the password button instead.
    const bool defaultSite = cboSites->currentText() == QLatin1String("Default");
    button("cmdEdit")->setEnabled(defaultSite);
    button("cmduserpasswd")->setEnabled(!defaultSite);
}

void fMain::updateCaption() {
    // Replaces the title SetupSystemType set, adding the edition name and the upper-cased user
    // name.
    setWindowTitle(QStringLiteral("Varnel ") + programName(G().g_Express) +
                   QStringLiteral(" Menu ") + G().g_Version + QStringLiteral("  ") +
                   QStringLiteral("Running on ") + platform::SystemInfo::computerName() +
                   QStringLiteral("    Current User: ") + G().g_UserName.toUpper());
}

// --- site switch ------------------------------------------------------------------------

void fMain::setListIndex(int index) {
    // setCurrentIndex does not emit activated, so the switch is run by hand.
    cboSites->setCurrentIndex(index);
    cboSites_Click();
}

void fMain::cboSites_Click() {
    if (refusedWhileWaiting()) {
        const QSignalBlocker quiet(cboSites);
        const int chosen = SiteContext::current().index();
        // An index past the list's end, as after setSiteNames shortened it, leaves no selection
        // shown.
        cboSites->setCurrentIndex(chosen < cboSites->count() ? chosen : -1);
        return;
    }
    const int index = cboSites->currentIndex();
    // A site whose name cannot name its folder is never switched to: the site in use stays.
    if (const QString refusal = unusableSiteText(cboSites->currentText(), index);
        index >= 0 && !refusal.isEmpty()) {
        const int chosen = SiteContext::current().index();
        // If the refused site is the one in use, the box is cleared rather than kept on it. In use
        // 2, picked 2 gives -1; in use 1, picked 2 goes back to 1.
        const int inUse = chosen != index ? chosen : -1;
        {
            const QSignalBlocker quiet(cboSites);
            cboSites->setCurrentIndex(inUse < cboSites->count() ? inUse : -1);
        }
        tell(refusal, platform::Icon::Exclamation, titles::kVarnelReports);
        return;
    }
    // Dropped before either branch, so choosing "Default" also leaves both monitors stopped.
    dropMonitors();
    // "Default" locks the menu and keeps the site chosen before: nothing works on it.
    if (cboSites->currentText().toUpper() != QLatin1String("DEFAULT")) {
        // With nothing selected there is no site to switch to.
        if (index >= 0) {
            // The site is chosen before "fgetdata" opens so that window works on it.
            // SetupSystemType then restarts the error pulls, and updateCaption below overwrites
            // its title.
            chooseSite(index, cboSites->currentText());
            openWindow(QStringLiteral("fgetdata"), this);
            button("cmdDload")->setEnabled(true);
            SetupSystemType();
        }
    } else {
        disableAllButtons();
        // Disabled here although disableAllButtons keeps it, since "Default" has no folder to
        // show.
        button("cmdDload")->setEnabled(false);
        m_errors->hideIndicator();
    }
    updateCaption();
}

// --- actions of their own ---------------------------------------------------------------

void fMain::cmdDload_Click() {
    QString folder = sitePath(siteFolderName(cboSites->currentText()), QStringLiteral("download"));
    if (folder.isEmpty()) return;  // a site that cannot be chosen has no folder to show
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    showFolder(folder);
}

void fMain::cmdexit_Click() {
    if (refusedWhileWaiting()) return;
    // Unloads first, so Form_Unload stores the site index and drops the monitors before the
    // program ends.
    unloadInstance();
    endProgram();
}

void fMain::cmdexitbackup_Click() {
    if (refusedWhileWaiting()) return;
    G().g_BackupReportsMode = false;
    // Renames whichever tab is current, then selects Main.
    SSTab1->setTabText(SSTab1->currentIndex(), QStringLiteral("Reports"));
    SSTab1->setCurrentIndex(0);
    setButtonShown(button("cmdexitbackup"), false);
}

void fMain::cmdlogoff_Click() {
    if (refusedWhileWaiting()) return;
    dropMonitors();
    disableAllButtons();
    // resetGlobals comes after unloadInstance, so Form_Unload still runs with this run's state in
    // place.
    unloadInstance();
    // A new start-up reads everything again; nothing of the last user's run is kept.
    resetGlobals();
    // Has no parent, as this window is about to be deleted; if createWindow gives null, nothing is
    // shown.
    if (QWidget* splash = createWindow(QStringLiteral("frmSplash"), nullptr)) splash->show();
}

void fMain::cmdupdate_Click() {
    if (refusedWhileWaiting()) return;
    BusyPointer busy(this);
    // The BusyPointer covers the whole ExecCmd call, which reports through the status bar.
    ExecCmd(*Status, commandLineWord(platform::SystemInfo::path(QStringLiteral("0update.bat"))));
}

void fMain::Form_Unload() {
    m_errors->stopPulls();
    const int index = cboSites->currentIndex();
    // Stored only when a site is chosen; with index -1 the previously stored value stays.
    if (index >= 0)
        platform::ProfileFile(configurationFilePath()).write(config::kSites, config::kLast, index);
    dropMonitors();
}

void fMain::closeEvent(QCloseEvent* event) {
    // The close is refused only during a wait, and only when no unload or program end is under
    // way; those must go through.
    if (!m_unloaded && !programEndRequested() && refusedWhileWaiting()) {
        event->ignore();
        return;
    }
    event->accept();
    // Already unloaded: accepting is all that is left.
    if (m_unloaded) return;
    // Ending from another window closes this one too: unload, without ending a second time.
    if (programEndRequested()) {
        unloadInstance();
        return;
    }
    // Closing the window ends the program, as the exit button does.
    cmdexit_Click();
}

// --- server clock and table unlock ---------------------------------------------------------

void fMain::cmdsynch_Click() {
    if (refusedWhileWaiting()) return;
    // The entry is false when this utility is already running. It is held until return, covering
    // both the question and the server call.
    const ReentryGuard::Entry running = g_sync.enter();
    if (!running) return;
    if (!ask(QStringLiteral("Are you sure you want to change the date and time on the Varnel "
                            "Call Accounting Server?") +
                 kCrLf,
             titles::kConfigureSites)) {
        tell(clockNotChangedText());
        return;
    }
    // Detects the window being deleted while setServerClock runs; the outcome is then not shown.
    QPointer<fMain> self(this);
    // The time is taken after the answer: the question may stay open a while.
    const Outcome outcome = setServerClock(SiteContext::current().index(), programNow());
    if (!self) return;
    tell(outcome);
}

void fMain::cmdunlock_Click() {
    if (refusedWhileWaiting()) return;
    const ReentryGuard::Entry running = g_unlock.enter();
    if (!running) return;
    QPointer<fMain> self(this);
    BusyPointer busy(this);
    const Outcome outcome = unlockServerTables(SiteContext::current().index());
    // The busy pointer ends before the message, so the message shows with the normal pointer.
    busy.release();
    if (!self) return;
    tell(outcome);
}

// --- the error indicator ----------------------------------------------------------------

void fMain::openErrorWindow() {
    if (refusedWhileWaiting()) return;
    // g_PullErrors stays off until the next Form_Load sets it again.
    m_errors->hideIndicator();
    G().g_PullErrors = false;
    openWindow(QStringLiteral("fErrors"), this);
}

// --- windows opened from the menu -------------------------------------------------------

void fMain::openMenuWindow(const QString& button, bool busyFirst) {
    if (refusedWhileWaiting()) return;
    const WindowEntry* entry = WindowRegistry::forButton(button);
    if (!entry) {
        // A button with no registered window is only logged; nothing opens.
        WriteDebugLog(QStringLiteral("No window is built for ") + button);
        return;
    }
    // busyFirst decides whether this window is handed to the BusyPointer.
    BusyPointer busy(busyFirst ? this : nullptr);
    openWindow(entry->window, this);
}

// --- live monitors ----------------------------------------------------------------------

void fMain::dropMonitors() {
    m_callLog->drop();
    m_pms->drop();
}

// --- what start-up does to the window ----------------------------------------------------

void fMain::setButtonUsable(const char* name, bool usable) {
    QPushButton* b = button(name);
    // Both the button and its label are dereferenced, so the named button needs a caption label.
    for (QWidget* w : {static_cast<QWidget*>(b), static_cast<QWidget*>(m_labels.value(b))}) {
        w->setVisible(usable);
        w->setEnabled(usable);
    }
}

void fMain::prepareForLogin() {
    setButtonShown(button("cmdexitbackup"), false);
    disableAllButtons();
}

void fMain::showUpdateButton(bool shown) {
    setButtonUsable("cmdupdate", shown);
}

QStringList fMain::commandButtonNames() const {
    QStringList names;
    // Uses the object tree rather than m_buttons, so any named QPushButton inside the window
    // counts, in child order.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (!b->objectName().isEmpty()) names << b->objectName();
    return names;
}

void fMain::grantButton(const QString& name) {
    // Each child button whose name matches exactly is shown and enabled; its label is left as it
    // is.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->objectName() != name) continue;
        b->setVisible(true);
        b->setEnabled(true);
    }
}

void fMain::showSiteEditorButton() {
    setButtonUsable("cmdEdit", true);
}

QStringList fMain::siteNames() const {
    QStringList names;
    for (int i = 0; i < cboSites->count(); ++i) names << cboSites->itemText(i);
    return names;
}

void fMain::setSiteNames(const QStringList& names) {
    // No switch runs: activated fires only on user picks, not on clear or addItems.
    cboSites->clear();
    cboSites->addItems(names);
}

void fMain::addSiteName(const QString& name) {
    const QSignalBlocker quiet(cboSites);
    cboSites->addItem(name);
}

void fMain::clearSiteChoice() {
    cboSites->setCurrentIndex(-1);
    // Also clears the shared site choice, so SiteContext holds no site.
    chooseSite(-1, QString());
}

void fMain::showBackupReportsMode(bool on) {
    // Relies on Reports being tab 1, as buildWindow adds it.
    SSTab1->setTabText(1, on ? QStringLiteral("Backup Reports") : QStringLiteral("Reports"));
    SSTab1->setCurrentIndex(on ? 1 : 0);
    setButtonShown(button("cmdexitbackup"), on);
}

void fMain::setConnectedCaption(const QString& text) {
    Label33->setText(text);
}

void fMain::setDownloadTip(const QString& text) {
    button("cmdDload")->setToolTip(text);
}

}  // namespace quillon
