// The backup windows through the fake server: the exact lines of a backup, a restore and a
// deletion, what each failing step tells and what it then leaves unsent, the claim a backup
// makes on the site and what it does with one already there, the lists with their ticks, and
// the copies brought back. The lists by their edges too: the first and the last backup of a
// listing restored, deleted and brought back by the user's clicks, the header row and a row past
// the end choosing none, how a list looks while its work runs; the menus' buttons; and old copies
// of the listing, the disk figures and the archives on this computer, never shown or counted
// when the server's are missing, fail or are cancelled.
#include "BackupFakes.h"
#include "maintenance/BackupLists.h"
#include "maintenance/BackupMenus.h"
#include "maintenance/fbackup.h"
#include "widgets/LongWaitCancel.h"

#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "remote/CheckedLines.h"
#include "remote/TablePull.h"
#include "reports/common/ReportTable.h"
#include "support/Controls.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/Modal.h"
#include "support/NullMainWindow.h"
#include "support/ProgramWindows.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "widgets/MainWindowPort.h"
#include "widgets/ProgressLabel.h"
#include "widgets/SortableGrid.h"
#include "widgets/WaitPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

using namespace quillon;
using testsupport::FakeServer;
using testsupport::FakeSite;
using namespace backupfakes;

namespace {

const QString kA = "101508_103108_OFFICE1.tar.gz";
const QString kP = "143005_120908_OFFICE1.tar.gz";
const QByteArray kListing =
    "101508_103108_OFFICE1.tar.gz,10/31/2008,A,10/01/08,10/31/08,OFFICE1\n"
    "143005_1209\n"
    "\n"
    "143005_120908_OFFICE1.tar.gz,12/9/2008,P,11/09/08,12/09/08,OFFICE1\n"
    "*,12/1/2008,P,11/01/08,12/01/08,EVIL\n";
const QString kRefused =
    "These backup records do not name a backup archive and are left out of the list:\r\n*";
// Three backups in the order the listing line gives them (kFirst, kA and kLast); the last record
// without its line feed.
const QString kFirst = "000001_010108_OFFICE1.tar.gz";
const QString kLast = "235959_123108_BACK-2.tar.gz";
const QByteArray kThree =
    "000001_010108_OFFICE1.tar.gz,1/1/2008,A,12/01/07,01/01/08,OFFICE1\n"
    "101508_103108_OFFICE1.tar.gz,10/31/2008,P,10/01/08,10/31/08,OFFICE1\n"
    "235959_123108_BACK-2.tar.gz,12/31/2008,P,12/01/08,12/31/08,BACK-2";
const QString kReports = "North/Download/reports/";
// The lines that list the backups of kListing, under the test's first listing name, and remove
// the listing once fetched; its refused record is then traced to its file.
QStringList listingSent(bool withDiskSpace) {
    QStringList lines{"cd '/usr/varnel/backup'",
                      R"((set -- *.info; test -e "$1" || exit 0; cat "$@") >)" + kListingName +
                          "; echo \"rc=$?\"",
                      "chmod 644 " + kListingName};
    if (withDiskSpace)
        lines << "sudo chgrp varneltail diskspace.txt"
              << "sudo chown varneltail diskspace.txt"
              << "sudo chmod 666 diskspace.txt";
    lines << "rm -f " + kListingName << "grep -l -e '^\\*,' -- *.info";
    return lines;
}
// The copies of listings and disk figures on this computer.
QStringList copiesHere(const testsupport::TempHome& home, const QString& pattern) {
    return QDir(home.file(kReports)).entryList({pattern}, QDir::Files);
}

QStringList column(const SortableGrid* g, int col) {
    QStringList out;
    for (int r = 1; r <= g->dataRows(); ++r) out << g->cell(r, col);
    return out;
}

QStringList items(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

QPoint cellCentre(SortableGrid* grid, int row, int col) {
    const QModelIndex index = grid->model()->index(row - 1, col);
    grid->scrollTo(index);
    return grid->visualRect(index).center();
}

void clickCell(SortableGrid* grid, int row, int col) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, col));
}

void doubleClickRow(SortableGrid* grid, int row) {
    const QPoint at = cellCentre(grid, row, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

void clickHeader(SortableGrid* grid, int col) {
    const QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
}

// A case of a table is printed, and its test named, by the case's name.
template <class Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };

class BackupWindows : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    FakeServer::RuleHandle listing(const QByteArray& bytes = kListing) {
        return listedOnTheServer(server, bytes);
    }
    QString localBackup(const QString& name) const {
        return home.file("North/Download/backups/" + name);
    }
    // A list window made, shown and active, as the user meets it.
    template <class W>
    void show(W& w) {
        w.resize(900, 500);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }

    testsupport::TempHome home;
    quillon::SettableClock programClock{QDateTime(QDate(2008, 12, 9), QTime(14, 30, 5))};
    FakeSite site;
    FakeServer server;
    testsupport::ScriptedPrompter prompter;
};

// ---- making a backup ------------------------------------------------------------------------

TEST_F(BackupWindows, AllCallsSendsTheBareCallPutAndRecordsBothPickerDates) {
    packedOnTheServer(server);
    fbackup f;
    show(f);
    EXPECT_EQ(f.windowTitle(), "Backup");
    EXPECT_TRUE(f.Optdate[1]->isChecked());
    EXPECT_EQ(f.backupType(), "P");
    EXPECT_EQ(f.startdate->date(), QDate(2008, 11, 9));
    EXPECT_EQ(f.enddate->date(), QDate(2008, 12, 9));
    testsupport::click(f.Optdate[0]);
    EXPECT_EQ(f.backupType(), "A");
    EXPECT_FALSE(f.startdate->isEnabled());
    EXPECT_FALSE(f.enddate->isEnabled());

    // The long copy here begins with the shell closed.
    server.onFetch(kBackupFolder + "/143005_120908_TESTPC.tar.gz",
                   [this] { EXPECT_FALSE(server.isShellOpen(0)); });
    prompter.ok();
    testsupport::click(f.cmdbackup);
    EXPECT_EQ(prompter.messages(), QStringList{"BACKUP COMPLETE"});
    // The window closes itself after the message.
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(
        server.linesOf(0),
        kPackLines + QStringList({ck(kStillClaimed), ck(moveLine("143005_120908_TESTPC.tar.gz")),
                                  "cd '/usr/varnel/backup'",
                                  ck("echo '143005_120908_TESTPC.tar.gz,12/9/2008,A,11/09/"
                                     "08,12/09/08,TESTPC'>143005_120908_TESTPC.tar.gz.info"),
                                  ck("ls 143005_120908_TESTPC.tar.gz.info"), ck(kRelease)}));
    EXPECT_EQ(server.shellRequests().size(), 1u);
    ASSERT_EQ(server.fetches().size(), 1u);
    EXPECT_EQ(server.fetches()[0].remotePath, kBackupFolder + "/143005_120908_TESTPC.tar.gz");
    EXPECT_EQ(home.read("North/Download/backups/143005_120908_TESTPC.tar.gz"), "ARCHIVE");
    EXPECT_FALSE(server.isShellOpen(0));
}

TEST_F(BackupWindows, ADateRangeSendsThePickersAsTheyStandInCommandAndRecord) {
    packedOnTheServer(server);
    fbackup f;
    show(f);
    f.startdate->setDate(QDate(2008, 11, 20));
    EXPECT_EQ(f.enddate->minimumDate(), QDate(2008, 11, 20));
    f.enddate->setDate(QDate(2008, 12, 1));
    EXPECT_EQ(f.callPut(), "./CALL_PUT5 11/20/08 12/01/08");
    prompter.ok();
    testsupport::click(f.cmdbackup);
    EXPECT_EQ(server.linesOf(0).at(2), ck(slow("./CALL_PUT5 11/20/08 12/01/08")));
    EXPECT_EQ(server.linesOf(0).at(kPackLines.size() + 3),
              ck("echo '143005_120908_TESTPC.tar.gz,12/9/2008,P,11/20/08,12/01/08,TESTPC'>"
                 "143005_120908_TESTPC.tar.gz.info"));
}

// The clocks went back an hour: the backup folder already holds this second's name (or only
// its record), and this computer a copy of the next: neither is replaced.
TEST_F(BackupWindows, ABackupNeverTakesANameAlreadyTaken) {
    packedOnTheServer(server);
    server.on("ls -1 '/usr/varnel/backup/'")
        .reply(
            "143005_120908_TESTPC.tar.gz\n143005_120908_TESTPC.tar.gz.info\n"
            "143007_120908_TESTPC.tar.gz.info\nrestore.txt\n");
    home.write("North/Download/backups/143006_120908_TESTPC.tar.gz", "EARLIER");
    fbackup f;
    show(f);
    prompter.ok();
    testsupport::click(f.cmdbackup);
    EXPECT_EQ(prompter.messages(), QStringList{"BACKUP COMPLETE"});
    EXPECT_EQ(server.linesOf(0).mid(kPackLines.size()),
              (QStringList{ck(kStillClaimed), ck(moveLine("143008_120908_TESTPC.tar.gz")),
                           "cd '/usr/varnel/backup'",
                           ck("echo '143008_120908_TESTPC.tar.gz,12/9/2008,P,11/09/08,12/09/08,"
                              "TESTPC'>143008_120908_TESTPC.tar.gz.info"),
                           ck("ls 143008_120908_TESTPC.tar.gz.info"), ck(kRelease)}));
    EXPECT_EQ(home.read("North/Download/backups/143006_120908_TESTPC.tar.gz"), "EARLIER");
    EXPECT_EQ(home.read("North/Download/backups/143008_120908_TESTPC.tar.gz"), "ARCHIVE");
}

TEST_F(BackupWindows, NoFreeNameIsRefusedBeforeAnythingIsMoved) {
    packedOnTheServer(server);
    QString taken;
    for (int s = 0; s < 60; ++s)  // every second the backup may move on to
        taken += QTime(14, 30, 5).addSecs(s).toString("HHmmss") + "_120908_TESTPC.tar.gz\n";
    server.on("ls -1 '/usr/varnel/backup/'").reply(taken);
    fbackup f;
    show(f);
    prompter.ok();
    testsupport::click(f.cmdbackup);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith("The backup could not be given a name"));
    EXPECT_FALSE(prompter.messages()[0].contains("The backup archive is on the server"));
    EXPECT_EQ(server.linesOf(0).mid(3), kPackLines.mid(3) + QStringList{ck(kRelease)});
    EXPECT_EQ(server.shellRequests().size(), 1u);
    EXPECT_TRUE(server.fetches().empty());
}

// A Cancel during the long copy: the archive already has its final name and its record on the
// server, the message names it as it is, and nothing here bears its name. The next backup of
// the same second finds that name taken and leaves the archive as it is.
TEST_F(BackupWindows, ACancelledCopyLeavesAWholeBackupThatTheNextOneKeeps) {
    packedOnTheServer(server);
    const QString first = "143005_120908_TESTPC.tar.gz";
    server.blockFetchUntilCancel(kBackupFolder + "/" + first);
    fbackup f;
    show(f);
    server.onFetch(kBackupFolder + "/" + first, [&f] {
        QTimer::singleShot(20, [&f] {
            QTest::mouseClick(testsupport::control<QPushButton>(&f, "cmdcancelwait"),
                              Qt::LeftButton);
        });
    });
    prompter.ok();
    testsupport::click(f.cmdbackup);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0],
              cancelledWaitText("The backup") +
                  "\r\n\r\nThe backup archive is on the server: " + kBackupFolder + "/" + first);
    EXPECT_EQ(server.linesOf(0).mid(server.linesOf(0).size() - 2),
              (QStringList{ck("ls " + first + ".info"), ck(kRelease)}));
    EXPECT_FALSE(QFileInfo::exists(localBackup(first)));

    server.on("ls -1 '/usr/varnel/backup/'").reply(first + "\n" + first + ".info\n");
    server
        .on(QRegularExpression("^test ! -e '/usr/varnel/backup/" +
                               QRegularExpression::escape(first)))
        .then([](const QString&) { ADD_FAILURE() << "moved over the first backup"; });
    fbackup second;
    show(second);
    prompter.ok();
    testsupport::click(second.cmdbackup);
    EXPECT_EQ(prompter.messages().last(), "BACKUP COMPLETE");
    EXPECT_EQ(server.linesOf(1).mid(kPackLines.size() + 1, 1),
              QStringList{ck(moveLine("143006_120908_TESTPC.tar.gz"))});
    EXPECT_EQ(home.read("North/Download/backups/143006_120908_TESTPC.tar.gz"), "ARCHIVE");
}

// A backup the user cancelled while the server gathered the calls leaves nothing that ends the
// next one: Backup again runs to its end in the same window.
TEST_F(BackupWindows, ABackupAfterACancelledOneRunsToItsEnd) {
    packedOnTheServer(server);
    fbackup f;
    f.show();
    bool held = true;
    server.on(slow("./CALL_PUT5 11/09/08 12/09/08")).blocksUntilCancel().then([&](const QString&) {
        if (!held) return;
        QTimer::singleShot(0, &f, [&f] {
            QTest::mouseClick(testsupport::control<QPushButton>(f, "cmdcancelwait"),
                              Qt::LeftButton);
        });
    });
    prompter.ok();
    testsupport::click(f.cmdbackup);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0], cancelledWaitText("The backup"));
    // The Cancel ended the session: the claim goes in a new one.
    EXPECT_EQ(server.linesOf(1), (QStringList{"cd '/usr/varnel'", ck(kEndAndRelease)}));

    held = false;
    server.on(slow("./CALL_PUT5 11/09/08 12/09/08")).reply("");
    prompter.ok();
    testsupport::click(f.cmdbackup);
    EXPECT_EQ(prompter.messages().last(), "BACKUP COMPLETE");
    EXPECT_EQ(home.read("North/Download/backups/143005_120908_TESTPC.tar.gz"), "ARCHIVE");
}

struct BackupFault {
    const char* name;
    std::function<void(FakeServer&)> arrange;
    const char* told;     // in the message
    QString lastLine;     // the last line the shell received
    bool fetched;         // the copy to this computer was tried
    const char* archive;  // where the message says the archive is; "" when it is not there
    // The claim on the site is removed in a new session: the failure ended the session, or a
    // step still runs in it.
    bool releasedAnew = false;
};

class BackupFaults : public BackupWindows, public ::testing::WithParamInterface<BackupFault> {};

TEST_P(BackupFaults, TheFailingStepIsToldAndNothingAfterItIsSent) {
    packedOnTheServer(server);
    GetParam().arrange(server);
    fbackup f;
    show(f);
    prompter.ok();
    testsupport::click(f.cmdbackup);
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString told = prompter.messages().at(0);
    EXPECT_NE(told, "BACKUP COMPLETE");
    EXPECT_TRUE(told.contains(QString::fromUtf8(GetParam().told))) << told.toStdString();
    const QString archive = QString::fromUtf8(GetParam().archive);
    if (archive.isEmpty()) {
        EXPECT_FALSE(told.contains("The backup archive is on the server")) << told.toStdString();
    } else {
        EXPECT_TRUE(told.endsWith("\r\n\r\nThe backup archive is on the server: " + kBackupFolder +
                                  "/" + archive))
            << told.toStdString();
        // A message names only an archive that is there.
        EXPECT_TRUE(server.hasFile(kBackupFolder + "/" + archive));
    }
    const QStringList gathering = server.linesOf(0);
    if (GetParam().releasedAnew) {
        EXPECT_EQ(gathering.last(), ck(GetParam().lastLine));
        EXPECT_EQ(server.linesOf(1), (QStringList{"cd '/usr/varnel'", ck(kEndAndRelease)}));
    } else {
        EXPECT_EQ(gathering.mid(gathering.size() - 2),
                  (QStringList{ck(GetParam().lastLine), ck(kRelease)}));
    }
    EXPECT_EQ(server.shellRequests().size(), GetParam().releasedAnew ? 2u : 1u);
    EXPECT_EQ(server.fetches().size(), GetParam().fetched ? 1u : 0u);
    // No copy here is named like a backup the server does not hold.
    EXPECT_FALSE(QFileInfo::exists(localBackup("143005_120908_TESTPC.tar.gz")) &&
                 !server.hasFile(kBackupFolder + "/143005_120908_TESTPC.tar.gz"));
    // The form is the user's again.
    EXPECT_FALSE(f.cmdbackup->isHidden());
    EXPECT_TRUE(f.lblrunning->isHidden());
    EXPECT_FALSE(f.tmrbackup->isActive());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BackupFaults,
    ::testing::Values(
        BackupFault{"CallPutFails",
                    [](FakeServer& s) { s.on(slow("./CALL_PUT5 11/09/08 12/09/08")).status(1); },
                    "The server could not gather the calls", slow("./CALL_PUT5 11/09/08 12/09/08"),
                    false, ""},
        BackupFault{"CallPutOutlivesItsDeadline",
                    [](FakeServer& s) { s.on(slow("./CALL_PUT5 11/09/08 12/09/08")).timesOut(); },
                    "The server could not gather the calls", slow("./CALL_PUT5 11/09/08 12/09/08"),
                    false, "", true},
        BackupFault{
            "TheSessionDropsWhileCopying",
            [](FakeServer& s) { s.on(slow("cp *DAT call.put remotebackup")).dropsSession(); },
            "The call files could not be copied", slow("cp *DAT call.put remotebackup"), false, "",
            true},
        BackupFault{"TarFails",
                    [](FakeServer& s) {
                        s.on(slow("tar cvf `date +%m%d%y`TESTPC.tar *"))
                            .reply("tar: call.put: Cannot stat\n")
                            .status(2);
                    },
                    "The archive could not be packed", slow("tar cvf `date +%m%d%y`TESTPC.tar *"),
                    false, ""},
        BackupFault{"NoArchiveOfThisComputer",
                    [](FakeServer& s) { s.on("ls *.tar.gz").reply("121008OTHERPC.tar.gz\n"); },
                    "The packed archive was not found", "ls *.tar.gz", false, ""},
        BackupFault{"TheBackupFolderCannotBeListed",
                    [](FakeServer& s) {
                        s.on("ls -1 '/usr/varnel/backup/'")
                            .reply("ls: cannot open directory: Permission denied\n")
                            .status(2);
                    },
                    "The backup folder could not be listed", "ls -1 '/usr/varnel/backup/'", false,
                    ""},
        // Another computer took the site over: what was gathered may be its set.
        BackupFault{"TheClaimWasTakenOver", [](FakeServer& s) { s.on(kStillClaimed).status(1); },
                    "Another computer took this backup's place while the server gathered its "
                    "calls, so what was gathered may not be this backup's own. No backup was "
                    "kept; make it again.",
                    kStillClaimed, false, ""},
        BackupFault{"TheBackupFolderIsMissing",
                    [](FakeServer& s) {
                        s.on(moveLine("143005_120908_TESTPC.tar.gz"))
                            .reply(
                                "mv: cannot move '121008TESTPC.tar.gz' to "
                                "'/usr/varnel/backup/143005_120908_TESTPC.tar.gz': No such "
                                "file or directory\n")
                            .status(1);
                    },
                    "The archive could not be moved to the backup folder",
                    moveLine("143005_120908_TESTPC.tar.gz"), false, ""},
        BackupFault{"TheNameWasTakenMeanwhile",
                    [](FakeServer& s) { s.on(moveLine("143005_120908_TESTPC.tar.gz")).status(1); },
                    "The backup's name is already taken on the server",
                    moveLine("143005_120908_TESTPC.tar.gz"), false, ""},
        BackupFault{"TheRecordIsMissing",
                    [](FakeServer& s) {
                        s.on("ls 143005_120908_TESTPC.tar.gz.info")
                            .reply("ls: cannot access '143005_120908_TESTPC.tar.gz.info'\n")
                            .status(2);
                    },
                    "The backup's record is not on the server",
                    "ls 143005_120908_TESTPC.tar.gz.info", false, "143005_120908_TESTPC.tar.gz"},
        BackupFault{"TheCopyFails",
                    [](FakeServer& s) {
                        s.failFetch(kBackupFolder + "/143005_120908_TESTPC.tar.gz", kSessionFailed,
                                    "No such file");
                    },
                    "143005_120908_TESTPC.tar.gz is on the server but could not be copied",
                    "ls 143005_120908_TESTPC.tar.gz.info", true, "143005_120908_TESTPC.tar.gz"},
        BackupFault{"AnEmptyCopy",
                    [](FakeServer& s) {
                        s.onFetch(kBackupFolder + "/143005_120908_TESTPC.tar.gz", [&s] {
                            s.addFile(kBackupFolder + "/143005_120908_TESTPC.tar.gz", "");
                        });
                    },
                    "The copy of the backup on this computer is empty",
                    "ls 143005_120908_TESTPC.tar.gz.info", true, "143005_120908_TESTPC.tar.gz"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- one run at a time ----------------------------------------------------------------------

struct FoundClaimCase {
    const char* name;
    QString claim;                           // the reply of the read line
    std::optional<platform::Answer> answer;  // to the question; none: nothing is asked
    QString told;                            // the message, or the question
};

class FoundClaims : public BackupWindows, public ::testing::WithParamInterface<FoundClaimCase> {};

TEST_P(FoundClaims, AreToldOrOfferedToBeTakenOver) {
    const FoundClaimCase& c = GetParam();
    packedOnTheServer(server);
    server.on(kClaim).reply(kClaimTaken).status(1);
    server.on(kReadClaim).reply(c.claim);
    server.on(takeOverOf(c.claim)).then([this](const QString&) { server.on(kClaim); });
    fbackup f;
    show(f);
    if (c.answer) prompter.answer(*c.answer);
    if (c.answer != platform::Answer::No) prompter.ok();
    testsupport::click(f.cmdbackup);

    ASSERT_FALSE(prompter.prompts().empty());
    const testsupport::Prompt& first = prompter.prompts().front();
    EXPECT_EQ(first.text, c.told);
    EXPECT_EQ(first.buttons, c.answer ? platform::Buttons::YesNo : platform::Buttons::Ok);
    const QStringList found{"cd '/usr/varnel'", ck(kClaim), ck(kReadClaim)};
    if (c.answer == platform::Answer::Yes) {
        EXPECT_EQ(prompter.messages().last(), "BACKUP COMPLETE");
        EXPECT_EQ(server.linesOf(0).mid(0, 6),
                  found + QStringList({ck(takeOverOf(c.claim)), ck(kClaim),
                                       ck(slow("./CALL_PUT5 11/09/08 12/09/08"))}));
        EXPECT_EQ(server.linesOf(0).last(), ck(kRelease));
        return;
    }
    // Nothing gathered, and the claim found stays as it is.
    EXPECT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(server.linesOf(0), found);
    EXPECT_EQ(server.shellRequests().size(), 1u);
    EXPECT_TRUE(server.fetches().empty());
    EXPECT_FALSE(f.cmdbackup->isHidden());
    EXPECT_FALSE(f.tmrbackup->isActive());
    // The window stays for another try.
    EXPECT_NE(f.result(), QDialog::Accepted);
}

const QString kTakeOver =
    "\r\n\r\nMake this backup in its place? What is left of that backup on the server is "
    "stopped first.";
const QString kOtherComputer =
    "Another computer (OFFICE2) is making a backup of this site; try again when it has finished";

QString silentFor(const QString& pc, const QString& age) {
    return "A backup of this site begun on computer " + pc + " has shown no sign of life for " +
           age + " and has not finished; that computer may have stopped half-way." + kTakeOver;
}

INSTANTIATE_TEST_SUITE_P(
    Claims, FoundClaims,
    ::testing::Values(
        FoundClaimCase{"AnotherComputersAtWork", claimOf("OFFICE2", 300), std::nullopt,
                       kOtherComputer},
        // A backup slower than the stale age that keeps its claim fresh is never offered.
        FoundClaimCase{"AnotherComputersASecondShortOfStale", claimOf("OFFICE2", 3599),
                       std::nullopt, kOtherComputer},
        FoundClaimCase{"AnotherComputersSilentTakenOver", claimOf("OFFICE2", 3600),
                       platform::Answer::Yes, silentFor("OFFICE2", "1 hour")},
        FoundClaimCase{"AnotherComputersSilentLeftAlone", claimOf("OFFICE2", 2 * 86400 + 3 * 3600),
                       platform::Answer::No, silentFor("OFFICE2", "2 days 3 hours")},
        // Its session has no process left (the computer was killed): offered at once, with its
        // age.
        FoundClaimCase{"AKilledComputersTakenOver", claimOf("OFFICE2", 40, /*alive=*/false),
                       platform::Answer::Yes, silentFor("OFFICE2", "40 seconds")},
        // Another copy of the program on this computer name, at work: told, never offered.
        FoundClaimCase{"AnotherCopyHereAtWork", claimOf("TESTPC", 5), std::nullopt,
                       "Another copy of the program on this computer is making a backup of this "
                       "site; try again when it has finished"},
        // Named as another copy here, not as another computer.
        FoundClaimCase{"AnotherCopyHereGone", claimOf("TESTPC", 5, /*alive=*/false),
                       platform::Answer::Yes,
                       "A backup of this site begun by another copy of the program on this "
                       "computer has shown no sign of life for 5 seconds and has not finished; "
                       "that copy may have stopped half-way." +
                           kTakeOver},
        // A run of this very copy that stopped: nothing else is waited for.
        FoundClaimCase{"ThisCopysOwnTakenOver", claimOf("testpc", 125, /*alive=*/true, kToken),
                       platform::Answer::Yes, silentFor("testpc", "2 minutes")},
        // Made, but never written (a full disk): it would block backups for ever.
        FoundClaimCase{"AnEmptyClaimTakenOver", "\nCLAIM-READ 4294967295 0 1228830000 1228833005\n",
                       platform::Answer::Yes,
                       "A backup of this site has not finished, and its claim on the site "
                       "(remotebackup.claim) says neither which computer made it nor when:\r\n"
                       "(empty)" +
                           kTakeOver},
        FoundClaimCase{"AClaimOfNoComputerName",
                       "OFFICE/2 20081209120000000 1228830000\nCLAIM-READ 7 9 1228830000 "
                       "1228833005\n",
                       platform::Answer::No,
                       "A backup of this site has not finished, and its claim on the site "
                       "(remotebackup.claim) says neither which computer made it nor when:\r\n"
                       "OFFICE/2 20081209120000000 1228830000" +
                           kTakeOver}),
    [](const auto& info) { return std::string(info.param.name); });

// The backup in the way ends between the refused claim and its reading: the claim is made anew.
TEST_F(BackupWindows, AClaimGoneBeforeItIsReadIsMadeAnew) {
    packedOnTheServer(server);
    server.on(kClaim).reply(kClaimTaken).status(1);
    server.on(kReadClaim)
        .reply(
            "head: cannot open '/usr/varnel/remotebackup.claim' for reading: No such file or "
            "directory\n")
        .status(1)
        .then([this](const QString&) { server.on(kClaim); });
    fbackup f;
    show(f);
    prompter.ok();
    testsupport::click(f.cmdbackup);
    EXPECT_EQ(prompter.messages(), QStringList{"BACKUP COMPLETE"});
    EXPECT_EQ(server.linesOf(0).mid(0, 5),
              (QStringList{"cd '/usr/varnel'", ck(kClaim), ck(kReadClaim), ck(kClaim),
                           ck(slow("./CALL_PUT5 11/09/08 12/09/08"))}));
}

// A claim that cannot be made for another reason than one in its way is told with the server's
// words, and nothing is gathered.
TEST_F(BackupWindows, AClaimTheServerRefusesIsToldAndNothingIsGathered) {
    server.on(kClaim).reply("bash: /usr/varnel/remotebackup.claim: Permission denied\n").status(1);
    server.on(kReadClaim)
        .reply(
            "head: cannot open '/usr/varnel/remotebackup.claim' for reading: No such file or "
            "directory\n")
        .status(1);
    fbackup f;
    show(f);
    prompter.ok();
    testsupport::click(f.cmdbackup);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(
        prompter.messages()[0].startsWith("The site could not be claimed for the backup.\r\n\r\n"))
        << prompter.messages()[0].toStdString();
    EXPECT_TRUE(prompter.messages()[0].contains("Permission denied"));
    // A few tries, in case a claim in the way went meanwhile; then nothing more.
    EXPECT_EQ(server.lines(),
              (QStringList{"cd '/usr/varnel'", ck(kClaim), ck(kReadClaim), ck(kClaim),
                           ck(kReadClaim), ck(kClaim), ck(kReadClaim)}));
}

// The session fails on a line of the claim: told as the claim's failure; nothing is gathered,
// and no claim of this run is removed, as none is known to be there (the next backup of this
// computer is offered to take over one that is).
struct ClaimSessionFault {
    const char* name;
    std::function<void(FakeServer&)> arrange;
    QString lastLine;
};

class ClaimSessionFaults : public BackupWindows,
                           public ::testing::WithParamInterface<ClaimSessionFault> {};

TEST_P(ClaimSessionFaults, AreToldAndNothingIsGathered) {
    server.on(kClaim).reply(kClaimTaken).status(1);
    server.on(kReadClaim).reply(claimOf("OFFICE2", 7200));
    GetParam().arrange(server);
    fbackup f;
    show(f);
    prompter.allowUnusedAnswers();
    prompter.yes().ok();
    testsupport::click(f.cmdbackup);
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(prompter.messages().last().startsWith(
        "The site could not be claimed for the backup.\r\n\r\n"))
        << prompter.messages().last().toStdString();
    // The line the session failed on, named as it failed.
    EXPECT_TRUE(prompter.messages().last().contains(GetParam().lastLine))
        << prompter.messages().last().toStdString();
    EXPECT_EQ(server.lines().last(), ck(GetParam().lastLine));
    for (const QString& line : server.lines()) EXPECT_FALSE(line.contains("CALL_PUT5"));
    EXPECT_EQ(server.shellRequests().size(), 1u);
    EXPECT_FALSE(f.cmdbackup->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ClaimSessionFaults,
    ::testing::Values(ClaimSessionFault{"TheClaimTimesOut",
                                        [](FakeServer& s) { s.on(kClaim).timesOut(); }, kClaim},
                      ClaimSessionFault{"TheReadingDrops",
                                        [](FakeServer& s) { s.on(kReadClaim).dropsSession(); },
                                        kReadClaim},
                      ClaimSessionFault{"TheTakeOverTimesOut",
                                        [](FakeServer& s) {
                                            s.on(takeOverOf(claimOf("OFFICE2", 7200))).timesOut();
                                        },
                                        takeOverOf(claimOf("OFFICE2", 7200))}),
    [](const auto& info) { return std::string(info.param.name); });

// The claim could not be removed (the site folder turned read-only): the user hears that it
// stays and who may take it over, beside the outcome.
TEST_F(BackupWindows, AClaimThatCannotBeRemovedIsToldBesideTheOutcome) {
    packedOnTheServer(server);
    server.on(kRelease)
        .reply("rm: cannot remove '/usr/varnel/remotebackup.claim': Permission denied\n")
        .status(1);
    fbackup f;
    show(f);
    prompter.ok();
    testsupport::click(f.cmdbackup);
    ASSERT_EQ(prompter.prompts().size(), 1u);
    const testsupport::Prompt& told = prompter.prompts()[0];
    EXPECT_TRUE(
        told.text.startsWith("BACKUP COMPLETE\r\n\r\nThis computer's claim on the site "
                             "(remotebackup.claim) could not be removed:"))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.contains("Permission denied"));
    EXPECT_TRUE(told.text.endsWith(
        "Until it is, another backup can take its place only once this backup's session on the "
        "server has ended, or once the claim is 1 hour old."))
        << told.text.toStdString();
    EXPECT_EQ(told.icon, platform::Icon::Exclamation);
    EXPECT_EQ(home.read("North/Download/backups/143005_120908_TESTPC.tar.gz"), "ARCHIVE");
}

// ---- restoring ------------------------------------------------------------------------------

TEST_F(BackupWindows, TheRestoreListShowsTheRecordsAndNothingIsChosen) {
    listing();
    server.on("grep -l -e '^\\*,' -- *.info").reply("hostile.info\n");
    prompter.ok();
    frestore r;
    show(r);
    // The refused record names the record file that holds it.
    EXPECT_EQ(prompter.messages(),
              QStringList{"These backup records do not name a backup archive and are left out "
                          "of the list:\r\nhostile.info: *"});
    EXPECT_EQ(r.windowTitle(), "Restore Calls ");
    EXPECT_EQ(server.linesOf(0), listingSent(false));
    EXPECT_EQ(r.MSFlexGrid1->rowCells(0),
              (QStringList{"File Name ", "Created Date", "Back Type", "Start Date", "End Date",
                           "Machine Name that created backup"}));
    EXPECT_EQ(r.MSFlexGrid1->rowCells(1),
              (QStringList{kA, "10/31/2008", "All Calls", "", "10/31/08", "OFFICE1"}));
    EXPECT_EQ(r.MSFlexGrid1->rowCells(2),
              (QStringList{kP, "12/9/2008", "Between", "11/09/08", "12/09/08", "OFFICE1"}));
    EXPECT_EQ(r.MSFlexGrid1->currentRow(), 0);
    // Read, its copies here are gone: another copy of the program sharing this folder never
    // reads them.
    EXPECT_EQ(copiesHere(home, "restore*"), QStringList{});

    // Restore with no row chosen sends nothing.
    prompter.ok();
    testsupport::click(r.Command1);
    EXPECT_EQ(prompter.messages().last(), "Click on the backup you want to restore first.");
    EXPECT_EQ(server.shellRequests().size(), 1u);
}

// On the shown and active window: the grid takes the focus, a header click sorts, Tab leaves
// the grid and comes back; none of these chooses a backup. Only the user's click does.
TEST_F(BackupWindows, NoRowOfTheShownRestoreListIsCurrentUntilTheUserClicksOne) {
    listing();
    prompter.ok();
    frestore r;
    r.show();
    r.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r));
    SortableGrid* grid = r.MSFlexGrid1;
    ASSERT_TRUE(testsupport::waitFor([&] { return grid->hasFocus(); }, 5000));
    EXPECT_EQ(grid->currentRow(), 0) << "after show";

    const QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(grid->sortColumn(), 1);
    EXPECT_EQ(grid->currentRow(), 0) << "after a sort";

    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_FALSE(grid->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->currentRow(), 0) << "after Tab out and back";

    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(grid->currentRow(), 2);
}

TEST_F(BackupWindows, TheListShowsTheFirstAndTheLastRecordUnderTheHeader) {
    listing(kThree);
    frestore r;
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(r.MSFlexGrid1->rowCells(0).first(), "File Name ");
    EXPECT_EQ(column(r.MSFlexGrid1, 0), (QStringList{kFirst, kA, kLast}));
    EXPECT_EQ(r.MSFlexGrid1->rowCells(1),
              (QStringList{kFirst, "1/1/2008", "All Calls", "", "01/01/08", "OFFICE1"}));
    EXPECT_EQ(r.MSFlexGrid1->rowCells(3),
              (QStringList{kLast, "12/31/2008", "Between", "12/01/08", "12/31/08", "BACK-2"}));
    EXPECT_EQ(r.MSFlexGrid1->cell(4, 0), "");
    // The restore list has no tick boxes.
    for (const int row : {0, 2})
        EXPECT_FALSE(r.MSFlexGrid1->model()->index(row, 0).data(Qt::CheckStateRole).isValid());
}

struct RestoreChoice {
    const char* name;
    std::function<void(frestore&)> choose;  // the user's clicks
    QString restored;                       // empty: nothing is restored
};

class RestoreChoices : public BackupWindows, public ::testing::WithParamInterface<RestoreChoice> {};

TEST_P(RestoreChoices, RestoreTheBackupOfTheRowChosenAndNoneForTheHeader) {
    listing(kThree);
    frestore r;
    show(r);
    const QString name = GetParam().restored;
    if (name.isEmpty())
        prompter.ok();
    else
        prompter.yes().no();
    GetParam().choose(r);
    EXPECT_TRUE(prompter.exhausted());
    ASSERT_FALSE(prompter.messages().isEmpty());
    if (name.isEmpty()) {
        EXPECT_EQ(prompter.messages().last(), "Click on the backup you want to restore first.");
        EXPECT_EQ(server.shellRequests().size(), 1u);
        EXPECT_NE(r.result(), QDialog::Accepted);
        return;
    }
    EXPECT_EQ(prompter.messages().first(), "Restore " + name + "?");
    ASSERT_EQ(server.shellRequests().size(), 2u);
    EXPECT_TRUE(server.linesOf(1).contains(ck(slow("cp " + name + " TESTPCrestore.tar.gz"))))
        << server.linesOf(1).join('\n').toStdString();
    EXPECT_EQ(r.result(), QDialog::Accepted);
    EXPECT_FALSE(server.isShellOpen(1));
}

const auto kRestoreButton = [](frestore& r) { testsupport::click(r.Command1); };
// Sorts the list descending by name, then double-clicks `row`.
std::function<void(frestore&)> doubleClickSortedDown(int row) {
    return [row](frestore& r) {
        clickHeader(r.MSFlexGrid1, 0);
        clickHeader(r.MSFlexGrid1, 0);
        doubleClickRow(r.MSFlexGrid1, row);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RestoreChoices,
    ::testing::Values(RestoreChoice{"FirstRowDoubleClicked",
                                    [](frestore& r) { doubleClickRow(r.MSFlexGrid1, 1); }, kFirst},
                      RestoreChoice{"LastRowDoubleClicked",
                                    [](frestore& r) { doubleClickRow(r.MSFlexGrid1, 3); }, kLast},
                      RestoreChoice{"LastRowClickedThenRestore",
                                    [](frestore& r) {
                                        clickCell(r.MSFlexGrid1, 3, 0);
                                        kRestoreButton(r);
                                    },
                                    kLast},
                      // Sorted descending by name: the first row shown is the last backup, and the
                      // last the first.
                      RestoreChoice{"FirstRowOfTheDescendingSort", doubleClickSortedDown(1), kLast},
                      RestoreChoice{"LastRowOfTheDescendingSort", doubleClickSortedDown(3), kFirst},
                      // A header click sorts and leaves no backup chosen, also after a row was.
                      RestoreChoice{"HeaderClickedAfterARow",
                                    [](frestore& r) {
                                        clickCell(r.MSFlexGrid1, 3, 0);
                                        clickHeader(r.MSFlexGrid1, 2);
                                        kRestoreButton(r);
                                    },
                                    ""},
                      RestoreChoice{"OnePastTheLastRow",
                                    [](frestore& r) {
                                        r.MSFlexGrid1->setCurrentRow(3);
                                        r.MSFlexGrid1->setCurrentRow(4);
                                        kRestoreButton(r);
                                    },
                                    ""}),
    kCaseName);

TEST_F(BackupWindows, AConfirmedRestoreSendsItsLinesAndOffersTheBackupReports) {
    listing();
    prompter.ok();
    frestore r;
    show(r);
    r.MSFlexGrid1->setCurrentRow(2);
    prompter.yes().yes();
    testsupport::click(r.Command1);
    EXPECT_EQ(prompter.messages().mid(1),
              (QStringList{"Restore " + kP + "?",
                           "Do you want to run reports on the backup you just restored?\r\n"}));
    EXPECT_EQ(prompter.prompts().back().title, "Configure Sites");
    EXPECT_EQ(
        server.linesOf(1),
        (QStringList{"cd '/usr/varnel/backup'", ck(claimLine(kClaimPath, kRestoreOwn)),
                     ck("sudo rm -f TESTPCrestore.tar"), ck("sudo rm -f TESTPCrestore.tar.gz"),
                     ck("sudo rm -f *.db *.DAT"), ck(slow("cp " + kP + " TESTPCrestore.tar.gz")),
                     ck(slow("gunzip -f TESTPCrestore.tar.gz")),
                     ck(slow("sudo tar xvf TESTPCrestore.tar")), ck(slow("sudo ./CALL_GET5")),
                     "sudo chown varneltail *.db *.DAT", "sudo chgrp varneltail *.db *.DAT",
                     ck(releaseLine(kClaimPath, kRestoreOwn))}));
    EXPECT_TRUE(G().g_BackupReportsMode);
    EXPECT_EQ(r.result(), QDialog::Accepted);
}

// A restore that could not remove its claim says so before the backup reports are offered.
TEST_F(BackupWindows, ARestoreThatLeftItsClaimSaysSoBeforeOfferingTheReports) {
    listing();
    prompter.ok();
    frestore r;
    show(r);
    server.on(releaseLine(kClaimPath, kRestoreOwn))
        .reply("rm: cannot remove 'backup.claim': Permission denied\n")
        .status(1);
    r.MSFlexGrid1->setCurrentRow(2);
    prompter.yes().ok().no();
    testsupport::click(r.Command1);
    EXPECT_TRUE(prompter.exhausted());
    const QStringList told = prompter.messages().mid(1);
    ASSERT_EQ(told.size(), 3) << told.join('|').toStdString();
    EXPECT_TRUE(told[1].startsWith("The backup " + kP +
                                   " was restored.\r\n\r\nThis computer's claim on the site"))
        << told[1].toStdString();
    EXPECT_EQ(told[2], "Do you want to run reports on the backup you just restored?\r\n");
    EXPECT_EQ(r.result(), QDialog::Accepted);
}

// The backup menu hears of a restore from the list it opened, and closes with it.
TEST_F(BackupWindows, ARestoreOpenedFromTheMenuClosesTheMenuToo) {
    listing();
    Fbackuprestore menu;
    show(menu);
    testsupport::whenShown<frestore>("frestore", [](frestore& r) {
        r.MSFlexGrid1->setCurrentRow(2);
        testsupport::click(r.Command1);
    });
    prompter.ok().yes().no();
    testsupport::click(menu.cmdrestore);
    EXPECT_TRUE(prompter.exhausted());
    EXPECT_EQ(prompter.messages().last(),
              "Do you want to run reports on the backup you just restored?\r\n");
    EXPECT_EQ(menu.result(), QDialog::Accepted);
}

TEST_F(BackupWindows, ARestoreNotConfirmedOrAnsweredNoLeavesTheLiveReports) {
    listing();
    prompter.ok();
    frestore r;
    show(r);
    r.MSFlexGrid1->setCurrentRow(1);
    prompter.no();
    testsupport::click(r.Command1);
    EXPECT_EQ(server.shellRequests().size(), 1u);
    G().g_BackupReportsMode = true;
    prompter.yes().no();
    testsupport::click(r.Command1);
    EXPECT_EQ(server.shellRequests().size(), 2u);
    EXPECT_FALSE(G().g_BackupReportsMode);
}

struct RestoreFault {
    const char* name;
    std::function<void(FakeServer&)> arrange;
    const char* told;
    const char* lastLine;  // "" when the restore's shell never opened
};

class RestoreFaults : public BackupWindows, public ::testing::WithParamInterface<RestoreFault> {};

TEST_P(RestoreFaults, AreToldAndNoBackupReportsAreOffered) {
    listing();
    prompter.ok();
    frestore r;
    show(r);
    GetParam().arrange(server);
    r.MSFlexGrid1->setCurrentRow(2);
    prompter.yes().ok();  // the confirmation and the failure: no question follows
    testsupport::click(r.Command1);
    EXPECT_TRUE(prompter.exhausted());
    const QString told = prompter.messages().last();
    EXPECT_TRUE(told.contains(QString::fromUtf8(GetParam().told))) << told.toStdString();
    EXPECT_FALSE(G().g_BackupReportsMode);
    const QString last = QString::fromUtf8(GetParam().lastLine);
    if (last.isEmpty()) {
        for (const QString& line : server.lines()) EXPECT_FALSE(line.startsWith("sudo rm -f"));
    } else {
        // The failed step, then the claim's release in the same shell.
        const QStringList sent = server.linesOf(1);
        ASSERT_GE(sent.size(), 2);
        EXPECT_TRUE(sent[sent.size() - 2] == ck(last) || sent[sent.size() - 2] == ck(slow(last)))
            << sent[sent.size() - 2].toStdString();
        EXPECT_EQ(sent.last(), ck(releaseLine(kClaimPath, kRestoreOwn)));
    }
    // The list is back for another try.
    EXPECT_FALSE(r.MSFlexGrid1->isHidden());
    EXPECT_TRUE(r.cmdcancel->isEnabled());
    EXPECT_NE(r.result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RestoreFaults,
    ::testing::Values(
        RestoreFault{"TheBackupFolderIsGone",
                     [](FakeServer& s) {
                         s.on("cd '/usr/varnel/backup'")
                             .reply("bash: cd: /usr/varnel/backup: No such file or directory\n");
                     },
                     "No such file or directory", ""},
        RestoreFault{"CopyFails",
                     [](FakeServer& s) {
                         s.on(slow("cp " + kP + " TESTPCrestore.tar.gz"))
                             .reply("cp: cannot stat '" + kP + "': No such file or directory\n")
                             .status(1);
                     },
                     "The backup could not be copied",
                     "cp 143005_120908_OFFICE1.tar.gz TESTPCrestore.tar.gz"},
        RestoreFault{"GunzipFails",
                     [](FakeServer& s) { s.on(slow("gunzip -f TESTPCrestore.tar.gz")).status(1); },
                     "The backup could not be uncompressed", "gunzip -f TESTPCrestore.tar.gz"},
        RestoreFault{"TarFails",
                     [](FakeServer& s) {
                         s.on(slow("sudo tar xvf TESTPCrestore.tar"))
                             .reply("tar: This does not look like a tar archive\n")
                             .status(2);
                     },
                     "The backup could not be unpacked", "sudo tar xvf TESTPCrestore.tar"},
        RestoreFault{"CallGetFails",
                     [](FakeServer& s) { s.on(slow("sudo ./CALL_GET5")).status(1); },
                     "The server could not take up the restored calls", "sudo ./CALL_GET5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupWindows, ASecondRestoreIsRefusedAndCancelEndsTheWait) {
    listing();
    prompter.ok();
    frestore r;
    show(r);
    r.MSFlexGrid1->setCurrentRow(2);
    server.on(slow("gunzip -f TESTPCrestore.tar.gz"))
        .blocksUntilCancel()
        .then([&r](const QString&) {
            QTimer::singleShot(0, &r, [&r] {
                EXPECT_FALSE(r.Command1->isEnabled());
                EXPECT_FALSE(r.cmdcancelwait->isHidden());
                // Called directly: Restore is off, so its handler's own guard is tested.
                r.Command1_Click();  // refused: no second question, no second session
                QTest::keyClick(&r, Qt::Key_Escape);  // refused while the restore waits
                EXPECT_FALSE(r.close());
                QTest::mouseClick(testsupport::control<QPushButton>(r, "cmdcancelwait"),
                                  Qt::LeftButton);
            });
        });
    prompter.yes().ok();
    testsupport::click(r.Command1);
    EXPECT_TRUE(prompter.exhausted());
    // The listing's, the restore's and the claim's release from a new one.
    EXPECT_EQ(server.shellRequests().size(), 3u);
    EXPECT_TRUE(prompter.messages().last() == cancelledWaitText("The restore"));
    EXPECT_EQ(server.linesOf(1).last(), ck(slow("gunzip -f TESTPCrestore.tar.gz")));
    EXPECT_EQ(server.linesOf(2).last(), ck(endAndReleaseLine(kClaimPath, kRestoreOwn)));
    EXPECT_FALSE(G().g_BackupReportsMode);
}

// A restore the user cancelled leaves nothing that ends the next one: it runs to its end.
TEST_F(BackupWindows, ARestoreAfterACancelledOneRunsToItsEnd) {
    listing(kThree);
    frestore r;
    show(r);
    bool held = true;
    server.on(slow("gunzip -f TESTPCrestore.tar.gz"))
        .blocksUntilCancel()
        .then([&r, &held](const QString&) {
            if (!held) return;
            QTimer::singleShot(0, &r, [&r] {
                QTest::mouseClick(testsupport::control<QPushButton>(r, "cmdcancelwait"),
                                  Qt::LeftButton);
            });
        });
    clickCell(r.MSFlexGrid1, 3, 0);
    prompter.yes().ok();
    testsupport::click(r.Command1);
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_EQ(prompter.messages().last(), cancelledWaitText("The restore"));

    held = false;
    server.on(slow("gunzip -f TESTPCrestore.tar.gz")).reply("");
    prompter.yes().no();
    testsupport::click(r.Command1);
    EXPECT_TRUE(prompter.exhausted());
    ASSERT_EQ(server.shellRequests().size(), 4u);
    EXPECT_EQ(server.linesOf(3).mid(server.linesOf(3).size() - 2),
              (QStringList{"sudo chgrp varneltail *.db *.DAT",
                           ck(releaseLine(kClaimPath, kRestoreOwn))}));
    EXPECT_EQ(r.result(), QDialog::Accepted);
}

TEST_F(BackupWindows, TheListsSayWhenThereAreNoBackups) {
    listing("");
    prompter.ok();
    frestore r;
    EXPECT_EQ(prompter.messages(),
              QStringList{"There are no backups to restore on the call accounting server!"});
    EXPECT_EQ(r.MSFlexGrid1->dataRows(), 0);

    fmanagebackups menu;
    show(menu);
    prompter.ok();
    bool shown = false;
    testsupport::whenShown("fdeletebackups", [&](QWidget& d) {
        shown = true;
        EXPECT_EQ(prompter.messages().last(),
                  "There are no backups to manage on the call accounting server!");
        // The menu's running text stops all the same; its buttons stay off until the list
        // closes.
        EXPECT_TRUE(menu.lblrunning->isHidden());
        EXPECT_FALSE(menu.tmrreport->isActive());
        EXPECT_FALSE(menu.cmddeletebackups->isEnabled());
        d.close();
    });
    testsupport::click(menu.cmddeletebackups);
    EXPECT_TRUE(shown);
}

TEST_F(BackupWindows, AListThatCannotBeFetchedIsToldNotShownAsEmpty) {
    // An old copy is gone before the fetch: a failed one never shows yesterday's list.
    home.write("North/Download/reports/restore.txt", "old,record\r\n");
    prompter.ok();
    fbringbackbackups b;
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith(
        "The list of backups could not be fetched from the server."));
    EXPECT_EQ(copiesHere(home, "restore*"), QStringList{});
}

// The listing arrives but its local copy cannot be written (a folder stands in its place): told,
// never shown as an empty list.
TEST_F(BackupWindows, AListingThatCannotBeWrittenHereIsTold) {
    listing();
    home.write(kReports + kListingName + "/in-the-way", "x");
    prompter.ok();
    frestore r;
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains("The list of backups could not be written to " +
                                                home.file(kReports + kListingName)))
        << prompter.messages()[0].toStdString();
    EXPECT_EQ(r.MSFlexGrid1->dataRows(), 0);
}

// ---- deleting -------------------------------------------------------------------------------

TEST_F(BackupWindows, TheDeleteListHasTicksAndTheDiskFigures) {
    listing();
    server.addFile(kBackupFolder + "/diskspace.txt", "40G  12G  28G  30% /dev/sda1\n");
    prompter.ok();
    fdeletebackups d;
    EXPECT_EQ(d.windowTitle(), "Delete Backups");
    EXPECT_EQ(server.linesOf(0), listingSent(true));
    EXPECT_EQ(server.fetches().size(), 2u);
    EXPECT_EQ(items(d.lstdiskspace), QStringList{"40G"});
    EXPECT_EQ(items(d.lstused), QStringList{"28G"});
    EXPECT_EQ(d.MSFlexGrid1->rowCells(0).first(), "Select");
    EXPECT_EQ(d.MSFlexGrid1->rowCells(0).last(), "Created On");
    EXPECT_EQ(column(d.MSFlexGrid1, 1), (QStringList{kA, kP}));
    EXPECT_TRUE(d.MSFlexGrid1->tickedRows().isEmpty());
    EXPECT_TRUE(d.tmrreport->isActive());
}

TEST_F(BackupWindows, ADeletionFollowsTheTicksAndChecksWhatIsGone) {
    listing();
    prompter.ok();
    fdeletebackups d;
    show(d);
    EXPECT_TRUE(d.lstdiskspace->count() == 0 && d.lstused->count() == 0);  // no diskspace.txt
    d.MSFlexGrid1->setTicked(1, true);                                     // kA
    d.MSFlexGrid1->SortByColumn(1);
    d.MSFlexGrid1->SortByColumn(1);  // descending: kP, kA
    EXPECT_EQ(d.tickedNames(), QStringList{kA});
    server.on("ls -1").reply(kP + "\n" + kP + ".info\nCALL_GET5\nrestore.txt\n");
    prompter.yes().ok();
    testsupport::click(d.Command1);
    EXPECT_EQ(prompter.messages().mid(1),
              (QStringList{"Are you sure you want to delete the backup you selected?\r\n",
                           "File(s) Deleted"}));
    EXPECT_EQ(server.linesOf(1), (QStringList{"cd '/usr/varnel/backup'", ck("sudo rm -f " + kA),
                                              ck("sudo rm -f " + kA + ".info"), ck("ls -1")}));
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(BackupWindows, ABackupStillThereAfterTheDeletionIsNamed) {
    listing();
    prompter.ok();
    fdeletebackups d;
    show(d);
    d.MSFlexGrid1->setTicked(1, true);
    d.MSFlexGrid1->setTicked(2, true);
    server.on("sudo rm -f " + kP).reply("rm: cannot remove: Permission denied\n").status(1);
    server.on("ls -1").reply(kP + "\n" + kP + ".info\n");
    prompter.yes().ok();
    testsupport::click(d.Command1);
    const QString told = prompter.messages().last();
    EXPECT_TRUE(told.startsWith("These backups were not deleted:\r\n" + kP + "\r\n\r\n"))
        << told.toStdString();
    EXPECT_TRUE(told.contains("Permission denied"));
}

TEST_F(BackupWindows, NothingTickedOrNotConfirmedSendsNothing) {
    listing();
    prompter.ok();
    fdeletebackups d;
    show(d);
    prompter.ok();
    testsupport::click(d.Command1);
    EXPECT_EQ(prompter.messages().last(), "No backups selected");
    d.MSFlexGrid1->setTicked(2, true);
    prompter.no();
    testsupport::click(d.Command1);
    EXPECT_EQ(server.shellRequests().size(), 1u);
    EXPECT_NE(d.result(), QDialog::Accepted);
}

// The first and the last backup through the ticked lists, and the header row and a row past the
// end ticking none.
struct TickChoice {
    const char* name;
    std::function<void(SortableGrid*)> tick;  // the user's clicks
    QStringList names;                        // the backups worked on, in order; none: refused
};

const QList<TickChoice> kTickChoices{
    TickChoice{"FirstAndLastRows",
               [](SortableGrid* g) {
                   clickCell(g, 1, 0);
                   clickCell(g, 3, 0);
               },
               {kFirst, kLast}},
    TickChoice{"FirstAndLastRowsOfTheDescendingSort",
               [](SortableGrid* g) {
                   clickHeader(g, 1);
                   clickHeader(g, 1);
                   clickCell(g, 1, 0);
                   clickCell(g, 3, 0);
               },
               {kLast, kFirst}},
    // Ticks move with their rows when a sort moves them.
    TickChoice{"TickedThenSorted",
               [](SortableGrid* g) {
                   clickCell(g, 3, 0);
                   clickHeader(g, 1);
                   clickHeader(g, 1);
               },
               {kLast}},
    // A click on the tick column's header sorts by the ticks and ticks nothing.
    TickChoice{"TheHeaderOnly", [](SortableGrid* g) { clickHeader(g, 0); }, {}},
    TickChoice{"OnePastTheLastRow", [](SortableGrid* g) { g->setTicked(4, true); }, {}},
};

class DeleteTicks : public BackupWindows, public ::testing::WithParamInterface<TickChoice> {};

TEST_P(DeleteTicks, DeleteTheTickedBackupsAndNoOther) {
    listing(kThree);
    fdeletebackups d;
    show(d);
    GetParam().tick(d.MSFlexGrid1);
    const QStringList& names = GetParam().names;
    if (names.isEmpty()) {
        prompter.ok();
    } else {
        prompter.yes().ok();
        server.on("ls -1").reply("restore.txt\n" + kA + "\n" + kA + ".info\n");
    }
    testsupport::click(d.Command1);
    EXPECT_TRUE(prompter.exhausted());
    ASSERT_FALSE(prompter.messages().isEmpty());
    if (names.isEmpty()) {
        EXPECT_EQ(prompter.messages().last(), "No backups selected");
        EXPECT_EQ(server.shellRequests().size(), 1u);
        return;
    }
    QStringList sent{"cd '/usr/varnel/backup'"};
    for (const QString& n : names) sent << ck("sudo rm -f " + n) << ck("sudo rm -f " + n + ".info");
    sent << ck("ls -1");
    EXPECT_EQ(server.linesOf(1), sent);
    EXPECT_EQ(prompter.messages().last(), "File(s) Deleted");
}

INSTANTIATE_TEST_SUITE_P(Rows, DeleteTicks, ::testing::ValuesIn(kTickChoices), kCaseName);

// ---- bringing back --------------------------------------------------------------------------

TEST_F(BackupWindows, TickedArchivesAreCopiedAndACopyHereIsReplacedOnlyWhenAsked) {
    listing();
    server.addFile(kBackupFolder + "/" + kA, "ARCHIVE A");
    server.addFile(kBackupFolder + "/" + kP, "ARCHIVE P");
    home.write("North/Download/backups/" + kA, "OLD A");
    prompter.ok();
    fbringbackbackups b;
    show(b);
    EXPECT_EQ(b.windowTitle(), "Bring Back Backups");
    EXPECT_EQ(server.linesOf(0), listingSent(false));
    EXPECT_EQ(server.fetches().size(), 1u);  // the listing alone
    b.MSFlexGrid1->setTicked(1, true);
    b.MSFlexGrid1->setTicked(2, true);
    prompter.no().ok();
    testsupport::click(b.Command1);
    EXPECT_EQ(prompter.messages().mid(1),
              (QStringList{
                  localBackup(kA) + " is already on this computer.\r\nReplace it?",
                  kA + ": not copied; the copy on this computer is kept\r\n" + kP + ": copied"}));
    EXPECT_EQ(home.read("North/Download/backups/" + kA), "OLD A");
    EXPECT_EQ(home.read("North/Download/backups/" + kP), "ARCHIVE P");
    for (const auto& fetch : server.fetches()) EXPECT_FALSE(fetch.remotePath.endsWith(".info"));
}

// A site whose backups folder was never made gets it with the copy.
TEST_F(BackupWindows, BringingBackMakesTheBackupsFolder) {
    listing();
    server.addFile(kBackupFolder + "/" + kP, "ARCHIVE P");
    ASSERT_FALSE(QFileInfo::exists(home.file("North/Download/backups")));
    prompter.ok();
    fbringbackbackups b;
    show(b);
    b.MSFlexGrid1->setTicked(2, true);
    prompter.ok();
    testsupport::click(b.Command1);
    EXPECT_EQ(prompter.messages().last(), "File(s)Copied");
    EXPECT_EQ(home.read("North/Download/backups/" + kP), "ARCHIVE P");
}

TEST_F(BackupWindows, AReplacedCopyIsKeptWhenTheNewOneFails) {
    listing();
    server.addFile(kBackupFolder + "/" + kA, "ARCHIVE A");
    server.failFetch(kBackupFolder + "/" + kP, kSessionFailed, "No such file");
    home.write("North/Download/backups/" + kP, "OLD P");
    prompter.ok();
    fbringbackbackups b;
    show(b);
    b.MSFlexGrid1->setTicked(1, true);
    b.MSFlexGrid1->setTicked(2, true);
    prompter.yes().ok();
    testsupport::click(b.Command1);
    EXPECT_EQ(prompter.messages().last(), kA + ": copied\r\n" + kP + ": not copied: No such file");
    EXPECT_EQ(home.read("North/Download/backups/" + kP), "OLD P");
    EXPECT_EQ(home.read("North/Download/backups/" + kA), "ARCHIVE A");

    listing();
    prompter.ok();
    fbringbackbackups again;
    show(again);
    again.MSFlexGrid1->setTicked(1, true);
    prompter.yes().ok();
    testsupport::click(again.Command1);
    EXPECT_EQ(prompter.messages().last(), "File(s)Copied");
}

// A copy that cannot take the old one's place (here a folder of that name) loses neither: the
// old stays, the new one is kept whole under its download name, and the message says where.
TEST_F(BackupWindows, ANewCopyThatCannotTakeItsPlaceIsKeptAndNamed) {
    listing();
    server.addFile(kBackupFolder + "/" + kA, "ARCHIVE A");
    home.write("North/Download/backups/" + kA + "/inside", "OLD A");
    prompter.ok();
    fbringbackbackups b;
    show(b);
    b.MSFlexGrid1->setTicked(1, true);
    prompter.allowUnusedAnswers().yes().ok();
    testsupport::click(b.Command1);
    const QString kept = localBackup(kA) + ".download";
    EXPECT_TRUE(prompter.messages().last().startsWith(kA + ": not copied: "));
    EXPECT_TRUE(prompter.messages().last().contains("the copy brought back is kept as " + kept))
        << prompter.messages().last().toStdString();
    EXPECT_EQ(home.read("North/Download/backups/" + kA + ".download"), "ARCHIVE A");
    EXPECT_EQ(home.read("North/Download/backups/" + kA + "/inside"), "OLD A");
}

class BringBackTicks : public BackupWindows, public ::testing::WithParamInterface<TickChoice> {};

TEST_P(BringBackTicks, BringBackTheTickedBackupsAndNoOther) {
    listing(kThree);
    for (const QString& n : {kFirst, kA, kLast})
        server.addFile(kBackupFolder + "/" + n, "ARCHIVE " + n.toLatin1());
    fbringbackbackups b;
    show(b);
    GetParam().tick(b.MSFlexGrid1);
    prompter.ok();
    testsupport::click(b.Command1);
    EXPECT_TRUE(prompter.exhausted());
    ASSERT_FALSE(prompter.messages().isEmpty());
    const QStringList& names = GetParam().names;
    QStringList fetched;
    for (const auto& f : server.fetches())
        if (!f.remotePath.endsWith("/" + kListingName)) fetched << f.remotePath;
    QStringList expected;
    for (const QString& n : names) expected << kBackupFolder + "/" + n;
    EXPECT_EQ(fetched, expected);
    EXPECT_EQ(prompter.messages().last(),
              names.isEmpty() ? "No backups selected" : "File(s)Copied");
    for (const QString& n : {kFirst, kA, kLast})
        EXPECT_EQ(home.read("North/Download/backups/" + n),
                  names.contains(n) ? "ARCHIVE " + n.toLatin1() : QByteArray())
            << n.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, BringBackTicks, ::testing::ValuesIn(kTickChoices), kCaseName);

// ---- a site without a server folder ---------------------------------------------------------

struct NoFolderCase {
    const char* name;
    std::function<void()> open;
};

class NoServerFolder : public BackupWindows, public ::testing::WithParamInterface<NoFolderCase> {};

// "/backup" at the server's root would get the listing's chown and, in a restore, the removal of
// every table: nothing is sent at all.
TEST_P(NoServerFolder, IsRefusedBeforeAnythingIsSent) {
    G().g_SiteHomedir[FakeSite::kIndex] = "";
    server.addFile("/backup/restore.txt", kListing);
    prompter.ok();
    GetParam().open();
    EXPECT_TRUE(server.lines().isEmpty()) << server.lines().join("\n").toStdString();
    EXPECT_TRUE(server.fetches().empty());
    for (const auto& r : server.shellRequests()) EXPECT_FALSE(r.target.refusal.isEmpty());
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_TRUE(
        prompter.messages().last().contains("No server folder is configured for this site."))
        << prompter.messages().last().toStdString();
    EXPECT_TRUE(prompter.exhausted());
}

INSTANTIATE_TEST_SUITE_P(Windows, NoServerFolder,
                         ::testing::Values(NoFolderCase{"Backup",
                                                        [] {
                                                            fbackup f;
                                                            f.show();
                                                            testsupport::click(f.cmdbackup);
                                                        }},
                                           NoFolderCase{"Restore", [] { frestore r; }},
                                           NoFolderCase{"Delete", [] { fdeletebackups d; }},
                                           NoFolderCase{"BringBack", [] { fbringbackbackups b; }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pieces every window builds on: no "/backup" at the root, no shell in it, no table pulled
// from the root.
TEST(SiteServerFolder, AnEmptyHomedirHasNoBackupFolder) {
    testsupport::TempHome home;
    FakeSite site;
    FakeServer server;
    G().g_SiteHomedir[FakeSite::kIndex] = "";
    const TableMirrorResult pulled =
        RefreshSiteTables(FakeSite::name(), filesRequestForSite(FakeSite::kIndex),
                          siteServerFolder(FakeSite::kIndex));
    EXPECT_FALSE(pulled.ok);
    EXPECT_EQ(pulled.outcome.text, "No server folder is configured for this site.");
    EXPECT_TRUE(server.filesRequests().empty());
    EXPECT_EQ(SiteContext::current().serverFolder(true), "");
    EXPECT_EQ(siteServerFolder(FakeSite::kIndex, true), "");
    EXPECT_FALSE(
        shellRequestForSite(FakeSite::kIndex, SiteFolder::Backup, "x").target.refusal.isEmpty());
    EXPECT_TRUE(
        shellRequestForSite(FakeSite::kIndex, SiteFolder::Login, "x").target.refusal.isEmpty());
    G().g_SiteHomedir[FakeSite::kIndex] = FakeSite::folder();
    EXPECT_EQ(SiteContext::current().serverFolder(true), "/usr/varnel/backup");
}

// ---- a listing the server could not write ---------------------------------------------------

struct ListWindowCase {
    const char* name;
    std::function<void()> open;
};

class UnwrittenListing : public BackupWindows,
                         public ::testing::WithParamInterface<ListWindowCase> {};

// The redirection is refused, so no listing was written: nothing is fetched, and the copy an
// earlier opening left here is not shown.
TEST_P(UnwrittenListing, IsToldAndTheOldOneIsNotListed) {
    home.write(kReports + "restore.txt", kListing);
    listing().reply("-bash: " + kListingName + ": Permission denied\n").status(1);
    prompter.ok();
    GetParam().open();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains(
        "The server could not write the list of backups (restore.txt):\r\n"
        "-bash: " +
        kListingName + ": Permission denied"))
        << prompter.messages()[0].toStdString();
    EXPECT_TRUE(server.fetches().empty());
    EXPECT_EQ(server.lines().last(), "rm -f " + kListingName);
    EXPECT_EQ(copiesHere(home, "restore*"), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Windows, UnwrittenListing,
    ::testing::Values(ListWindowCase{"Restore",
                                     [] {
                                         frestore r;
                                         EXPECT_EQ(r.MSFlexGrid1->dataRows(), 0);
                                     }},
                      ListWindowCase{"Delete",
                                     [] {
                                         fdeletebackups d;
                                         EXPECT_EQ(d.MSFlexGrid1->dataRows(), 0);
                                     }},
                      ListWindowCase{"BringBack",
                                     [] {
                                         fbringbackbackups b;
                                         EXPECT_EQ(b.MSFlexGrid1->dataRows(), 0);
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// No record: the listing line writes an empty list and ends well, whatever the server's words.
TEST_F(BackupWindows, NoRecordIsAnEmptyList) {
    listing("");
    prompter.ok();
    frestore r;
    EXPECT_EQ(prompter.messages(),
              QStringList{"There are no backups to restore on the call accounting server!"});
}

TEST_F(BackupWindows, RecordsRunTogetherAreEachARow) {
    listing(
        "101508_103108_OFFICE1.tar.gz,10/31/2008,A,10/01/08,10/31/08,OFFICE1"
        "143005_120908_OFFICE1.tar.gz,12/9/2008,P,11/09/08,12/09/08,OFFICE1\n");
    frestore r;
    EXPECT_EQ(column(r.MSFlexGrid1, 0), (QStringList{kA, kP}));
    EXPECT_EQ(column(r.MSFlexGrid1, 5), (QStringList{"OFFICE1", "OFFICE1"}));
}

// A server without a group of the login's name refuses the ownership lines: the listing is
// written all the same, and every backup of it is listed without a word.
TEST_F(BackupWindows, RefusedOwnershipLinesStillListEveryBackup) {
    listing(kThree);
    server.addFile(kBackupFolder + "/diskspace.txt", "40G  12G  28G  30% /dev/sda1\n");
    server.on(QRegularExpression("^sudo chgrp "))
        .reply("chgrp: invalid group: 'varneltail'\n")
        .status(1);
    frestore r;
    fdeletebackups d;
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(column(r.MSFlexGrid1, 0), (QStringList{kFirst, kA, kLast}));
    EXPECT_EQ(column(d.MSFlexGrid1, 1), (QStringList{kFirst, kA, kLast}));
    EXPECT_EQ(d.lstdiskspace->count(), 1);
}

// A refused value that two records hold is traced to its files once.
TEST_F(BackupWindows, ARefusedValueHeldTwiceIsTracedOnce) {
    listing(kThree +
            "\n*,12/1/2008,P,11/01/08,12/01/08,EVIL\n*,12/2/2008,P,11/02/08,12/02/08,EVIL\n");
    server.on("grep -l -e '^\\*,' -- *.info").reply("one.info\ntwo.info\n");
    prompter.ok();
    frestore r;
    EXPECT_EQ(server.linesOf(0).filter("grep -l").size(), 1);
    EXPECT_EQ(column(r.MSFlexGrid1, 0), (QStringList{kFirst, kA, kLast}));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].endsWith("one.info, two.info: *"))
        << prompter.messages()[0].toStdString();
}

// ---- old copies on this computer ------------------------------------------------------------

// Old listings and disk figures left here by an earlier opening, a second spelling of the disk
// file's name among them (a folder copied from a computer whose names ignore case).
void leaveOldCopies(const testsupport::TempHome& home) {
    const QByteArray old = "999999_123199_OLD.tar.gz,1/1/1999,A,01/01/99,12/31/99,OLD\r\n";
    home.write(kReports + "restore.txt", old);
    home.write(kReports + "restoreunix.txt", QByteArray(old).replace("\r", ""));
    home.write(kReports + "diskspace.txt", "99G  1G  98G  1% /dev/old1\r\n");
    home.write(kReports + "diskspaceunix.txt", "99G  1G  98G  1% /dev/old1\n");
    home.write(kReports + "DISKSPACEUNIX.TXT", "77G  1G  76G  1% /dev/old2\n");
}

struct OldListingCase {
    const char* name;
    std::function<void(FakeServer&, const std::function<void()>& cancel)> arrange;
    bool cancelled;
};

// The ways a fetch of `file` (in the backup folder, holding `bytes` on the server) brings
// nothing of this opening: the server does not have it, the fetch fails, the user cancels it.
QList<OldListingCase> fetchesThatBringNothing(const QString& file, const QByteArray& bytes) {
    const QString remote = kBackupFolder + "/" + file;
    return {OldListingCase{"NotOnTheServer", [](FakeServer&, const auto&) {}, false},
            OldListingCase{"TheFetchFails",
                           [remote, bytes](FakeServer& s, const auto&) {
                               s.addFile(remote, bytes);
                               s.failFetch(remote, kSessionFailed, "broke off");
                           },
                           false},
            OldListingCase{"TheFetchIsCancelled",
                           [remote, bytes](FakeServer& s, const std::function<void()>& cancel) {
                               s.addFile(remote, bytes);
                               s.blockFetchUntilCancel(remote);
                               s.onFetch(remote, [cancel] { QTimer::singleShot(20, cancel); });
                           },
                           true}};
}

const QList<OldListingCase> kOldListingCases =
    fetchesThatBringNothing(kListingName, kThree) +
    QList<OldListingCase>{// The file login is refused: no session, no fetch.
                          OldListingCase{"TheFileSessionIsRefused",
                                         [](FakeServer& s, const auto&) {
                                             s.addFile(kBackupFolder + "/" + kListingName, kThree);
                                             s.failOpen(kSessionFailed, "Access denied",
                                                        FakeServer::Times::Every,
                                                        FakeServer::Kind::Files);
                                         },
                                         false}};

struct ListWindow {
    const char* name;
    const char* window;
    bool restoreMenu;  // opened from the backup menu, else from the manage menu
    const char* button;
};

class OldListings : public BackupWindows,
                    public ::testing::WithParamInterface<std::tuple<ListWindow, OldListingCase>> {};

// Each list window, opened from its menu as the user opens it: the old copies are gone and
// nothing of them is listed or counted; the failure or the Cancel is told once.
TEST_P(OldListings, AreNeitherShownNorCounted) {
    const auto& [list, c] = GetParam();
    leaveOldCopies(home);
    std::unique_ptr<QDialog> menu;
    if (list.restoreMenu)
        menu = std::make_unique<Fbackuprestore>();
    else
        menu = std::make_unique<fmanagebackups>();
    show(*menu);
    auto* panel = menu->findChild<WaitPanel*>();
    ASSERT_NE(panel, nullptr);
    c.arrange(server, [panel] { QTest::mouseClick(panel->cancelButton(), Qt::LeftButton); });
    bool shown = false;
    testsupport::whenShown<BackupList>(QString::fromLatin1(list.window), [&](BackupList& w) {
        shown = true;
        EXPECT_EQ(w.MSFlexGrid1->dataRows(), 0);
        for (QListWidget* disks : w.findChildren<QListWidget*>())
            EXPECT_EQ(disks->count(), 0) << disks->objectName().toStdString();
        w.close();
    });
    prompter.ok();
    testsupport::click(*menu, list.button);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompter.exhausted());
    ASSERT_EQ(prompter.messages().size(), 1) << prompter.messages().join('|').toStdString();
    const QString told = prompter.messages().first();
    if (c.cancelled)
        EXPECT_TRUE(told.startsWith(cancelledWaitText("The list"))) << told.toStdString();
    else
        EXPECT_TRUE(told.startsWith("The list of backups could not be fetched from the server."))
            << told.toStdString();
    EXPECT_EQ(copiesHere(home, "restore*"), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Windows, OldListings,
    ::testing::Combine(::testing::Values(ListWindow{"Restore", "frestore", true, "cmdrestore"},
                                         ListWindow{"Delete", "fdeletebackups", false,
                                                    "cmddeletebackups"},
                                         ListWindow{"BringBack", "fbringbackbackups", false,
                                                    "cmdpullbackbackups"}),
                       ::testing::ValuesIn(kOldListingCases)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

const QList<OldListingCase> kOldDiskCases =
    fetchesThatBringNothing("diskspace.txt", "40G  12G  28G  30% /dev/sda1\n");

class OldDiskFigures : public BackupWindows,
                       public ::testing::WithParamInterface<OldListingCase> {};

// The listing comes but the disk figures do not: the old figures are not shown as today's. A
// missing or failed figure file leaves the lists empty beside the backups; a Cancel lists
// nothing.
TEST_P(OldDiskFigures, AreNotShownWhenTheServersAreMissingFailOrCancelled) {
    leaveOldCopies(home);
    listing(kThree);
    fmanagebackups menu;
    show(menu);
    GetParam().arrange(
        server, [&menu] { QTest::mouseClick(menu.waitpanel->cancelButton(), Qt::LeftButton); });
    bool shown = false;
    testsupport::whenShown<fdeletebackups>("fdeletebackups", [&](fdeletebackups& d) {
        shown = true;
        EXPECT_EQ(column(d.MSFlexGrid1, 1),
                  GetParam().cancelled ? QStringList() : (QStringList{kFirst, kA, kLast}));
        EXPECT_EQ(d.lstdiskspace->count(), 0);
        EXPECT_EQ(d.lstused->count(), 0);
        d.close();
    });
    if (GetParam().cancelled) prompter.ok();
    testsupport::click(menu.cmddeletebackups);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompter.exhausted());
    if (GetParam().cancelled) {
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(prompter.messages().first().startsWith(cancelledWaitText("The list")));
    } else {
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    }
    EXPECT_EQ(copiesHere(home, "diskspace*"), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Fetches, OldDiskFigures, ::testing::ValuesIn(kOldDiskCases), kCaseName);

struct OldArchiveCase {
    const char* name;
    std::function<void(FakeServer&, fbringbackbackups&)> arrange;
    bool cancelled;
};

class OldArchives : public BackupWindows, public ::testing::WithParamInterface<OldArchiveCase> {};

// An older copy of a ticked archive, and a part left by an earlier download: when the new one
// does not come, the old copy stays as it was, the part is not taken for it, and the message
// never says it was copied.
TEST_P(OldArchives, StayAndAreNeverCountedAsBroughtBack) {
    listing(kThree);
    server.addFile(kBackupFolder + "/" + kFirst, "NEW FIRST");
    home.write("North/Download/backups/" + kLast, "OLD LAST");
    home.write("North/Download/backups/" + kLast + ".download", "PART OF AN EARLIER ONE");
    fbringbackbackups b;
    show(b);
    GetParam().arrange(server, b);
    b.MSFlexGrid1->setTicked(1, true);
    b.MSFlexGrid1->setTicked(3, true);
    prompter.yes().ok();
    testsupport::click(b.Command1);
    EXPECT_TRUE(prompter.exhausted());
    ASSERT_FALSE(prompter.messages().isEmpty());
    const QString told = prompter.messages().last();
    EXPECT_TRUE(told.startsWith(kFirst + ": copied\r\n" + kLast + ": not copied: "))
        << told.toStdString();
    EXPECT_EQ(told.contains(cancelledWaitText("The copy")), GetParam().cancelled)
        << told.toStdString();
    EXPECT_EQ(home.read("North/Download/backups/" + kLast), "OLD LAST");
    EXPECT_FALSE(QFileInfo::exists(home.file("North/Download/backups/" + kLast + ".download")));
    EXPECT_EQ(home.read("North/Download/backups/" + kFirst), "NEW FIRST");
    EXPECT_EQ(prompter.prompts().back().icon,
              GetParam().cancelled ? platform::Icon::Information : platform::Icon::None);
}

INSTANTIATE_TEST_SUITE_P(
    Fetches, OldArchives,
    ::testing::Values(
        OldArchiveCase{"NotOnTheServer", [](FakeServer&, fbringbackbackups&) {}, false},
        OldArchiveCase{"TheFetchFails",
                       [](FakeServer& s, fbringbackbackups&) {
                           s.addFile(kBackupFolder + "/" + kLast, "NEW LAST");
                           s.failFetch(kBackupFolder + "/" + kLast, kSessionTimedOut, "");
                       },
                       false},
        OldArchiveCase{"TheFetchIsCancelled",
                       [](FakeServer& s, fbringbackbackups& b) {
                           s.addFile(kBackupFolder + "/" + kLast, "NEW LAST");
                           s.blockFetchUntilCancel(kBackupFolder + "/" + kLast);
                           s.onFetch(kBackupFolder + "/" + kLast, [&b] {
                               QTimer::singleShot(20, &b, [&b] {
                                   QTest::mouseClick(
                                       testsupport::control<QPushButton>(b, "cmdcancelwait"),
                                       Qt::LeftButton);
                               });
                           });
                       },
                       true}),
    kCaseName);

// ---- a restore that fails once the tables are gone ------------------------------------------

class RecordingPort : public testsupport::NullMainWindow {
public:
    void showBackupReportsMode(bool on) override { modes << on; }
    QList<bool> modes;
};

struct ReportsModeCase {
    const char* name;
    std::function<void(FakeServer&, frestore&)> arrange;
    bool endsMode;  // the tables had been removed
};

class RestoreEndsBackupReports : public BackupWindows,
                                 public ::testing::WithParamInterface<ReportsModeCase> {
protected:
    void SetUp() override {
        BackupWindows::SetUp();
        before = MainWindowPort::instance();
        MainWindowPort::install(&port);
    }
    void TearDown() override {
        MainWindowPort::install(before);
        G().g_BackupReportsMode = false;
        BackupWindows::TearDown();
    }
    RecordingPort port;
    MainWindowPort* before = nullptr;
};

TEST_P(RestoreEndsBackupReports, OnceTheTablesWereRemoved) {
    listing();
    prompter.ok();
    frestore r;
    show(r);
    G().g_BackupReportsMode = true;  // reports run on an earlier restore
    GetParam().arrange(server, r);
    r.MSFlexGrid1->setCurrentRow(2);
    prompter.yes().ok();
    testsupport::click(r.Command1);
    EXPECT_TRUE(prompter.exhausted());
    const QString told = prompter.messages().last();
    EXPECT_EQ(G().g_BackupReportsMode, !GetParam().endsMode);
    EXPECT_EQ(port.modes, GetParam().endsMode ? QList<bool>{false} : QList<bool>{});
    EXPECT_EQ(told.contains("Reports on a restored backup are switched off"), GetParam().endsMode)
        << told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Restore, RestoreEndsBackupReports,
    ::testing::Values(
        ReportsModeCase{"FolderChangeFails",
                        [](FakeServer& s, frestore&) {
                            s.on("cd '/usr/varnel/backup'").reply("bash: cd: no such folder\n");
                        },
                        false},
        ReportsModeCase{
            "ArchiveRemovalFails",
            [](FakeServer& s, frestore&) { s.on("sudo rm -f TESTPCrestore.tar").status(1); },
            false},
        ReportsModeCase{"TablesRemovalTimesOut",
                        [](FakeServer& s, frestore&) { s.on("sudo rm -f *.db *.DAT").timesOut(); },
                        true},
        ReportsModeCase{"UnpackFails",
                        [](FakeServer& s, frestore&) {
                            s.on(slow("sudo tar xvf TESTPCrestore.tar")).status(2);
                        },
                        true},
        ReportsModeCase{"Cancelled",
                        [](FakeServer& s, frestore& r) {
                            s.on(slow("gunzip -f TESTPCrestore.tar.gz"))
                                .blocksUntilCancel()
                                .then([&r](const QString&) {
                                    QTimer::singleShot(0, &r, [&r] {
                                        QTest::mouseClick(
                                            testsupport::control<QPushButton>(r, "cmdcancelwait"),
                                            Qt::LeftButton);
                                    });
                                });
                        },
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the three lists ------------------------------------------------------------------------

// While the work runs the restore list gives its place to the running text; a ticked list
// stays in sight, its buttons give way. Both are as before once it ends.
struct BusyLook {
    const char* name;
    std::function<BackupList*()> make;  // the list, a backup chosen, its work's first line held
    bool listHidden;
};

class WhileTheWorkRuns : public BackupWindows, public ::testing::WithParamInterface<BusyLook> {};

TEST_P(WhileTheWorkRuns, TheListLooksBusyAndComesBack) {
    listing(kThree);
    server.addFile(kBackupFolder + "/" + kLast, "ARCHIVE");
    std::unique_ptr<BackupList> list(GetParam().make());
    show(*list);
    const bool hidden = GetParam().listHidden;
    bool seen = false;
    const auto look = [&] {
        seen = true;
        EXPECT_EQ(list->MSFlexGrid1->isHidden(), hidden);
        EXPECT_EQ(list->Label1->isHidden(), hidden);
        EXPECT_FALSE(list->MSFlexGrid1->isEnabled());
        EXPECT_EQ(list->Command1->isHidden(), !hidden);
        EXPECT_EQ(list->cmdcancel->isHidden(), !hidden);
        EXPECT_FALSE(list->Command1->isEnabled());
        EXPECT_FALSE(list->cmdcancel->isEnabled());
        EXPECT_FALSE(list->lblrunning->isHidden());
        EXPECT_FALSE(list->cmdcancelwait->isHidden());
    };
    server.on(QRegularExpression("^(?!cd )")).then([&](const QString&) { look(); });
    server.onFetch(kBackupFolder + "/" + kLast, look);
    prompter.allowUnusedAnswers().yes().no().ok();
    testsupport::click(list->Command1);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(list->lblrunning->isHidden());
    EXPECT_TRUE(list->cmdcancelwait->isHidden());
    EXPECT_TRUE(list->Command1->isEnabled());
    EXPECT_FALSE(list->Command1->isHidden());
    EXPECT_FALSE(list->MSFlexGrid1->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Lists, WhileTheWorkRuns,
                         ::testing::Values(BusyLook{"Restore",
                                                    [] {
                                                        auto* r = new frestore;
                                                        r->MSFlexGrid1->setCurrentRow(3);
                                                        return r;
                                                    },
                                                    true},
                                           BusyLook{"Delete",
                                                    [] {
                                                        auto* d = new fdeletebackups;
                                                        d->MSFlexGrid1->setTicked(3, true);
                                                        return d;
                                                    },
                                                    false},
                                           BusyLook{"BringBack",
                                                    [] {
                                                        auto* b = new fbringbackbackups;
                                                        b->MSFlexGrid1->setTicked(3, true);
                                                        return b;
                                                    },
                                                    false}),
                         kCaseName);

// The three lists, each made on the listing in turn.
struct ThreeLists {
    frestore restore;
    fdeletebackups remove;
    fbringbackbackups bringBack;
    QList<BackupList*> all() { return {&restore, &remove, &bringBack}; }
};

// Each list stands as the user reads it: the hint over the grid, the grid over its buttons; the
// delete list's disk heading over both disk lists, the lists between the grid and the buttons.
TEST_F(BackupWindows, TheHintStandsOverTheGridAndTheButtonsUnder) {
    listing(kThree);
    ThreeLists lists;
    for (BackupList* list : lists.all()) {
        SCOPED_TRACE(list->objectName().toStdString());
        show(*list);
        EXPECT_LE(list->Label1->geometry().bottom(), list->MSFlexGrid1->geometry().top());
        EXPECT_LE(list->MSFlexGrid1->geometry().bottom(), list->Command1->geometry().top());
        // The running text has its place in the buttons' row.
        const QRect panel = list->waitpanel->geometry();
        EXPECT_LE(panel.top(), list->Command1->geometry().bottom());
        EXPECT_GE(panel.bottom(), list->Command1->geometry().top());
        EXPECT_GE(panel.left(), list->cmdcancel->geometry().right());
    }
    // The size and the space remaining side by side, row for row.
    const fdeletebackups& d = lists.remove;
    EXPECT_EQ(d.lstdiskspace->geometry().top(), d.lstused->geometry().top());
    EXPECT_LE(d.lstdiskspace->geometry().right(), d.lstused->geometry().left());
    const QRect heading = d.Label2->geometry();
    for (const QListWidget* disks : {d.lstdiskspace, d.lstused}) {
        EXPECT_LE(heading.bottom(), disks->geometry().top());
        EXPECT_LE(heading.left(), disks->geometry().left());
        EXPECT_GE(heading.right(), disks->geometry().right());
        EXPECT_LE(d.MSFlexGrid1->geometry().bottom(), disks->geometry().top());
        EXPECT_LE(disks->geometry().bottom(), d.Command1->geometry().top());
    }
}

// Cancel closes each list and sends nothing.
TEST_F(BackupWindows, CancelClosesEachListAndSendsNothing) {
    listing(kThree);
    ThreeLists lists;
    for (BackupList* list : lists.all()) {
        SCOPED_TRACE(list->objectName().toStdString());
        show(*list);
        list->MSFlexGrid1->setCurrentRow(1);
        list->MSFlexGrid1->setTicked(1, true);
        testsupport::click(list->cmdcancel);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(list->result(), QDialog::Rejected);
    }
    EXPECT_EQ(server.shellRequests().size(), 3u);  // the three listings
    EXPECT_EQ(server.fetches().size(), 4u);        // and their files
}

// ---- the menus ------------------------------------------------------------------------------

TEST_F(BackupWindows, TheMenusProgressRunsToThreeDots) {
    Fbackuprestore menu;
    EXPECT_EQ(menu.windowTitle(), "Backup/Restore Menu");
    EXPECT_TRUE(menu.lblrunning->isHidden());
    // The dots' ticks a second apart are given here rather than waited out.
    for (int i = 0; i < 3; ++i) menu.waitpanel->dots_Timer();
    EXPECT_EQ(menu.lblrunning->text(), "Retrieving Backups List...");
    // And a fourth tick, given here too, starts the dots again.
    menu.waitpanel->dots_Timer();
    EXPECT_EQ(menu.lblrunning->text(), "Retrieving Backups List.");
    fmanagebackups manage;
    EXPECT_EQ(manage.windowTitle(), "Manage Backups ");
    EXPECT_TRUE(manage.tmrreport->isActive());
}

struct MenuButton {
    const char* button;
    const char* window;
    bool manageMenu;
};
void PrintTo(const MenuButton& c, std::ostream* os) {
    *os << c.button;
}

class MenuButtons : public BackupWindows, public ::testing::WithParamInterface<MenuButton> {};

// Each button of the two menus opens its window; the menu's buttons are off while it is open and
// on again once it closes.
TEST_P(MenuButtons, OpenTheirWindowAndAreOffWhileItIsOpen) {
    listing(kThree);
    std::unique_ptr<QDialog> menu;
    if (GetParam().manageMenu)
        menu = std::make_unique<fmanagebackups>();
    else
        menu = std::make_unique<Fbackuprestore>();
    show(*menu);
    const QList<QPushButton*> buttons = menu->findChildren<QPushButton*>(
        QRegularExpression("^cmd(backup|restore|maintance|deletebackups|pullbackbackups)$"));
    ASSERT_EQ(buttons.size(), GetParam().manageMenu ? 2 : 3);
    bool shown = false;
    testsupport::whenShown(QString::fromLatin1(GetParam().window), [&](QWidget& w) {
        shown = true;
        for (QPushButton* b : buttons)
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        w.close();
    });
    testsupport::click(*menu, GetParam().button);
    EXPECT_TRUE(shown);
    for (QPushButton* b : buttons) {
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuButtons,
                         ::testing::Values(MenuButton{"cmdbackup", "fbackup", false},
                                           MenuButton{"cmdrestore", "frestore", false},
                                           MenuButton{"cmdmaintance", "fmanagebackups", false},
                                           MenuButton{"cmddeletebackups", "fdeletebackups", true},
                                           MenuButton{"cmdpullbackbackups", "fbringbackbackups",
                                                      true}),
                         [](const auto& info) { return std::string(info.param.button); });

}  // namespace
