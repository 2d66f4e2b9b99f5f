/*
 * Builds the three backup list dialogs on one frame. BackupList lays out the hint, the grid, the
 * command and Cancel buttons and the wait panel, and each concrete list's constructor calls
 * Form_Load once its own widgets exist, so the listing is fetched while the window is made.
 * loadListing clears the grid, fetches the listing (with disk space for the delete list), fills
 * the rows and tells the outcome. A command click first passes a ReentryGuard and checks the
 * choice, then runs the server work between setBusy(true) and setBusy(false), which lets the wait
 * panel's Cancel reach m_work. The restore list works on the current row, and the ticked lists
 * work on every ticked archive name.
 */
#include "maintenance/BackupLists.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ThisComputer.h"
#include "widgets/MainWindowPort.h"
#include "widgets/NamedControls.h"
#include "widgets/ProgressLabel.h"
#include "widgets/SortableGrid.h"
#include "widgets/TellOutcome.h"
#include "widgets/WaitPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quillon {

namespace {
// Passed with the running text to each list's WaitPanel.
constexpr int kListDots = 11;
// The lists' smallest sizes (3840 by 4000 twips; the delete list with its disk lists 6090 high).
constexpr int kListMinWidth = 256;
constexpr int kListMinHeight = 267;
constexpr int kDeleteMinHeight = 406;
const QString kNoBackupsToManage =
    QStringLiteral("There are no backups to manage on the call accounting server!");

// Lists the server afresh into the grid (a tick column in front when asked) and tells what the
// user must know: a failure, records left out, an empty list.
FetchedListing loadListing(SortableGrid* grid, bool ticks, bool withDiskSpace,
                           const QString& lastTitle, const QString& emptyText) {
    // Cleared first so a second load never stacks rows onto the old ones.
    grid->clear();
    FetchedListing fetched = fetchBackupListing(withDiskSpace);
    WriteDebugLog(QStringLiteral("Loading Line Grid"));
    QList<QStringList> rows;
    for (const BackupInfoRecord& r : fetched.listing.records) {
        QStringList row = BackupListRow(r);
        // An empty first cell stands under the tick column, so in a ticked list the archive name
        // moves to column 1 (see tickedNames).
        if (ticks) row.prepend(QString());
        rows << row;
    }
    // The ticked lists take the tick titles with lastTitle as their last heading; the restore list
    // takes its own titles.
    grid->load(ticks ? tickListTitles(lastTitle) : restoreListTitles(), rows);
    // The tick column is -1 when the list has none.
    grid->setTickColumn(ticks ? 0 : -1);
    // Logged only when the listing was present; the rows above come from whatever records the
    // fetch returned.
    if (fetched.listing.present) WriteDebugLog(QStringLiteral("Done Loading Line Grid"));
    grid->AutoSizeGrid();
    // The fetch outcome is told in every case. emptyText follows only after a successful fetch
    // that yielded no rows, so a failure is not also reported as an empty server.
    tell(fetched.outcome);
    if (fetched.outcome.ok() && rows.isEmpty()) tell(emptyText);
    // Returned so Form_Load can pass the disk entries to showDisks.
    return fetched;
}
}  // namespace

// ---- the frame -------------------------------------------------------------------------------

BackupList::BackupList(BackupListSetup setup, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)) {
    setObjectName(m_setup.window);
    setWindowTitle(m_setup.caption);
    setModal(true);
    // The delete list is taller to make room for its disk lists.
    setMinimumSize(kListMinWidth, m_setup.withDiskSpace ? kDeleteMinHeight : kListMinHeight);

    MSFlexGrid1 = new SortableGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    Label1 = new QLabel(m_setup.hint, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Command1 = namedButton(this, "Command1", m_setup.command);
    cmdcancel = namedButton(this, "cmdcancel", QStringLiteral("&Cancel"));
    // The wait panel holds the running label, its dots timer and the Cancel offered while work
    // runs; the three members set below are its parts.
    waitpanel = new WaitPanel(this, {m_setup.running, kListDots}, WaitPanel::Cancel::Offered);
    lblrunning = waitpanel->label();
    tmrreport = waitpanel->dots();
    cmdcancelwait = waitpanel->cancelButton();
    // A ticked list's dots run from the start; the restore list does not start them here.
    if (m_setup.ticks) tmrreport->start();
    // Command1_Click is pure in this class; the lambda calls it on this object, which reaches the
    // subclass override when the click comes.
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdcancel, &QPushButton::clicked, this, &BackupList::cmdcancel_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(cmdcancel);
    buttons->addWidget(waitpanel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(MSFlexGrid1, 1);
    layout->addLayout(buttons);
}

BackupList::~BackupList() = default;

// Not called from the base constructor: showDisks is virtual, and during BackupList's construction
// only the empty base version would run. Each subclass therefore calls this at the end of its own
// constructor.
void BackupList::Form_Load() {
    const FetchedListing fetched =
        loadListing(MSFlexGrid1, m_setup.ticks, m_setup.withDiskSpace,
                    m_setup.ticks ? QStringLiteral("Created On") : QString(), m_setup.emptyText);
    showDisks(fetched.disks);
}

void BackupList::setBusy(bool busy) {
    MSFlexGrid1->setEnabled(!busy);
    // The restore list gives its place to the running text; a ticked list stays in sight and
    // the running text stands where its buttons were. A second run is refused either way.
    if (!m_setup.ticks) {
        MSFlexGrid1->setVisible(!busy);
        Label1->setEnabled(!busy);
        Label1->setVisible(!busy);
    }
    for (QPushButton* b : {Command1, cmdcancel}) {
        b->setEnabled(!busy);
        if (m_setup.ticks) b->setVisible(!busy);
    }
    waitpanel->showRunning(busy);
    // While busy, the wait panel's Cancel calls m_work.cancel(), so the server step that is
    // waiting returns cancelled.
    cmdcancelwait->offerWhile(busy, [this] { m_work.cancel(); });
}

void BackupList::cmdcancel_Click() {
    // Rejected: neither workEnded nor restored is emitted, so the menu that opened this list
    // learns nothing from this close.
    done(QDialog::Rejected);
}

// ---- frestore --------------------------------------------------------------------------------

frestore::frestore(QWidget* parent)
    : BackupList({QStringLiteral("frestore"), QStringLiteral("Restore Calls "),
                  QStringLiteral("Double click on the backup you want to restore"),
                  QStringLiteral("&Restore"), QStringLiteral("Restoring Calls"), false, false,
                  QStringLiteral("There are no backups to restore on the call accounting server!")},
                 parent) {
    // A double click runs the same path as the Restore button.
    connect(MSFlexGrid1, &SortableGrid::rowDoubleClicked, this, &frestore::MSFlexGrid1_DblClick);
    Form_Load();
}

void frestore::Command1_Click() {
    // A click arriving while an earlier one is still inside this method gets an empty entry and
    // returns at once.
    const ReentryGuard::Entry entry = m_guard.enter();
    if (!entry) return;
    const int row = MSFlexGrid1->currentRow();
    // Row 0 is taken as no backup chosen. A data row gives the archive name in column 0, since
    // this list has no tick column.
    if (row == 0) {
        tell(QStringLiteral("Click on the backup you want to restore first."));
        return;
    }
    const QString name = MSFlexGrid1->cell(row, 0);
    const QString pc = GetPCName();
    // restoreRefusal can refuse the name for this computer before any question is asked; a refusal
    // is told and nothing runs.
    if (const Outcome refused = restoreRefusal(name, pc); !refused.ok()) {
        tell(refused);
        return;
    }
    if (!ask(QStringLiteral("Restore %1?").arg(name))) return;

    setBusy(true);
    // Any further question that restoreBackup has during the work is put to the user through ask.
    const Restored restore =
        restoreBackup(m_work, name, pc, [](const QString& question) { return ask(question); });
    setBusy(false);
    if (!restore.outcome.ok()) {
        // When a failed restore switched backup reports mode off, the main window shows that too,
        // if one exists.
        if (restore.reportsSwitchedOff)
            if (MainWindowPort* port = MainWindowPort::instance())
                port->showBackupReportsMode(false);
        tell(restore.outcome);
        return;
    }

    // A success can still carry text worth telling; it is told before the window closes.
    if (!restore.outcome.text.isEmpty()) tell(restore.outcome);
    // Closed before restored is emitted, so the menu, which closes on restored, does so after this
    // list.
    done(QDialog::Accepted);
    emit restored();
    const bool onBackup =
        ask(QStringLiteral("Do you want to run reports on the backup you just restored?\r\n"),
            titles::kConfigureSites);
    // The answer sets both the global backup reports mode and the main window's display.
    G().g_BackupReportsMode = onBackup;
    if (MainWindowPort* port = MainWindowPort::instance()) port->showBackupReportsMode(onBackup);
}

void frestore::MSFlexGrid1_DblClick() {
    Command1_Click();
}

// ---- the ticked lists ------------------------------------------------------------------------

BackupTickList::BackupTickList(BackupListSetup setup, QWidget* parent)
    : BackupList(std::move(setup), parent) {}

QStringList BackupTickList::tickedNames() const {
    QStringList names;
    // Column 1 holds the archive name because column 0 is the tick column.
    for (int row : MSFlexGrid1->tickedRows()) names << MSFlexGrid1->cell(row, 1);
    return names;
}

void BackupTickList::Command1_Click() {
    const ReentryGuard::Entry entry = m_guard.enter();
    if (!entry) return;
    QStringList names = tickedNames();
    if (names.isEmpty()) {
        tell(QStringLiteral("No backups selected"));
        return;
    }
    // confirmed() is true except in the delete list, which asks first.
    if (!confirmed()) return;
    setBusy(true);
    const Outcome outcome = runOn(names);
    setBusy(false);
    // workEnded reaches the menu before the list closes, and the outcome is told only after the
    // close.
    emit workEnded();
    done(QDialog::Accepted);
    tell(outcome);
}

// ---- fdeletebackups --------------------------------------------------------------------------

fdeletebackups::fdeletebackups(QWidget* parent)
    : BackupTickList(
          {QStringLiteral("fdeletebackups"), QStringLiteral("Delete Backups"),
           QStringLiteral("Click on the box under select for the backups you want to "
                          "delete"),
           QStringLiteral("RUN"), QStringLiteral("PROCESSING"), true, true, kNoBackupsToManage},
          parent) {
    // Titles over the two disk lists, which stand side by side under it.
    Label2 = new QLabel(QStringLiteral("HD Size        Space Remaining  "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    lstdiskspace = new QListWidget(this);
    lstdiskspace->setObjectName(QStringLiteral("lstdiskspace"));
    lstused = new QListWidget(this);
    lstused->setObjectName(QStringLiteral("lstused"));
    auto* disks = new QGridLayout;
    disks->addWidget(Label2, 0, 0, 1, 2);
    disks->addWidget(lstdiskspace, 1, 0);
    disks->addWidget(lstused, 1, 1);
    // Capped at 80 pixels so the grid keeps the stretch.
    for (QListWidget* l : {lstdiskspace, lstused}) l->setMaximumHeight(80);
    // The base layout holds the hint, the grid and the buttons row, so inserting at index 2 puts
    // the disk lists between the grid and the buttons. The cast relies on the base constructor
    // having made that QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertLayout(2, disks);
    // Last, after lstdiskspace and lstused exist, so the showDisks override can fill them.
    Form_Load();
}

// Each disk adds one row to each list, so a size and its remaining space share a row. Entries are
// appended to whatever the lists already hold.
void fdeletebackups::showDisks(const QList<DiskSpace>& disks) {
    for (const DiskSpace& d : disks) {
        lstdiskspace->addItem(d.size);
        lstused->addItem(d.remaining);
    }
}

bool fdeletebackups::confirmed() {
    // False ends the click before anything is deleted.
    return ask(QStringLiteral("Are you sure you want to delete the backup you selected?\r\n"),
               titles::kConfigureSites);
}

Outcome fdeletebackups::runOn(const QStringList& names) {
    return deleteBackups(m_work, names);
}

// ---- fbringbackbackups -----------------------------------------------------------------------

fbringbackbackups::fbringbackbackups(QWidget* parent)
    : BackupTickList(
          {QStringLiteral("fbringbackbackups"), QStringLiteral("Bring Back Backups"),
           QStringLiteral("Click on the box under select for the backups you want to "
                          "bring back to your local machine"),
           QStringLiteral("RUN"), QStringLiteral("PROCESSING"), true, false, kNoBackupsToManage},
          parent) {
    Form_Load();
}

Outcome fbringbackbackups::runOn(const QStringList& names) {
    // Questions during the download go to the user through ask.
    return bringBackBackups(m_work, names, [](const QString& question) { return ask(question); });
}

}  // namespace quillon
