// The pick list and the list pair at their edges: the first and the last entry, an empty list,
// one past the end, and keys that go across and back with their entries.
#include "widgets/KeyedPickList.h"
#include "widgets/ListPair.h"
#include "widgets/TypedList.h"

#include "support/Controls.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <ostream>

using namespace quillon;

namespace {

// The lowest key, the highest of four digits and the first of five, in file order.
const QList<SelectionEntry> kDivisions{{"9999", "9999 Last Four"},
                                       {"0000", "0000 ALL"},
                                       {"0100", "0100 Front"},
                                       {"10000", "10000 Past Four"}};

QStringList keysOf(const QList<SelectionEntry>& entries) {
    QStringList out;
    for (const SelectionEntry& e : entries) out << e.key;
    return out;
}

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// ---- the pick list -----------------------------------------------------------------------

// An empty list chooses nothing, whatever is asked of it; so does an entry added to it, though
// a drop-down list takes the first entry it gets.
TEST(KeyedPickListEdges, AnEmptyListChoosesNothing) {
    QWidget window;
    KeyedPickList pick(&window, "cboDivision", "cboDivisionhidden");
    EXPECT_EQ(testsupport::control<QComboBox>(window, "cboDivisionhidden"), pick.twin());
    pick.setCurrentIndex(0);
    EXPECT_EQ(pick.preselect("0000"), -1);
    pick.sortByText();
    EXPECT_EQ(pick.count(), 0);
    EXPECT_EQ(pick.currentIndex(), -1);
    EXPECT_EQ(pick.currentKey(), "");
    EXPECT_EQ(pick.at(0).key, "");

    pick.add({"0007", "0007 Legal"});
    EXPECT_EQ(pick.currentIndex(), -1);
    EXPECT_EQ(pick.twin()->currentIndex(), -1);
    EXPECT_EQ(pick.currentKey(), "");
    pick.setCurrentIndex(0);
    EXPECT_EQ(pick.currentKey(), "0007");
}

// Each end chosen by index and by key gives its own key back, and that key chooses it again;
// one past the end, or a key the list does not hold, chooses nothing and leaves no key behind.
TEST(KeyedPickListEdges, TheFirstAndTheLastKeepTheirKeysAndOnePastChoosesNothing) {
    QWidget window;
    KeyedPickList pick(&window, "cboDivision", "cboDivisionhidden");
    pick.setEntries(kDivisions);
    const int last = int(kDivisions.size()) - 1;
    for (const int i : {0, last}) {
        SCOPED_TRACE(i);
        pick.setCurrentIndex(i);
        EXPECT_EQ(pick.currentKey(), kDivisions[i].key);
        EXPECT_EQ(pick.shown()->currentText(), kDivisions[i].text);
        EXPECT_EQ(pick.at(i).key, kDivisions[i].key);
        EXPECT_EQ(pick.at(i).text, kDivisions[i].text);
        const QString key = pick.currentKey();
        pick.setCurrentIndex(-1);
        EXPECT_EQ(pick.preselect(key), i);
        EXPECT_EQ(pick.currentKey(), kDivisions[i].key);
    }
    EXPECT_EQ(pick.preselect("0"), 1);      // the lowest key as a number, formatted
    EXPECT_EQ(pick.preselect("1000"), -1);  // four digits are never taken for the five of 10000

    const struct {
        const char* what;
        std::function<void()> act;
    } nothing[] = {
        {"one past the end", [&] { pick.setCurrentIndex(last + 1); }},
        {"a key past the highest", [&] { pick.preselect("10001"); }},
        {"a key below the lowest", [&] { pick.preselect("-1"); }},
    };
    for (const auto& n : nothing) {
        SCOPED_TRACE(n.what);
        pick.setCurrentIndex(last);
        n.act();
        EXPECT_EQ(pick.currentIndex(), -1);
        EXPECT_EQ(pick.twin()->currentIndex(), -1);
        EXPECT_EQ(pick.currentKey(), "");
    }
    for (const int past : {last + 1, -1}) {
        EXPECT_EQ(pick.at(past).key, "") << past;
        EXPECT_EQ(pick.at(past).text, "") << past;
    }
}

// A table may list a key twice: the key chooses its first entry.
TEST(KeyedPickListEdges, ARepeatedKeyChoosesItsFirstEntry) {
    QWidget window;
    KeyedPickList pick(&window, "cboDivision", "cboDivisionhidden");
    pick.setEntries({{"0003", "0003 Operations"}, {"0100", "0100 Front"}, {"0003", "0003 Ops"}});
    EXPECT_EQ(pick.preselect("3"), 0);
    EXPECT_EQ(pick.shown()->currentText(), "0003 Operations");
}

// Sorting moves the chosen entry from one end to the other with its key; with nothing chosen,
// nothing is chosen after.
TEST(KeyedPickListEdges, SortingTakesTheChosenEntryFromEndToEnd) {
    QWidget window;
    KeyedPickList pick(&window, "cboDivision", "cboDivisionhidden");
    pick.setEntries(kDivisions);
    pick.sortByText();
    EXPECT_EQ(pick.currentIndex(), -1);
    EXPECT_EQ(pick.currentKey(), "");
    EXPECT_EQ(keysOf({pick.at(0), pick.at(1), pick.at(2), pick.at(3)}),
              (QStringList{"0000", "0100", "10000", "9999"}));

    pick.setEntries(kDivisions);
    pick.setCurrentIndex(0);  // 9999, first in the file, sorts last
    pick.sortByText();
    EXPECT_EQ(pick.currentIndex(), 3);
    EXPECT_EQ(pick.currentKey(), "9999");
    EXPECT_EQ(items(pick.twin()), (QStringList{"0000", "0100", "10000", "9999"}));

    pick.setEntries({{"0000", "0000 ALL"}, {"9999", "9999 Last Four"}, {"0100", "0100 Front"}});
    pick.setCurrentIndex(0);  // already first, stays first
    pick.add({"0001", "0001 Added Last"});
    EXPECT_EQ(pick.currentKey(), "0000");
    pick.sortByText();
    EXPECT_EQ(pick.currentIndex(), 0);
    EXPECT_EQ(pick.currentKey(), "0000");
    EXPECT_EQ(pick.at(1).key, "0001");
}

// ---- the pair of selection lists -----------------------------------------------------------

const QList<SelectionEntry> kEntries{{"0012", "0012 Front Desk"},
                                     {"7", "0007 Lobby"},
                                     {"12345", "12345 Suite"},
                                     {"0001", "0001 ALL"}};

// The texts of a list, each with the key its entry carries and the twin's keys.
struct Side {
    QStringList texts;
    QStringList keys;
};
Side sideOf(const SelectionList& list) {
    Side side;
    for (int i = 0; i < list.count(); ++i) {
        side.texts << list.at(i).text;
        side.keys << list.at(i).key;
    }
    return side;
}
// The key each text was loaded with.
QString loadedKey(const QString& text) {
    for (const SelectionEntry& e : kEntries)
        if (e.text == text) return e.key;
    return QStringLiteral("?");
}
void expectPaired(const SelectionList& list) {
    const Side side = sideOf(list);
    QStringList expected;
    for (const QString& text : side.texts) expected << loadedKey(text);
    EXPECT_EQ(side.keys, expected);
    QStringList twin = list.keys();
    QStringList carried = side.keys;
    twin.sort();
    carried.sort();
    EXPECT_EQ(twin, carried) << "the twin holds the keys of the shown entries";
}

class ListPairEdges : public ::testing::Test {
protected:
    void SetUp() override {
        pair.resize(400, 300);
        pair.show();
        pair.load(kEntries);
    }
    ListPair pair;
};

// The first and the last entry go across by a double click and come back by one, each with
// its key; the highlight follows the entry that took the moved one's place, or goes.
TEST_F(ListPairEdges, TheFirstAndTheLastGoAcrossAndBack) {
    const struct Step {
        const char* what;
        bool fromAvailable;
        int row;
        QStringList available;
        QStringList selected;
        int highlightLeft;  // on the list moved from
    } steps[] = {
        {"first available",
         true,
         0,
         {"0007 Lobby", "0012 Front Desk", "12345 Suite"},
         {"0001 ALL"},
         0},
        {"last available",
         true,
         2,
         {"0007 Lobby", "0012 Front Desk"},
         {"0001 ALL", "12345 Suite"},
         -1},
        {"last chosen",
         false,
         1,
         {"0007 Lobby", "0012 Front Desk", "12345 Suite"},
         {"0001 ALL"},
         -1},
        {"first and only chosen",
         false,
         0,
         {"0001 ALL", "0007 Lobby", "0012 Front Desk", "12345 Suite"},
         {},
         -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        QListWidget* from = s.fromAvailable ? pair.lstDivision : pair.lstItem;
        testsupport::doubleClick(from, from->item(s.row));
        EXPECT_EQ(pair.available().texts(), s.available);
        EXPECT_EQ(pair.selected().texts(), s.selected);
        expectPaired(pair.available());
        expectPaired(pair.selected());
        EXPECT_EQ(highlightedRow(from), s.highlightLeft);
    }
}

// Enter from the first row walks every entry across, Delete walks them back: each key ends where
// it started, with its own entry.
TEST_F(ListPairEdges, ARoundTripKeepsEveryKeyWithItsEntry) {
    const Side loaded = sideOf(pair.available());
    pair.lstDivision->setCurrentRow(0);
    for (qsizetype n = 0; n < kEntries.size(); ++n)
        QTest::keyClick(pair.lstDivision, Qt::Key_Return);
    EXPECT_EQ(pair.available().count(), 0);
    EXPECT_EQ(sideOf(pair.selected()).texts, loaded.texts);
    expectPaired(pair.selected());

    pair.lstItem->setCurrentRow(0);
    for (qsizetype n = 0; n < kEntries.size(); ++n) QTest::keyClick(pair.lstItem, Qt::Key_Delete);
    EXPECT_EQ(pair.selected().count(), 0);
    EXPECT_EQ(pair.selected().keys(), QStringList{});
    EXPECT_EQ(sideOf(pair.available()).texts, loaded.texts);
    EXPECT_EQ(sideOf(pair.available()).keys, loaded.keys);
    expectPaired(pair.available());

    // "All" and back, the same.
    pair.selectAll();
    expectPaired(pair.selected());
    EXPECT_EQ(pair.lstDivisionHidden->count(), 0);
    pair.unselectAll();
    EXPECT_EQ(sideOf(pair.available()).keys, loaded.keys);
    expectPaired(pair.available());
    EXPECT_EQ(pair.lstItemHidden->count(), 0);
}

// An empty list, a highlight one past the end and a move with nothing highlighted move nothing.
TEST_F(ListPairEdges, NothingMovesFromAnEmptyListOrFromPastTheEnd) {
    const Side loaded = sideOf(pair.available());
    pair.available().highlight(pair.available().count());
    EXPECT_EQ(pair.available().highlighted(), -1);
    QTest::mouseClick(pair.cmdadd, Qt::LeftButton);
    QTest::keyClick(pair.lstDivision, Qt::Key_Return);
    QTest::mouseClick(pair.cmdremove, Qt::LeftButton);
    EXPECT_EQ(sideOf(pair.available()).texts, loaded.texts);
    EXPECT_EQ(pair.selected().count(), 0);
    EXPECT_EQ(pair.selected().takeAt(0).key, "");
    EXPECT_EQ(pair.available().takeAt(pair.available().count()).key, "");
    EXPECT_EQ(pair.available().takeAt(-1).key, "");
    EXPECT_EQ(pair.available().count(), int(kEntries.size()));
    EXPECT_FALSE(pair.available().removeText("0007"));  // a text is removed whole or not at all
    EXPECT_EQ(pair.available().count(), int(kEntries.size()));

    pair.load({});
    pair.available().highlight(0);
    QTest::mouseClick(pair.cmdadd, Qt::LeftButton);
    QTest::keyClick(pair.lstItem, Qt::Key_Delete);
    EXPECT_EQ(pair.available().count(), 0);
    EXPECT_EQ(pair.selected().count(), 0);
    EXPECT_EQ(pair.available().highlighted(), -1);
}

// The lists keep the order of their texts without regard to case, a text in capitals before
// the same text in small letters; each entry goes to its place at either end, or between.
TEST_F(ListPairEdges, EntriesTakeTheirPlaceWithoutRegardToCase) {
    pair.load({{"2", "b Beta"}, {"3", "C Gamma"}, {"1", "a alpha"}, {"0", "A Alpha"}});
    EXPECT_EQ(pair.available().texts(), (QStringList{"A Alpha", "a alpha", "b Beta", "C Gamma"}));
    EXPECT_EQ(pair.available().keys(), (QStringList{"0", "1", "2", "3"}));
    pair.available().add({"9", "z last"});
    pair.available().add({"00", "0 first"});
    EXPECT_EQ(pair.available().texts().first(), "0 first");
    EXPECT_EQ(pair.available().texts().last(), "z last");
    EXPECT_EQ(pair.available().keys(), (QStringList{"0", "00", "1", "2", "3", "9"}));
}

// Each caption and column header stands over its own list, the first over the entries on offer,
// the last over the chosen ones.
TEST(ListPairLayout, CaptionsAndHeadersStandOverTheirOwnList) {
    const auto over = [](const QLabel* label, const QListWidget* list) {
        const QRect l = label->geometry();
        const QRect under = list->geometry();
        return l.bottom() <= under.top() && l.left() >= under.left() && l.left() < under.right();
    };
    ListPair captions;
    captions.setCaptions("Functions", "Added Functions");
    captions.resize(500, 300);
    captions.show();
    const QLabel* first = testsupport::control<QLabel>(captions, "lblreporttype_0");
    const QLabel* last = testsupport::control<QLabel>(captions, "lblreporttype_1");
    EXPECT_EQ(first->text(), "Functions");
    EXPECT_EQ(last->text(), "Added Functions");
    EXPECT_TRUE(over(first, captions.lstDivision));
    EXPECT_TRUE(over(last, captions.lstItem));

    ListPair headers;
    headers.setColumnHeaders("Job", "Name");
    headers.resize(500, 300);
    headers.show();
    const struct {
        const char* name;
        const char* text;
        bool chosenSide;
    } labels[] = {{"lblreporttype_0", "Job", false},
                  {"lblreporttype_2", "Name", false},
                  {"lblreporttype_1", "Job", true},
                  {"lblreporttype_3", "Name", true}};
    for (const auto& l : labels) {
        const QLabel* label = testsupport::control<QLabel>(headers, l.name);
        EXPECT_EQ(label->text(), l.text) << l.name;
        EXPECT_TRUE(over(label, l.chosenSide ? headers.lstItem : headers.lstDivision)) << l.name;
    }
}

// ---- typed lists -------------------------------------------------------------------------

// Taking out the last entry highlights the new last one; taking out the only one leaves none.
TEST(TypedListEdges, TheLastEntryTakenOutLeavesTheOneAbove) {
    QListWidget codes;
    codes.addItems({"212", "718", "1"});
    codes.setCurrentRow(2);
    removeHighlightedTyped(&codes);
    EXPECT_EQ(codes.count(), 2);
    EXPECT_EQ(highlightedRow(&codes), 1);
    EXPECT_EQ(codes.currentItem()->text(), "718");
    QListWidget one;
    one.addItem("212");
    one.setCurrentRow(0);
    removeHighlightedTyped(&one);
    EXPECT_EQ(one.count(), 0);
    EXPECT_EQ(highlightedRow(&one), -1);
}

}  // namespace
