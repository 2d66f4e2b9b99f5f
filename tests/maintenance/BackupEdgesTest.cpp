// The backup lists at their edges: the first and the last backup of a listing as the grid shows
// them, restored, deleted and brought back by the user's clicks, the header row and a row past
// the end choosing none; each part of a record's archive name refused alone; what a deletion
// counts as gone; and old copies of the listing, the disk figures and the archives on this
// computer, never shown or counted when the server's are missing, fail or are cancelled.
#include "maintenance/BackupFiles.h"
#include "maintenance/BackupLists.h"
#include "maintenance/BackupMenus.h"

#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "remote/CheckedLines.h"
#include "remote/SessionError.h"
#include "support/Controls.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/Modal.h"
#include "support/ProgramWindows.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "widgets/LongWaitCancel.h"
#include "widgets/SortableGrid.h"
#include "widgets/WaitPanel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace quillon;
using testsupport::FakeServer;
using testsupport::FakeSite;

namespace {

// Three backups in the order `cat *.info` gives them; the last record without its line feed.
const QString kFirst = "000001_010108_OFFICE1.tar.gz";
const QString kMiddle = "101508_103108_OFFICE1.tar.gz";
const QString kLast = "235959_123108_BACK-2.tar.gz";
const QByteArray kThree =
    "000001_010108_OFFICE1.tar.gz,1/1/2008,A,12/01/07,01/01/08,OFFICE1\n"
    "101508_103108_OFFICE1.tar.gz,10/31/2008,P,10/01/08,10/31/08,OFFICE1\n"
    "235959_123108_BACK-2.tar.gz,12/31/2008,P,12/01/08,12/31/08,BACK-2";
const QString kBackupFolder = "/usr/varnel/backup";
const QString kReports = "North/Download/reports/";

QString ck(const QString& line) {
    return withExitStatus(line);
}

QStringList column(const SortableGrid* g, int col) {
    QStringList out;
    for (int r = 1; r <= g->dataRows(); ++r) out << g->cell(r, col);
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

class BackupEdges : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    void listing(const QByteArray& bytes = kThree) {
        server.addFile(kBackupFolder + "/restore.txt", bytes);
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

// ---- the menus -------------------------------------------------------------------------------

struct MenuButton {
    const char* button;
    const char* window;
    bool manageMenu;
};
void PrintTo(const MenuButton& c, std::ostream* os) {
    *os << c.button;
}

class MenuButtons : public BackupEdges, public ::testing::WithParamInterface<MenuButton> {};

// Each button of the two menus opens its window; the menu's buttons are off while it is open and
// on again once it closes.
TEST_P(MenuButtons, OpenTheirWindowAndAreOffWhileItIsOpen) {
    listing();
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
    QTest::mouseClick(testsupport::control<QPushButton>(*menu, GetParam().button), Qt::LeftButton);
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

// ---- the first and the last backup through the restore list --------------------------------

TEST_F(BackupEdges, TheListShowsTheFirstAndTheLastRecordUnderTheHeader) {
    listing();
    frestore r;
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(r.MSFlexGrid1->rowCells(0).first(), "File Name ");
    EXPECT_EQ(column(r.MSFlexGrid1, 0), (QStringList{kFirst, kMiddle, kLast}));
    EXPECT_EQ(r.MSFlexGrid1->rowCells(1),
              (QStringList{kFirst, "1/1/2008", "All Calls", "", "01/01/08", "OFFICE1"}));
    EXPECT_EQ(r.MSFlexGrid1->rowCells(3),
              (QStringList{kLast, "12/31/2008", "Between", "12/01/08", "12/31/08", "BACK-2"}));
    EXPECT_EQ(r.MSFlexGrid1->cell(4, 0), "");
    // The restore list has no tick boxes.
    for (const int row : {0, 2})
        EXPECT_FALSE(r.MSFlexGrid1->model()->index(row, 0).data(Qt::CheckStateRole).isValid());
}

// A restore the user cancelled leaves nothing that ends the next one: it runs to its end.
TEST_F(BackupEdges, ARestoreAfterACancelledOneRunsToItsEnd) {
    listing();
    frestore r;
    show(r);
    bool held = true;
    server.on("gunzip TESTPCrestore.tar.gz").blocksUntilCancel().then([&r, &held](const QString&) {
        if (!held) return;
        QTimer::singleShot(0, &r, [&r] {
            QTest::mouseClick(testsupport::control<QPushButton>(r, "cmdcancelwait"),
                              Qt::LeftButton);
        });
    });
    clickCell(r.MSFlexGrid1, 3, 0);
    prompter.yes().ok();
    QTest::mouseClick(r.Command1, Qt::LeftButton);
    ASSERT_FALSE(prompter.messages().isEmpty());
    EXPECT_EQ(prompter.messages().last(), cancelledWaitText("The restore"));

    held = false;
    server.on("gunzip TESTPCrestore.tar.gz").reply("");
    prompter.yes().no();
    QTest::mouseClick(r.Command1, Qt::LeftButton);
    EXPECT_TRUE(prompter.exhausted());
    ASSERT_EQ(server.shellRequests().size(), 3u);
    EXPECT_EQ(server.linesOf(2).last(), "sudo chgrp varneltail *.db *.DAT");
    EXPECT_EQ(r.result(), QDialog::Accepted);
}

// While the work runs the restore list gives its place to the running text; a ticked list
// stays in sight, its buttons give way. Both are as before once it ends.
struct BusyLook {
    const char* name;
    std::function<BackupList*()> make;  // the list, a backup chosen, its work's first line held
    bool listHidden;
};

class WhileTheWorkRuns : public BackupEdges, public ::testing::WithParamInterface<BusyLook> {};

TEST_P(WhileTheWorkRuns, TheListLooksBusyAndComesBack) {
    listing();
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
    QTest::mouseClick(list->Command1, Qt::LeftButton);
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
TEST_F(BackupEdges, TheHintStandsOverTheGridAndTheButtonsUnder) {
    listing();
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
TEST_F(BackupEdges, CancelClosesEachListAndSendsNothing) {
    listing();
    ThreeLists lists;
    for (BackupList* list : lists.all()) {
        SCOPED_TRACE(list->objectName().toStdString());
        show(*list);
        list->MSFlexGrid1->setCurrentRow(1);
        list->MSFlexGrid1->setTicked(1, true);
        QTest::mouseClick(list->cmdcancel, Qt::LeftButton);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(list->result(), QDialog::Rejected);
    }
    EXPECT_EQ(server.shellRequests().size(), 3u);  // the three listings
    EXPECT_EQ(server.fetches().size(), 4u);        // and their files
}

struct RestoreChoice {
    const char* name;
    std::function<void(frestore&)> choose;  // the user's clicks
    QString restored;                       // empty: nothing is restored
};

class RestoreChoices : public BackupEdges, public ::testing::WithParamInterface<RestoreChoice> {};

TEST_P(RestoreChoices, RestoreTheBackupOfTheRowChosenAndNoneForTheHeader) {
    listing();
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
    EXPECT_TRUE(server.linesOf(1).contains(ck("cp " + name + " TESTPCrestore.tar.gz")))
        << server.linesOf(1).join('\n').toStdString();
    EXPECT_EQ(r.result(), QDialog::Accepted);
    EXPECT_FALSE(server.isShellOpen(1));
}

const auto kRestoreButton = [](frestore& r) { QTest::mouseClick(r.Command1, Qt::LeftButton); };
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

// ---- the first and the last backup through the ticked lists --------------------------------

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

class DeleteTicks : public BackupEdges, public ::testing::WithParamInterface<TickChoice> {};

TEST_P(DeleteTicks, DeleteTheTickedBackupsAndNoOther) {
    listing();
    fdeletebackups d;
    show(d);
    GetParam().tick(d.MSFlexGrid1);
    const QStringList& names = GetParam().names;
    if (names.isEmpty()) {
        prompter.ok();
    } else {
        prompter.yes().ok();
        server.on("ls -1").reply("restore.txt\n" + kMiddle + "\n" + kMiddle + ".info\n");
    }
    QTest::mouseClick(d.Command1, Qt::LeftButton);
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

class BringBackTicks : public BackupEdges, public ::testing::WithParamInterface<TickChoice> {};

TEST_P(BringBackTicks, BringBackTheTickedBackupsAndNoOther) {
    listing();
    for (const QString& n : {kFirst, kMiddle, kLast})
        server.addFile(kBackupFolder + "/" + n, "ARCHIVE " + n.toLatin1());
    fbringbackbackups b;
    show(b);
    GetParam().tick(b.MSFlexGrid1);
    prompter.ok();
    QTest::mouseClick(b.Command1, Qt::LeftButton);
    EXPECT_TRUE(prompter.exhausted());
    ASSERT_FALSE(prompter.messages().isEmpty());
    const QStringList& names = GetParam().names;
    QStringList fetched;
    for (const auto& f : server.fetches())
        if (!f.remotePath.endsWith("/restore.txt")) fetched << f.remotePath;
    QStringList expected;
    for (const QString& n : names) expected << kBackupFolder + "/" + n;
    EXPECT_EQ(fetched, expected);
    EXPECT_EQ(prompter.messages().last(),
              names.isEmpty() ? "No backups selected" : "File(s)Copied");
    for (const QString& n : {kFirst, kMiddle, kLast})
        EXPECT_EQ(home.read("North/Download/backups/" + n),
                  names.contains(n) ? "ARCHIVE " + n.toLatin1() : QByteArray())
            << n.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, BringBackTicks, ::testing::ValuesIn(kTickChoices), kCaseName);

// A server without a group of the login's name refuses the ownership lines: the listing is
// written all the same, and every backup of it is listed without a word.
TEST_F(BackupEdges, RefusedOwnershipLinesStillListEveryBackup) {
    listing();
    server.addFile(kBackupFolder + "/diskspace.txt", "40G  12G  28G  30% /dev/sda1\n");
    server.on(QRegularExpression("^sudo chgrp "))
        .reply("chgrp: invalid group: 'varneltail'\n")
        .status(1);
    frestore r;
    fdeletebackups d;
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(column(r.MSFlexGrid1, 0), (QStringList{kFirst, kMiddle, kLast}));
    EXPECT_EQ(column(d.MSFlexGrid1, 1), (QStringList{kFirst, kMiddle, kLast}));
    EXPECT_EQ(d.lstdiskspace->count(), 1);
}

// A refused value that two records hold is traced to its files once.
TEST_F(BackupEdges, ARefusedValueHeldTwiceIsTracedOnce) {
    listing(kThree +
            "\n*,12/1/2008,P,11/01/08,12/01/08,EVIL\n*,12/2/2008,P,11/02/08,12/02/08,EVIL\n");
    server.on("grep -l -e '^\\*,' -- *.info").reply("one.info\ntwo.info\n");
    prompter.ok();
    frestore r;
    EXPECT_EQ(server.linesOf(0).filter("grep -l").size(), 1);
    EXPECT_EQ(column(r.MSFlexGrid1, 0), (QStringList{kFirst, kMiddle, kLast}));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].endsWith("one.info, two.info: *"))
        << prompter.messages()[0].toStdString();
}

// ---- every part of a record's archive name ---------------------------------------------------

struct NamePart {
    const char* name;
    const char* archive;  // the record's first field, one part of a good name changed
};

class RecordNameParts : public ::testing::TestWithParam<NamePart> {};

// The record between two good ones is left out and told; its neighbours stay the first and the
// last row.
TEST_P(RecordNameParts, EachChangedAloneIsLeftOutAndTold) {
    const QString archive = QString::fromUtf8(GetParam().archive);
    ASSERT_FALSE(isBackupArchiveName(archive));
    const QString line = archive + ",12/9/2008,P,11/09/08,12/09/08,OFFICE1";
    const BackupListing l = parseBackupListing(
        {"000001_010108_OFFICE1.tar.gz,1/1/2008,A,12/01/07,01/01/08,OFFICE1", line,
         "235959_123108_BACK-2.tar.gz,12/31/2008,P,12/01/08,12/31/08,BACK-2"});
    ASSERT_EQ(l.records.size(), 2);
    EXPECT_EQ(l.records.first().fileName, kFirst);
    EXPECT_EQ(l.records.last().fileName, kLast);
    EXPECT_EQ(l.refused, QStringList{archive});
    EXPECT_TRUE(refusedRecordsText(l).endsWith(":\r\n" + archive))
        << refusedRecordsText(l).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Parts, RecordNameParts,
    ::testing::Values(NamePart{"TimeOfFiveDigits", "14300_120908_OFFICE1.tar.gz"},
                      NamePart{"TimeOfSevenDigits", "1430050_120908_OFFICE1.tar.gz"},
                      NamePart{"TimeWithALetter", "14300a_120908_OFFICE1.tar.gz"},
                      NamePart{"FirstSeparator", "143005-120908_OFFICE1.tar.gz"},
                      NamePart{"DateOfFiveDigits", "143005_12098_OFFICE1.tar.gz"},
                      NamePart{"DateWithASlash", "143005_12/908_OFFICE1.tar.gz"},
                      NamePart{"SecondSeparator", "143005_120908-OFFICE1.tar.gz"},
                      NamePart{"NoComputer", "143005_120908_.tar.gz"},
                      NamePart{"ComputerWithADot", "143005_120908_OFFICE.1.tar.gz"},
                      NamePart{"ComputerWithAFolder", "143005_120908_OFF/ICE1.tar.gz"},
                      NamePart{"EndsInTar", "143005_120908_OFFICE1.tar"},
                      NamePart{"EndsInTgz", "143005_120908_OFFICE1.tgz"},
                      NamePart{"EndsInUpperCase", "143005_120908_OFFICE1.TAR.GZ"},
                      NamePart{"TheRecordsOwnName", "143005_120908_OFFICE1.tar.gz.info"},
                      NamePart{"TooLongForItsRecordFile",
                               "143005_120908_"
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.tar.gz"}),
    kCaseName);

// The packed archive in the scratch folder is this computer's by its date, its computer part
// and its ending, each checked alone.
TEST(BackupNameParts, AProvisionalNameIsThisComputersByEachPart) {
    EXPECT_TRUE(isProvisionalArchiveName("120908OFFICE1.tar.gz", "OFFICE1"));
    for (const char* other :
         {"12090OFFICE1.tar.gz", "1209088OFFICE1.tar.gz", "120908OFFICE1X.tar.gz",
          "120908XOFFICE1.tar.gz", "120908OFFICE.tar.gz", "120908office1.tar.gz",
          "120908OFFICE1.tar.gzx", "120908OFFICE1.tgz"})
        EXPECT_FALSE(isProvisionalArchiveName(QString::fromLatin1(other), "OFFICE1")) << other;
    EXPECT_FALSE(isProvisionalArchiveName("120908-PC.tar.gz", "-PC"));
}

// A new backup's name moves on a second at a time from the finishing second: the first and the
// last second it may take, and none past them.
TEST(BackupNameParts, ANewNameTakesTheFirstOrTheLastFreeSecondAndNoneBeyond) {
    const QDateTime when(QDate(2008, 12, 31), QTime(23, 59, 30));
    const auto takenBelow = [&when](int seconds) {
        return [when, seconds](const QString& name) {
            for (int s = 0; s < seconds; ++s)
                if (name == backupArchiveName(when.addSecs(s), "PC")) return true;
            return false;
        };
    };
    EXPECT_EQ(freeBackupArchiveName(when, "PC", takenBelow(0)), "235930_123108_PC.tar.gz");
    // The last second it may take is in the next year.
    EXPECT_EQ(freeBackupArchiveName(when, "PC", takenBelow(kBackupNameTries - 1)),
              "000029_010109_PC.tar.gz");
    EXPECT_EQ(freeBackupArchiveName(when, "PC", takenBelow(kBackupNameTries)), "");
}

// ---- what a deletion counts as gone ----------------------------------------------------------

struct LeftCase {
    const char* name;
    QString listed;  // the backup folder after the deletion
    int status;
    bool deleted;
};

class AfterTheDeletion : public BackupEdges, public ::testing::WithParamInterface<LeftCase> {};

// The archive or its record still there is a backup not deleted; another file of a like name
// is not.
TEST_P(AfterTheDeletion, TheArchiveOrItsRecordStillThereIsNotDeleted) {
    listing();
    fdeletebackups d;
    d.MSFlexGrid1->setTicked(3, true);
    server.on("ls -1").reply(GetParam().listed).status(GetParam().status);
    prompter.yes().ok();
    d.Command1_Click();
    ASSERT_FALSE(prompter.messages().isEmpty());
    const QString told = prompter.messages().last();
    if (GetParam().deleted)
        EXPECT_EQ(told, "File(s) Deleted");
    else
        EXPECT_TRUE(told.startsWith("These backups were not deleted:\r\n" + kLast))
            << told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Listed, AfterTheDeletion,
    ::testing::Values(
        LeftCase{"BothGone", "restore.txt\n" + kFirst + "\n" + kFirst + ".info\n", 0, true},
        LeftCase{"TheArchiveLeft", "restore.txt\n" + kLast + "\n", 0, false},
        LeftCase{"TheRecordLeft", "restore.txt\n" + kLast + ".info\n", 0, false},
        LeftCase{"TheRecordLeftWithACarriageReturn", kLast + ".info\r\n", 0, false},
        LeftCase{"AnotherComputersOfThatSecond", "235959_123108_BACK-3.tar.gz\n", 0, true},
        LeftCase{"ALikeNamedFile", kLast + ".download\n" + kLast + ".info.bak\n", 0, true},
        LeftCase{"TheFolderCannotBeListed", "ls: cannot open directory '.'\n", 2, false}),
    kCaseName);

// ---- old copies on this computer -------------------------------------------------------------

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
    fetchesThatBringNothing("restore.txt", kThree) +
    QList<OldListingCase>{// The file login is refused: no session, no fetch.
                          OldListingCase{"TheFileSessionIsRefused",
                                         [](FakeServer& s, const auto&) {
                                             s.addFile(kBackupFolder + "/restore.txt", kThree);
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

class OldListings : public BackupEdges,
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
    testsupport::control<QPushButton>(*menu, list.button)->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompter.exhausted());
    ASSERT_EQ(prompter.messages().size(), 1) << prompter.messages().join('|').toStdString();
    const QString told = prompter.messages().first();
    if (c.cancelled)
        EXPECT_TRUE(told.startsWith(cancelledWaitText("The list"))) << told.toStdString();
    else
        EXPECT_TRUE(told.startsWith("The list of backups could not be fetched from the server."))
            << told.toStdString();
    for (const char* file : {"restore.txt", "restoreunix.txt"})
        EXPECT_FALSE(QFileInfo::exists(home.file(kReports + file))) << file;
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

class OldDiskFigures : public BackupEdges, public ::testing::WithParamInterface<OldListingCase> {};

// The listing comes but the disk figures do not: the old figures are not shown as today's. A
// missing or failed figure file leaves the lists empty beside the backups; a Cancel lists
// nothing.
TEST_P(OldDiskFigures, AreNotShownWhenTheServersAreMissingFailOrCancelled) {
    leaveOldCopies(home);
    listing();
    fmanagebackups menu;
    GetParam().arrange(
        server, [&menu] { QTest::mouseClick(menu.waitpanel->cancelButton(), Qt::LeftButton); });
    bool shown = false;
    testsupport::whenShown<fdeletebackups>("fdeletebackups", [&](fdeletebackups& d) {
        shown = true;
        EXPECT_EQ(column(d.MSFlexGrid1, 1),
                  GetParam().cancelled ? QStringList() : (QStringList{kFirst, kMiddle, kLast}));
        EXPECT_EQ(d.lstdiskspace->count(), 0);
        EXPECT_EQ(d.lstused->count(), 0);
        d.close();
    });
    if (GetParam().cancelled) prompter.ok();
    menu.cmddeletebackups->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompter.exhausted());
    if (GetParam().cancelled) {
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(prompter.messages().first().startsWith(cancelledWaitText("The list")));
    } else {
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    }
    for (const char* file : {"diskspace.txt", "diskspaceunix.txt"})
        EXPECT_FALSE(QFileInfo::exists(home.file(kReports + file))) << file;
}

INSTANTIATE_TEST_SUITE_P(Fetches, OldDiskFigures, ::testing::ValuesIn(kOldDiskCases), kCaseName);

struct OldArchiveCase {
    const char* name;
    std::function<void(FakeServer&, fbringbackbackups&)> arrange;
    bool cancelled;
};

class OldArchives : public BackupEdges, public ::testing::WithParamInterface<OldArchiveCase> {};

// An older copy of a ticked archive, and a part left by an earlier download: when the new one
// does not come, the old copy stays as it was, the part is not taken for it, and the message
// never says it was copied.
TEST_P(OldArchives, StayAndAreNeverCountedAsBroughtBack) {
    listing();
    server.addFile(kBackupFolder + "/" + kFirst, "NEW FIRST");
    home.write("North/Download/backups/" + kLast, "OLD LAST");
    home.write("North/Download/backups/" + kLast + ".download", "PART OF AN EARLIER ONE");
    fbringbackbackups b;
    GetParam().arrange(server, b);
    b.MSFlexGrid1->setTicked(1, true);
    b.MSFlexGrid1->setTicked(3, true);
    prompter.yes().ok();
    b.Command1_Click();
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

}  // namespace
