// The summary report windows without a server: what they open with, the number boxes, the
// refused runs, the trunk groups and their kinds, the area codes and the line types.
#include "reports/summary/FAreacode.h"
#include "reports/summary/fAuditReport.h"
#include "reports/summary/fTrunk.h"
#include "reports/summary/fcrono.h"
#include "reports/summary/fstatsreport.h"

#include "SummaryTestSupport.h"
#include "common/Globals.h"
#include "support/Controls.h"
#include "support/DebugLogLines.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <memory>
#include <ostream>

using namespace quillon;
using platform::Icon;
using summarytest::chooseInterval;
using summarytest::pick;
using summarytest::texts;
using testsupport::control;

namespace {

// The exact question, trailing CR LF included, that fTrunk asks when the kind changes while groups
// are chosen.
const QString kQuestion =
    QStringLiteral("Are you sure you want to change how you are running the report?\r\n");

// Windows here run without any server. Each test gets fresh tables in a temporary home, and any
// prompt a window shows is answered from the prompter's script.
class SummaryWindowTest : public ::testing::Test {
protected:
    // The windows read their tables when they are built, so the tables must exist before any
    // window is constructed.
    void SetUp() override { summarytest::writeTables(home); }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    testsupport::FakeReportHost host;
};

using Open = std::function<std::unique_ptr<ReportWindow>()>;
// Returns a factory rather than a window, so each case builds its own window, unshown.
template <class W>
Open opener() {
    return [] { return std::make_unique<W>(); };
}

struct OpeningCase {
    const char* name;
    Open open;
    const char* caption;
    // Whether the window has the date controls; when false, startdate and chksendprinter are null.
    bool dates;
    // Whether the start time is shown; it is hidden when false.
    bool times;
    // The debug log lines the window writes while it is being built, in order.
    QStringList loadLog;
};
void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << c.name;
}

class Opening : public SummaryWindowTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(Opening, StartsFromTheDefaults) {
    const OpeningCase& c = GetParam();
    testsupport::startDebugLog();
    const std::unique_ptr<ReportWindow> w = c.open();
    EXPECT_EQ(w->windowTitle(), c.caption);
    // Debug logging is started before the window is built, so only its load lines appear.
    EXPECT_EQ(testsupport::debugLogMessages(), c.loadLog);
    EXPECT_EQ(w->Command1->text(), "RUN REPORT");
    EXPECT_FALSE(w->lblrunning->isVisibleTo(w.get()));
    EXPECT_EQ(w->lblrunning->text(), "Report Running");
    // The timer is idle until a run starts, and is set to tick each second.
    EXPECT_FALSE(w->tmrreport->isActive());
    EXPECT_EQ(w->tmrreport->interval(), 1000);
    // The audit window has no dates, so the date checks stop here.
    if (!c.dates) {
        EXPECT_EQ(w->startdate, nullptr);
        EXPECT_EQ(w->chksendprinter, nullptr);
        return;
    }
    EXPECT_FALSE(w->chksendprinter->isChecked());
    EXPECT_EQ(w->chksendprinter->text(), "Send to Printer on Varnel Computer");
    EXPECT_EQ(w->startdate->date(), QDate::currentDate());
    EXPECT_EQ(w->enddate->date(), QDate::currentDate());
    EXPECT_TRUE(w->Optdate[1]->isChecked());
    // No summary report offers all calls in the system.
    EXPECT_TRUE(w->Optdate[0]->isHidden());
    EXPECT_TRUE(w->startdate->isEnabled());
    EXPECT_FALSE(w->txtinterval->isEnabled());
    // Crono hides its times; the other dated windows show them.
    EXPECT_EQ(w->starttime->isHidden(), !c.times);
    EXPECT_EQ(w->starttime->time(), QTime(0, 1));
    EXPECT_EQ(w->endtime->time(), QTime(23, 59));
    // Choosing the interval option greys the dates and times and enables txtinterval, the reverse
    // of the default state.
    w->Optdate[2]->setChecked(true);
    EXPECT_FALSE(w->startdate->isEnabled());
    EXPECT_FALSE(w->starttime->isEnabled());
    EXPECT_TRUE(w->txtinterval->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Opening,
    ::testing::Values(
        OpeningCase{
            "Audit", opener<fAuditReport>(), "Audit Report", false, false, {"AUDIT REPORT"}},
        OpeningCase{
            "Stats", opener<fstatsreport>(), "Statistics Report", true, true, {"STATS REPORT"}},
        OpeningCase{"Crono", opener<fcrono>(), "Crono Report", true, false, {"CRONO REPORT"}},
        OpeningCase{"Trunk", opener<fTrunk>(), "Trunk Report", true, true, {"TRUNK REPORT"}},
        OpeningCase{"Area",
                    opener<FAreacode>(),
                    "Area Code Report",
                    true,
                    true,
                    {"AREACODE REPORT", "setting DEFAULT values"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The audit window opens on the daily report with clearing on.
TEST_F(SummaryWindowTest, AuditOpensDailyWithClearing) {
    fAuditReport w;
    EXPECT_TRUE(w.Optaudit[0]->isChecked());
    EXPECT_EQ(w.Optaudit[0]->text(), "Daily Audit Report");
    EXPECT_EQ(w.Optaudit[1]->text(), "Monthly Audit Report");
    EXPECT_TRUE(w.chkclear->isChecked());
    EXPECT_EQ(w.chkclear->text(), "Clear Audit Report");
    EXPECT_EQ(w.Frame1->title(), "Report Options");
}

// The number boxes keep the longest leading part that reads as a number; typing and pasting
// alike. The interval boxes take three characters, but the area-code window's.
TEST_F(SummaryWindowTest, NumberBoxesKeepOnlyANumber) {
    // One case for each numbered box; limit is the maximum length, or 0 for none.
    struct Case {
        const char* name;
        Open open;
        const char* box;
        int limit;  // 0: none
    };
    const Case cases[] = {
        {"stats interval", opener<fstatsreport>(), "txtinterval", 3},
        {"stats value", opener<fstatsreport>(), "txtValue", 3},
        {"crono interval", opener<fcrono>(), "txtinterval", 3},
        {"trunk interval", opener<fTrunk>(), "txtinterval", 3},
        {"area interval", opener<FAreacode>(), "txtinterval", 0},
        {"area code", opener<FAreacode>(), "txtarea", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = c.open();
        auto* box = control<QLineEdit>(w.get(), c.box);
        // Interval boxes start greyed (see Opening), so the box is enabled before typing into it.
        box->setEnabled(true);
        // The 'a' is dropped as it is typed, and the cursor stays after the kept "1".
        QTest::keyClicks(box, "1a");
        EXPECT_EQ(box->text(), "1");
        EXPECT_EQ(box->cursorPosition(), 1);
        // setText goes through the same filter as typing: "a12" has no leading number, so nothing
        // is kept.
        box->setText("a12");  // as a paste
        EXPECT_EQ(box->text(), "");
        // Typed into the now empty box: with a limit of 3 the fourth digit is refused, giving
        // "123"; the area interval keeps "1234".
        QTest::keyClicks(box, "1234");
        EXPECT_EQ(box->text(), c.limit ? QStringLiteral("123") : QStringLiteral("1234"));
        // Only the leading "2" reads as a number; "x4" is dropped.
        box->setText("2x4");
        EXPECT_EQ(box->text(), "2");
    }
}

// A run the window refuses: its messages in order, nothing sent, nothing handed over, and the
// Run button back with the choices as they were.
TEST_F(SummaryWindowTest, RefusedRunsTellWhyAndSendNothing) {
    // `said` lists each message the window shows, in order; its count is also how many OKs are
    // queued.
    struct Case {
        const char* name;
        Open open;
        std::function<void(ReportWindow&)> choose;
        QStringList said;
    };
    // Helpers that let a case written for one window class run as a ReportWindow driver.
    const auto stats = [](std::function<void(fstatsreport&)> f) {
        return [f](ReportWindow& w) { f(dynamic_cast<fstatsreport&>(w)); };
    };
    const auto trunk = [](std::function<void(fTrunk&)> f) {
        return [f](ReportWindow& w) { f(dynamic_cast<fTrunk&>(w)); };
    };
    const auto area = [](std::function<void(FAreacode&)> f) {
        return [f](ReportWindow& w) { f(dynamic_cast<FAreacode&>(w)); };
    };
    const Case cases[] = {
        {"stats without a value",
         opener<fstatsreport>(),
         [](ReportWindow&) {},
         {"SELECT A VALUE TO RUN REPORT"}},
        {"stats with an empty interval",
         opener<fstatsreport>(),
         stats([](fstatsreport& w) {
             w.txtValue->setText("10");
             // An empty interval is only noticed once a value has been given, since the missing
             // value is told first.
             chooseInterval(w, "");
         }),
         {"INTERVAL NOT ADDED"}},
        {"crono with an empty interval",
         opener<fcrono>(),
         [](ReportWindow& w) { chooseInterval(w, ""); },
         {"interval not added", "Bad paramters passed"}},
        {"trunk without a group",
         opener<fTrunk>(),
         [](ReportWindow&) {},
         {"You Must Add Trunks Group"}},
        {"trunk detail without a group",
         opener<fTrunk>(),
         trunk([](fTrunk& w) { w.Optreporttype[1]->setChecked(true); }),
         {"You Must Add Trunk Group"}},
        {"trunk with an empty interval",
         opener<fTrunk>(),
         trunk([](fTrunk& w) {
             pick(*w.lists, {"0005 North A"});
             chooseInterval(w, "");
         }),
         {"interval not added", "Bad paramters passed"}},
        {"trunk with neither",
         opener<fTrunk>(),
         [](ReportWindow& w) { chooseInterval(w, ""); },
         {"interval not added", "You Must Add Trunks Group"}},
        {"area without a group",
         opener<FAreacode>(),
         area([](FAreacode& w) {
             // An area code alone is not enough: without a trunk group only the general message is
             // shown.
             w.txtarea->setText("212");
             w.cmdadd1->click();
         }),
         {"Bad paramters passed"}},
        {"area with an empty interval",
         opener<FAreacode>(),
         area([](FAreacode& w) {
             pick(*w.lists, {"0005 North A"});
             // The empty interval is checked after the second sort option is chosen; its message
             // has its own capital N.
             w.Optsort[1]->setChecked(true);
             chooseInterval(w, "");
         }),
         {"interval Not added", "Bad paramters passed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of its own per case, so shellRequests() holds only that case's requests.
        testsupport::FakeServer server;
        const auto w = c.open();
        w->show();
        c.choose(*w);
        // Prompts from earlier cases are skipped, so each case compares only its own.
        const qsizetype before = prompter.prompts().size();
        // One scripted OK per expected message; exhausted() then shows the window asked no more
        // and no fewer.
        for (qsizetype i = 0; i < c.said.size(); ++i) prompter.ok();
        testsupport::click(w->Command1);
        EXPECT_TRUE(prompter.exhausted());
        QStringList said;
        for (size_t i = before; i < prompter.prompts().size(); ++i) {
            said << prompter.prompts()[i].text;
            // Refusal messages carry no title.
            EXPECT_TRUE(prompter.prompts()[i].title.isEmpty());
        }
        EXPECT_EQ(said, c.said);
        EXPECT_TRUE(server.shellRequests().empty());
        EXPECT_TRUE(host.handOvers.isEmpty());
        // A refused run leaves Run visible and enabled, with no running label and an idle timer.
        EXPECT_TRUE(w->Command1->isVisibleTo(w.get()));
        EXPECT_TRUE(w->Command1->isEnabled());
        EXPECT_FALSE(w->lblrunning->isVisibleTo(w.get()));
        EXPECT_FALSE(w->tmrreport->isActive());
        EXPECT_NE(w->result(), QDialog::Accepted);
    }
}

// --- trunk groups

TEST_F(SummaryWindowTest, TrunkGroupsAreListedOnceInKeyOrder) {
    fTrunk w;
    // Group 5 stands on three lines: listed once, with the text of its first.
    EXPECT_EQ(texts(w.lstDivision),
              (QStringList{"0003 Toll Free", "0005 North A", "0010 Hotel", "0012 South"}));
    // The hidden list holds the keys row by row beside the visible list.
    EXPECT_EQ(texts(w.lstDivisionHidden), (QStringList{"0003", "0005", "0010", "0012"}));
    EXPECT_TRUE(w.lstItem->count() == 0 && w.lstItemHidden->count() == 0);
    EXPECT_TRUE(w.lstDivisionHidden->isHidden());
    EXPECT_TRUE(w.lstItemHidden->isHidden());
    EXPECT_EQ(w.lblreporttype[0]->text(), "Add Trunks Group");
    EXPECT_EQ(w.lblreporttype[1]->text(), "Selected Trunk Groups");
    EXPECT_EQ(w.reportType, 0);
    EXPECT_TRUE(w.Optreporttype[0]->isChecked());
    // The hour box: pick-only, 1 to 24, greyed for the group summary.
    EXPECT_FALSE(w.Combotime->isEditable());
    EXPECT_EQ(w.Combotime->count(), 24);
    EXPECT_EQ(w.Combotime->currentText(), "1");
    EXPECT_EQ(w.Combotime->itemText(23), "24");
    EXPECT_FALSE(w.Combotime->isEnabled());
    const char* captions[] = {"Trunk Group Summary", "Detail By Trunk Number",
                              "Detail By Trunk Group", "Trunk Number Summary"};
    const bool hourly[] = {false, true, true, false};
    // Walked from 3 down to 0, so the test ends back on the group summary and checks that its
    // label returns to "Add Trunks Group".
    for (int i = 3; i >= 0; --i) {
        SCOPED_TRACE(i);
        w.Optreporttype[i]->setChecked(true);
        EXPECT_EQ(w.Optreporttype[i]->text(), captions[i]);
        EXPECT_EQ(w.Combotime->isEnabled(), hourly[i]);
        EXPECT_EQ(w.lblreporttype[0]->text(), i == 0 ? "Add Trunks Group" : "Add Trunk Group");
    }
    // With no groups chosen, changing the kind asks nothing.
    EXPECT_TRUE(prompter.prompts().empty());  // nothing was selected: nothing asked
}

TEST_F(SummaryWindowTest, DoubleClicksWalkDownTheList) {
    fTrunk w;
    w.show();
    // Row 1 is 0005; a double click moves it to the selection and its key to lstItemHidden.
    testsupport::doubleClick(w.lstDivision, w.lstDivision->item(1));  // 0005
    EXPECT_EQ(texts(w.lstItem), QStringList{"0005 North A"});
    EXPECT_EQ(texts(w.lstItemHidden), QStringList{"0005"});
    // The entry that took its place is highlighted: the next double click takes it.
    EXPECT_EQ(w.lstDivision->currentItem()->text(), "0010 Hotel");
    testsupport::doubleClick(w.lstDivision, w.lstDivision->currentItem());
    // 0010 moved, and 0012 took its row.
    EXPECT_EQ(w.lstDivision->currentItem()->text(), "0012 South");
    testsupport::doubleClick(w.lstDivision, w.lstDivision->currentItem());
    // The last one moved: nothing is left to highlight.
    EXPECT_EQ(w.lstDivision->currentRow(), -1);
    EXPECT_EQ(texts(w.lstDivision), QStringList{"0003 Toll Free"});
    EXPECT_EQ(texts(w.lstItemHidden), (QStringList{"0005", "0010", "0012"}));
    // Back again from the top of the selection.
    testsupport::doubleClick(w.lstItem, w.lstItem->item(0));
    EXPECT_EQ(w.lstItem->currentItem()->text(), "0010 Hotel");
    EXPECT_EQ(texts(w.lstDivisionHidden), (QStringList{"0003", "0005"}));
}

TEST_F(SummaryWindowTest, AllAfterSomePicksSelectsTheRestAndGivesAllBack) {
    fTrunk w;
    pick(*w.lists, {"0012 South", "0003 Toll Free"});
    // Checking All moves the groups not yet picked as well, so all four are selected in key order
    // and both lists are greyed.
    w.chkall->setChecked(true);
    EXPECT_EQ(texts(w.lstItemHidden), (QStringList{"0003", "0005", "0010", "0012"}));
    EXPECT_EQ(w.lstDivision->count(), 0);
    EXPECT_FALSE(w.lstDivision->isEnabled());
    EXPECT_FALSE(w.lstItem->isEnabled());
    // A greyed list keeps its entries.
    w.lstItem->setCurrentRow(0);
    // The list is greyed, so the remove button takes nothing out.
    w.cmdremove->click();
    EXPECT_EQ(w.lstItem->count(), 4);
    // Unchecking gives every group back, the two picked by hand included.
    w.chkall->setChecked(false);
    EXPECT_EQ(texts(w.lstDivisionHidden), (QStringList{"0003", "0005", "0010", "0012"}));
    EXPECT_EQ(w.lstItem->count(), 0);
    EXPECT_TRUE(w.lstDivision->isEnabled());
    EXPECT_TRUE(w.lstItem->isEnabled());
    EXPECT_TRUE(prompter.prompts().empty());
}

TEST_F(SummaryWindowTest, ChangingTheKindWithGroupsChosenAsksFirst) {
    fTrunk w;
    // All puts four groups in the selection, so the kind change below asks first.
    w.chkall->setChecked(true);
    // The scripted answer is queued before the option is checked, since checking it asks at once.
    prompter.no();
    w.Optreporttype[2]->setChecked(true);
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text, kQuestion);
    EXPECT_EQ(prompter.prompts()[0].title, "Configure Sites");
    EXPECT_EQ(prompter.prompts()[0].icon, Icon::Question);
    EXPECT_EQ(prompter.prompts()[0].buttons, platform::Buttons::YesNo);
    // No: the kind and the choice stay.
    EXPECT_EQ(w.reportType, 0);
    EXPECT_TRUE(w.Optreporttype[0]->isChecked());
    EXPECT_EQ(w.lstItem->count(), 4);
    EXPECT_TRUE(w.chkall->isChecked());

    prompter.yes();
    w.Optreporttype[2]->setChecked(true);
    EXPECT_EQ(w.reportType, 2);
    // After Yes, the selection is emptied, All is unchecked and the groups return; kind 2 is
    // hourly, so Combotime is enabled.
    EXPECT_EQ(w.lstItem->count(), 0);
    EXPECT_EQ(w.lstDivision->count(), 4);
    EXPECT_FALSE(w.chkall->isChecked());
    EXPECT_TRUE(w.lstDivision->isEnabled());
    EXPECT_TRUE(w.Combotime->isEnabled());
    EXPECT_EQ(w.lblreporttype[0]->text(), "Add Trunk Group");
}

// The table of the trunk groups is read whatever it holds: a missing one lists nothing, lines
// without a text are listed without one; either is told.
TEST_F(SummaryWindowTest, AMissingOrShortTrunkTableIsTold) {
    QFile::remove(home.file("North/Bats/trunk.csv"));
    prompter.ok();
    fTrunk missing;
    // A missing table lists nothing and is told once, with an exclamation icon, naming the file.
    EXPECT_EQ(missing.lstDivision->count(), 0);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains("trunk.csv"))
        << prompter.messages()[0].toStdString();
    EXPECT_EQ(prompter.prompts()[0].icon, Icon::Exclamation);

    // The rows are a key without text, a second row for key 7, a blank line, and a normal row.
    home.write("North/Bats/trunk.csv", "7\r\n7,Late\r\n\r\n9,Nine\r\n");
    prompter.ok();
    FAreacode shortLines;
    // FAreacode reads the same table: "7" is listed as "0007 " with nothing after the space, the
    // second 7 row is dropped, and the blank line is skipped. The short row is told, which makes
    // two messages.
    EXPECT_EQ(texts(shortLines.lstDivision), (QStringList{"0007 ", "0009 Nine"}));
    EXPECT_EQ(prompter.messages().size(), 2);
}

// --- area codes

TEST_F(SummaryWindowTest, AreaCodesAreTypedInAndTakenOutUpwards) {
    FAreacode w;
    EXPECT_EQ(w.lblreporttype[0]->text(), "Add Trunk Group");
    EXPECT_EQ(w.lblreporttype[1]->text(), "Selected Trunk Groups");
    EXPECT_TRUE(w.Optsort[0]->isChecked());
    EXPECT_FALSE(w.chkallarea->isChecked());
    // Enter adds what the box holds and empties it; an empty box adds nothing.
    QTest::keyClicks(w.txtarea, "212");
    // Enter adds the box's text and clears it; pressing Enter again on the empty box adds nothing,
    // so the list below starts with only 212.
    QTest::keyClick(w.txtarea, Qt::Key_Return);
    EXPECT_EQ(w.txtarea->text(), "");
    QTest::keyClick(w.txtarea, Qt::Key_Return);
    for (const char* code : {"718", "212", "9", "45"}) {
        w.txtarea->setText(code);
        w.cmdadd1->click();
    }
    // Duplicates and one- or two-digit codes are all taken, in the order they were added.
    EXPECT_EQ(texts(w.lstarea), (QStringList{"212", "718", "212", "9", "45"}));

    w.lstarea->setCurrentRow(2);
    // Delete takes out the highlighted row, and the highlight moves to the row above, 2 to 1.
    QTest::keyClick(w.lstarea, Qt::Key_Delete);
    EXPECT_EQ(texts(w.lstarea), (QStringList{"212", "718", "9", "45"}));
    EXPECT_EQ(w.lstarea->currentRow(), 1);
    w.cmdremove1->click();
    // Taking out row 1 moves the highlight to row 0.
    EXPECT_EQ(w.lstarea->currentRow(), 0);
    w.cmdremove1->click();  // the first: nothing left highlighted
    EXPECT_EQ(texts(w.lstarea), (QStringList{"9", "45"}));
    // Taking out row 0 leaves nothing above it, so nothing is highlighted.
    EXPECT_EQ(w.lstarea->currentItem(), nullptr);
    w.cmdremove1->click();  // nothing highlighted: nothing taken out
    EXPECT_EQ(w.lstarea->count(), 2);

    // All codes empties the list and greys every control for typing codes.
    w.chkallarea->setChecked(true);
    EXPECT_EQ(w.lstarea->count(), 0);
    for (QWidget* c :
         std::initializer_list<QWidget*>{w.txtarea, w.cmdadd1, w.cmdremove1, w.lstarea})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    w.chkallarea->setChecked(false);
    // Unchecking enables the controls again but leaves the list empty.
    EXPECT_EQ(w.lstarea->count(), 0);  // the codes do not come back
    EXPECT_TRUE(w.txtarea->isEnabled());
    EXPECT_TRUE(w.lstarea->isEnabled());
}

// --- line types and kinds of the statistics report

TEST_F(SummaryWindowTest, StatisticsKindsAndLineTypes) {
    fstatsreport w;
    EXPECT_FALSE(w.cboReportType->isEditable());
    EXPECT_FALSE(w.cboDivision->isEditable());
    EXPECT_TRUE(w.cboDivisionhidden->isHidden());
    EXPECT_EQ(w.cboReportType->count(), 5);
    EXPECT_EQ(w.cboReportType->currentIndex(), 0);
    // Each kind has its own prompt: the first asks for the top n calls by cost.
    EXPECT_EQ(w.Label4->text(), "Enter number for top n calls by cost (between 5-500)");
    w.cboReportType->setCurrentIndex(3);
    EXPECT_EQ(w.cboReportType->currentText(), "Calls with duration over");
    EXPECT_EQ(w.Label4->text(),
              "Enter Number of minutes duration calls must be over (between 5-500)");
    EXPECT_EQ(w.txtValue->maxLength(), 3);

    // The two combos are read row by row to check that each shown name sits beside its key.
    QStringList shown, keys;
    for (int i = 0; i < w.cboDivision->count(); ++i) {
        shown << w.cboDivision->itemText(i);
        keys << w.cboDivisionhidden->itemText(i);
    }
    // "0000 ALL" comes first, ahead of the types read from the table.
    EXPECT_EQ(shown, (QStringList{"0000 ALL", "0001 Administrative", "0003 Guest Room"}));
    EXPECT_EQ(keys, (QStringList{"0000", "0001", "0003"}));
    EXPECT_EQ(w.cboDivisionhidden->currentText(), "0000");
    // Choosing a shown entry moves the hidden key combo to the same row.
    w.cboDivision->setCurrentIndex(2);
    EXPECT_EQ(w.cboDivisionhidden->currentText(), "0003");
    EXPECT_TRUE(prompter.prompts().empty());
}

TEST_F(SummaryWindowTest, WithoutLineTypesOnlyAllIsOffered) {
    // An empty table is silent and still offers ALL.
    home.write("North/Bats/lt.csv", "");
    fstatsreport empty;
    EXPECT_EQ(empty.cboDivision->count(), 1);
    EXPECT_EQ(empty.cboDivision->currentText(), "0000 ALL");
    EXPECT_TRUE(prompter.prompts().empty());

    // A missing table offers ALL too, but is told once, naming lt.csv.
    QFile::remove(home.file("North/Bats/lt.csv"));
    prompter.ok();
    fstatsreport missing;
    EXPECT_EQ(missing.cboDivision->count(), 1);
    EXPECT_EQ(missing.cboDivisionhidden->currentText(), "0000");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains("lt.csv"));
}

}  // namespace
