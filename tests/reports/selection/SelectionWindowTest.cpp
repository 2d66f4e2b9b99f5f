// The detail, cost, unused-station and account-code windows without a server: what they open
// with, the report-type and ALL-box confirmations, moving entries and the refused runs.
#include "reports/selection/fAuth.h"
#include "reports/selection/fDetailReport.h"
#include "reports/selection/fcost.h"
#include "reports/selection/funusedstations.h"

#include "SelectionTestSupport.h"
#include "common/DebugLog.h"
#include "common/Globals.h"
#include "support/Controls.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <memory>
#include <ostream>

using namespace quillon;
using platform::Icon;
using testsupport::doubleClick;

namespace {

// The exact confirmation text, trailing CR LF included. It is compared with the prompt asked when
// the report type changes or an ALL box is ticked over a selection. Because that prompt also lands
// in prompter.messages(), it appears there as well.
const QString kQuestion =
    QStringLiteral("Are you sure you want to change how you are running the report?\r\n");

using selectiontest::texts;

// SetUp writes site North's tables before each test body. Windows built in a test read them when
// they are constructed, so a test that changes a table must do so before opening its window.
class SelectionWindowTest : public ::testing::Test {
protected:
    void SetUp() override { selectiontest::writeTables(home); }

    // Because selectShown asserts inside a void helper, a failed ASSERT there returns only from
    // the helper and the test body goes on.
    void select(SelectionReportWindow& w, const QString& text) {
        selectiontest::selectShown(w, {text});
    }
    // The ASSERT_GT keeps the index inside the recorded prompts. When it fails, only this helper
    // returns, and the caller's later expectations still run.
    void expectQuestionAsked(size_t index = 0) {
        ASSERT_GT(prompter.prompts().size(), index);
        const auto& p = prompter.prompts()[index];
        EXPECT_EQ(p.text, kQuestion);
        EXPECT_EQ(p.title, "Configure Sites");
        EXPECT_EQ(p.icon, Icon::Question);
        EXPECT_EQ(p.buttons, platform::Buttons::YesNo);
    }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    selectiontest::FakeHost host;
};

// One row per window. It holds the caption, the starting report type (an index into
// Optreporttype), the two list captions, the one enabled ALL box, option boxes named as ticked or
// unticked, the end time, whether three controls are shown, and the texts of the available list in
// shown order.
struct OpeningCase {
    const char* name;
    std::function<std::unique_ptr<SelectionReportWindow>()> open;
    const char* caption;
    int type;
    const char* addCaption;
    const char* selectedCaption;
    const char* allBox;  // the only ALL box that can be ticked
    QStringList ticked;
    QStringList unticked;
    QTime endTime;
    bool lineTypeShown;
    bool allCallsShown;
    bool optionsShown;
    QStringList available;
};
// GoogleTest finds PrintTo by argument-dependent lookup and uses it to print a parameter in
// failure output. Printing only the name avoids a byte dump of the std::function and QStringList
// members.
void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << c.name;
}

// Each parameter gets a fresh fixture, so the tables, scripted answers and host are new for every
// window.
class OpeningTest : public SelectionWindowTest,
                    public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningTest, OpensWithItsDefaults) {
    const OpeningCase& c = GetParam();
    const auto w = c.open();
    EXPECT_EQ(w->windowTitle(), c.caption);
    EXPECT_EQ(w->reportType, c.type);
    // reportType doubles as the index of the radio button that must be checked, so a type and its
    // radio cannot disagree.
    EXPECT_TRUE(w->Optreporttype[c.type]->isChecked());
    EXPECT_EQ(w->lblreporttype[0]->text(), c.addCaption);
    EXPECT_EQ(w->lblreporttype[1]->text(), c.selectedCaption);
    // Each ALL box is enabled exactly when its object name equals c.allBox. The streamed name
    // tells which box failed.
    for (QCheckBox* box : w->allBoxes)
        EXPECT_EQ(box->isEnabled(), box->objectName() == c.allBox)
            << box->objectName().toStdString();
    for (const QString& n : c.ticked) EXPECT_TRUE(w->optionBox(n)->isChecked()) << n.toStdString();
    for (const QString& n : c.unticked)
        EXPECT_FALSE(w->optionBox(n)->isChecked()) << n.toStdString();
    // Every window starts at 00:01, whereas the end time comes from the row.
    EXPECT_EQ(w->starttime->time(), QTime(0, 1));
    EXPECT_EQ(w->endtime->time(), c.endTime);
    // Optdate[1] is the choice that enables the date and time pickers (see
    // DateChoicesEnableTheirControls), so each window opens on a dated range.
    EXPECT_TRUE(w->Optdate[1]->isChecked());
    // isHidden reports only explicit hiding. The checks therefore say which controls a window
    // hides, not whether its parent is on screen.
    EXPECT_EQ(!w->Optreporttype[0]->isHidden(), c.lineTypeShown);
    EXPECT_EQ(!w->Optdate[0]->isHidden(), c.allCallsShown);
    EXPECT_EQ(!w->Frame2->isHidden(), c.optionsShown);
    // Shown order is sorted by shown text, not file order. ext.csv lists 14, 12, 12345, 7, and the
    // window shows 0007, 0012, 0014, 12345, with the five-digit key kept whole.
    EXPECT_EQ(texts(w->lstDivision), c.available);
    EXPECT_EQ(w->lstItem->count(), 0);
    EXPECT_TRUE(w->lstDivisionHidden->isHidden());
    EXPECT_TRUE(w->lstItemHidden->isHidden());
    // The interval box is capped at three characters. IntervalBoxTakesOnlyNumbers shows typing
    // 1234 leaves 123.
    EXPECT_EQ(w->txtinterval->maxLength(), 3);
    EXPECT_TRUE(w->lblrunning->isHidden());
}

// The option boxes that both the Detail and Auth windows open unticked.
const QStringList kDetailOff{"chk800peg",          "chk900peg",   "chkincomingpeg",
                             "chkpagebreak",       "chkallpeg",   "chkcompactver",
                             "chklongdistancepeg", "chklocalpeg", "chksendprinter"};
// ext.csv's keys padded to four digits and sorted by their shown text.
const QStringList kExtensions{"0007 Lobby", "0012 Front Desk", "0014 Bar", "12345 Suite"};
// div.csv lists 3 then 1; padded and sorted, they become 0001 Rooms, 0003 Operations.
const QStringList kDivisions{"0001 Rooms", "0003 Operations"};

// The name lambda makes the test names, such as Windows/OpeningTest.OpensWithItsDefaults/Detail.
// Names must stay unique and use only letters, digits and underscores. The Auth row shows a key
// that is not a number: account.csv's PH-9 stays as written, while 12 and 7 become 0012 and 0007.
INSTANTIATE_TEST_SUITE_P(
    Windows, OpeningTest,
    ::testing::Values(OpeningCase{"Detail",
                                  selectiontest::opener<SelectionReportWindow, fDetailReport>,
                                  "Detail Report",
                                  1,
                                  "Add Extension",
                                  "Selected Extension",
                                  "chkext",
                                  {"chkpostcalls", "chklivecalls"},
                                  kDetailOff,
                                  QTime(23, 59),
                                  true,
                                  true,
                                  true,
                                  kExtensions},
                      OpeningCase{"Cost",
                                  selectiontest::opener<SelectionReportWindow, fcost>,
                                  "Cost Report",
                                  3,
                                  "Add Division",
                                  "Selected Division",
                                  "chkdiv",
                                  {},
                                  {"chkcompactver", "chksendprinter"},
                                  QTime(23, 59),
                                  false,
                                  true,
                                  true,
                                  kDivisions},
                      OpeningCase{"Unused",
                                  selectiontest::opener<SelectionReportWindow, funusedstations>,
                                  "UnUsed Station Report",
                                  3,
                                  "Add Division",
                                  "Selected Division",
                                  "chkdiv",
                                  {},
                                  {"chkcompactver", "chksendprinter"},
                                  QTime(23, 59),
                                  false,
                                  true,
                                  false,
                                  kDivisions},
                      OpeningCase{"Auth",
                                  selectiontest::opener<SelectionReportWindow, fAuth>,
                                  "Authorization Code Report",
                                  0,
                                  "Add Account/Auth Code",
                                  "Selected Account/Auth Code",
                                  "chkline",
                                  {"chkpostcalls"},
                                  kDetailOff,
                                  QTime(23, 59),  // the whole of today, like the others
                                  true,
                                  false,
                                  true,
                                  {"0007 Legal", "0012 Marketing", "PH-9 Phones"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionWindowTest, AuthWindowHasItsOwnCaptionsAndChoosesCodesWithAuthCodes) {
    fAuth w;
    // The Auth window has no live-calls box, so the lookup by name returns nullptr rather than a
    // box.
    EXPECT_EQ(w.optionBox("chklivecalls"), nullptr);
    EXPECT_EQ(w.optionBox("chkallpeg")->text(), "Total Calls Summary");
    EXPECT_EQ(w.optionBox("chklongdistancepeg")->text(), "Long Distance Call Summary");
    EXPECT_EQ(w.Optreporttype[0]->text(), "Account/Auth codes");
    EXPECT_TRUE(w.optauthtype[0]->isChecked());
    // In Qt button text a single & marks a shortcut letter, so && is how a literal ampersand is
    // written.
    EXPECT_EQ(w.optauthtype[2]->text(), "Calls with && without Auth codes");
    // "Do Not Post Calls" has no handling here: the date choices stay usable.
    w.optionBox("chkpostcalls")->setChecked(false);
    EXPECT_TRUE(w.Optdate[1]->isEnabled());
    EXPECT_TRUE(w.startdate->isEnabled());
}

// With an empty selection the type changes at once. The available list refills from div.csv, and
// only the ALL box at the new type's index becomes enabled.
TEST_F(SelectionWindowTest, ChangingTypeWithNothingSelectedAsksNothing) {
    fDetailReport w;
    w.Optreporttype[3]->setChecked(true);
    EXPECT_EQ(w.reportType, 3);
    EXPECT_EQ(texts(w.lstDivision), kDivisions);
    EXPECT_EQ(w.lblreporttype[0]->text(), "Add Division");
    EXPECT_TRUE(w.allBoxes[3]->isEnabled());
    EXPECT_FALSE(w.allBoxes[1]->isEnabled());
    EXPECT_TRUE(prompter.prompts().empty());
}

// Answering No puts the radio back on type 1 and keeps the selection. That leaves three of the
// four extensions available.
TEST_F(SelectionWindowTest, ChangingTypeWithSelectionAndNoKeepsEverything) {
    fDetailReport w;
    select(w, "0012 Front Desk");
    prompter.no();
    w.Optreporttype[2]->setChecked(true);
    expectQuestionAsked();
    EXPECT_EQ(w.reportType, 1);
    EXPECT_TRUE(w.Optreporttype[1]->isChecked());
    EXPECT_FALSE(w.Optreporttype[2]->isChecked());
    EXPECT_EQ(texts(w.lstItem), QStringList{"0012 Front Desk"});
    EXPECT_EQ(w.lstDivision->count(), 3);
    EXPECT_EQ(w.lblreporttype[0]->text(), "Add Extension");
}

// Answering Yes clears both the shown selection and its hidden keys. It then lists type 2's table:
// dpt.csv's 100 and 120 become 0100 Front Office and 0120 Sales.
TEST_F(SelectionWindowTest, ChangingTypeWithSelectionAndYesDropsTheSelection) {
    fDetailReport w;
    select(w, "0012 Front Desk");
    prompter.yes();
    w.Optreporttype[2]->setChecked(true);
    expectQuestionAsked();
    EXPECT_EQ(w.reportType, 2);
    EXPECT_EQ(w.lstItem->count(), 0);
    EXPECT_EQ(w.lstItemHidden->count(), 0);
    EXPECT_EQ(texts(w.lstDivision), (QStringList{"0100 Front Office", "0120 Sales"}));
}

// With nothing selected, ticking ALL asks nothing and moves every entry across with its padded
// key. Both lists are greyed. Unticking moves them all back and enables both lists again.
TEST_F(SelectionWindowTest, AllBoxWithNothingSelectedTakesEveryItemAndBackAgain) {
    fDetailReport w;
    w.allBoxes[1]->setChecked(true);
    EXPECT_EQ(texts(w.lstItem), kExtensions);
    EXPECT_EQ(texts(w.lstItemHidden), (QStringList{"0007", "0012", "0014", "12345"}));
    EXPECT_EQ(w.lstDivision->count(), 0);
    EXPECT_FALSE(w.lstItem->isEnabled());
    EXPECT_FALSE(w.lstDivision->isEnabled());
    w.allBoxes[1]->setChecked(false);
    EXPECT_EQ(texts(w.lstDivision), kExtensions);
    EXPECT_EQ(w.lstItem->count(), 0);
    EXPECT_TRUE(w.lstItem->isEnabled());
    EXPECT_TRUE(w.lstDivision->isEnabled());
    EXPECT_TRUE(prompter.prompts().empty());
}

// Each answer gets its own window. With Yes, the box stays ticked, all four extensions are
// selected and the lists are greyed. With No, the box ends unticked and both lists look as they
// did at opening. Either way the question is asked once, hence two copies of kQuestion.
TEST_F(SelectionWindowTest, AllBoxOverAManualSelection) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        fDetailReport w;
        select(w, "0014 Bar");
        // The scripted answer is set before the tick, because the question is asked while the tick
        // is being handled.
        prompter.answer(yes ? platform::Answer::Yes : platform::Answer::No);
        w.allBoxes[1]->setChecked(true);
        EXPECT_EQ(w.allBoxes[1]->isChecked(), yes);
        EXPECT_EQ(texts(w.lstItem), yes ? kExtensions : QStringList{});
        EXPECT_EQ(texts(w.lstDivision), yes ? QStringList{} : kExtensions);
        EXPECT_EQ(w.lstItem->isEnabled(), !yes);
    }
    EXPECT_EQ(prompter.messages(), (QStringList{kQuestion, kQuestion}));
}

// In the Cost window, the extension ALL box selects one entry, ALL EXT, whose key is 0, instead of
// moving each extension. The available list keeps all four entries but is greyed.
TEST_F(SelectionWindowTest, AllExtStandsAloneForEveryExtension) {
    fcost w;
    w.Optreporttype[1]->setChecked(true);
    w.allBoxes[1]->setChecked(true);
    EXPECT_EQ(texts(w.lstItem), QStringList{"ALL EXT"});
    EXPECT_EQ(texts(w.lstItemHidden), QStringList{"0"});
    EXPECT_EQ(texts(w.lstDivision), kExtensions);
    EXPECT_FALSE(w.lstDivision->isEnabled());
    // The lists are greyed: the buttons cannot change the selection either.
    w.lstDivision->setCurrentRow(0);
    w.cmdadd->click();
    EXPECT_EQ(texts(w.lstItem), QStringList{"ALL EXT"});
    w.allBoxes[1]->setChecked(false);
    EXPECT_EQ(w.lstItem->count(), 0);
    EXPECT_EQ(w.lstItemHidden->count(), 0);
    EXPECT_EQ(texts(w.lstDivision), kExtensions);
    EXPECT_TRUE(w.lstDivision->isEnabled());
    EXPECT_TRUE(prompter.prompts().empty());
}

// Over a manual selection, Yes in the Cost window selects each extension by its own key, so no 0
// key appears among the hidden keys.
TEST_F(SelectionWindowTest, ExtensionAllBoxOverASelectionTakesEachExtension) {
    fcost w;
    w.Optreporttype[1]->setChecked(true);
    select(w, "0012 Front Desk");
    prompter.yes();
    w.allBoxes[1]->setChecked(true);
    expectQuestionAsked();
    EXPECT_EQ(texts(w.lstItem), kExtensions);
    EXPECT_FALSE(texts(w.lstItemHidden).contains("0"));
}

TEST_F(SelectionWindowTest, ChangingTypeWhileAllExtIsSelected) {
    fcost w;
    w.Optreporttype[1]->setChecked(true);
    w.allBoxes[1]->setChecked(true);
    // The ALL EXT entry counts as a selection, so changing type asks the question.
    prompter.yes();
    w.Optreporttype[2]->setChecked(true);
    expectQuestionAsked();
    // After Yes, type 1's ALL box is unticked and disabled and type 2's is enabled. The department
    // list is shown and usable.
    EXPECT_FALSE(w.allBoxes[1]->isChecked());
    EXPECT_FALSE(w.allBoxes[1]->isEnabled());
    EXPECT_TRUE(w.allBoxes[2]->isEnabled());
    EXPECT_EQ(w.lstItem->count(), 0);
    EXPECT_EQ(texts(w.lstDivision), (QStringList{"0100 Front Office", "0120 Sales"}));
    EXPECT_TRUE(w.lstDivision->isEnabled());
}

// Unticking post calls also unticks live calls and disables the date choices, the start date and
// the interval box.
TEST_F(SelectionWindowTest, NotPostingSwitchesTheDatePartOff) {
    fDetailReport w;
    QCheckBox* post = w.optionBox("chkpostcalls");
    post->setChecked(false);
    EXPECT_FALSE(w.optionBox("chklivecalls")->isChecked());
    for (QRadioButton* r : w.Optdate) EXPECT_FALSE(r->isEnabled());
    EXPECT_FALSE(w.startdate->isEnabled());
    EXPECT_FALSE(w.txtinterval->isEnabled());
    // setChecked works on a disabled radio button. This leaves all-calls chosen while the date
    // part is switched off, to show that re-ticking ignores that choice.
    w.Optdate[0]->setChecked(true);
    post->setChecked(true);
    // Ticked again, every picker and the interval box are usable, whatever the date choice.
    for (QWidget* x : std::initializer_list<QWidget*>{w.startdate, w.enddate, w.starttime,
                                                      w.endtime, w.txtinterval, w.Optdate[2]})
        EXPECT_TRUE(x->isEnabled()) << x->objectName().toStdString();
}

// All three choices run on one window in turn. Choice 0 disables both pickers and the interval
// box, 1 enables only the pickers, and 2 enables only the interval box.
TEST_F(SelectionWindowTest, DateChoicesEnableTheirControls) {
    fDetailReport w;
    const std::tuple<int, bool, bool> cases[] = {
        {0, false, false}, {1, true, false}, {2, false, true}};
    for (const auto& [choice, pickers, interval] : cases) {
        w.Optdate[choice]->setChecked(true);
        EXPECT_EQ(w.startdate->isEnabled(), pickers) << choice;
        EXPECT_EQ(w.endtime->isEnabled(), pickers) << choice;
        EXPECT_EQ(w.txtinterval->isEnabled(), interval) << choice;
    }
}

// Trace of the moves. Adding row 1 (0012) leaves row 1 current, now 0014, so Return adds 0014. Row
// 1 is then 12345, the last entry, and after it goes nothing stays highlighted. Delete returns
// 0012 to its sorted place, and the two hidden keys follow their entries.
TEST_F(SelectionWindowTest, MovingEntriesOneByOne) {
    fDetailReport w;
    w.cmdadd->click();  // nothing highlighted
    EXPECT_EQ(w.lstItem->count(), 0);
    w.lstDivision->setCurrentRow(1);
    w.cmdadd->click();
    EXPECT_EQ(texts(w.lstItem), QStringList{"0012 Front Desk"});
    EXPECT_EQ(w.lstDivision->currentRow(), 1);  // the next one, ready for another press
    QTest::keyClick(w.lstDivision, Qt::Key_Return);
    EXPECT_EQ(texts(w.lstItem), (QStringList{"0012 Front Desk", "0014 Bar"}));
    QTest::keyClick(w.lstDivision, Qt::Key_Return);  // the last entry of the list
    EXPECT_EQ(texts(w.lstDivision), QStringList{"0007 Lobby"});
    EXPECT_TRUE(w.lstDivision->selectedItems().isEmpty());
    w.lstItem->setCurrentRow(0);
    QTest::keyClick(w.lstItem, Qt::Key_Delete);
    EXPECT_EQ(texts(w.lstDivision), (QStringList{"0007 Lobby", "0012 Front Desk"}));
    EXPECT_EQ(texts(w.lstItemHidden), (QStringList{"0014", "12345"}));
    QTest::keyClick(w.lstItem, Qt::Key_A);  // other keys do nothing
    EXPECT_EQ(w.lstItem->count(), 2);
}

// The account codes keep their unformatted keys: the shown order (0007, 0012) and the key order
// (12, 7) differ, and each entry still takes exactly its own key along.
TEST_F(SelectionWindowTest, AccountCodesKeepTheirOwnKeys) {
    fAuth w;
    w.show();
    // The hidden keys keep account.csv's order and unpadded text, while the shown list is sorted
    // with padded numbers.
    EXPECT_EQ(texts(w.lstDivisionHidden), (QStringList{"12", "7", "PH-9"}));
    const auto found = w.lstDivision->findItems("0012 Marketing", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    doubleClick(w.lstDivision, found.first());
    EXPECT_EQ(texts(w.lstItemHidden), QStringList{"12"});
    EXPECT_EQ(texts(w.lstDivisionHidden), (QStringList{"7", "PH-9"}));
    EXPECT_EQ(texts(w.lstDivision), (QStringList{"0007 Legal", "PH-9 Phones"}));
    doubleClick(w.lstItem, w.lstItem->item(0));
    // Removing the entry puts key 12 back in its first place, not at the end.
    EXPECT_EQ(texts(w.lstDivisionHidden), (QStringList{"12", "7", "PH-9"}));
}

// Text is cut at the first character that is not allowed; a dot is allowed. For example 12x3
// leaves 12, not 123, and a lone - leaves nothing. Typing then stops at the three-character cap.
TEST_F(SelectionWindowTest, IntervalBoxTakesOnlyNumbers) {
    fDetailReport w;
    w.Optdate[2]->setChecked(true);
    const std::pair<const char*, const char*> typed[] = {{"1a", "1"},    {"1.", "1."}, {"a", ""},
                                                         {"12x3", "12"}, {"-", ""},    {"7", "7"}};
    for (const auto& [text, left] : typed) {
        w.txtinterval->clear();
        w.txtinterval->setText(text);
        EXPECT_EQ(w.txtinterval->text(), left) << text;
    }
    w.txtinterval->clear();
    w.txtinterval->setFocus();
    QTest::keyClicks(w.txtinterval, "1234");
    EXPECT_EQ(w.txtinterval->text(), "123");
}

// selectSomething adds the first available entry and picks the interval choice with its box left
// empty. The messages are the expected boxes, in order.
struct RefusalCase {
    const char* name;
    std::function<std::unique_ptr<SelectionReportWindow>()> open;
    bool selectSomething;
    QStringList messages;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusalTest : public SelectionWindowTest,
                    public ::testing::WithParamInterface<RefusalCase> {};

// A run that cannot start says why, opens no session and gives the Run button back.
TEST_P(RefusalTest, RefusesBeforeAnySession) {
    const RefusalCase& c = GetParam();
    const auto w = c.open();
    if (c.selectSomething) {
        w->lstDivision->setCurrentRow(0);
        testsupport::click(w->cmdadd);
        w->Optdate[2]->setChecked(true);  // and an empty interval box
    }
    // One OK is queued per expected message. exhausted() then confirms every scripted answer was
    // used, so no prompt went unanswered.
    for (int i = 0; i < c.messages.size(); ++i) prompter.ok();
    testsupport::click(w->Command1);
    EXPECT_EQ(prompter.messages(), c.messages);
    EXPECT_TRUE(prompter.exhausted());
    // An empty handOvers shows the host was given nothing.
    EXPECT_TRUE(host.handOvers.isEmpty());
    EXPECT_TRUE(w->Command1->isVisibleTo(w.get()));
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_FALSE(w->lblrunning->isVisibleTo(w.get()));
    // Even a refused run has set the parameter and report file names from the window kind's tag.
    EXPECT_EQ(G().g_ParamFileName, "TESTPC_" + w->kind().tag + ".TMP");
    EXPECT_EQ(G().g_ReportFileName, "TESTPC_" + w->kind().tag + ".rep");
}

// The empty-interval cases each expect two messages. The first one's wording differs between the
// Detail window and the others, so it is matched exactly per window.
INSTANTIATE_TEST_SUITE_P(
    Windows, RefusalTest,
    ::testing::Values(RefusalCase{"DetailNothingSelected",
                                  selectiontest::opener<SelectionReportWindow, fDetailReport>,
                                  false,
                                  {"You Must Add Extension"}},
                      RefusalCase{"DetailEmptyInterval",
                                  selectiontest::opener<SelectionReportWindow, fDetailReport>,
                                  true,
                                  {"interval not added", "Bad paramters passed"}},
                      RefusalCase{"CostNothingSelected",
                                  selectiontest::opener<SelectionReportWindow, fcost>,
                                  false,
                                  {"You Must Add Division"}},
                      RefusalCase{"CostEmptyInterval",
                                  selectiontest::opener<SelectionReportWindow, fcost>,
                                  true,
                                  {"interval Not added", "Bad paramters passed"}},
                      RefusalCase{"UnusedNothingSelected",
                                  selectiontest::opener<SelectionReportWindow, funusedstations>,
                                  false,
                                  {"You Must Add Division"}},
                      RefusalCase{"AuthNothingSelected",
                                  selectiontest::opener<SelectionReportWindow, fAuth>,
                                  false,
                                  {"You Must Add Account/Auth Code"}},
                      RefusalCase{"AuthEmptyInterval",
                                  selectiontest::opener<SelectionReportWindow, fAuth>,
                                  true,
                                  {"interval Not added", "Bad paramters passed"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The debug log tells the steps of a run, here one the interval check stops.
TEST_F(SelectionWindowTest, RunStepsReachTheDebugLog) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SelectionReportWindow>()> open;
        QStringList lines;
    };
    // The expected log lines per window, in order, each without its time stamp. The cost run
    // writes more steps than the detail run before the interval check stops it.
    const Case cases[] = {
        {"detail",
         selectiontest::opener<SelectionReportWindow, fDetailReport>,
         {"DETAIL REPORT", "RUNNING REPORT", "adding 0001  from lstItemHidden.Text"}},
        {"cost",
         selectiontest::opener<SelectionReportWindow, fcost>,
         {"COST REPORT", "RUNNING REPORT", "setting report caommand",
          "adding 0001  from lstItemHidden.Text", "Connecting to ssh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Debug mode makes the window write its steps. The log is opened at the same path for each
        // case.
        G().g_DebugMode = true;
        const QString log = home.file("Logs/Mainlog.log");
        QDir().mkpath(home.file("Logs"));
        OpenDebugLog(log);
        const auto w = c.open();
        w->Optreporttype[3]->setChecked(true);
        selectiontest::selectShown(*w, {"0001 Rooms"});
        w->Optdate[2]->setChecked(true);
        // Two OKs answer the two messages of an empty-interval run.
        prompter.ok().ok();
        testsupport::click(w->Command1);
        QStringList written;
        // Lines are split on CR LF and the first 19 characters, the time stamp, are dropped. Lines
        // of 19 characters or fewer, such as the empty piece after the final CR LF, are left out.
        for (const QString& line : QString::fromLatin1(home.read("Logs/Mainlog.log")).split("\r\n"))
            if (line.size() > 19) written << line.mid(19);  // past the time stamp
        // The OPENED line comes from opening the log, not from the run, so it is left out of the
        // comparison.
        written.removeAll("OPENED");
        EXPECT_EQ(written, c.lines);
    }
}

// The OK is queued before construction because the window reports the missing table while it is
// being built. It shows one message that names ext.csv.
TEST_F(SelectionWindowTest, AMissingTableGivesAnEmptyListAndAMessage) {
    QFile::remove(home.file("North/Bats/ext.csv"));
    prompter.ok();
    fDetailReport w;
    EXPECT_EQ(w.lstDivision->count(), 0);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains("ext.csv"));
    // The window stays usable: another type lists its table.
    w.Optreporttype[3]->setChecked(true);
    EXPECT_EQ(texts(w.lstDivision), kDivisions);
}

// The empty line is skipped. A line with a key but no name is listed with an empty name, "0005 "
// with its trailing space, and it sorts after 0003. The table still gives one message naming
// div.csv.
TEST_F(SelectionWindowTest, LinesWithoutANameAreListedWithAnEmptyName) {
    home.write("North/Bats/div.csv", "1,Rooms\r\n\r\n5\r\n3,Operations\r\n");
    prompter.ok();
    fcost w;
    EXPECT_EQ(texts(w.lstDivision), (QStringList{"0001 Rooms", "0003 Operations", "0005 "}));
    EXPECT_EQ(texts(w.lstDivisionHidden), (QStringList{"0001", "0003", "0005"}));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains("div.csv"));
}

// Renamed to upper case, the table is still found and listed in full.
TEST_F(SelectionWindowTest, TablesAreFoundWithoutRegardToCase) {
    QFile::rename(home.file("North/Bats/div.csv"), home.file("North/Bats/DIV.CSV"));
    fcost w;
    EXPECT_EQ(texts(w.lstDivision), kDivisions);
}

// Each tick adds one dot, up to ten. The eleventh tick starts again at one dot, so seen[10] has
// one and seen[11] two.
TEST_F(SelectionWindowTest, ProgressLabelGrowsToTenDotsAndStartsAgain) {
    fDetailReport w;
    QStringList seen;
    for (int i = 0; i < 12; ++i) {
        // Ticks of the dots timer, called directly: twelve real ones take twelve seconds.
        w.waitpanel->dots_Timer();
        seen << w.lblrunning->text();
    }
    EXPECT_EQ(seen[0], "Report Running.");
    EXPECT_EQ(seen[9], "Report Running..........");
    EXPECT_EQ(seen[10], "Report Running.");
    EXPECT_EQ(seen[11], "Report Running..");
}

}  // namespace
