#pragma once
// The windows that list the backups kept on the current site's server: the restore window
// (a row is restored after the user confirms it) and the two ticked lists of the manage menu,
// delete (after a question; what was deleted is checked on the server) and bring back (each
// ticked archive copied to this computer's download/backups folder). Each lists the server
// afresh when it opens; a record that does not name an archive is left out and told.
#include "common/ReentryGuard.h"
#include "maintenance/BackupListWork.h"
#include "maintenance/BackupWork.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace quillon {

class LongWaitCancel;
class ProgressLabel;
class SortableGrid;
class WaitPanel;

// What sets one list apart.
struct BackupListSetup {
    QString window;
    QString caption;
    QString hint;     // over the grid
    QString command;  // Command1's caption
    QString running;  // the wait panel's text while the work runs
    // The manage menu's lists: a tick column in front (the last column titled "Created On"),
    // the list stays in sight while the work runs, the running text takes the buttons' place,
    // and its dots run from the start.
    bool ticks = false;
    bool withDiskSpace = false;
    QString emptyText;  // told when the server holds no backups
};

// The one frame of the three lists: the hint, the grid, the command and Cancel, the wait panel
// and the busy state. A list tells the menu that opened it by its signals.
class BackupList : public QDialog {
    Q_OBJECT
public:
    ~BackupList() override;

    SortableGrid* MSFlexGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdcancel = nullptr;
    WaitPanel* waitpanel = nullptr;  // lblrunning, tmrreport, cmdcancelwait
    ProgressLabel* lblrunning = nullptr;
    LongWaitCancel* cmdcancelwait = nullptr;
    QTimer* tmrreport = nullptr;

    // Lists the server afresh (the window does so while it is made).
    void Form_Load();
    virtual void Command1_Click() = 0;
    void cmdcancel_Click();

signals:
    // The work on the ticked backups is over, before the list closes.
    void workEnded();
    // A backup was restored and the list closed: the menu that opened it closes too.
    void restored();

protected:
    BackupList(BackupListSetup setup, QWidget* parent);
    // The disk-space entries of the listing.
    virtual void showDisks(const QList<DiskSpace>& disks) { (void)disks; }
    void setBusy(bool busy);

    BackupWork m_work;
    ReentryGuard m_guard;

private:
    BackupListSetup m_setup;
};

class frestore : public BackupList {
    Q_OBJECT
public:
    explicit frestore(QWidget* parent = nullptr);

    // Restores the grid's current row (Restore and a double click alike).
    void Command1_Click() override;
    void MSFlexGrid1_DblClick();
};

// The lists of the manage menu: the work runs on the ticked archives.
class BackupTickList : public BackupList {
    Q_OBJECT
public:
    void Command1_Click() override;
    // The archive names of the ticked rows, top to bottom as shown.
    QStringList tickedNames() const;

protected:
    BackupTickList(BackupListSetup setup, QWidget* parent);
    // The work on the ticked archives; its outcome is told after the form closed.
    virtual Outcome runOn(const QStringList& names) = 0;
    // Before the work: false ends the click (the deletion's question).
    virtual bool confirmed() { return true; }
};

class fdeletebackups : public BackupTickList {
    Q_OBJECT
public:
    explicit fdeletebackups(QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;
    QListWidget* lstdiskspace = nullptr;
    QListWidget* lstused = nullptr;

protected:
    Outcome runOn(const QStringList& names) override;
    bool confirmed() override;
    void showDisks(const QList<DiskSpace>& disks) override;
};

class fbringbackbackups : public BackupTickList {
    Q_OBJECT
public:
    explicit fbringbackbackups(QWidget* parent = nullptr);

protected:
    Outcome runOn(const QStringList& names) override;
};

}  // namespace quillon
