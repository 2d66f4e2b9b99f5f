// The watch-dog window: saved numbers through a real KTReports.ini, the phone box, the two
// lists and the refused runs.
#include "reports/selection/fWatchdog.h"

#include "SelectionTestSupport.h"
#include "common/Globals.h"
#include "platform/ProfileFile.h"
#include "reports/selection/SavedNumbers.h"
#include "support/Controls.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

using namespace quillon;

namespace {

const QString kNoSaved = QStringLiteral("No saved entries for watch dog report for this site");

using selectiontest::texts;
using testsupport::click;

// The window as the user meets it: shown, so that a click reaches only what they could reach.
class ShownWatchdog : public fWatchdog {
public:
    ShownWatchdog() { show(); }
};

// NumWDogEntries=n and wdognum0 to wdognum<n-1>, the numbers 5550000 + i.
QByteArray longList(int n, QStringList* numbers = nullptr) {
    QByteArray lines = "NumWDogEntries=" + QByteArray::number(n) + "\r\n";
    for (int i = 0; i < n; ++i) {
        const QString number = QString::number(5550000 + i);
        lines += "wdognum" + QByteArray::number(i) + "=" + number.toLatin1() + "\r\n";
        if (numbers) *numbers << number;
    }
    return lines;
}

class WatchdogTest : public ::testing::Test {
protected:
    void ini(const QByteArray& content) { home.write("KTReports.ini", content); }
    // Site 2 (the site box's index 1) has these numbers saved.
    void saved(const QByteArray& lines) { ini("[Sites]\r\nNum=2\r\n[Site2]\r\n" + lines); }
    void type(fWatchdog& w, const QString& number) { w.txtitem->setText(number); }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    selectiontest::FakeHost host;
};

// Opening with no KTReports.ini at all gives exactly one message and two empty lists, and shows
// the defaults: interval option 1 chosen, option 0 hidden, an end time of 23:59 and a phone box
// capped at 16 characters.
TEST_F(WatchdogTest, OpensWithoutSavedNumbersOnce) {
    prompter.ok();
    fWatchdog w;
    EXPECT_EQ(prompter.messages(), QStringList{kNoSaved});
    EXPECT_EQ(w.lstsaved->count(), 0);
    EXPECT_EQ(w.lstItem->count(), 0);
    EXPECT_EQ(w.windowTitle(), "Watch Dog Report");
    EXPECT_EQ(w.Label5->text(), "Saved  Numbers");
    EXPECT_EQ(w.txtitem->maxLength(), 16);
    EXPECT_FALSE(w.chksendprinter->isChecked());
    EXPECT_TRUE(w.Optdate[1]->isChecked());
    EXPECT_TRUE(w.Optdate[0]->isHidden());
    EXPECT_EQ(w.endtime->time(), QTime(23, 59));
}

// Each case fills Site2 and also writes a Site3 that holds 999; no expected list contains 999, so
// only Site2 (the site box's index 1) is read.
TEST_F(WatchdogTest, LoadsTheSavedNumbersOfTheChosenSite) {
    struct Case {
        const char* name;
        QByteArray section;
        QStringList numbers;
        bool noneMessage;
    };
    QStringList long1500;
    const QByteArray list1500 = longList(1500, &long1500);
    // Worked cases: 1e9 reads as 1000000000, yet only the keys wdognum0 and wdognum7 exist, so the
    // list is 111 then 888, with no blanks for 1 to 6, and wdognum00 is not taken as index 0; a
    // count of 3 with two keys gives a blank third row; 2.7 reads as 2, so wdognum2 is ignored;
    // key case does not matter; a negative count gives an empty list and, unlike zero, no message.
    const Case cases[] = {
        {"two", "NumWDogEntries=2\r\nwdognum0=111\r\nwdognum1=222\r\n", {"111", "222"}, false},
        {"more than a thousand", list1500, long1500, false},
        // No list is that long: the stored numbers below it, without a blank for every gap.
        {"count no list reaches",
         "NumWDogEntries=1e9\r\nwdognum7=888\r\nwdognum0=111\r\nwdognum00=000\r\n",
         {"111", "888"},
         false},
        {"count larger than the keys",
         "NumWDogEntries=3\r\nwdognum0=111\r\nwdognum1=222\r\n",
         {"111", "222", ""},
         false},
        {"keys in any order",
         "wdognum1=222\r\nNUMWDOGENTRIES=2\r\nWDOGNUM0=111\r\n",
         {"111", "222"},
         false},
        {"count rounded down",
         "NumWDogEntries=2.7\r\nwdognum0=1\r\nwdognum1=2\r\nwdognum2=3\r\n",
         {"1", "2"},
         false},
        {"count zero", "NumWDogEntries=0\r\nwdognum0=111\r\n", {}, true},
        {"count missing", "wdognum0=111\r\n", {}, true},
        {"count not a number", "NumWDogEntries=two\r\nwdognum0=111\r\n", {}, true},
        {"count negative", "NumWDogEntries=-1\r\nwdognum0=111\r\n", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A prompter of the case's own, so each case's messages are counted from none.
        testsupport::ScriptedPrompter local;
        saved(c.section + "[Site3]\r\nNumWDogEntries=1\r\nwdognum0=999\r\n");
        // An answer is queued only where the no-saved message is expected.
        if (c.noneMessage) local.ok();
        // Nothing is clicked here, so the window is not shown; its list is filled when it is
        // built.
        fWatchdog w;
        EXPECT_EQ(texts(w.lstsaved), c.numbers);
        EXPECT_EQ(local.messages(), c.noneMessage ? QStringList{kNoSaved} : QStringList{});
    }
}

// Site1 has a name but no numbers, and the window reads Site2, so the first opening raises the
// no-saved message that prompter.ok() answers.
TEST_F(WatchdogTest, SavesTheListAndAShorterOneOverIt) {
    ini("[Sites]\r\nNum=2\r\n[Site1]\r\nName=South\r\n");
    prompter.ok();
    {
        ShownWatchdog w;
        // Each number is typed and then added straight to the saved list.
        for (const char* n : {"5551", "5552", "5553"}) {
            type(w, n);
            click(w, "cmdaddtosave");
        }
        click(w, "cmdsave");
        // After the save, the last added row stays highlighted: three entries, row 2.
        EXPECT_EQ(w.lstsaved->currentRow(), 2);
    }
    const platform::ProfileFile file(home.file("KTReports.ini"));
    EXPECT_EQ(file.read("Site2", "NumWDogEntries"), "3");
    EXPECT_EQ(file.read("Site2", "wdognum2"), "5553");
    {
        ShownWatchdog w;
        EXPECT_EQ(texts(w.lstsaved), (QStringList{"5551", "5552", "5553"}));
        // Deleting row 0 (5551) leaves 5552 and 5553; row 1 is then 5553, so only 5552 is left to
        // save.
        w.lstsaved->setCurrentRow(0);
        QTest::keyClick(w.lstsaved, Qt::Key_Delete);
        w.lstsaved->setCurrentRow(1);
        QTest::keyClick(w.lstsaved, Qt::Key_Delete);
        click(w, "cmdsave");
    }
    // The count and wdognum0 are rewritten, and the count alone bounds what a later load reads.
    EXPECT_EQ(file.read("Site2", "NumWDogEntries"), "1");
    EXPECT_EQ(file.read("Site2", "wdognum0"), "5552");
    // The keys of the longer list stay, unread.
    EXPECT_EQ(file.read("Site2", "wdognum1"), "5552");
    EXPECT_EQ(file.read("Site2", "wdognum2"), "5553");
    EXPECT_EQ(file.read("Site1", "Name"), "South");
    const QByteArray bytes = home.read("KTReports.ini");
    // The sections the window does not own keep their bytes and stay at the head of the file.
    EXPECT_TRUE(bytes.startsWith("[Sites]\r\nNum=2\r\n[Site1]\r\nName=South\r\n")) << bytes.data();
    // A third window reads the count of 1 and so shows only 5552.
    fWatchdog again;
    EXPECT_EQ(texts(again.lstsaved), QStringList{"5552"});
}

// A long list comes back whole after a save, however long it is.
TEST_F(WatchdogTest, ALongSavedListSurvivesASave) {
    QStringList numbers;
    saved(longList(1001, &numbers));
    {
        ShownWatchdog w;
        type(w, "999");
        click(w, "cmdaddtosave");
        click(w, "cmdsave");
    }
    numbers << "999";
    const platform::ProfileFile file(home.file("KTReports.ini"));
    EXPECT_EQ(file.read("Site2", "NumWDogEntries"), "1002");
    fWatchdog again;
    EXPECT_EQ(texts(again.lstsaved), numbers);
}

// Deleting the only entry and saving must write a count of 0 rather than leave the old 1.
TEST_F(WatchdogTest, AnEmptySavedListWritesTheCountZero) {
    saved("NumWDogEntries=1\r\nwdognum0=111\r\n");
    ShownWatchdog w;
    w.lstsaved->setCurrentRow(0);
    QTest::keyClick(w.lstsaved, Qt::Key_Delete);
    click(w, "cmdsave");
    // The section is named in lower case here; the read still finds Site2, as key case does not
    // matter.
    EXPECT_EQ(platform::ProfileFile(home.file("KTReports.ini")).read("site2", "NumWDogEntries"),
              "0");
}

// A folder in place of the file makes both the load and the save fail, so two answers are queued;
// only the second message is checked, and it must name the file in capitals.
TEST_F(WatchdogTest, ASaveThatCannotBeWrittenIsReported) {
    QDir().mkpath(home.file("KTReports.ini"));  // a folder where the file should be
    prompter.ok().ok();
    ShownWatchdog w;
    type(w, "123");
    click(w, "cmdaddtosave");
    click(w, "cmdsave");
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_TRUE(prompter.messages()[1].contains("KTREPORTS.INI"));
}

// Real keystrokes go through the box's filter: 55a5 keeps only the digits, a 17th digit is refused
// by the 16-character limit, and Return adds the number just as cmdadd does.
TEST_F(WatchdogTest, PhoneBoxTakesNumbersAndEnterAddsThem) {
    prompter.ok();
    ShownWatchdog w;
    w.txtitem->setFocus();
    QTest::keyClicks(w.txtitem, "55a5");
    EXPECT_EQ(w.txtitem->text(), "555");
    w.txtitem->setText("1234567890123456");
    QTest::keyClicks(w.txtitem, "7");
    EXPECT_EQ(w.txtitem->text(), "1234567890123456");
    QTest::keyClick(w.txtitem, Qt::Key_Return);
    EXPECT_EQ(texts(w.lstItem), QStringList{"1234567890123456"});
    EXPECT_EQ(w.txtitem->text(), "1234567890123456");  // the box keeps its text
    w.txtitem->clear();
    // No answer is queued, so adding from an empty box must raise no message either.
    click(w, "cmdadd");  // an empty box adds nothing
    EXPECT_EQ(w.lstItem->count(), 1);
}

// The duplicate check runs on each list separately: 123 is refused a second time in the search
// list, yet it still enters the saved list, and copying it across with cmdAddToSaved is then
// refused too.
TEST_F(WatchdogTest, EachListHoldsANumberOnce) {
    prompter.ok();
    ShownWatchdog w;
    type(w, "123");
    click(w, "cmdadd");
    prompter.ok();
    click(w, "cmdadd");
    EXPECT_EQ(prompter.messages().last(), "Already in list");
    EXPECT_EQ(texts(w.lstItem), QStringList{"123"});
    click(w, "cmdaddtosave");  // the saved list does not hold it yet
    EXPECT_EQ(texts(w.lstsaved), QStringList{"123"});
    w.lstItem->setCurrentRow(0);
    prompter.ok();
    click(w, "cmdAddToSaved");
    EXPECT_EQ(prompter.messages().last(), "Already in list");
    EXPECT_EQ(texts(w.lstsaved), QStringList{"123"});
}

// With nothing highlighted, cmdAddFromSaved does nothing and raises no message. A double-click on
// a saved row copies it, and copying either way leaves the source row in its list and keeps its
// highlight.
TEST_F(WatchdogTest, CopiesBetweenTheListsKeepTheSource) {
    saved("NumWDogEntries=2\r\nwdognum0=111\r\nwdognum1=222\r\n");
    ShownWatchdog w;
    click(w, "cmdAddFromSaved");  // nothing highlighted
    EXPECT_EQ(w.lstItem->count(), 0);
    testsupport::doubleClick(w.lstsaved, w.lstsaved->item(1));
    EXPECT_EQ(texts(w.lstItem), QStringList{"222"});
    EXPECT_EQ(texts(w.lstsaved), (QStringList{"111", "222"}));
    type(w, "333");
    click(w, "cmdadd");
    w.lstItem->setCurrentRow(1);
    click(w, "cmdAddToSaved");
    EXPECT_EQ(texts(w.lstsaved), (QStringList{"111", "222", "333"}));
    EXPECT_EQ(w.lstItem->currentRow(), 1);
}

// A saved number comes from a file anyone can edit: only a number the phone box would take
// goes into a run.
TEST_F(WatchdogTest, SavedEntriesThatAreNoNumbersStayOutOfTheSearch) {
    // The count of 3 with two keys loads a blank third row. Row 0 holds characters the phone box
    // would refuse, so rows 0 and 2 are each refused with one message, and only 123 is copied.
    saved("NumWDogEntries=3\r\nwdognum0=1'; rm -rf /\r\nwdognum1=123\r\n");
    ShownWatchdog w;
    EXPECT_EQ(texts(w.lstsaved), (QStringList{"1'; rm -rf /", "123", ""}));
    for (int row : {0, 2}) {
        prompter.ok();
        w.lstsaved->setCurrentRow(row);
        click(w, "cmdAddFromSaved");
    }
    EXPECT_EQ(w.lstItem->count(), 0);
    EXPECT_EQ(prompter.messages().size(), 2);
    w.lstsaved->setCurrentRow(1);
    click(w, "cmdAddFromSaved");
    EXPECT_EQ(texts(w.lstItem), QStringList{"123"});
}

// Deleting row 2 highlights row 1. Row 0 has no row before it, so deleting it leaves nothing
// selected. Delete also works in the search list.
TEST_F(WatchdogTest, DeleteRemovesAndHighlightsTheEntryBefore) {
    saved("NumWDogEntries=3\r\nwdognum0=1\r\nwdognum1=2\r\nwdognum2=3\r\n");
    ShownWatchdog w;
    w.lstsaved->setCurrentRow(2);
    QTest::keyClick(w.lstsaved, Qt::Key_Delete);
    EXPECT_EQ(texts(w.lstsaved), (QStringList{"1", "2"}));
    EXPECT_EQ(w.lstsaved->currentRow(), 1);
    w.lstsaved->setCurrentRow(0);
    QTest::keyClick(w.lstsaved, Qt::Key_Delete);
    EXPECT_EQ(texts(w.lstsaved), QStringList{"2"});
    EXPECT_TRUE(w.lstsaved->selectedItems().isEmpty());
    type(w, "9");
    click(w, "cmdadd");
    w.lstItem->setCurrentRow(0);
    QTest::keyClick(w.lstItem, Qt::Key_Delete);
    EXPECT_EQ(w.lstItem->count(), 0);
}

// Command1 starts a run. An empty search list is refused, and so is a number with Optdate[2]
// chosen but no interval added. Either way nothing is handed to the host, Command1 stays visible
// and the running label stays hidden.
TEST_F(WatchdogTest, RunsThatCannotStart) {
    struct Case {
        const char* name;
        bool number;
        QStringList messages;
    };
    const Case cases[] = {{"empty search list", false, {"You Must Search Criteria"}},
                          {"empty interval", true, {"interval not added"}}};
    saved("NumWDogEntries=1\r\nwdognum0=1\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedPrompter local;
        ShownWatchdog w;
        if (c.number) {
            type(w, "123");
            click(w, "cmdadd");
            w.Optdate[2]->setChecked(true);
        }
        // One answer is queued for each expected message.
        for (int i = 0; i < c.messages.size(); ++i) local.ok();
        click(w, "Command1");
        EXPECT_EQ(local.messages(), c.messages);
        EXPECT_TRUE(host.handOvers.isEmpty());
        EXPECT_TRUE(w.Command1->isVisibleTo(&w));
        EXPECT_FALSE(w.lblrunning->isVisibleTo(&w));
    }
}

// Spaces around the count are trimmed, a fraction is cut off (2.9 gives 2), trailing letters or an
// empty text give 0, exponent form is read (1e9 gives 1000000000), and -2 gives -1.
TEST(SavedNumberCountTest, ReadsTheWholeNumberPart) {
    const std::pair<const char*, qint64> cases[] = {
        {"3", 3},  {"2.9", 2}, {" 4 ", 4},     {"abc", 0},         {"", 0},
        {"3x", 0}, {"-2", -1}, {"1500", 1500}, {"1e9", 1000000000}};
    for (const auto& [text, count] : cases) EXPECT_EQ(savedNumberCount(text), count) << text;
}

}  // namespace
