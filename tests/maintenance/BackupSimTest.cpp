// Backups against the stand-in server, in a site folder of the test's own: a backup made, listed,
// brought back, restored with reports on it and deleted; a server clock a day ahead; a backup
// folder gone before a restore (the live tables survive); a hostile listed name; a slow call
// gatherer; an archive that does not unpack; the clock set back an hour, with a record that
// lost its final line feed; two computers and two copies on one computer name backing up at
// once, a Cancel while gathering, a take-over that stops the old gathering, a slow backup that
// keeps its claim, a claim left by a computer that was killed, and the claim's lines on the
// server's shell.
#include "support/Controls.h"
#include "support/ProgramWindows.h"

#include "common/ConfigFile.h"
#include "common/ConfigNames.h"
#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "common/ThisComputer.h"
#include "maintenance/BackupClaim.h"
#include "maintenance/BackupFiles.h"
#include "maintenance/BackupLists.h"
#include "maintenance/fbackup.h"
#include "menu/fMain.h"
#include "platform/ProfileFile.h"
#include "platform/SystemInfo.h"
#include "remote/ServerWork.h"
#include "reports/common/ReportTable.h"
#include "support/ChosenSite.h"
#include "support/ScriptedPrompter.h"
#include "support/ServerFaults.h"
#include "support/SimServer.h"
#include "support/SimSite.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "support/WhenJournal.h"
#include "widgets/SortableGrid.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

using testsupport::control;

using namespace quillon;
using testsupport::SimServer;

namespace {

// The site's hostile record, named with the record file that holds it.
const QString kRefused =
    "These backup records do not name a backup archive and are left out of the list:\r\n"
    "hostile.info: *";

// The real server work, its file-transfer session through a relay that stalls the moment a
// copy to this computer begins, and a Cancel clicked then: the copy is cut on its real session
// while it surely waits, as a user's Cancel during a long copy cuts it.
class CancelAtCopy : public ServerWork {
public:
    explicit CancelAtCopy(std::function<void()> click)
        : m_real(ServerWork::instance()), m_click(std::move(click)) {
        ServerWork::install(this);
    }
    ~CancelAtCopy() override { ServerWork::install(nullptr); }
    std::unique_ptr<ServerShell> openShell(const ShellRequest& request,
                                           ServerFailure& failure) override {
        return m_real.openShell(request, failure);
    }
    std::unique_ptr<ServerFiles> openFiles(const FilesRequest& request,
                                           ServerFailure& failure) override {
        m_relay = std::make_unique<testsupport::StallProxy>(request.target.port);
        FilesRequest relayed = request;
        relayed.target.port = m_relay->port();
        std::unique_ptr<ServerFiles> real = m_real.openFiles(relayed, failure);
        if (!real) return nullptr;
        return std::make_unique<Files>(std::move(real), *m_relay, m_click);
    }

private:
    class Files : public ServerFiles {
    public:
        Files(std::unique_ptr<ServerFiles> real, testsupport::StallProxy& relay,
              std::function<void()> click)
            : m_real(std::move(real)), m_relay(relay), m_click(std::move(click)) {}
        ServerFailure fetch(const QString& remotePath, const QString& localPath,
                            int deadlineSec) override {
            m_relay.stall();
            QTimer::singleShot(0, m_click);
            return m_real->fetch(remotePath, localPath, deadlineSec);
        }
        bool isOpen() const override { return m_real->isOpen(); }
        void close() override { m_real->close(); }
        void cancel() override { m_real->cancel(); }

    private:
        std::unique_ptr<ServerFiles> m_real;
        testsupport::StallProxy& m_relay;
        std::function<void()> m_click;
    };
    ServerWork& m_real;
    std::function<void()> m_click;
    std::unique_ptr<testsupport::StallProxy> m_relay;
};

class BackupSim : public testsupport::SimSiteTest {
protected:
    BackupSim() : SimSiteTest(false) {}
    void SetUp() override {
        SimSiteTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(SimServer::writeStrayBackupRecords(site.folder()));
    }

    QStringList backupFolder() const {
        return QDir(site.file("backup")).entryList(QDir::Files, QDir::Name);
    }
    // The archives this computer made.
    QStringList ownArchives() const {
        return backupFolder().filter(QRegularExpression("^[0-9]{6}_[0-9]{6}_TESTPC\\.tar\\.gz$"));
    }
    int rowOf(const SortableGrid* grid, int col, const QString& name) const {
        for (int r = 1; r <= grid->dataRows(); ++r)
            if (grid->cell(r, col) == name) return r;
        return 0;
    }
    // `takesOver`: the backup is asked to take a claim over and answers Yes.
    QString makeBackup(bool allCalls, bool takesOver = false) {
        fbackup f;
        f.show();
        if (allCalls) testsupport::click(f.Optdate[0]);
        if (takesOver) prompter.yes();
        prompter.ok();
        testsupport::click(f.cmdbackup);
        EXPECT_EQ(prompter.messages().last(), "BACKUP COMPLETE");
        const QStringList own = ownArchives();
        EXPECT_EQ(own.size(), 1) << own.join(' ').toStdString();
        return own.value(0);
    }
    testsupport::ScriptedPrompter prompter;
};

TEST_F(BackupSim, MadeListedBroughtBackRestoredWithReportsOnItAndDeleted) {
    const QString name = makeBackup(true);
    ASSERT_FALSE(name.isEmpty());
    const QByteArray archive = site.read("backup/" + name);
    ASSERT_FALSE(archive.isEmpty());
    EXPECT_EQ(home.read("North/Download/backups/" + name), archive);
    const QString record = QString::fromLatin1(site.read("backup/" + name + ".info"));
    EXPECT_TRUE(record.startsWith(name + ",")) << record.toStdString();
    EXPECT_TRUE(record.contains(",A,")) << record.toStdString();
    EXPECT_EQ(SimServer::calls("CALL_PUT5"), QStringList{""});
    EXPECT_TRUE(site.read("call.put").startsWith("CALLS ALL\n"));

    // Brought back: the same bytes as on the server.
    QFile::remove(home.file("North/Download/backups/" + name));
    prompter.ok();
    {
        fbringbackbackups b;
        b.show();
        const int row = rowOf(b.MSFlexGrid1, 1, name);
        ASSERT_GT(row, 0) << prompter.messages().join(" | ").toStdString();
        b.MSFlexGrid1->setTicked(row, true);
        prompter.ok();
        testsupport::click(b.Command1);
        EXPECT_EQ(prompter.messages().last(), "File(s)Copied");
    }
    EXPECT_EQ(home.read("North/Download/backups/" + name), archive);

    // Restored, and Yes to reports on it: the main window's backup mode.
    prompter.ok();
    {
        frestore r;
        r.show();
        EXPECT_EQ(prompter.messages().last(), kRefused);
        const int row = rowOf(r.MSFlexGrid1, 0, name);
        ASSERT_GT(row, 0) << prompter.messages().join(" | ").toStdString();
        r.MSFlexGrid1->setCurrentRow(row);
        prompter.yes().yes();
        testsupport::click(r.Command1);
        EXPECT_TRUE(prompter.exhausted());
    }
    EXPECT_EQ(SimServer::calls("CALL_GET5"), QStringList{""});
    EXPECT_TRUE(site.exists("backup/ext.db"));
    EXPECT_TRUE(site.exists("backup/CALLS.DAT"));
    EXPECT_TRUE(G().g_BackupReportsMode);
    fMain* main = fMain::instance();
    EXPECT_EQ(control<QTabWidget>(main, "SSTab1")->currentIndex(), 1);
    EXPECT_EQ(control<QTabWidget>(main, "SSTab1")->tabText(1), "Backup Reports");
    EXPECT_FALSE(control<QPushButton>(main, "cmdexitbackup")->isHidden());
    main->show();
    testsupport::click(*main, "cmdexitbackup");
    EXPECT_FALSE(G().g_BackupReportsMode);
    EXPECT_EQ(control<QTabWidget>(main, "SSTab1")->tabText(1), "Reports");
    fMain::unloadInstance();

    // Deleted.
    prompter.ok();
    {
        fdeletebackups d;
        d.show();
        const int row = rowOf(d.MSFlexGrid1, 1, name);
        ASSERT_GT(row, 0) << prompter.messages().join(" | ").toStdString();
        d.MSFlexGrid1->setTicked(row, true);
        prompter.yes().ok();
        testsupport::click(d.Command1);
        EXPECT_EQ(prompter.messages().last(), "File(s) Deleted");
    }
    EXPECT_FALSE(site.exists("backup/" + name));
    EXPECT_FALSE(site.exists("backup/" + name + ".info"));
    EXPECT_TRUE(site.exists("backup/143005_120908_OFFICE1.tar.gz"));
}

TEST_F(BackupSim, AServerClockADayAheadStillFetchesAndRecordsTheArchive) {
    SimServer::setKnob("clock_offset", "86400");
    const QString name = makeBackup(false);
    ASSERT_FALSE(name.isEmpty());
    // Named by this computer's clock, not the server's.
    EXPECT_EQ(name.mid(7, 6), QDate::currentDate().toString("MMddyy"));
    EXPECT_EQ(home.read("North/Download/backups/" + name), site.read("backup/" + name));
    EXPECT_TRUE(site.read("backup/" + name + ".info").startsWith((name + ",").toLatin1()));
    // No archive is left under the server's provisional name.
    EXPECT_TRUE(backupFolder().filter(QRegularExpression("^[0-9]{6}TESTPC")).isEmpty());
}

// The clocks went back an hour: the second backup would get the first one's name. It takes the
// next second instead; both archives, records and copies stay. A record without its final line
// feed (cat runs it into the next one) does not hide the other backup.
TEST_F(BackupSim, TheClockSetBackReplacesNoBackupAndRecordsRunTogetherAreListed) {
    const QString first = "013005_110208_TESTPC.tar.gz";
    const QString second = "013006_110208_TESTPC.tar.gz";
    SettableClock clock(QDateTime(QDate(2008, 11, 2), QTime(1, 30, 5)));
    for (int i = 0; i < 2; ++i) {
        // A call file changed between the two (the archive holds *DAT), so their archives can be
        // told apart even when both are packed within one second.
        if (i == 1)
            ASSERT_EQ(
                SimServer::runAs(SimServer::shellUser(), "echo second >second.DAT", site.file(".")),
                0);
        fbackup f;
        f.show();
        prompter.ok();
        testsupport::click(f.cmdbackup);
        EXPECT_EQ(prompter.messages().last(), "BACKUP COMPLETE");
    }
    clock.setNow({});
    EXPECT_EQ(ownArchives(), (QStringList{first, second}));
    for (const QString& name : {first, second}) {
        EXPECT_TRUE(site.read("backup/" + name + ".info").startsWith((name + ",").toLatin1()));
        EXPECT_EQ(home.read("North/Download/backups/" + name), site.read("backup/" + name));
    }
    EXPECT_NE(site.read("backup/" + first), site.read("backup/" + second));

    ASSERT_EQ(SimServer::runAs(SimServer::shellUser(),
                               "printf %s \"$(cat " + first + ".info)\" >run.tmp && mv run.tmp " +
                                   first + ".info",
                               site.file("backup")),
              0);
    ASSERT_FALSE(site.read("backup/" + first + ".info").endsWith('\n'));
    const qsizetype told = prompter.messages().size();
    prompter.ok();  // the hostile record
    frestore r;
    for (const QString& m : prompter.messages().mid(told))
        EXPECT_FALSE(m.contains("more than six fields")) << m.toStdString();
    EXPECT_GT(rowOf(r.MSFlexGrid1, 0, first), 0);
    EXPECT_GT(rowOf(r.MSFlexGrid1, 0, second), 0);
    EXPECT_EQ(r.MSFlexGrid1->cell(rowOf(r.MSFlexGrid1, 0, first), 5), "TESTPC");
}

// A Cancel during the copy to this computer: the archive already lies in the backup folder under
// its final name with its record, as the message says, and nothing here bears its name. The
// next backup of the same second (the clock held) takes the next name; the first archive stays
// as it was.
TEST_F(BackupSim, ASecondBackupAfterACancelledCopyLeavesTheFirstArchive) {
    const QString first = "143005_120908_TESTPC.tar.gz";
    const QString second = "143006_120908_TESTPC.tar.gz";
    SettableClock clock(QDateTime(QDate(2008, 12, 9), QTime(14, 30, 5)));
    {
        fbackup f;
        f.show();
        const CancelAtCopy cut([&f] {
            QTest::mouseClick(testsupport::control<QPushButton>(&f, "cmdcancelwait"),
                              Qt::LeftButton);
        });
        prompter.ok();
        testsupport::click(f.cmdbackup);
    }
    EXPECT_EQ(prompter.messages().last(),
              cancelledWaitText("The backup") +
                  "\r\n\r\nThe backup archive is on the server: " + site.file("backup/" + first));
    EXPECT_EQ(ownArchives(), QStringList{first});
    EXPECT_TRUE(site.read("backup/" + first + ".info").startsWith((first + ",").toLatin1()));
    EXPECT_FALSE(QFile::exists(home.file("North/Download/backups/" + first)));
    const QByteArray archive = site.read("backup/" + first);
    ASSERT_FALSE(archive.isEmpty());
    // No archive is left under the server's provisional name.
    EXPECT_TRUE(backupFolder().filter(QRegularExpression("^[0-9]{6}TESTPC")).isEmpty());

    ASSERT_EQ(SimServer::runAs(SimServer::shellUser(), "echo second >second.DAT", site.file(".")),
              0);
    fbackup f;
    f.show();
    prompter.ok();
    testsupport::click(f.cmdbackup);
    EXPECT_EQ(prompter.messages().last(), "BACKUP COMPLETE");
    EXPECT_EQ(ownArchives(), (QStringList{first, second}));
    EXPECT_EQ(site.read("backup/" + first), archive);
    EXPECT_TRUE(site.read("backup/" + first + ".info").startsWith((first + ",").toLatin1()));
    EXPECT_EQ(home.read("North/Download/backups/" + second), site.read("backup/" + second));
    EXPECT_NE(site.read("backup/" + second), archive);
}

// The gatherer outlives the site's line deadline: its step waits the backup deadline instead.
TEST_F(BackupSim, ASlowCallGathererIsWaitedFor) {
    home.write("KTReports.ini", "[Sites]\r\nLineTimeout=2\r\n");
    SimServer::setKnob("CALL_PUT5.delay", "5");
    const QString name = makeBackup(false);
    ASSERT_FALSE(name.isEmpty());
    const QStringList calls = SimServer::calls("CALL_PUT5");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(site.read("call.put").startsWith(("CALLS " + calls[0] + "\n").toLatin1()));
    // The archive holds the call file that the slow run wrote.
    EXPECT_TRUE(site.read("remotebackup/call.put").startsWith("CALLS "));
}

TEST_F(BackupSim, ABackupFolderGoneBeforeTheRestoreDeletesNoTable) {
    prompter.ok();
    frestore r;
    r.show();
    ASSERT_EQ(r.MSFlexGrid1->dataRows(), 2);
    QMap<QString, QByteArray> live;
    for (const QString& t : backupTables()) live[t] = site.read(t);
    ASSERT_FALSE(live["ext.db"].isEmpty());
    ASSERT_TRUE(QDir().rename(site.file("backup"), site.file("backup.gone")));

    r.MSFlexGrid1->setCurrentRow(1);
    prompter.yes().ok();
    testsupport::click(r.Command1);
    EXPECT_TRUE(prompter.exhausted());
    EXPECT_TRUE(prompter.messages().last().contains("Could not change to the folder " +
                                                    site.file("backup") + " on the server: "))
        << prompter.messages().last().toStdString();
    for (const QString& t : backupTables()) EXPECT_EQ(site.read(t), live[t]) << t.toStdString();
    EXPECT_TRUE(site.exists("CALLS.DAT"));
    for (const QString& e : SimServer::entries("SUDO")) EXPECT_FALSE(e.startsWith("rm"));
    EXPECT_FALSE(G().g_BackupReportsMode);
}

TEST_F(BackupSim, AHostileListedNameDeletesNothingButTheTickedArchives) {
    prompter.ok();
    fdeletebackups d;
    d.show();
    EXPECT_EQ(prompter.messages().last(), kRefused);
    ASSERT_EQ(d.MSFlexGrid1->dataRows(), 2);
    QStringList kept = backupFolder();
    for (const QString& gone :
         {"101508_103108_OFFICE1.tar.gz", "101508_103108_OFFICE1.tar.gz.info",
          "143005_120908_OFFICE1.tar.gz", "143005_120908_OFFICE1.tar.gz.info"})
        kept.removeOne(gone);
    for (const QString& stays : {"CALL_GET5", "broken.info", "diskspace.txt", "hostile.info"})
        EXPECT_TRUE(kept.contains(stays)) << stays.toStdString();
    for (int r = 1; r <= 2; ++r) d.MSFlexGrid1->setTicked(r, true);
    prompter.yes().ok();
    testsupport::click(d.Command1);
    EXPECT_EQ(prompter.messages().last(), "File(s) Deleted");
    QStringList removals;
    for (const QString& e : SimServer::entries("SUDO"))
        if (e.startsWith("rm")) removals << e;
    EXPECT_EQ(removals, (QStringList{"rm -f 101508_103108_OFFICE1.tar.gz",
                                     "rm -f 101508_103108_OFFICE1.tar.gz.info",
                                     "rm -f 143005_120908_OFFICE1.tar.gz",
                                     "rm -f 143005_120908_OFFICE1.tar.gz.info"}));
    EXPECT_EQ(backupFolder(), kept);
}

TEST_F(BackupSim, AnArchiveThatDoesNotUnpackIsToldAndNoBackupReportsAreOffered) {
    const QString bad = "120000_120108_BADPC.tar.gz";
    ASSERT_EQ(
        SimServer::runAs(SimServer::shellUser(),
                         "printf 'not a tar archive\\n' | gzip -n >backup/" + bad + " && echo " +
                             bad + ",12/1/2008,A,12/01/08,12/01/08,BADPC >backup/" + bad + ".info",
                         site.folder()),
        0);
    prompter.ok();
    frestore r;
    r.show();
    const int row = rowOf(r.MSFlexGrid1, 0, bad);
    ASSERT_GT(row, 0) << prompter.messages().join(" | ").toStdString();
    r.MSFlexGrid1->setCurrentRow(row);
    prompter.yes().ok();
    testsupport::click(r.Command1);
    EXPECT_TRUE(prompter.exhausted());
    EXPECT_TRUE(prompter.messages().last().contains("The backup could not be unpacked"))
        << prompter.messages().last().toStdString();
    EXPECT_TRUE(SimServer::calls("CALL_GET5").isEmpty());
    EXPECT_FALSE(G().g_BackupReportsMode);
}

// The call file an archive of the backup folder holds.
QByteArray callPutIn(const QString& archive) {
    QProcess tar;
    tar.start("tar", {"-x", "-z", "-O", "-f", archive, "call.put"});
    if (!tar.waitForFinished(30000)) return {};
    return tar.readAllStandardOutput();
}

// This process stands for another computer while it lives.
class ComputerName {
public:
    explicit ComputerName(const QString& name) {
        platform::SystemInfo::setComputerNameOverride(name);
    }
    ~ComputerName() { platform::SystemInfo::setComputerNameOverride("TESTPC"); }
};

// Does `act` once, at the first look after the server's call gatherer was called: while it
// runs, when it is slowed.
class WhenGathering {
public:
    explicit WhenGathering(std::function<void()> act) {
        m_look.setInterval(10);
        QObject::connect(&m_look, &QTimer::timeout, [this, act] {
            if (SimServer::calls("CALL_PUT5").isEmpty()) return;
            m_look.stop();
            m_done = true;
            act();
        });
        m_look.start();
    }
    bool done() const { return m_done; }

private:
    QTimer m_look;
    bool m_done = false;
};

// The other computer's (or the other copy's) user opens Backup, chooses all calls and clicks
// Backup while this one waits: a window opened during the wait takes input, as the other
// program's would.
void clickAllCallsBackup() {
    fbackup other;
    other.show();
    testsupport::click(other.Optdate[0]);
    testsupport::click(other.cmdbackup);
}

// PCTWO clicks Backup while PCONE's gatherer runs (slowed, so the click surely comes then): it is
// told that PCONE is at it and gathers nothing. PCONE's archive holds the date range its own
// command asked for, never PCTWO's "all calls", and the claim is gone afterwards.
TEST_F(BackupSim, TwoComputersAtOnceGatherOneAtATime) {
    SimServer::setKnob("CALL_PUT5.delay", "2");
    ComputerName one("PCONE");
    fbackup first;
    first.show();
    const WhenGathering clicked([] {
        ComputerName two("PCTWO");
        clickAllCallsBackup();
    });
    prompter.ok().ok();
    testsupport::click(first.cmdbackup);

    ASSERT_TRUE(clicked.done());
    EXPECT_EQ(prompter.messages().join(" | ").toStdString(),
              "Another computer (PCONE) is making a backup of this site; try again when it has "
              "finished | BACKUP COMPLETE");
    // PCONE's archive holds the set its own command asked for.
    const QStringList calls = SimServer::calls("CALL_PUT5");
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_NE(calls[0], "");
    const QStringList made = backupFolder().filter(QRegularExpression("_PC(ONE|TWO)\\.tar\\.gz$"));
    const QStringList mine = made.filter("_PCONE.");
    ASSERT_EQ(mine.size(), 1) << made.join(' ').toStdString();
    EXPECT_EQ(callPutIn(site.file("backup/" + mine[0])).left(24).toStdString(),
              ("CALLS " + calls[0] + "\n").toStdString());
    // PCTWO gathered and packed nothing.
    EXPECT_EQ(calls.size(), 1) << calls.join(" | ").toStdString();
    EXPECT_EQ(made, mine);
    EXPECT_FALSE(site.exists(kBackupClaimFile));
}

// A Cancel while the server gathers ends the session: the claim goes in a new one, and another
// computer's backup right after is not held up.
TEST_F(BackupSim, ACancelWhileGatheringLeavesNoClaim) {
    SimServer::setKnob("CALL_PUT5.delay", "2");
    {
        fbackup f;
        f.show();
        const WhenGathering cancelled([&f] {
            QTest::mouseClick(testsupport::control<QPushButton>(&f, "cmdcancelwait"),
                              Qt::LeftButton);
        });
        prompter.ok();
        testsupport::click(f.cmdbackup);
        ASSERT_TRUE(cancelled.done());
    }
    EXPECT_EQ(prompter.messages(), QStringList{cancelledWaitText("The backup")});
    EXPECT_FALSE(site.exists(kBackupClaimFile));

    SimServer::setKnob("CALL_PUT5.delay", "0");
    const ComputerName other("PCTWO");
    fbackup f;
    f.show();
    prompter.ok();
    testsupport::click(f.cmdbackup);
    EXPECT_EQ(prompter.messages().last(), "BACKUP COMPLETE");
    EXPECT_FALSE(site.exists(kBackupClaimFile));
}

// The claim's session, as its first line names it.
QString sessionOf(const QByteArray& claim) {
    static const QRegularExpression sid(" sid=([0-9]+) ");
    return sid.match(QString::fromLatin1(claim)).captured(1);
}

// Whether a process of that session still runs.
bool sessionRuns(const QString& sid) {
    return !sid.isEmpty() &&
           QProcess::execute("bash", {"-c", "ps -o stat= -s " + sid + " | grep -q -v '^Z'"}) == 0;
}

// The id of a session that has ended: a shell of the login's own that has exited.
QString endedSession() {
    QByteArray out;
    SimServer::runAs(SimServer::shellUser(), "setsid bash -c 'echo $$'", SimServer::siteDir(),
                     &out);
    return QString::fromLatin1(out).trimmed();
}

// PCONE makes a backup (a date range) with our setting `key` at `value` and its gatherer slowed;
// while that runs, `meanwhile` is done and PCTWO clicks Backup (all calls). The prompter is
// scripted by the caller.
void pcTwoWhilePcOneGathers(const QString& key, const QString& value,
                            const std::function<void()>& meanwhile) {
    ASSERT_TRUE(platform::ProfileFile(configurationFilePath()).write(config::kSites, key, value));
    SimServer::setKnob("CALL_PUT5.delay", "3");
    ComputerName one("PCONE");
    fbackup first;
    first.show();
    const WhenGathering clicked([&] {
        meanwhile();
        ComputerName two("PCTWO");
        clickAllCallsBackup();
    });
    testsupport::click(first.cmdbackup);
    ASSERT_TRUE(clicked.done());
}

// Two copies of the program on one computer name (a terminal server's users): the second
// clicks Backup while the first one's gatherer runs. It is told another copy here is at it and
// gathers nothing; the first one's archive holds its own range.
TEST_F(BackupSim, TwoCopiesOnOneComputerGatherOneAtATime) {
    SimServer::setKnob("CALL_PUT5.delay", "2");
    setRunTokenOverride("AAAA0001");
    fbackup first;
    first.show();
    const WhenGathering clicked([] {
        setRunTokenOverride("BBBB0002");
        clickAllCallsBackup();
        setRunTokenOverride("AAAA0001");
    });
    prompter.ok().ok();
    testsupport::click(first.cmdbackup);
    setRunTokenOverride(QString());

    ASSERT_TRUE(clicked.done());
    EXPECT_EQ(prompter.messages().join(" | ").toStdString(),
              "Another copy of the program on this computer is making a backup of this site; try "
              "again when it has finished | BACKUP COMPLETE");
    const QStringList calls = SimServer::calls("CALL_PUT5");
    ASSERT_EQ(calls.size(), 1) << calls.join(" | ").toStdString();
    const QStringList mine = ownArchives();
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(callPutIn(site.file("backup/" + mine[0])).left(24).toStdString(),
              ("CALLS " + calls[0] + "\n").toStdString());
    EXPECT_FALSE(site.exists(kBackupClaimFile));
}

// A restore holds the site for its whole run: a second copy's restore on this computer, and a
// backup of another computer, are told at once while the first restore's server program runs,
// and nothing of theirs reaches the server's tables or archive. The first ends as usual.
TEST_F(BackupSim, ARestoreHoldsTheSiteAgainstAnotherRestoreAndABackup) {
    const QString name = makeBackup(false);
    ASSERT_FALSE(name.isEmpty());
    SimServer::setKnob("CALL_GET5.delay", "2");
    setRunTokenOverride("AAAA0001");
    prompter.ok();
    frestore first;
    first.show();
    const int row = rowOf(first.MSFlexGrid1, 0, name);
    ASSERT_GT(row, 0) << prompter.messages().join(" | ").toStdString();
    first.MSFlexGrid1->setCurrentRow(row);
    qint64 toldAfterMs = -1;
    const testsupport::WhenJournal meanwhile("CALL CALL_GET5", [&] {
        QElapsedTimer took;
        took.start();
        {
            setRunTokenOverride("BBBB0002");
            prompter.ok();
            frestore second;
            second.show();
            second.MSFlexGrid1->setCurrentRow(rowOf(second.MSFlexGrid1, 0, name));
            prompter.yes().ok();
            testsupport::click(second.Command1);
        }
        {
            ComputerName two("PCTWO");
            fbackup backup;
            backup.show();
            prompter.ok();
            testsupport::click(backup.cmdbackup);
        }
        toldAfterMs = took.elapsed();
        setRunTokenOverride("AAAA0001");
        prompter.no();  // the first: no reports on the restored backup
    });
    prompter.yes();
    testsupport::click(first.Command1);
    setRunTokenOverride(QString());

    ASSERT_TRUE(meanwhile.done());
    const QStringList told = prompter.messages();
    EXPECT_TRUE(
        told.contains("Another copy of the program on this computer is restoring a "
                      "backup of this site; try again when it has finished"))
        << told.join(" | ").toStdString();
    EXPECT_TRUE(told.contains(
        "Another computer (TESTPC) is restoring a backup of this site; try again when it has "
        "finished"))
        << told.join(" | ").toStdString();
    // Told at once, not after the first restore's two seconds.
    EXPECT_LT(toldAfterMs, 2000);
    EXPECT_EQ(told.last(), "Do you want to run reports on the backup you just restored?\r\n");
    EXPECT_EQ(SimServer::calls("CALL_GET5").size(), 1);
    EXPECT_EQ(SimServer::calls("CALL_PUT5").size(), 1);  // the backup restored, made first
    EXPECT_FALSE(site.exists(kBackupClaimFile));
}

// PCONE's link went silent while its gatherer ran: its claim shows no sign of life for longer
// than the configured age (the server's clock moved on), though the gatherer still runs. PCTWO
// is asked, takes it over, and the old gathering is stopped before PCTWO's own begins: PCTWO's
// archive holds all calls, PCONE's late gathering never writes, and PCONE is told it failed.
TEST_F(BackupSim, ATakeOverStopsTheOldGatheringFirst) {
    QString oldSession;
    prompter.yes().ok().ok();
    pcTwoWhilePcOneGathers(config::kClaimStale, "60", [&] {
        oldSession = sessionOf(site.read(kBackupClaimFile));
        SimServer::setKnob("CALL_PUT5.delay", "0");
        SimServer::setKnob("clock_offset", "120");
    });
    ASSERT_FALSE(oldSession.isEmpty());
    const QStringList told = prompter.messages();
    ASSERT_EQ(told.size(), 3) << told.join(" | ").toStdString();
    EXPECT_TRUE(
        told[0].startsWith("A backup of this site begun on computer PCONE has shown no "
                           "sign of life for 2 minutes"))
        << told[0].toStdString();
    EXPECT_EQ(told[1], "BACKUP COMPLETE");
    EXPECT_NE(told[2], "BACKUP COMPLETE");
    // Nothing of PCONE's session runs on: its gatherer was stopped, not waited out.
    EXPECT_FALSE(sessionRuns(oldSession)) << oldSession.toStdString();
    const QStringList made = backupFolder().filter(QRegularExpression("_PC(ONE|TWO)\\.tar\\.gz$"));
    ASSERT_EQ(made.size(), 1) << made.join(' ').toStdString();
    EXPECT_TRUE(made[0].endsWith("_PCTWO.tar.gz"));
    EXPECT_EQ(callPutIn(site.file("backup/" + made[0])).left(10), "CALLS ALL\n");
    EXPECT_EQ(site.read("call.put").left(10), "CALLS ALL\n");
    EXPECT_FALSE(site.exists(kBackupClaimFile));
}

// A backup slower than the stale age keeps its claim: its long step refreshes it, so two hours
// on the server's clock later another computer is still told it is at work.
TEST_F(BackupSim, ASlowBackupKeepsItsClaimFresh) {
    prompter.ok().ok();
    pcTwoWhilePcOneGathers(config::kClaimRefresh, "1", [this] {
        SimServer::setKnob("clock_offset", "7200");
        // Refreshed by the server's moved clock.
        const QDateTime later = QDateTime::currentDateTime().addSecs(7000);
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return QFileInfo(site.file(kBackupClaimFile)).lastModified() > later; }, 5000));
    });
    EXPECT_EQ(prompter.messages().join(" | ").toStdString(),
              "Another computer (PCONE) is making a backup of this site; try again when it has "
              "finished | BACKUP COMPLETE");
    EXPECT_EQ(SimServer::calls("CALL_PUT5").size(), 1);
    EXPECT_FALSE(site.exists(kBackupClaimFile));
}

// A computer was killed half-way two hours ago: its claim's session has no process left. No
// leaves it as it is and gathers nothing; Yes takes it over and the backup runs to its end,
// leaving no claim.
TEST_F(BackupSim, AKilledComputersClaimIsToldWithItsAgeAndCanBeTakenOver) {
    const QString dead = endedSession();
    ASSERT_FALSE(dead.isEmpty());
    ASSERT_EQ(SimServer::runAs(SimServer::shellUser(),
                               "echo \"OFFICE2 0A1B2C3D 20081209120000000 sid=" + dead +
                                   " 1228830000\" >" + kBackupClaimFile +
                                   " && touch -t \"$(date -d '-7300 seconds' +%Y%m%d%H%M.%S)\" " +
                                   kBackupClaimFile,
                               site.folder()),
              0);
    const QByteArray left = site.read(kBackupClaimFile);
    const QString question =
        "A backup of this site begun on computer OFFICE2 has shown no sign of life for 2 hours 1 "
        "minute and has not finished; that computer may have stopped half-way.\r\n\r\nMake this "
        "backup in its place? What is left of that backup on the server is stopped first.";
    {
        fbackup f;
        f.show();
        prompter.no();
        testsupport::click(f.cmdbackup);
    }
    EXPECT_EQ(prompter.messages(), QStringList{question});
    EXPECT_EQ(site.read(kBackupClaimFile), left);
    EXPECT_TRUE(SimServer::calls("CALL_PUT5").isEmpty());

    const QString name = makeBackup(false, true);
    EXPECT_EQ(prompter.messages(), (QStringList{question, question, "BACKUP COMPLETE"}));
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(SimServer::calls("CALL_PUT5").size(), 1);
    EXPECT_FALSE(site.exists(kBackupClaimFile));
}

// A hardened server logs out a shell left idle (TMOUT) while the user reads the take-over
// question: the backup's next step is told as one the closed session never ran, not as one it
// was running, and nothing is gathered.
TEST_F(BackupSim, AShellLoggedOutWhileTheQuestionIsOpenIsToldAsClosed) {
    const QString dead = endedSession();
    ASSERT_FALSE(dead.isEmpty());
    ASSERT_EQ(SimServer::runAs(SimServer::shellUser(),
                               "echo \"OFFICE2 0A1B2C3D 20081209120000000 sid=" + dead +
                                   " 1228830000\" >" + kBackupClaimFile,
                               site.folder()),
              0);
    SimServer::setKnob("tmout", "1");
    SimServer::setKnob("login_exit");
    // The question stays open until the idle shell has logged itself out.
    prompter.onMessage([](const QString& text) {
        if (text.startsWith("A backup of this site begun on computer OFFICE2"))
            EXPECT_TRUE(testsupport::waitFor(
                [] { return SimServer::journal().contains(QStringLiteral("LOGIN-EXIT")); }, 10000));
    });
    prompter.yes().ok();
    fbackup f;
    f.show();
    testsupport::click(f.cmdbackup);
    ASSERT_EQ(prompter.messages().size(), 2) << prompter.messages().join('|').toStdString();
    EXPECT_TRUE(prompter.messages()[1].contains("had closed the session before this was sent"))
        << prompter.messages()[1].toStdString();
    EXPECT_FALSE(prompter.messages()[1].contains("while running"))
        << prompter.messages()[1].toStdString();
    EXPECT_TRUE(SimServer::calls("CALL_PUT5").isEmpty());
    SimServer::removeSiteFile(kBackupClaimFile);
}

// The claim's lines as the server's shell runs them: one claim at a time, read back with its
// session's life, refreshed, removed only by the run that made it, taken over only as it was
// judged, and a take-over or a release from another session ends what still runs in the old one.
TEST_F(BackupSim, TheClaimLinesHoldOnTheServersShell) {
    const QString path = site.file(kBackupClaimFile);
    // Each line in a session of its own, as each session of the program is.
    const auto run = [this](const QString& line, QByteArray* out = nullptr) {
        return SimServer::runAs(SimServer::shellUser(), "setsid -w bash -c " + shellQuote(line),
                                site.folder(), out);
    };
    const OwnClaim a{"PCA", "AAAA0001", "111"};
    const OwnClaim b{"PCB", "BBBB0002", "222"};
    ASSERT_EQ(run(claimLine(path, a)), 0);
    EXPECT_NE(run(claimLine(path, b)), 0);
    EXPECT_NE(run(claimLine(path, a)), 0);
    EXPECT_EQ(run(stillClaimedLine(path, a)), 0);
    EXPECT_NE(run(stillClaimedLine(path, b)), 0);
    QByteArray out;
    EXPECT_NE(run(releaseLine(path, b), &out), 0);
    EXPECT_EQ(out, "");
    ASSERT_EQ(run(readClaimLine(path), &out), 0);
    const FoundClaim found = parseFoundClaim(QString::fromLatin1(out));
    EXPECT_EQ(found.owner, "PCA") << out.toStdString();
    EXPECT_EQ(found.token, "AAAA0001");
    ASSERT_TRUE(found.ageSec.has_value()) << out.toStdString();
    EXPECT_LE(*found.ageSec, 60);
    // The shell that made it has ended with its session.
    EXPECT_FALSE(found.session.isEmpty());
    EXPECT_FALSE(found.holderAlive);

    // A sign of life since it was judged: the take-over puts it back and fails.
    ASSERT_EQ(run("touch -c -t \"$(date -d '+1 minute' +%Y%m%d%H%M.%S)\" " + kBackupClaimFile), 0);
    EXPECT_NE(run(takeOverLine(path, found, b)), 0);
    EXPECT_EQ(run(stillClaimedLine(path, a)), 0);
    EXPECT_TRUE(QDir(site.folder()).entryList({kBackupClaimFile + ".*"}).isEmpty());
    ASSERT_EQ(run(readClaimLine(path), &out), 0);
    EXPECT_EQ(run(takeOverLine(path, parseFoundClaim(QString::fromLatin1(out)), b)), 0);
    EXPECT_FALSE(site.exists(kBackupClaimFile));

    // A claim whose session still runs a step: the step refreshes it while it runs; released
    // from another session, the step is ended first.
    QProcess holder;
    holder.start("runuser", {"-u", SimServer::shellUser(), "--", "setsid", "bash", "-c",
                             "cd " + shellQuote(site.folder()) + " && " + claimLine(path, a) +
                                 " && " + withSignsOfLife("sleep 30", path, 1)});
    ASSERT_TRUE(testsupport::waitFor([&] { return site.exists(kBackupClaimFile); }, 5000));
    const QString sid = sessionOf(site.read(kBackupClaimFile));
    ASSERT_TRUE(testsupport::waitFor([&] { return sessionRuns(sid); }, 5000));
    ASSERT_EQ(run(readClaimLine(path), &out), 0);
    EXPECT_TRUE(parseFoundClaim(QString::fromLatin1(out)).holderAlive) << out.toStdString();
    EXPECT_EQ(run(endAndReleaseLine(path, a)), 0);
    EXPECT_FALSE(site.exists(kBackupClaimFile));
    EXPECT_FALSE(sessionRuns(sid));
    EXPECT_TRUE(holder.waitForFinished(5000));

    // None there: nothing to remove, and nothing said.
    EXPECT_NE(run(releaseLine(path, a), &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_NE(run(readClaimLine(path)), 0);
}

// The step's refresh under each shell a login may land in: the claim is kept fresh while the
// step runs, and nothing touches it once the step has ended, though the shell that ran the
// step goes on (as the program's shell does, line after line).
TEST_F(BackupSim, TheClaimIsKeptFreshUnderEveryLoginShell) {
    const QString path = site.file(kBackupClaimFile);
    const auto ageSec = [&] {
        return QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime());
    };
    const auto makeOld = [&] {
        return SimServer::runAs(SimServer::shellUser(),
                                "touch -c -d '-1 hour' " + shellQuote(path)) == 0;
    };
    for (const char* shell : {"bash", "dash", "mksh"}) {
        SCOPED_TRACE(shell);
        if (!QFileInfo::exists(QStringLiteral("/bin/") + shell)) {
            ADD_FAILURE() << "no /bin/" << shell << " (sim/start installs it)";
            continue;
        }
        const OwnClaim a{"PCA", "AAAA0001", "111"};
        const QString ended = site.file("refresh.step-ended");
        QFile::remove(ended);
        QProcess holder;
        holder.start("runuser", {"-u", SimServer::shellUser(), "--", "setsid", shell, "-c",
                                 "cd " + shellQuote(site.folder()) + " && " + claimLine(path, a) +
                                     " && " + withSignsOfLife("sleep 3", path, 1) + "; touch " +
                                     shellQuote(ended) + "; sleep 4"});
        ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo::exists(path); }, 5000));
        ASSERT_TRUE(makeOld());
        EXPECT_TRUE(testsupport::waitFor([&] { return ageSec() < 60; }, 2500)) << ageSec();
        // The step has ended; its shell runs on.
        ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo::exists(ended); }, 6000));
        ASSERT_TRUE(makeOld());
        QThread::msleep(1600);
        EXPECT_EQ(holder.state(), QProcess::Running);
        EXPECT_GT(ageSec(), 3000);
        ASSERT_TRUE(holder.waitForFinished(10000));
        QFile::remove(path);
        QFile::remove(ended);
    }
}

}  // namespace
