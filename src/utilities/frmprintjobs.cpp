/*
 * Lets the user pick jobs from the site's print queue and remove them. The constructor builds a
 * ListPair (available and chosen jobs), a remove-all check box, the delete button and a wait
 * panel, then calls Form_Load. Form_Load fills the lists from readPrintQueue and keeps the paths
 * of two listing files. Command1_Click sends the chosen keys to removePrintJobs and closes the
 * dialog. Form_Unload, reached from done() or the destructor, stops the dots timer and deletes the
 * listing files. Both Form_Load and Command1_Click enter m_work, and Command1_Click returns at
 * once when its entry fails.
 */
#include "utilities/frmprintjobs.h"

#include "common/DebugLog.h"
#include "common/LocalFiles.h"
#include "common/Messages.h"
#include "common/SiteContext.h"
#include "common/TextFormats.h"
#include "utilities/PrintQueueWork.h"
#include "widgets/BusyPointer.h"
#include "widgets/ListPair.h"
#include "widgets/TellOutcome.h"
#include "widgets/WaitPanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quillon {

namespace {
const QString kRemoveAllQuestion =
    QStringLiteral("Are you sure you want delete all print jobs?") + kCrLf;
}  // namespace

// Form_Load runs last because it disables Command1 and fills the lists, so every control must
// already exist.
frmprintjobs::frmprintjobs(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmprintjobs"));
    setWindowTitle(QStringLiteral("Remove print Jobs"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* frame =
        new QGroupBox(QStringLiteral("Delete Print Jobs on the Call Accounting Computer"), this);
    auto* inner = new QVBoxLayout(frame);
    lists = new ListPair(frame);
    lists->setColumnHeaders(QStringLiteral("ID #"), QStringLiteral("Name of Print Job"));
    chkrmall = new QCheckBox(QStringLiteral("Remove all print jobs"), frame);
    chkrmall->setObjectName(QStringLiteral("chkrmall"));
    inner->addWidget(lists);
    inner->addWidget(chkrmall);
    layout->addWidget(frame);

    Command1 = new QPushButton(QStringLiteral("Delete Print Jobs"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    // With AnyWait the panel's Cancel shows whenever any server wait that can be ended runs, since
    // the removal call below is given no canceller of its own.
    waitpanel =
        new WaitPanel(this, {QStringLiteral("Deleting Print Jobs")}, WaitPanel::Cancel::AnyWait);
    lblrunning = waitpanel->label();
    lblrunning->showInRed(true, true);
    tmrreport = waitpanel->dots();
    layout->addWidget(Command1);
    layout->addWidget(waitpanel);

    // ListPair emits moved after each single add or remove, so Command1 is enabled exactly while
    // at least one job is chosen.
    connect(lists, &ListPair::moved, this, &frmprintjobs::updateCommand1);
    connect(chkrmall, &QCheckBox::toggled, this, [this] { chkrmall_Click(); });
    connect(Command1, &QPushButton::clicked, this, &frmprintjobs::Command1_Click);
    tmrreport->start();
    Form_Load();
}

frmprintjobs::~frmprintjobs() {
    Form_Unload();
}

void frmprintjobs::Form_Load() {
    Command1->setEnabled(false);
    // The guard stays held until the end of the method, so a click on Command1 during the read
    // does nothing.
    const ReentryGuard::Entry entry = m_work.enter();
    BusyPointer busy(this);
    const PrintQueueRead read =
        readPrintQueue(SiteContext::current().index(), SiteContext::current().name());
    m_listing = read.listing;
    m_rawListing = read.rawListing;
    lists->load(read.jobs);
    // The busy pointer is dropped before the outcome is told, so the message is not shown under
    // it.
    busy.release();
    tell(read.outcome);
}

void frmprintjobs::updateCommand1() {
    Command1->setEnabled(lists->selected().count() > 0);
}

// Unchecking moves every job back and re-enables the lists. Checking asks first, and a refusal
// unchecks the box, which comes back here through toggled and takes the unchecked branch.
void frmprintjobs::chkrmall_Click() {
    if (!chkrmall->isChecked()) {
        lists->unselectAll();
        return;
    }
    if (!ask(kRemoveAllQuestion, titles::kConfigureSites)) {
        chkrmall->setChecked(false);  // its cleared branch
        return;
    }
    // Counted before selectAll, which empties the available side. selectAll emits no moved, so
    // Command1 is enabled here by hand: with 3 jobs listed, any is true and the button turns on,
    // while with an empty queue it stays off.
    const bool any = lists->available().count() > 0;
    lists->selectAll();
    if (any) Command1->setEnabled(true);
}

void frmprintjobs::Command1_Click() {
    // The entry is held through the removal and released before the outcome is told, so the guard
    // is not held while the message shows.
    ReentryGuard::Entry entry = m_work.enter();
    if (!entry) return;
    if (lists->selected().count() == 0) {
        tell(QStringLiteral("No print jobs selected to be deleted"));
        return;
    }
    Command1->setEnabled(false);
    Command1->setVisible(false);
    // The chosen jobs stay as they are while they are removed.
    for (QWidget* w : {static_cast<QWidget*>(lists), static_cast<QWidget*>(chkrmall)})
        w->setEnabled(false);
    waitpanel->showRunning(true);

    WriteDebugLog(QStringLiteral("Item in list"));
    const Outcome removal =
        removePrintJobs(SiteContext::current().index(), lists->selected().keys());
    entry.leave();
    tell(removal);
    // Goes through this class's done(), so the listing files are deleted before the dialog closes.
    done(QDialog::Accepted);
}

void frmprintjobs::Form_Unload() {
    // done() and the destructor both call this, and m_unloaded limits the cleanup to the first
    // call. An empty path means no listing file was kept.
    if (m_unloaded) return;
    m_unloaded = true;
    tmrreport->stop();
    if (!m_listing.isEmpty()) DeleteFileIfExists(m_listing);
    if (!m_rawListing.isEmpty()) DeleteFileIfExists(m_rawListing);
}

void frmprintjobs::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

}  // namespace quillon
