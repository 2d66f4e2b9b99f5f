#include "maintenance/fbackup.h"

#include "common/CommonFunctions.h"
#include "common/Messages.h"
#include "common/ProgramClock.h"
#include "common/SiteContext.h"
#include "maintenance/BackupClaim.h"
#include "remote/ServerSteps.h"
#include "reports/common/ReportTable.h"
#include "widgets/TellOutcome.h"
#include "widgets/WaitPanel.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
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
    startdate->setDate(today.addDays(-30));
    Optdate[1]->setChecked(true);
    // The copies made with each backup land here.
    siteBackupsFolder(SiteContext::current().name());
    enddate->setDate(today);
}

void fbackup::Optdate_Click(int index) {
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
        Optdate_Click(m_type == kBackupAll ? 0 : 1);
    }
    waitpanel->showRunning(running);
    cmdcancelwait->offerWhile(running, [this] { m_work.cancel(); });
}

void fbackup::cmdbackup_Click() {
    const ReentryGuard::Entry entry = m_guard.enter();
    if (!entry) return;
    const QString pc = GetPCName();
    if (!isPlainComputerName(pc)) {
        tell(QStringLiteral("This computer's name (%1) cannot name a backup on the server.")
                 .arg(pc.trimmed()),
             platform::Icon::Exclamation);
        return;
    }
    setRunning(true);
    lstCommands->clear();
    m_work.begin();
    Outcome outcome = backUp(pc);
    // A step that failed leaves its session open: none outlives the run.
    m_work.closeShell();
    m_work.closeFiles();
    setRunning(false);
    // The archive the server already holds is not lost to the user.
    if (!outcome.ok() && !m_archive.isEmpty() && !outcome.words().contains(m_archive))
        outcome.text +=
            QStringLiteral("\r\n\r\nThe backup archive is on the server: %1").arg(m_archive);
    if (!m_claimLeft.isEmpty()) {
        outcome.text += m_claimLeft;
        outcome.icon = platform::Icon::Exclamation;
    }
    if (!outcome.ok()) WriteDebugLog(outcome.words());
    tell(outcome);
    if (outcome.ok()) done(QDialog::Accepted);
}

Outcome fbackup::backUp(const QString& pc) {
    const QString work = QStringLiteral("The backup");
    const QString home = SiteContext::current().serverFolder();
    m_provisional.clear();
    m_archive.clear();
    m_claimLeft.clear();

    const ServerFailure opened = m_work.openShell(SiteFolder::Home);
    // Named as the steps are: the connection's words alone do not say a backup failed.
    if (!opened.ok())
        return Outcome::failed(
            work, opened, failureText(opened, QStringLiteral("The backup could not be started")));
    const OwnClaim claim = ownClaim(pc, programNow());
    const ClaimRun claimed =
        claimBackupSite(m_work, home, claim, [](const QString& question) { return ask(question); });
    BackupInfoRecord record;
    Outcome outcome;
    switch (claimed.kind) {
        case ClaimRun::Kind::Held:
            outcome = Outcome::refused(claimed.text);
            break;
        case ClaimRun::Kind::Declined:
            outcome = Outcome::refused(QString());
            break;
        case ClaimRun::Kind::Failed:
            outcome = Outcome::failed(work, claimed.failure);
            break;
        case ClaimRun::Kind::Claimed:
            if (const ServerFailure f = gatherAndKeep(pc, claim, record); !f.ok())
                outcome = Outcome::failed(work, f);
            m_claimLeft = releaseClaim(claim, outcome.code());
            break;
    }
    m_work.closeShell();
    WriteDebugLog(QStringLiteral("unloading form done backing up"));
    if (!outcome.ok()) return outcome;
    if (const ServerFailure f = copyHere(record); !f.ok()) return Outcome::failed(work, f);
    return Outcome::done(QStringLiteral("BACKUP COMPLETE"));
}

ServerFailure fbackup::gatherAndKeep(const QString& pc, const OwnClaim& claim,
                                     BackupInfoRecord& record) {
    const SiteContext& site = SiteContext::current();
    const QString home = site.serverFolder();
    const QString backupFolder = site.serverFolder(true) + QLatin1Char('/');
    ServerFailure f = m_work.run(backupPackSteps(home, callPut(), pc));
    if (!f.ok()) return f;
    // The server's own date named the archive; the scratch folder holds only this one.
    const LineResult packed = m_work.runCheckedLine(kListPackedArchive);
    if (!packed.ok())
        return {packed.failure.code,
                failureText(packed.failure, QStringLiteral("The packed archive was not found")),
                packed.failure.line};
    for (const QString& name : packed.reply.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (isProvisionalArchiveName(name.trimmed(), pc)) m_provisional = name.trimmed();
    if (m_provisional.isEmpty())
        return {kSessionFailed,
                QStringLiteral("The packed archive was not found in the scratch folder:\r\n") +
                    packed.reply.trimmed(),
                kListPackedArchive};
    // The names already taken: a backup never replaces another, also when the clock was set
    // back and gives a name again.
    const LineResult listed = m_work.runCheckedLine(backupFolderListLine(home));
    if (!listed.ok())
        return {
            listed.failure.code,
            failureText(listed.failure, QStringLiteral("The backup folder could not be listed")),
            listed.failure.line};
    QSet<QString> onServer;
    for (const QString& name : listed.reply.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        onServer.insert(name.trimmed());

    const QString base = siteBackupsFolder(site.name());
    if (base.isEmpty()) return {kSessionFailed, unusableSiteText(site.name(), 1), {}};
    const QDateTime now = programNow();
    const QString finalName =
        freeBackupArchiveName(now, pc, [&onServer, &base](const QString& name) {
            return onServer.contains(name) || onServer.contains(name + QStringLiteral(".info")) ||
                   FileExists(base + QLatin1Char('/') + name);
        });
    if (finalName.isEmpty())
        return {kSessionFailed,
                QStringLiteral("The backup could not be given a name: every name of the %1 "
                               "seconds from %2 is already a backup on the server or on this "
                               "computer.")
                    .arg(kBackupNameTries)
                    .arg(backupArchiveName(now, pc)),
                {}};

    // What was gathered is this backup's own only while the claim still is.
    const LineResult still = m_work.runCheckedLine(stillClaimedLine(home, claim));
    if (!still.ok())
        return {still.failure.code,
                still.status ? claimLostText()
                             : failureText(still.failure,
                                           QStringLiteral("The backup's claim on the site could "
                                                          "not be checked")),
                still.failure.line};
    // The archive leaves the scratch folder under its final name, never over another backup.
    const QString move = backupMoveLine(home, m_provisional, finalName);
    const LineResult moved = m_work.runCheckedLine(move, backupStepTimeoutSec());
    if (!moved.ok()) {
        return {moved.failure.code,
                failureText(moved.failure, backupMoveProblem(moved.status, moved.reply)),
                moved.failure.line};
    }
    m_archive = backupFolder + finalName;
    record = {finalName,
              backupCreatedDate(now.date()),
              m_type,
              backupPickerDate(startdate->date()),
              backupPickerDate(enddate->date()),
              pc};
    // Recorded before the copy: a copy that fails or is cancelled leaves a whole backup there.
    return m_work.run(backupRecordSteps(site.serverFolder(true), record));
}

QString fbackup::releaseClaim(const OwnClaim& claim, int endedWith) {
    const QString home = SiteContext::current().serverFolder();
    // A step that timed out still runs in the shell: ending the session hangs it up, as a
    // Cancel or a dropped session did, and the claim goes in a new one.
    if (endedWith == kSessionTimedOut) m_work.closeShell();
    ServerFailure failure;
    if (!m_work.shellOpen()) failure = m_work.openShell(SiteFolder::Home);
    if (failure.ok()) {
        const LineResult released = m_work.runCheckedLine(releaseLine(home, claim));
        // A claim that is not this run's (never made, or taken over) is left as it is, quietly.
        if (released.ok() || (released.status && released.reply.trimmed().isEmpty())) return {};
        failure = released.failure;
    }
    WriteDebugLog(releaseLine(home, claim) + QStringLiteral(": ") + failure.text);
    return QStringLiteral(
               "\r\n\r\nThis computer's claim on the site (%1) could not be removed:\r\n%2\r\n"
               "Until it is, only this computer can make a backup of the site, or another one "
               "once the claim is %3 old.")
        .arg(kBackupClaimFile, failureText(failure), claimAgeText(kStaleBackupClaimSec));
}

ServerFailure fbackup::copyHere(const BackupInfoRecord& record) {
    // The copy here takes the final name only now that the server's archive has it.
    const QString local =
        siteBackupsFolder(SiteContext::current().name()) + QLatin1Char('/') + record.fileName;
    const ServerFailure fetched = m_work.fetch(m_archive, local);
    m_work.closeFiles();
    if (fetched.code == kSessionCancelled) return fetched;
    if (!fetched.ok())
        return {fetched.code,
                failureText(fetched, QStringLiteral("The backup %1 is on the server but "
                                                    "could not be copied to this computer")
                                         .arg(record.fileName)),
                QString()};
    if (QFileInfo(local).size() <= 0)
        return {kSessionFailed,
                QStringLiteral("The copy of the backup on this computer is empty: %1").arg(local),
                QString()};
    return {};
}

void fbackup::Form_Unload() {
    emit unloaded();
}

void fbackup::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

}  // namespace quillon
