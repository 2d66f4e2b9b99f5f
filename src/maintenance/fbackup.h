#pragma once
// Makes one backup of the current site: with the site claimed for this backup alone (one
// computer at a time; see BackupClaim.h), the server gathers the calls (all, or a date range),
// packs the tables and the call file into an archive in a scratch folder, the archive moves
// into the backup folder under its final name (checked free in the same line, so no backup is
// ever replaced), gets its info record there and is then copied to this computer under that
// name. The archive is found by the name the server gave it, so the two clocks need not agree;
// every step is checked and "BACKUP COMPLETE" comes only when the copy and the record are there.
// The claim goes once the archive is recorded, or when the run failed or was cancelled.
#include "common/ReentryGuard.h"
#include "maintenance/BackupClaim.h"
#include "maintenance/BackupWork.h"
#include "remote/Outcome.h"

#include <QDialog>
#include <QString>

#include <array>

class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

namespace quillon {

class LongWaitCancel;
class ProgressLabel;
class WaitPanel;

class fbackup : public QDialog {
    Q_OBJECT
public:
    explicit fbackup(QWidget* parent = nullptr);
    ~fbackup() override;

    std::array<QRadioButton*, 2> Optdate{};  // 0 "All Calls In the System", 1 "Date Range"
    QDateEdit* startdate = nullptr;
    QDateEdit* enddate = nullptr;
    QLabel* Lblstartdate = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdbackup = nullptr;
    // The progress label, its dots (tmrbackup) and the long-wait Cancel, shown while the
    // backup runs.
    WaitPanel* waitpanel = nullptr;
    ProgressLabel* lblrunning = nullptr;
    LongWaitCancel* cmdcancelwait = nullptr;
    QTimer* tmrbackup = nullptr;
    QListWidget* lstCommands = nullptr;

    // "A" or "P".
    const QString& backupType() const { return m_type; }
    // The call-put command the backup would send now.
    QString callPut() const;

    void Form_Load();
    void Optdate_Click(int index);
    void startdate_Change();
    void cmdbackup_Click();
    void Form_Unload();

    void done(int result) override;

signals:
    // The window closes: the menu that opened it takes its buttons back.
    void unloaded();

private:
    // The run's outcome; the claim on the site is released before it returns.
    Outcome backUp(const QString& pc);
    // With the site claimed: gathers, packs, moves the archive to its final name and records it.
    ServerFailure gatherAndKeep(const QString& pc, const OwnClaim& claim, BackupInfoRecord& record);
    // Removes this run's claim (in a new session when the run's has ended); what the user is
    // told when it could not, else empty. `endedWith`: the run's SessionError.
    QString releaseClaim(const OwnClaim& claim, int endedWith);
    // The archive fetched to this computer.
    ServerFailure copyHere(const BackupInfoRecord& record);
    void setRunning(bool running);

    QString m_type;
    QString m_provisional;
    // Where the archive lies in the backup folder once it is there under its final name; empty
    // before (a message names only an archive that is there).
    QString m_archive;
    // The claim that could not be removed, told after the outcome; empty when it was.
    QString m_claimLeft;
    BackupWork m_work;
    ReentryGuard m_guard;
};

}  // namespace quillon
