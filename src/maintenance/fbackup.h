#pragma once
// The backup window: the user chooses all calls or a date range and makes one backup of the
// current site (makeBackup, maintenance/MakeBackup.h), told as it ended.
#include "common/ReentryGuard.h"
#include "maintenance/BackupWork.h"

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
    void setRunning(bool running);

    QString m_type;
    BackupWork m_work;
    ReentryGuard m_guard;
};

}  // namespace quillon
