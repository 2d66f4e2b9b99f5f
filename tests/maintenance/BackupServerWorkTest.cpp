// The backup family's server work without a window, on the fake server: a backup, the list of
// backups, a restore, a deletion and copies brought back. Each runs its main path, the server
// saying no and a failure or the window's Cancel, and is checked by every line it sent and the
// Outcome it ends in: a failed outcome carries the failure behind it, and no session outlives
// the work.
#include "BackupFakes.h"
#include "maintenance/BackupClaim.h"
#include "maintenance/BackupListWork.h"
#include "maintenance/MakeBackup.h"

#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "remote/ServerFailure.h"
#include "remote/ServerWaits.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <functional>
#include <string>

using namespace quillon;
using namespace backupfakes;
using testsupport::FakeServer;

namespace {

const QString kA = "101508_103108_OFFICE1.tar.gz";
const QString kP = "143005_120908_OFFICE1.tar.gz";
const QString kMade = "143005_120908_TESTPC.tar.gz";

// Ends the wait in progress as the window's Cancel does.
using Cancel = std::function<void()>;

const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

class BackupServerWork : public ::testing::Test {
protected:
    // The window's Cancel, clicked once the waiting line or fetch serves events.
    Cancel cancel() {
        return [this] { QTimer::singleShot(0, [this] { work.cancel(); }); };
    }
    QString local(const QString& name) const { return home.file("North/Download/backups/" + name); }
    // Each kind means one thing: a failed outcome carries the failure behind it, a cancelled one
    // the Cancel, the others none. The words are checked whole, or by how they begin for a
    // failure (its server's words follow), with the icon they are told with.
    void expectOutcome(const Outcome& outcome, Outcome::Kind kind, const QString& words,
                       platform::Icon icon, const QString& failedLine = QString()) {
        EXPECT_EQ(int(outcome.kind), int(kind)) << outcome.words().toStdString();
        if (kind == Outcome::Kind::Failed) {
            EXPECT_FALSE(outcome.failure.ok());
            EXPECT_NE(outcome.code(), kSessionCancelled);
            EXPECT_EQ(outcome.failure.line, failedLine);
            EXPECT_TRUE(outcome.words().startsWith(words)) << outcome.words().toStdString();
        } else {
            EXPECT_EQ(outcome.code(),
                      kind == Outcome::Kind::Cancelled ? kSessionCancelled : kSessionOk);
            EXPECT_EQ(outcome.words(), words);
        }
        EXPECT_EQ(outcome.icon, icon);
        for (size_t i = 0; i < server.shellRequests().size(); ++i)
            EXPECT_FALSE(server.isShellOpen(int(i))) << "shell " << i;
        for (size_t i = 0; i < server.filesRequests().size(); ++i)
            EXPECT_FALSE(server.isFilesOpen(int(i))) << "files " << i;
    }

    testsupport::TempHome home;
    SettableClock programClock{QDateTime(QDate(2008, 12, 9), QTime(14, 30, 5))};
    testsupport::FakeSite site;
    FakeServer server;
    // Nothing scripted: the work itself tells the user nothing.
    testsupport::ScriptedPrompter prompter;
    BackupWork work;
};

// ---- a backup -------------------------------------------------------------------------------

// The record and its check, and the claim's release, after the archive's move.
const QStringList kRecorded{
    ck(kStillClaimed),
    ck(moveLine(kMade)),
    "cd '/usr/varnel/backup'",
    ck("echo '" + kMade + ",12/9/2008,A,11/09/08,12/09/08,TESTPC'>" + kMade + ".info"),
    ck("ls " + kMade + ".info"),
    ck(kRelease)};

struct BackupCase {
    const char* name;
    QString pc;
    std::function<void(FakeServer&, const Cancel&)> arrange;
    Outcome::Kind kind;
    QString words;
    QString failedLine;
    QStringList lines;  // every line sent, across the sessions
    bool copied;
    bool asked = false;  // to take a claim over (and declined)
};

class MakingABackup : public BackupServerWork, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(MakingABackup, SendsItsLinesAndEndsInItsOutcome) {
    const BackupCase& c = GetParam();
    packedOnTheServer(server);
    c.arrange(server, cancel());
    QStringList questions;
    const Outcome outcome =
        makeBackup(work, {c.pc, kBackupAll, QDate(2008, 11, 9), QDate(2008, 12, 9)},
                   [&questions](const QString& question) {
                       questions << question;
                       return false;
                   });
    expectOutcome(outcome, c.kind, c.words,
                  c.kind == Outcome::Kind::Cancelled ? platform::Icon::Information
                  : c.kind == Outcome::Kind::Done    ? platform::Icon::None
                                                     : platform::Icon::Exclamation,
                  c.failedLine);
    EXPECT_EQ(server.lines(), c.lines);
    EXPECT_EQ(questions.size(), c.asked ? 1 : 0);
    EXPECT_EQ(QFileInfo::exists(local(kMade)), c.copied);
    if (c.copied) EXPECT_EQ(home.read("North/Download/backups/" + kMade), "ARCHIVE");
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MakingABackup,
    ::testing::Values(
        BackupCase{"Made", "TESTPC", [](FakeServer&, const Cancel&) {}, Outcome::Kind::Done,
                   "BACKUP COMPLETE", "", kPackLines + kRecorded, true},
        BackupCase{"AnotherComputerHoldsTheSite", "TESTPC",
                   [](FakeServer& s, const Cancel&) {
                       s.on(kClaim).reply(kClaimTaken).status(1);
                       s.on(kReadClaim).reply(claimOf("OFFICE2", 300));
                   },
                   Outcome::Kind::Refused,
                   "Another computer (OFFICE2) is making a backup of this site; try again when "
                   "it has finished",
                   "", QStringList{"cd '/usr/varnel'", ck(kClaim), ck(kReadClaim)}, false},
        BackupCase{"TakingOverDeclined", "TESTPC",
                   [](FakeServer& s, const Cancel&) {
                       s.on(kClaim).reply(kClaimTaken).status(1);
                       s.on(kReadClaim).reply(claimOf("OFFICE2", 7200));
                   },
                   Outcome::Kind::Refused, "", "",
                   QStringList{"cd '/usr/varnel'", ck(kClaim), ck(kReadClaim)}, false,
                   /*asked=*/true},
        // Nothing is sent for a name the server's file names cannot carry.
        BackupCase{"AComputerNameWithABlank", "TEST PC", [](FakeServer&, const Cancel&) {},
                   Outcome::Kind::Refused,
                   "This computer's name (TEST PC) cannot name a backup on the server.", "",
                   QStringList{}, false},
        // The dropped session leaves the claim to a new one.
        BackupCase{"TheSessionDropsWhileCopying", "TESTPC",
                   [](FakeServer& s, const Cancel&) {
                       s.on(slow("cp *DAT call.put remotebackup")).dropsSession();
                   },
                   Outcome::Kind::Failed, "The call files could not be copied.\r\n\r\n",
                   slow("cp *DAT call.put remotebackup"),
                   kPackLines.mid(0, 7) + QStringList{"cd '/usr/varnel'", ck(kEndAndRelease)},
                   false},
        // Once the archive is on the server, a failure names where it lies.
        BackupCase{"TheCopyHereFails", "TESTPC",
                   [](FakeServer& s, const Cancel&) {
                       s.failFetch(kBackupFolder + "/" + kMade, kSessionTimedOut, "No data.");
                   },
                   Outcome::Kind::Failed,
                   "The backup " + kMade +
                       " is on the server but could not be copied to this computer.\r\n\r\nNo "
                       "data.\r\n\r\nThe backup archive is on the server: " +
                       kBackupFolder + "/" + kMade,
                   "", kPackLines + kRecorded, false},
        BackupCase{
            "CancelledWhileGathering", "TESTPC",
            [](FakeServer& s, const Cancel& cancel) {
                s.on(slow("./CALL_PUT5 ")).blocksUntilCancel().then([cancel](const QString&) {
                    cancel();
                });
            },
            Outcome::Kind::Cancelled, cancelledWaitText("The backup"), "",
            kPackLines.mid(0, 3) + QStringList{"cd '/usr/varnel'", ck(kEndAndRelease)}, false}),
    kCaseName);

// ---- the list of backups --------------------------------------------------------------------

// The listing is written under its own name and goes once it served, whatever became of it,
// while the shell stands.
// The listing's line, checked: its status tells whether it was written.
const QString kListingLine =
    R"((set -- *.info; test -e "$1" || exit 0; cat "$@") >)" + kListingName;
const QStringList kListingLines{"cd '/usr/varnel/backup'", kListingLine + "; echo \"rc=$?\"",
                                "chmod 644 " + kListingName};
const QString kRemoveListing = "rm -f " + kListingName;
const QString kNotFetched = "The list of backups could not be fetched from the server.\r\n\r\n";

struct ListingCase {
    const char* name;
    std::function<void(FakeServer&)> arrange;
    Outcome::Kind kind;
    QString words;
    platform::Icon icon;
    QString failedLine;
    QStringList lines;
    QStringList listed;  // the archive names of the records kept
};

class ListingTheBackups : public BackupServerWork,
                          public ::testing::WithParamInterface<ListingCase> {};

TEST_P(ListingTheBackups, SendsItsLinesAndEndsInItsOutcome) {
    const ListingCase& c = GetParam();
    listedOnTheServer(
        server, (kA + ",10/31/2008,A,10/01/08,10/31/08,OFFICE1\n" + kP +
                 ",12/9/2008,P,11/09/08,12/09/08,OFFICE1\n*,12/1/2008,P,11/01/08,12/01/08,EVIL\n")
                    .toLatin1());
    server.on("grep -l -e '^\\*,' -- *.info").reply("evil.info\n");
    c.arrange(server);
    const FetchedListing fetched = fetchBackupListing(/*withDiskSpace=*/false);
    expectOutcome(fetched.outcome, c.kind, c.words, c.icon, c.failedLine);
    EXPECT_EQ(server.lines(), c.lines);
    QStringList listed;
    for (const BackupInfoRecord& r : fetched.listing.records) listed << r.fileName;
    EXPECT_EQ(listed, c.listed);
    // Whether the list came or not, no copy of it stays here to be read as another's.
    EXPECT_EQ(QDir(home.file("North/Download/reports")).entryList(QDir::Files), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ListingTheBackups,
    ::testing::Values(
        // The record that names no archive is left out, and its file named.
        ListingCase{"Listed", [](FakeServer&) {}, Outcome::Kind::Done,
                    "These backup records do not name a backup archive and are left out of the "
                    "list:\r\nevil.info: *",
                    platform::Icon::Exclamation, "",
                    kListingLines + QStringList{kRemoveListing, "grep -l -e '^\\*,' -- *.info"},
                    QStringList{kA, kP}},
        // A refused redirection wrote nothing: nothing is fetched.
        ListingCase{"TheServerDoesNotWriteIt",
                    [](FakeServer& s) {
                        s.on(kListingLine)
                            .reply("bash: " + kListingName + ": Permission denied\n")
                            .status(1);
                    },
                    Outcome::Kind::Refused,
                    kNotFetched +
                        "The server could not write the list of backups (restore.txt):\r\n"
                        "bash: " +
                        kListingName + ": Permission denied",
                    platform::Icon::Exclamation, "",
                    kListingLines.mid(0, 2) + QStringList{kRemoveListing}, QStringList{}},
        ListingCase{"TheSessionDrops", [](FakeServer& s) { s.on(kListingLine).dropsSession(); },
                    Outcome::Kind::Failed, kNotFetched, platform::Icon::Exclamation, kListingLine,
                    kListingLines.mid(0, 2), QStringList{}},
        // The line may still run, holding the shell: nothing more is sent behind it.
        ListingCase{"TheListingTimesOut", [](FakeServer& s) { s.on(kListingLine).timesOut(); },
                    Outcome::Kind::Failed, kNotFetched, platform::Icon::Exclamation, kListingLine,
                    kListingLines.mid(0, 2), QStringList{}},
        ListingCase{"TheFetchFails",
                    [](FakeServer& s) {
                        s.failFetch(kBackupFolder + "/" + kListingName, kSessionFailed,
                                    "The transfer broke off.");
                    },
                    Outcome::Kind::Failed, kNotFetched + "The transfer broke off.",
                    platform::Icon::Exclamation, "", kListingLines + QStringList{kRemoveListing},
                    QStringList{}},
        // The main window's Cancel, which ends the wait of a list still being made.
        ListingCase{"CancelledWhileFetched",
                    [](FakeServer& s) {
                        s.blockFetchUntilCancel(kBackupFolder + "/" + kListingName);
                        s.onFetch(kBackupFolder + "/" + kListingName, [] {
                            QTimer::singleShot(0, [] { ServerWaits::instance().cancelCurrent(); });
                        });
                    },
                    Outcome::Kind::Cancelled, cancelledWaitText("The list"),
                    platform::Icon::Information, "", kListingLines + QStringList{kRemoveListing},
                    QStringList{}}),
    kCaseName);

// The disk space read beside a list that failed to come is not kept here either: the two are
// read together or not at all.
TEST_F(BackupServerWork, ADiskSpaceThatCameIsNotKeptWhenTheListFails) {
    listedOnTheServer(server, (kA + ",10/31/2008,A,10/01/08,10/31/08,OFFICE1\n").toLatin1());
    server.addFile(kBackupFolder + "/diskspace.txt", "40G  12G  28G  30% /dev/sda1\n");
    server.failFetch(kBackupFolder + "/" + kListingName, kSessionFailed, "The transfer broke off.");
    const FetchedListing fetched = fetchBackupListing(/*withDiskSpace=*/true);
    expectOutcome(fetched.outcome, Outcome::Kind::Failed, kNotFetched + "The transfer broke off.",
                  platform::Icon::Exclamation);
    EXPECT_TRUE(fetched.disks.isEmpty());
    EXPECT_EQ(QDir(home.file("North/Download/reports")).entryList(QDir::Files), QStringList{});
}

// A step with a deadline of its own, the shortest too, keeps the site's claim fresh while it
// runs; one of the shell's line deadline is quick and runs as written.
TEST_F(BackupServerWork, EveryStepWithADeadlineOfItsOwnKeepsTheClaimFresh) {
    QList<ServerStep> steps;
    for (const int deadline : {0, 1, 600})
        steps << ServerStep{ServerStep::Kind::Checked, "step", deadline, QString()};
    keepClaimFresh(steps, "/usr/varnel");
    EXPECT_EQ(steps[0].line, "step");
    EXPECT_EQ(steps[1].line, slow("step"));
    EXPECT_EQ(steps[2].line, slow("step"));
}

// ---- a restore ------------------------------------------------------------------------------

// The restore's lines under its claim; the claim's release follows in the same shell, or in a new
// one once the restore's has ended.
const QStringList kRestoreLines{"cd '/usr/varnel/backup'",
                                ck(claimLine(kClaimPath, kRestoreOwn)),
                                ck("sudo rm -f TESTPCrestore.tar"),
                                ck("sudo rm -f TESTPCrestore.tar.gz"),
                                ck("sudo rm -f *.db *.DAT"),
                                ck(slow("cp " + kP + " TESTPCrestore.tar.gz")),
                                ck(slow("gunzip -f TESTPCrestore.tar.gz")),
                                ck(slow("sudo tar xvf TESTPCrestore.tar")),
                                ck(slow("sudo ./CALL_GET5")),
                                "sudo chown varneltail *.db *.DAT",
                                "sudo chgrp varneltail *.db *.DAT"};
const QString kRestoreRelease = ck(releaseLine(kClaimPath, kRestoreOwn));
const QStringList kRestoreEndAndRelease{"cd '/usr/varnel'",
                                        ck(endAndReleaseLine(kClaimPath, kRestoreOwn))};
const QString kReportsOff =
    "\r\n\r\nReports on a restored backup are switched off: the restore had already removed the "
    "backup folder's tables, so reports there would run on missing or partly restored tables.";

struct RestoreCase {
    const char* name;
    QString archive;
    std::function<void(FakeServer&, const Cancel&)> arrange;
    Outcome::Kind kind;
    QString words;
    QString failedLine;
    QStringList lines;
    // Reports on a restored backup were on before, and are switched off by the restore.
    bool switchedOff;
};

class RestoringABackup : public BackupServerWork,
                         public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoringABackup, SendsItsLinesAndEndsInItsOutcome) {
    const RestoreCase& c = GetParam();
    c.arrange(server, cancel());
    G().g_BackupReportsMode = true;
    const Restored restored = restoreBackup(work, c.archive, "TESTPC", [](const QString& q) {
        ADD_FAILURE() << "asked " << q.toStdString();
        return false;
    });
    expectOutcome(restored.outcome, c.kind, c.words,
                  c.kind == Outcome::Kind::Cancelled ? platform::Icon::Information
                  : c.kind == Outcome::Kind::Done    ? platform::Icon::None
                                                     : platform::Icon::Exclamation,
                  c.failedLine);
    EXPECT_EQ(restored.outcome.words().endsWith(kReportsOff), c.switchedOff);
    EXPECT_EQ(server.lines(), c.lines);
    EXPECT_EQ(restored.reportsSwitchedOff, c.switchedOff);
    EXPECT_EQ(G().g_BackupReportsMode, !c.switchedOff);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RestoringABackup,
    ::testing::Values(
        RestoreCase{"Restored", kP, [](FakeServer&, const Cancel&) {}, Outcome::Kind::Done, "", "",
                    kRestoreLines + QStringList{kRestoreRelease}, false},
        // A claim that could not be made is the restore's failure, and nothing else is sent.
        RestoreCase{"TheSessionDropsAtTheClaim", kP,
                    [](FakeServer& s, const Cancel&) {
                        s.on(claimLine(kClaimPath, kRestoreOwn)).dropsSession();
                    },
                    Outcome::Kind::Failed, "The backup " + kP + " was not restored.\r\n\r\n",
                    claimLine(kClaimPath, kRestoreOwn), kRestoreLines.mid(0, 2), false},
        RestoreCase{"NoArchiveName", "../" + kP, [](FakeServer&, const Cancel&) {},
                    Outcome::Kind::Refused, "../" + kP + " cannot be restored from this computer.",
                    "", QStringList{}, false},
        // Before the tables go, reports on the backup stay as they were.
        RestoreCase{"TheServerRefusesTheOldArchivesRemoval", kP,
                    [](FakeServer& s, const Cancel&) {
                        s.on("sudo rm -f TESTPCrestore.tar")
                            .reply("rm: cannot remove 'TESTPCrestore.tar': Permission denied\n")
                            .status(1);
                    },
                    Outcome::Kind::Failed,
                    "The backup " + kP +
                        " was not restored.\r\n\r\nThe last restore's archive could not be "
                        "removed.\r\n\r\nrm: cannot remove 'TESTPCrestore.tar': Permission "
                        "denied",
                    "sudo rm -f TESTPCrestore.tar",
                    kRestoreLines.mid(0, 3) + QStringList{kRestoreRelease}, false},
        RestoreCase{"TheServerRefusesTheUnpacking", kP,
                    [](FakeServer& s, const Cancel&) {
                        s.on(slow("sudo tar xvf TESTPCrestore.tar"))
                            .reply("tar: Unexpected EOF in archive\n")
                            .status(2);
                    },
                    Outcome::Kind::Failed,
                    "The backup " + kP +
                        " was not restored.\r\n\r\nThe backup could not be unpacked.\r\n\r\n"
                        "tar: Unexpected EOF in archive",
                    slow("sudo tar xvf TESTPCrestore.tar"),
                    kRestoreLines.mid(0, 8) + QStringList{kRestoreRelease}, true},
        RestoreCase{"CancelledWhileUncompressing", kP,
                    [](FakeServer& s, const Cancel& cancel) {
                        s.on(slow("gunzip -f TESTPCrestore.tar.gz"))
                            .blocksUntilCancel()
                            .then([cancel](const QString&) { cancel(); });
                    },
                    Outcome::Kind::Cancelled, cancelledWaitText("The restore") + kReportsOff, "",
                    kRestoreLines.mid(0, 7) + kRestoreEndAndRelease, true}),
    kCaseName);

// A backup or a restore of any copy or computer holds the site: the restore is refused at once,
// with what is in its way; one whose holder stopped is put to the user first.
TEST_F(BackupServerWork, ARestoreIsRefusedByAnyClaimAtWorkAndAsksBeforeATakeOver) {
    const auto claimed = [](const QString& owner, const QString& work, qint64 age, bool alive) {
        return owner + " 0A1B2C3D 20081209120000000 sid=99 start=MonDec0812:00:002008 do=" + work +
               " 1228830000\n\nCLAIM-READ 7 9 " + QString::number(kServerNow - age) + " " +
               QString::number(kServerNow) + "\n" + (alive ? "CLAIM-ALIVE\n" : "");
    };
    const QString restoreClaim = claimLine(kClaimPath, kRestoreOwn);
    const struct {
        const char* name;
        QString reply;  // of the claim's reading
        bool answer;    // to a take-over question
        QString told;
        QString asked;
    } cases[] = {
        {"AnotherComputerBacksUp", claimed("OFFICE2", "backup", 30, true), true,
         "Another computer (OFFICE2) is making a backup of this site; try again when it has "
         "finished",
         ""},
        {"AnotherCopyHereRestores", claimed("TESTPC", "restore", 30, true), true,
         "Another copy of the program on this computer is restoring a backup of this site; try "
         "again when it has finished",
         ""},
        {"AStoppedCopyHereDeclined", claimed("TESTPC", "restore", 7300, true), false, "",
         "A restore of a backup of this site begun by another copy of the program on this "
         "computer has shown no sign of life for 2 hours 1 minute and has not finished; that copy "
         "may have stopped half-way.\r\n\r\nRestore this backup in its place? What is left of "
         "that restore on the server is stopped first."},
        {"AStoppedComputerDeclined", claimed("OFFICE2", "backup", 7300, true), false, "",
         "A backup of this site begun on computer OFFICE2 has shown no sign of life for 2 hours 1 "
         "minute and has not finished; that computer may have stopped half-way.\r\n\r\nRestore "
         "this backup in its place? What is left of that backup on the server is stopped "
         "first."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = server.lines().size();
        server.on(restoreClaim).reply(kClaimTaken).status(1);
        server.on(kReadClaim).reply(c.reply);
        QStringList asked;
        const Restored restored =
            restoreBackup(work, kP, "TESTPC", [&asked, &c](const QString& question) {
                asked << question;
                return c.answer;
            });
        EXPECT_EQ(restored.outcome.kind, Outcome::Kind::Refused);
        EXPECT_EQ(restored.outcome.words(), c.told);
        EXPECT_EQ(asked.join('|'), c.asked);
        // Nothing of the restore was sent.
        EXPECT_EQ(server.lines().mid(before),
                  (QStringList{"cd '/usr/varnel/backup'", ck(restoreClaim), ck(kReadClaim)}));
        // Nor does the session stay open behind the refusal.
        for (size_t i = 0; i < server.shellRequests().size(); ++i)
            EXPECT_FALSE(server.isShellOpen(int(i))) << "shell " << i;
    }
}

// ---- a deletion -----------------------------------------------------------------------------

const QString kNotDeleted = "These backups were not deleted:\r\n";
const QString kBothCancelled =
    kNotDeleted + kA + "\r\n" + kP + "\r\n\r\n" + cancelledWaitText("The deletion");
const QStringList kRemoveA{"sudo rm -f " + kA, "sudo rm -f " + kA + ".info"};
const QStringList kRemoveP{"sudo rm -f " + kP, "sudo rm -f " + kP + ".info"};

// The lines of a deletion: the backup folder, then each line checked.
QStringList inBackupFolder(const QStringList& lines) {
    QStringList sent{"cd '/usr/varnel/backup'"};
    for (const QString& line : lines) sent << ck(line);
    return sent;
}

struct DeleteCase {
    const char* name;
    QStringList names;
    std::function<void(FakeServer&, const Cancel&)> arrange;
    QString listed;  // what the backup folder holds afterwards
    Outcome::Kind kind;
    QString words;
    platform::Icon icon;
    QString failedLine;
    QStringList lines;
};

class DeletingBackups : public BackupServerWork,
                        public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeletingBackups, SendsItsLinesAndEndsInItsOutcome) {
    const DeleteCase& c = GetParam();
    server.on("ls -1").reply(c.listed);
    c.arrange(server, cancel());
    const Outcome outcome = deleteBackups(work, c.names);
    expectOutcome(outcome, c.kind, c.words, c.icon, c.failedLine);
    // The failure carried is the one told, and none after it.
    if (c.kind == Outcome::Kind::Failed)
        EXPECT_TRUE(outcome.words().endsWith(outcome.failure.text))
            << outcome.words().toStdString();
    EXPECT_EQ(server.lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DeletingBackups,
    ::testing::Values(
        DeleteCase{"Deleted",
                   {kA},
                   [](FakeServer&, const Cancel&) {},
                   kP + "\n" + kP + ".info\nrestore.txt\n",
                   Outcome::Kind::Done,
                   "File(s) Deleted",
                   platform::Icon::None,
                   "",
                   inBackupFolder(kRemoveA + QStringList{"ls -1"})},
        // The removal the server refuses is named; the rest goes on.
        DeleteCase{
            "TheServerRefusesARemoval",
            {kA, kP},
            [](FakeServer& s, const Cancel&) {
                s.on("sudo rm -f " + kA)
                    .reply("rm: cannot remove '" + kA + "': Permission denied\n")
                    .status(1);
            },
            kA + "\n" + kA + ".info\n",
            Outcome::Kind::Failed,
            kNotDeleted + kA +
                "\r\n\r\nThe backup could not be deleted.\r\n\r\nrm: cannot "
                "remove '" +
                kA + "': Permission denied",
            platform::Icon::None,
            "sudo rm -f " + kA,
            inBackupFolder(QStringList{"sudo rm -f " + kA} + kRemoveP + QStringList{"ls -1"})},
        // The session ends at the first removal: nothing more is tried, nothing listed.
        DeleteCase{"TheSessionDropsWhileRemoving",
                   {kA, kP},
                   [](FakeServer& s, const Cancel&) { s.on("sudo rm -f " + kA).dropsSession(); },
                   "",
                   Outcome::Kind::Failed,
                   kNotDeleted + kA + "\r\n" + kP + "\r\n\r\nThe backup could not be deleted.",
                   platform::Icon::None,
                   "sudo rm -f " + kA,
                   inBackupFolder(QStringList{"sudo rm -f " + kA})},
        // A name no archive has never reaches rm, and is never told deleted.
        DeleteCase{"ANameNoArchiveHas",
                   {"*", kA},
                   [](FakeServer&, const Cancel&) {},
                   "",
                   Outcome::Kind::Failed,
                   kNotDeleted + "*",
                   platform::Icon::None,
                   "ls -1",
                   inBackupFolder(kRemoveA + QStringList{"ls -1"})},
        // Every line went through, yet the folder still holds it: never told deleted.
        DeleteCase{"StillThere",
                   {kA},
                   [](FakeServer&, const Cancel&) {},
                   kA + "\n",
                   Outcome::Kind::Failed,
                   kNotDeleted + kA,
                   platform::Icon::None,
                   "ls -1",
                   inBackupFolder(kRemoveA + QStringList{"ls -1"})},
        // A Cancel lists nothing: every ticked backup may still be there.
        DeleteCase{"CancelledWhileRemoving",
                   {kA, kP},
                   [](FakeServer& s, const Cancel& cancel) {
                       s.on("sudo rm -f " + kA + ".info")
                           .blocksUntilCancel()
                           .then([cancel](const QString&) { cancel(); });
                   },
                   "",
                   Outcome::Kind::Cancelled,
                   kBothCancelled,
                   platform::Icon::Information,
                   "",
                   inBackupFolder(kRemoveA)},
        // A Cancel while the folder is listed ends the run, whatever failed before it.
        DeleteCase{"CancelledWhileListingAfterARefusal",
                   {kA, kP},
                   [](FakeServer& s, const Cancel& cancel) {
                       s.on("sudo rm -f " + kP).reply("rm: Permission denied\n").status(1);
                       s.on("ls -1").blocksUntilCancel().then(
                           [cancel](const QString&) { cancel(); });
                   },
                   "",
                   Outcome::Kind::Cancelled,
                   kBothCancelled,
                   platform::Icon::Information,
                   "",
                   inBackupFolder(kRemoveA + QStringList{"sudo rm -f " + kP, "ls -1"})}),
    kCaseName);

// What the listing after the deletion counts as gone: the archive or its record still there is a
// backup not deleted; another file of a like name is not. Each deletes kA, every line going
// through, and the listing of the folder then gives `listed` with exit status `status`.
DeleteCase listedAfter(const char* name, const QString& listed, bool deleted, int status = 0) {
    return {name,
            {kA},
            [listed, status](FakeServer& s, const Cancel&) {
                s.on("ls -1").reply(listed).status(status);
            },
            listed,
            deleted ? Outcome::Kind::Done : Outcome::Kind::Failed,
            deleted ? "File(s) Deleted" : kNotDeleted + kA,
            platform::Icon::None,
            deleted ? "" : "ls -1",
            inBackupFolder(kRemoveA + QStringList{"ls -1"})};
}

INSTANTIATE_TEST_SUITE_P(
    Gone, DeletingBackups,
    ::testing::Values(
        listedAfter("BothGone", "restore.txt\n" + kP + "\n" + kP + ".info\n", true),
        listedAfter("TheArchiveLeft", "restore.txt\n" + kA + "\n", false),
        listedAfter("TheRecordLeft", "restore.txt\n" + kA + ".info\n", false),
        listedAfter("TheRecordLeftWithACarriageReturn", kA + ".info\r\n", false),
        listedAfter("AnotherComputersOfThatSecond", "101508_103108_OFFICE2.tar.gz\n", true),
        listedAfter("ALikeNamedFile", kA + ".download\n" + kA + ".info.bak\n", true),
        listedAfter("TheFolderCannotBeListed", "ls: cannot open directory '.'\n", false,
                    /*status=*/2)),
    kCaseName);

// ---- copies brought back --------------------------------------------------------------------

struct BringBackCase {
    const char* name;
    std::function<void(FakeServer&, const Cancel&)> arrange;
    Outcome::Kind kind;
    QString words;
    platform::Icon icon;
    QString copyOfP;  // what this computer then holds as kP's copy; empty: none
};

class BringingBackBackups : public BackupServerWork,
                            public ::testing::WithParamInterface<BringBackCase> {};

TEST_P(BringingBackBackups, FetchTheTickedArchivesAndEndInTheirOutcome) {
    const BringBackCase& c = GetParam();
    server.addFile(kBackupFolder + "/" + kA, "ARCHIVE A");
    server.addFile(kBackupFolder + "/" + kP, "ARCHIVE P");
    c.arrange(server, cancel());
    // No copy is here yet: nothing to ask.
    const Outcome outcome = bringBackBackups(work, {kA, kP}, [](const QString& question) {
        ADD_FAILURE() << question.toStdString();
        return false;
    });
    expectOutcome(outcome, c.kind, c.words, c.icon);
    EXPECT_TRUE(server.lines().isEmpty());
    QStringList fetched;
    for (const auto& fetch : server.fetches()) fetched << fetch.remotePath;
    EXPECT_EQ(fetched,
              QStringList{kBackupFolder + "/" + kA} + QStringList{kBackupFolder + "/" + kP});
    EXPECT_EQ(home.read("North/Download/backups/" + kA), "ARCHIVE A");
    if (c.copyOfP.isEmpty())
        EXPECT_FALSE(QFileInfo::exists(local(kP)));
    else
        EXPECT_EQ(home.read("North/Download/backups/" + kP), c.copyOfP);
    EXPECT_FALSE(QFileInfo::exists(local(kP) + ".download"));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BringingBackBackups,
    ::testing::Values(
        BringBackCase{"Copied", [](FakeServer&, const Cancel&) {}, Outcome::Kind::Done,
                      "File(s)Copied", platform::Icon::None, "ARCHIVE P"},
        BringBackCase{"NotOnTheServer",
                      [](FakeServer& s, const Cancel&) {
                          s.failFetch(kBackupFolder + "/" + kP, kSessionFailed, "No such file");
                      },
                      Outcome::Kind::Failed,
                      kA + ": copied\r\n" + kP + ": not copied: No such file", platform::Icon::None,
                      ""},
        BringBackCase{"CancelledWhileFetched",
                      [](FakeServer& s, const Cancel& cancel) {
                          s.blockFetchUntilCancel(kBackupFolder + "/" + kP);
                          s.onFetch(kBackupFolder + "/" + kP, cancel);
                      },
                      Outcome::Kind::Cancelled,
                      kA + ": copied\r\n" + kP + ": not copied: " + cancelledWaitText("The copy"),
                      platform::Icon::Information, ""}),
    kCaseName);

// A copy already here is replaced only when the user says so; one kept back is no failure.
TEST_F(BackupServerWork, ACopyHereIsKeptWhenTheUserSaysSo) {
    server.addFile(kBackupFolder + "/" + kA, "ARCHIVE A");
    server.addFile(kBackupFolder + "/" + kP, "ARCHIVE P");
    home.write("North/Download/backups/" + kA, "OLD A");
    QStringList questions;
    const Outcome outcome = bringBackBackups(work, {kA, kP}, [&questions](const QString& q) {
        questions << q;
        return false;
    });
    expectOutcome(outcome, Outcome::Kind::Done,
                  kA + ": not copied; the copy on this computer is kept\r\n" + kP + ": copied",
                  platform::Icon::None);
    EXPECT_EQ(questions, QStringList{local(kA) + " is already on this computer.\r\nReplace it?"});
    EXPECT_EQ(server.fetches().size(), 1u);
    EXPECT_EQ(home.read("North/Download/backups/" + kA), "OLD A");
    EXPECT_EQ(home.read("North/Download/backups/" + kP), "ARCHIVE P");
}

// A name that is no archive name is never fetched and never passed over as copied: it is
// named, and the bring-back is no "File(s)Copied".
TEST_F(BackupServerWork, ANameNoArchiveHasIsNamedNotCopied) {
    server.addFile(kBackupFolder + "/" + kA, "ARCHIVE A");
    const auto never = [](const QString& q) {
        ADD_FAILURE() << q.toStdString();
        return false;
    };
    expectOutcome(bringBackBackups(work, {kA, "../x.tar.gz"}, never), Outcome::Kind::Refused,
                  kA + ": copied\r\n../x.tar.gz: not copied: not the name of a backup archive",
                  platform::Icon::None);
    expectOutcome(bringBackBackups(work, {"x"}, never), Outcome::Kind::Refused,
                  "x: not copied: not the name of a backup archive", platform::Icon::None);
    EXPECT_EQ(server.fetches().size(), 1u);
}

}  // namespace
