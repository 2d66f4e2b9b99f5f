/*
 * The backup window: two radio buttons choose all calls or a date range, two date pickers bound
 * the range, and the Backup button builds a BackupOrder from them and this computer's name and
 * hands it to makeBackup on the window's own BackupWork. While that call runs, setRunning hides
 * the button, locks the choices and shows the wait panel, whose Cancel ends the waiting step
 * through m_work. The outcome is told to the user; a backup that ended well closes the window
 * through done, which emits unloaded first.
 */
#include "maintenance/fbackup.h"

#include "common/Messages.h"
#include "common/ProgramClock.h"
#include "common/SiteContext.h"
#include "common/ThisComputer.h"
#include "maintenance/BackupFiles.h"
#include "maintenance/MakeBackup.h"
#include "widgets/TellOutcome.h"
#include "widgets/WaitPanel.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quillon {

namespace {
const QString kBackupRunning = QStringLiteral("Backup Running");
}  // namespace

fbackup::fbackup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fbackup"));
    setWindowTitle(QStringLiteral("Backup"));
    setModal(true);

    auto* options = new QGroupBox(this);
    auto* optionRow = new QVBoxLayout(options);
    const QString texts[] = {QStringLiteral("All Calls In the System"),
                             QStringLiteral("Date Range")};
    for (int i = 0; i < 2; ++i) {
        Optdate[i] = new QRadioButton(texts[i], options);
        Optdate[i]->setObjectName(QStringLiteral("Optdate_%1").arg(i));
        optionRow->addWidget(Optdate[i]);
        // Only the button turning on acts: the one turning off also sends toggled, and ignoring it
        // keeps Optdate_Click from running twice for one choice.
        connect(Optdate[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Optdate_Click(i);
        });
    }

    startdate = new QDateEdit(this);
    startdate->setObjectName(QStringLiteral("startdate"));
    startdate->setCalendarPopup(true);
    enddate = new QDateEdit(this);
    enddate->setObjectName(QStringLiteral("enddate"));
    enddate->setCalendarPopup(true);
    for (QDateEdit* d : {startdate, enddate}) d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    Lblstartdate = new QLabel(QStringLiteral("Start Date"), this);
    Lblstartdate->setObjectName(QStringLiteral("Lblstartdate"));
    Label3 = new QLabel(QStringLiteral("End Date"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Only the start date is watched: the end date's minimum follows it, so an end date before the
    // new start is moved up to it.
    connect(startdate, &QDateEdit::dateChanged, this, [this] { startdate_Change(); });

    cmdbackup = new QPushButton(QStringLiteral("Backup"), this);
    cmdbackup->setObjectName(QStringLiteral("cmdbackup"));
    cmdbackup->setAutoDefault(false);
    connect(cmdbackup, &QPushButton::clicked, this, &fbackup::cmdbackup_Click);
    waitpanel = new WaitPanel(this,
                              {kBackupRunning, ProgressLabel::kMostDots,
                               QStringLiteral("lblrunning"), QStringLiteral("tmrbackup")},
                              WaitPanel::Cancel::Offered);
    lblrunning = waitpanel->label();
    lblrunning->setText(kBackupRunning + QLatin1Char('.'));
    tmrbackup = waitpanel->dots();
    cmdcancelwait = waitpanel->cancelButton();
    lstCommands = new QListWidget(this);
    lstCommands->setObjectName(QStringLiteral("lstCommands"));
    lstCommands->setVisible(false);

    auto* dates = new QGridLayout;
    dates->addWidget(Lblstartdate, 0, 0);
    dates->addWidget(startdate, 0, 1);
    dates->addWidget(Label3, 1, 0);
    dates->addWidget(enddate, 1, 1);
    auto* run = new QHBoxLayout;
    run->addWidget(cmdbackup);
    run->addWidget(waitpanel, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addLayout(dates);
    layout->addLayout(run);

    Form_Load();
}

fbackup::~fbackup() = default;

void fbackup::Form_Load() {
    const QDate today = programNow().date();
    // The start is set before the end, so its minimum is in place first; on March 31 the range
    // becomes March 1 to March 31.
    startdate->setDate(today.addDays(-30));
    // Checking the button sends toggled, so Optdate_Click(1) sets m_type to the range type and
    // enables both pickers; m_type is empty until this line.
    Optdate[1]->setChecked(true);
    // The copies made with each backup land here.
    siteBackupsFolder(SiteContext::current().name());
    enddate->setDate(today);
}

void fbackup::Optdate_Click(int index) {
    // Any other index leaves the type and the pickers as they were.
    if (index != 0 && index != 1) return;
    const bool range = index == 1;
    startdate->setEnabled(range);
    enddate->setEnabled(range);
    m_type = range ? kBackupRange : kBackupAll;
}

void fbackup::startdate_Change() {
    // The end of the range offers no day before its start.
    enddate->setMinimumDate(startdate->date());
}

QString fbackup::callPut() const {
    return callPutCommand(m_type, startdate->date(), enddate->date());
}

void fbackup::setRunning(bool running) {
    cmdbackup->setVisible(!running);
    cmdbackup->setEnabled(!running);
    for (QWidget* w : {static_cast<QWidget*>(Optdate[0]), static_cast<QWidget*>(Optdate[1])})
        w->setEnabled(!running);
    if (running) {
        startdate->setEnabled(false);
        enddate->setEnabled(false);
    } else {
        // Restores the pickers as the chosen type wants them: enabled for a range, disabled for
        // all calls.
        Optdate_Click(m_type == kBackupAll ? 0 : 1);
    }
    waitpanel->showRunning(running);
    // Cancel is offered only while a backup runs, and ends the step makeBackup is waiting on.
    cmdcancelwait->offerWhile(running, [this] { m_work.cancel(); });
}

void fbackup::cmdbackup_Click() {
    // A click arriving while a backup is already running in this method returns at once, leaving
    // that run and the window as they are.
    const ReentryGuard::Entry entry = m_guard.enter();
    if (!entry) return;
    // Read before setRunning disables the pickers, so the order carries the dates shown when the
    // button was pressed.
    const BackupOrder order{GetPCName(), m_type, startdate->date(), enddate->date()};
    setRunning(true);
    lstCommands->clear();
    const Outcome outcome =
        makeBackup(m_work, order, [](const QString& question) { return ask(question); });
    setRunning(false);
    tell(outcome);
    // A refused, failed or cancelled backup keeps the window open for another try.
    if (outcome.ok()) done(QDialog::Accepted);
}

void fbackup::Form_Unload() {
    emit unloaded();
}

// Every close through done, accepted or not, emits unloaded before the dialog closes.
void fbackup::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

}  // namespace quillon
