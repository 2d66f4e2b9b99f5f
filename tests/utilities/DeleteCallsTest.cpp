// Delete Calls without a server: the records of a request, the kinds and their lists, the
// questions of a kind change and an ALL box, the confirmation, and the request's lines (what
// the answers, Cancel and closing do is every change form's: tests/tables/
// FormSaveContractTest.cpp).
#include "utilities/DeleteCalls.h"
#include "utilities/fdeletecalls.h"

#include "changes/ChangeRequest.h"
#include "common/Globals.h"
#include "common/ThisComputer.h"
#include "remote/CheckedLines.h"
#include "support/Controls.h"
#include "support/DebugLogLines.h"
#include "support/FakeSiteWindowTest.h"
#include "widgets/ListPair.h"
#include "widgets/SelectionList.h"

#include <gtest/gtest.h>

#include <QTest>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include <memory>
#include <ostream>

using namespace quillon;
using testsupport::FakeSite;
using State = ChangeExchange::State;

namespace {

// The indices of the report-type options; the window opens on kExt.
enum Kind { kLine = 0, kExt = 1, kDpt = 2, kDiv = 3 };

// The shown text of each row, top to bottom.
QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// ---- the records ----------------------------------------------------------------------------

struct RecordCase {
    const char* name;
    QString word;
    QStringList keys;
    QDate date;
    QTime time;
    QStringList records;
};
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class Records : public ::testing::TestWithParam<RecordCase> {};

// Each key gets one record, numbered from 1, all carrying the same date and time.
TEST_P(Records, AreNumberedWithOneMoment) {
    const RecordCase& c = GetParam();
    EXPECT_EQ(deleteCallsRecords(c.word, c.keys, c.date, c.time), c.records);
}

// Keys keep the given order and width, so 12345 stays five digits. The date goes as two-digit
// month, day and year, and the time as hours and minutes with leading zeros, so 00:01 becomes 0001
// and 23:59 becomes 2359.
INSTANTIATE_TEST_SUITE_P(DeleteCalls, Records,
                         ::testing::Values(RecordCase{"ThreeDepartments",
                                                      "dpt",
                                                      {"0004", "0012", "12345"},
                                                      QDate(2026, 3, 2),
                                                      QTime(13, 5),
                                                      {"1,deletecalls,dpt,0004,030226,1305",
                                                       "2,deletecalls,dpt,0012,030226,1305",
                                                       "3,deletecalls,dpt,12345,030226,1305"}},
                                           RecordCase{"OneExtensionAtOneMinutePastMidnight",
                                                      "ext",
                                                      {"0101"},
                                                      QDate(2026, 3, 2),
                                                      QTime(0, 1),
                                                      {"1,deletecalls,ext,0101,030226,0001"}},
                                           RecordCase{"ALineTypeOnNewYearsEve",
                                                      "line",
                                                      {"0005"},
                                                      QDate(2025, 12, 31),
                                                      QTime(23, 59),
                                                      {"1,deletecalls,line,0005,123125,2359"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The count takes singular or plural: 3 extensions, 1 department. With the ALL flag true, "all
// line types" replaces the count.
TEST(DeleteCallsQuestion, SaysHowManyItemsOfWhichKindLoseTheirCalls) {
    const auto& kinds = deleteCallsKinds();
    EXPECT_EQ(deleteCallsQuestion("03-02-26", "13:05", kinds[kExt], 3, false),
              "Are you sure you want to delete calls before 03-02-26and 13:05?\r\n"
              "The calls of 3 extensions will be deleted. This cannot be undone.\r\n");
    EXPECT_TRUE(deleteCallsQuestion("d", "t", kinds[kDpt], 1, false)
                    .contains("The calls of 1 department will"));
    EXPECT_TRUE(deleteCallsQuestion("d", "t", kinds[kLine], 4, true)
                    .contains("The calls of all line types will"));
}

// ---- the window ------------------------------------------------------------------------------

class DeleteCallsWindow : public testsupport::FakeSiteWindowTest {
protected:
    void SetUp() override {
        // Written out of key order (3 before 1) to show that the lists sort them.
        home.write("North/Bats/lt.csv", "3,Guest Room\r\n1,Administrative\r\n");
        home.write("North/Bats/ext.csv",
                   "5,Front Desk,100,0,0,0,0,\r\n12345,Suite,100,0,0,0,0,\r\n"
                   "101,Lobby,100,0,0,0,0,\r\n");
        home.write("North/Bats/dpt.csv", "100,Front Office,3\r\n120,Sales,3\r\n");
        home.write("North/Bats/div.csv", "3,Operations,\r\n");
    }
    // The window made and shown, as the user meets it.
    fdeletecalls& open() {
        window = std::make_unique<fdeletecalls>();
        window->show();
        return *window;
    }
    // Moves the entry shown with this text into the selection, as a click on it and ">>" do.
    static void choose(fdeletecalls& w, const QString& text) {
        const int row = texts(w.lists->lstDivision).indexOf(text);
        ASSERT_GE(row, 0) << text.toStdString();
        w.lists->available().highlight(row);
        testsupport::click(w, "cmdadd");
    }
    // Delete Calls clicked and confirmed, the request sent.
    void send(fdeletecalls& w) {
        prompter.yes();
        testsupport::click(w, "Command1");
        ASSERT_EQ(w.state(), State::Waiting);
    }

    std::unique_ptr<fdeletecalls> window;
};

TEST_F(DeleteCallsWindow, OpensOnExtensionsWithTheDefaults) {
    fdeletecalls& w = open();
    EXPECT_EQ(w.windowTitle(), "Delete Calls");
    EXPECT_EQ(w.reportType(), kExt);
    EXPECT_TRUE(w.Optreporttype[kExt]->isChecked());
    EXPECT_EQ(w.Command1->objectName(), "Command1");
    EXPECT_EQ(w.Command1->text(), "Delete Calls");
    // The default moment is 00:01 on the day 90 days back.
    EXPECT_EQ(w.starttime->time(), QTime(0, 1));
    EXPECT_EQ(w.startdate->date(), QDate::currentDate().addDays(-90));
    // These formats are the ones the confirmation quotes, e.g. "03-02-26" and "13:05".
    EXPECT_EQ(w.startdate->displayFormat(), "MM-dd-yy");
    EXPECT_EQ(w.starttime->displayFormat(), "HH:mm");
    EXPECT_EQ(w.lists->lblreporttype[0]->text(), "Add Extension");
    EXPECT_EQ(w.lists->lblreporttype[1]->text(), "Selected Extension");
    // Keys of at least four digits; the lists sorted by text, each key with its entry.
    EXPECT_EQ(texts(w.lists->lstDivision),
              (QStringList{"0005 Front Desk", "0101 Lobby", "12345 Suite"}));
    EXPECT_EQ(texts(w.lists->lstDivisionHidden), (QStringList{"0005", "0101", "12345"}));
    // Extension has no ALL box; the other kinds each have theirs.
    EXPECT_TRUE(w.chkext->isHidden());
    // The other kinds' ALL boxes are shown but disabled until their kind is chosen.
    EXPECT_FALSE(w.chkline->isHidden());
    EXPECT_FALSE(w.chkline->isEnabled());
    EXPECT_TRUE(server.shellRequests().empty());
}

// Each kind: its table, the captions over the two lists, its ALL box and the word its records
// carry.
struct KindCase {
    const char* name;
    int kind;
    const char* addCaption;
    const char* listCaption;
    const char* allBox;  // "" for none
    // The first available entry after the switch; it is also the one chosen and sent.
    const char* firstEntry;
    // Uses the moment set below: 00:01 on the fixed date.
    const char* record;
};
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}
class Kinds : public DeleteCallsWindow, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Kinds, ListTheirTableAndSendTheirWord) {
    const KindCase& c = GetParam();
    fdeletecalls& w = open();
    // Clicks the option by its object name, Optreporttype_ followed by the kind's index.
    testsupport::click(w, QStringLiteral("Optreporttype_%1").arg(c.kind));
    EXPECT_EQ(w.reportType(), c.kind);
    EXPECT_EQ(w.lists->lblreporttype[0]->text(), c.addCaption);
    EXPECT_EQ(w.lists->lblreporttype[1]->text(), c.listCaption);
    // Only the chosen kind's own ALL box is both shown and enabled; for Extension, none is.
    for (QCheckBox* box : {w.chkline, w.chkext, w.chkdpt, w.chkdiv}) {
        const bool its = box->objectName() == QLatin1String(c.allBox);
        EXPECT_EQ(!box->isHidden() && box->isEnabled(), its) << box->objectName().toStdString();
    }
    ASSERT_GT(w.lists->lstDivision->count(), 0);
    EXPECT_EQ(w.lists->lstDivision->item(0)->text(), c.firstEntry);
    w.startdate->setDate(QDate(2026, 3, 2));
    w.starttime->setTime(QTime(0, 1));
    choose(w, c.firstEntry);
    send(w);
    EXPECT_EQ(
        server.linesOf(0).value(1),
        withExitStatus(QStringLiteral("echo '%1' > %2")
                           .arg(QLatin1String(c.record),
                                unpublishedName(w.exchange().requestName(), ThisRunToken()))));
}

// Line types list "0001 Administrative" first even though the file has 3 before 1.
INSTANTIATE_TEST_SUITE_P(
    DeleteCalls, Kinds,
    ::testing::Values(KindCase{"LineType", kLine, "Add Line Type", "Selected Line Types", "chkline",
                               "0001 Administrative", "1,deletecalls,line,0001,030226,0001"},
                      KindCase{"Extension", kExt, "Add Extension", "Selected Extension", "",
                               "0005 Front Desk", "1,deletecalls,ext,0005,030226,0001"},
                      KindCase{"Department", kDpt, "Add Department", "Selected Department",
                               "chkdpt", "0100 Front Office", "1,deletecalls,dpt,0100,030226,0001"},
                      KindCase{"Division", kDiv, "Add Division", "Selected Division", "chkdiv",
                               "0003 Operations", "1,deletecalls,div,0003,030226,0001"}),
    [](const auto& info) { return std::string(info.param.name); });

// Clicking the kind already in force asks nothing and keeps the selection as it is.
TEST_F(DeleteCallsWindow, ChoosingTheKindInForceDoesNothing) {
    fdeletecalls& w = open();
    choose(w, "0101 Lobby");
    testsupport::click(w, "Optreporttype_1");
    EXPECT_EQ(texts(w.lists->lstItem), QStringList{"0101 Lobby"});
    EXPECT_EQ(texts(w.lists->lstDivision), (QStringList{"0005 Front Desk", "12345 Suite"}));
    EXPECT_TRUE(prompter.prompts().empty());
}

TEST_F(DeleteCallsWindow, AKindChangeWithItemsChosenAsksFirst) {
    fdeletecalls& w = open();
    choose(w, "0101 Lobby");

    // No keeps the kind, its option and both selected lists.
    prompter.no();
    testsupport::click(w, "Optreporttype_2");
    EXPECT_EQ(prompter.prompts().back().text,
              "Are you sure you want to change how you are deleting calls?\r\n");
    EXPECT_EQ(prompter.prompts().back().title, "Configure Sites");
    EXPECT_EQ(w.reportType(), kExt);
    EXPECT_TRUE(w.Optreporttype[kExt]->isChecked());
    EXPECT_EQ(texts(w.lists->lstItem), QStringList{"0101 Lobby"});
    EXPECT_EQ(texts(w.lists->lstItemHidden), QStringList{"0101"});

    prompter.yes();
    // Yes switches the kind, empties both selected lists, reloads the available list from dpt.csv,
    // and moves the captions and the enabled ALL box over to departments.
    testsupport::click(w, "Optreporttype_2");
    EXPECT_EQ(w.reportType(), kDpt);
    EXPECT_TRUE(w.lists->lstItem->count() == 0 && w.lists->lstItemHidden->count() == 0);
    EXPECT_EQ(texts(w.lists->lstDivision), (QStringList{"0100 Front Office", "0120 Sales"}));
    EXPECT_EQ(w.lists->lblreporttype[0]->text(), "Add Department");
    EXPECT_EQ(w.lists->lblreporttype[1]->text(), "Selected Department");
    EXPECT_TRUE(w.chkdpt->isEnabled());
    EXPECT_FALSE(w.chkline->isEnabled());
    // One question for each of the two clicks.
    EXPECT_EQ(prompter.prompts().size(), 2u);
}

TEST_F(DeleteCallsWindow, AnAllBoxTakesEveryItemAndGivesThemBack) {
    fdeletecalls& w = open();
    testsupport::click(w, "Optreporttype_0");
    // Ticking moves every entry into the selection and disables both lists; unticking moves them
    // back and enables them again.
    testsupport::click(w.chkline);
    EXPECT_EQ(texts(w.lists->lstItem), (QStringList{"0001 Administrative", "0003 Guest Room"}));
    EXPECT_FALSE(w.lists->lstDivision->isEnabled());
    EXPECT_FALSE(w.lists->lstItem->isEnabled());
    testsupport::click(w.chkline);
    EXPECT_EQ(w.lists->lstItem->count(), 0);
    EXPECT_EQ(texts(w.lists->lstDivision), (QStringList{"0001 Administrative", "0003 Guest Room"}));
    EXPECT_TRUE(w.lists->lstDivision->isEnabled());
    EXPECT_TRUE(prompter.prompts().empty());

    // A kind change clears a ticked box, and with it the selection it made.
    testsupport::click(w.chkline);
    prompter.yes();
    testsupport::click(w, "Optreporttype_3");
    EXPECT_FALSE(w.chkline->isChecked());
    EXPECT_TRUE(w.lists->lstDivision->isEnabled());
    EXPECT_EQ(texts(w.lists->lstDivision), QStringList{"0003 Operations"});
}

TEST_F(DeleteCallsWindow, AnAllBoxWithItemsChosenAsks) {
    fdeletecalls& w = open();
    testsupport::click(w, "Optreporttype_0");
    choose(w, "0003 Guest Room");
    // No leaves the box unticked; the chosen entry is back in the available list, with both lists
    // enabled.
    prompter.no();
    testsupport::click(w.chkline);
    EXPECT_FALSE(w.chkline->isChecked());
    EXPECT_EQ(w.lists->lstItem->count(), 0);
    EXPECT_EQ(w.lists->lstDivision->count(), 2);
    EXPECT_TRUE(w.lists->lstDivision->isEnabled());

    choose(w, "0003 Guest Room");
    prompter.yes();
    // Yes ticks the box and selects all entries, keys in order 0001, 0003.
    testsupport::click(w.chkline);
    EXPECT_TRUE(w.chkline->isChecked());
    EXPECT_EQ(texts(w.lists->lstItemHidden), (QStringList{"0001", "0003"}));
    EXPECT_EQ(prompter.prompts().size(), 2u);
}

TEST_F(DeleteCallsWindow, NoToTheConfirmationOrNothingChosenSendsNothing) {
    fdeletecalls& w = open();
    // No to the question brings "Calls not deleted", answered by the OK. Then Yes with nothing
    // chosen brings the missing-selection message.
    prompter.no().ok();
    testsupport::click(w, "Command1");
    prompter.yes().ok();
    testsupport::click(w, "Command1");
    const QStringList m = prompter.messages();
    ASSERT_EQ(m.size(), 4);
    EXPECT_TRUE(m[0].startsWith("Are you sure you want to delete calls before "));
    EXPECT_EQ(m[1], "Calls not deleted");
    EXPECT_EQ(m[3], "You Must Add Extension Calls not deleted");
    EXPECT_TRUE(server.shellRequests().empty());
    // Neither path leaves the running state: the button stays usable and the running label hidden.
    EXPECT_TRUE(w.Command1->isVisible());
    EXPECT_TRUE(w.Command1->isEnabled());
    EXPECT_TRUE(w.lblrunning->isHidden());
}

// Yes starts the run in the log before anything is checked; No logs nothing.
TEST_F(DeleteCallsWindow, YesLogsTheRunBeforeTheEmptySelectionIsFound) {
    testsupport::startDebugLog();
    fdeletecalls& w = open();
    prompter.no().ok();
    testsupport::click(w, "Command1");
    // The window's load logs "Delete Calls", and the No adds nothing to the log.
    EXPECT_EQ(testsupport::debugLogMessages(), QStringList{"Delete Calls"});
    prompter.yes().ok();
    testsupport::click(w, "Command1");
    EXPECT_EQ(prompter.messages().last(), "You Must Add Extension Calls not deleted");
    EXPECT_EQ(testsupport::debugLogMessages(), (QStringList{"Delete Calls", "RUNNING REPORT"}));
}

// Reports on a restored backup change nothing here: calls are deleted in the live site folder.
TEST_F(DeleteCallsWindow, InBackupReportsModeTheRequestStillGoesToTheSiteFolder) {
    // Set before the window opens, yet the request still targets the live site folder.
    G().g_BackupReportsMode = true;
    fdeletecalls& w = open();
    choose(w, "0101 Lobby");
    send(w);
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].folder, FakeSite::folder());
    EXPECT_EQ(server.linesOf(0).value(0), "cd '/usr/varnel'");
}

// A run's log: the window's load, the run after Yes, one line per record, and the done line once
// the last request line is on the server.
TEST_F(DeleteCallsWindow, ARunLogsItsSteps) {
    testsupport::startDebugLog();
    fdeletecalls& w = open();
    choose(w, "0101 Lobby");
    choose(w, "0005 Front Desk");
    send(w);
    // The adding lines follow the sorted selection, 0005 before 0101, not the order of the clicks.
    EXPECT_EQ(testsupport::debugLogMessages(),
              (QStringList{"Delete Calls", "RUNNING REPORT", "adding 0005  from lstItemHidden.Text",
                           "adding 0101  from lstItemHidden.Text", "DONE RUNNING REPORT"}));
}

TEST_F(DeleteCallsWindow, TheConfirmationNamesTheMomentAndTheCount) {
    fdeletecalls& w = open();
    w.startdate->setDate(QDate(2026, 3, 2));
    w.starttime->setTime(QTime(13, 5));
    choose(w, "0005 Front Desk");
    choose(w, "12345 Suite");
    prompter.no().ok();
    // No keeps the confirmation the only question.
    testsupport::click(w, "Command1");
    EXPECT_EQ(prompter.prompts().front().text,
              "Are you sure you want to delete calls before 03-02-26and 13:05?\r\n"
              "The calls of 2 extensions will be deleted. This cannot be undone.\r\n");
    EXPECT_EQ(prompter.prompts().front().title, "Configure Sites");
}

TEST_F(DeleteCallsWindow, TheRequestHoldsOneRecordPerItem) {
    fdeletecalls& w = open();
    w.startdate->setDate(QDate(2026, 3, 2));
    w.starttime->setTime(QTime(13, 5));
    // Chosen out of order. The records are numbered in the sorted selection: 0005, 0101, 12345.
    for (const char* t : {"12345 Suite", "0005 Front Desk", "0101 Lobby"}) choose(w, t);
    send(w);
    const QString todo = w.exchange().requestName();
    const QString hidden = unpublishedName(todo, ThisRunToken());
    EXPECT_TRUE(todo.startsWith("TESTPC_") && todo.endsWith(".todo"));
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].folder, FakeSite::folder());
    const QStringList lines = server.linesOf(0);
    // The first record writes the hidden file with >, and the rest append with >>, all joined by
    // && into one checked line. The publishing line follows.
    EXPECT_EQ(
        lines.join('\n').toStdString(),
        QStringList({"cd '/usr/varnel'",
                     // The records in one checked shell line, then the publishing.
                     withExitStatus("echo '1,deletecalls,ext,0005,030226,1305' > " + hidden +
                                    " && echo '2,deletecalls,ext,0101,030226,1305' >> " + hidden +
                                    " && echo '3,deletecalls,ext,12345,030226,1305' >> " + hidden),
                     withExitStatus(publishLine(hidden, todo))})
            .join('\n')
            .toStdString());
    // Ends the wait the send left open, so it does not outlive the test.
    w.exchange().cancel();
}

TEST_F(DeleteCallsWindow, AKeyThatIsNotANumberIsNeverSent) {
    // The key "12;rm" is not a number; the form lists it as "12;rm Odd".
    home.write("North/Bats/ext.csv", "12;rm,Odd\r\n");
    fdeletecalls& w = open();
    choose(w, "12;rm Odd");
    // Yes to the confirmation, then OK for the refusal. The check fails before any shell line is
    // sent.
    prompter.yes().ok();
    testsupport::click(w, "Command1");
    EXPECT_TRUE(prompter.messages().last().startsWith("The extension key 12;rm must be a whole"));
    EXPECT_TRUE(server.shellRequests().empty());
}

}  // namespace
