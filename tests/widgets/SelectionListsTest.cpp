// The lists of the report and table windows: the pair of selection lists, the pick list with
// its hidden twin, and the typed lists, each also at its edges (the first and the last entry,
// an empty list, one past the end).
#include "widgets/KeyedPickList.h"
#include "widgets/ListPair.h"
#include "widgets/TypedList.h"

#include "support/Controls.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <ostream>

using namespace quillon;
using testsupport::control;

namespace {

QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

QStringList texts(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

int highlighted(const QListWidget* list) {
    return highlightedRow(list);
}

// ---- the pair of selection lists ---------------------------------------------------------

const QList<SelectionEntry> kExtensions{{"0012", "0012 Front Desk"},
                                        {"0007", "0007 Lobby"},
                                        {"12345", "12345 Suite"},
                                        {"0014", "0014 Bar"}};

void doubleClick(QListWidget* list, int row) {
    testsupport::doubleClick(list, list->item(row));
}

struct Move {
    const char* name;
    std::function<void(ListPair&)> act;
    QStringList available;  // shown texts; the twin holds their first words
    QStringList selected;
    int availableHighlight;
    int selectedHighlight;
};
void PrintTo(const Move& m, std::ostream* os) {
    *os << m.name;
}

// One walk through the moves of a window's lists, each step on what the last one left.
TEST(ListPairTest, MovesWalkTheListsAndKeepEachKeyWithItsEntry) {
    ListPair pair;
    pair.resize(400, 300);
    pair.show();
    pair.load(kExtensions);
    const auto highlight = [](QListWidget* list, int row) { list->setCurrentRow(row); };
    const Move moves[] = {
        {"nothing highlighted, >> moves nothing",
         [](ListPair& p) { testsupport::click(p, "cmdadd"); },
         {"0007 Lobby", "0012 Front Desk", "0014 Bar", "12345 Suite"},
         {},
         -1,
         -1},
        {">> moves the highlighted entry, the next one takes the highlight",
         [&](ListPair& p) {
             highlight(p.lstDivision, 1);
             testsupport::click(p, "cmdadd");
         },
         {"0007 Lobby", "0014 Bar", "12345 Suite"},
         {"0012 Front Desk"},
         1,
         -1},
        {"Enter moves the next one",
         [](ListPair& p) { QTest::keyClick(p.lstDivision, Qt::Key_Return); },
         {"0007 Lobby", "12345 Suite"},
         {"0012 Front Desk", "0014 Bar"},
         1,
         -1},
        {"the last entry moved leaves nothing highlighted",
         [](ListPair& p) { QTest::keyClick(p.lstDivision, Qt::Key_Enter); },
         {"0007 Lobby"},
         {"0012 Front Desk", "0014 Bar", "12345 Suite"},
         -1,
         -1},
        {"Delete gives a chosen entry back in its place",
         [&](ListPair& p) {
             highlight(p.lstItem, 0);
             QTest::keyClick(p.lstItem, Qt::Key_Delete);
         },
         {"0007 Lobby", "0012 Front Desk"},
         {"0014 Bar", "12345 Suite"},
         -1,
         0},
        {"Enter on the chosen list and Delete on the available one do nothing",
         [&](ListPair& p) {
             QTest::keyClick(p.lstItem, Qt::Key_Return);
             highlight(p.lstDivision, 0);
             QTest::keyClick(p.lstDivision, Qt::Key_Delete);
         },
         {"0007 Lobby", "0012 Front Desk"},
         {"0014 Bar", "12345 Suite"},
         0,
         0},
        {"a double click on the last chosen entry",
         [](ListPair& p) { doubleClick(p.lstItem, 1); },
         {"0007 Lobby", "0012 Front Desk", "12345 Suite"},
         {"0014 Bar"},
         0,
         -1},
        {"a double click on an available entry",
         [](ListPair& p) { doubleClick(p.lstDivision, 1); },
         {"0007 Lobby", "12345 Suite"},
         {"0012 Front Desk", "0014 Bar"},
         1,
         -1},
        {"<< gives the highlighted one back",
         [&](ListPair& p) {
             highlight(p.lstItem, 1);
             testsupport::click(p, "cmdremove");
         },
         {"0007 Lobby", "0014 Bar", "12345 Suite"},
         {"0012 Front Desk"},
         2,  // the available highlight stays on its entry
         -1},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        m.act(pair);
        EXPECT_EQ(texts(pair.lstDivision).join('|'), m.available.join('|'));
        EXPECT_EQ(texts(pair.lstItem).join('|'), m.selected.join('|'));
        QStringList availableKeys, selectedKeys;
        for (const QString& t : m.available) availableKeys << t.section(' ', 0, 0);
        for (const QString& t : m.selected) selectedKeys << t.section(' ', 0, 0);
        EXPECT_EQ(texts(pair.lstDivisionHidden).join('|'), availableKeys.join('|'));
        EXPECT_EQ(texts(pair.lstItemHidden).join('|'), selectedKeys.join('|'));
        EXPECT_EQ(highlighted(pair.lstDivision), m.availableHighlight);
        EXPECT_EQ(highlighted(pair.lstItem), m.selectedHighlight);
    }
}

TEST(ListPairTest, AllTakesEveryEntryAndGivesEveryOneBack) {
    ListPair pair;
    pair.load(kExtensions);
    QCheckBox* all = pair.addAllBox();
    pair.resize(400, 300);
    pair.show();
    EXPECT_EQ(all->objectName(), "chkall");
    EXPECT_EQ(all->text(), "All");
    pair.lstDivision->setCurrentRow(0);
    testsupport::click(pair, "cmdadd");  // chosen one by one before "All"
    testsupport::click(all);
    EXPECT_EQ(texts(pair.lstItem),
              (QStringList{"0007 Lobby", "0012 Front Desk", "0014 Bar", "12345 Suite"}));
    EXPECT_EQ(pair.lstDivision->count(), 0);
    EXPECT_FALSE(pair.lstItem->isEnabled());
    // A greyed list keeps its entries, whatever is pressed.
    pair.lstItem->setCurrentRow(0);
    testsupport::click(pair, "cmdremove");
    QTest::keyClick(pair.lstItem, Qt::Key_Delete);
    EXPECT_EQ(pair.lstItem->count(), 4);
    testsupport::click(all);
    EXPECT_EQ(texts(pair.lstDivision),
              (QStringList{"0007 Lobby", "0012 Front Desk", "0014 Bar", "12345 Suite"}));
    EXPECT_EQ(pair.lstItem->count(), 0);
    EXPECT_TRUE(pair.lstDivision->isEnabled());
    EXPECT_TRUE(pair.lstItem->isEnabled());
    // "All" over an empty list only greys the lists.
    pair.load({});
    testsupport::click(all);
    EXPECT_FALSE(pair.lstDivision->isEnabled());
    EXPECT_EQ(pair.lstItem->count(), 0);
}

// Keys that sort otherwise than their texts (unformatted codes) still travel with their entry,
// and a loaded list starts with nothing chosen.
TEST(ListPairTest, UnformattedKeysTravelWithTheirEntries) {
    ListPair pair;
    pair.resize(400, 300);
    pair.show();
    pair.load({{"12", "0012 Marketing"}, {"7", "0007 Legal"}});
    EXPECT_EQ(texts(pair.lstDivisionHidden), (QStringList{"12", "7"}));
    pair.lstDivision->setCurrentRow(1);  // 0012 Marketing
    testsupport::click(pair, "cmdadd");
    EXPECT_EQ(pair.selected().keys(), QStringList{"12"});
    EXPECT_EQ(texts(pair.lstDivisionHidden), QStringList{"7"});
    pair.load({{"3", "0003 Operations"}});
    EXPECT_EQ(pair.lstItem->count(), 0);
    EXPECT_EQ(pair.lstItemHidden->count(), 0);
}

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

class ShownListPair : public ::testing::Test {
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
TEST_F(ShownListPair, TheFirstAndTheLastGoAcrossAndBack) {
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
TEST_F(ShownListPair, ARoundTripKeepsEveryKeyWithItsEntry) {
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
TEST_F(ShownListPair, NothingMovesFromAnEmptyListOrFromPastTheEnd) {
    const Side loaded = sideOf(pair.available());
    pair.available().highlight(pair.available().count());
    EXPECT_EQ(pair.available().highlighted(), -1);
    testsupport::click(pair.cmdadd);
    QTest::keyClick(pair.lstDivision, Qt::Key_Return);
    testsupport::click(pair.cmdremove);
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
    testsupport::click(pair.cmdadd);
    QTest::keyClick(pair.lstItem, Qt::Key_Delete);
    EXPECT_EQ(pair.available().count(), 0);
    EXPECT_EQ(pair.selected().count(), 0);
    EXPECT_EQ(pair.available().highlighted(), -1);
}

// The lists keep the order of their texts without regard to case, a text in capitals before
// the same text in small letters; each entry goes to its place at either end, or between.
TEST_F(ShownListPair, EntriesTakeTheirPlaceWithoutRegardToCase) {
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
TEST(ListPairTest, CaptionsAndHeadersStandOverTheirOwnList) {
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

// ---- the pick list with its hidden twin --------------------------------------------------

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

TEST(KeyedPickListTest, LabelsAndKeysStayPairedAndThePreselectionIsExact) {
    QWidget window;
    KeyedPickList pick(&window, "cboDivision", "cboDivisionhidden");
    EXPECT_EQ(control<QComboBox>(window, "cboDivision"), pick.shown());
    EXPECT_TRUE(pick.twin()->isHidden());
    EXPECT_FALSE(pick.shown()->isEditable());
    pick.setEntries({{"12345", "12345 Suite"}, {"1234", "1234 Annex"}, {"0002", "0002 Guest"}});
    EXPECT_EQ(texts(pick.shown()), (QStringList{"12345 Suite", "1234 Annex", "0002 Guest"}));
    EXPECT_EQ(texts(pick.twin()), (QStringList{"12345", "1234", "0002"}));
    EXPECT_EQ(pick.currentIndex(), -1);
    EXPECT_EQ(pick.currentKey(), "");

    const std::pair<const char*, int> preselections[] = {
        {"1234", 1}, {"12345", 0}, {"2", 2}, {"0002", 2}, {"12", -1}, {"123", -1}, {"", -1},
    };
    for (const auto& [key, index] : preselections) {
        EXPECT_EQ(pick.preselect(key), index) << key;
        EXPECT_EQ(pick.currentIndex(), index) << key;
        EXPECT_EQ(pick.twin()->currentIndex(), index) << key;
    }

    // A pick in the shown list chooses the same entry of the twin.
    pick.shown()->setCurrentIndex(0);
    EXPECT_EQ(pick.currentKey(), "12345");
    pick.sortByText();
    EXPECT_EQ(texts(pick.shown()), (QStringList{"0002 Guest", "1234 Annex", "12345 Suite"}));
    EXPECT_EQ(texts(pick.twin()), (QStringList{"0002", "1234", "12345"}));
    EXPECT_EQ(pick.currentIndex(), 2);
    EXPECT_EQ(pick.currentKey(), "12345");
    pick.add({"0001", "0001 ALL"});
    EXPECT_EQ(pick.at(3).key, "0001");
    EXPECT_EQ(pick.currentKey(), "12345");
    pick.clear();
    EXPECT_EQ(pick.count(), 0);
    EXPECT_EQ(pick.twin()->count(), 0);
}

// An empty list chooses nothing, whatever is asked of it; so does an entry added to it, though
// a drop-down list takes the first entry it gets.
TEST(KeyedPickListTest, AnEmptyListChoosesNothing) {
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
TEST(KeyedPickListTest, TheFirstAndTheLastKeepTheirKeysAndOnePastChoosesNothing) {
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
TEST(KeyedPickListTest, ARepeatedKeyChoosesItsFirstEntry) {
    QWidget window;
    KeyedPickList pick(&window, "cboDivision", "cboDivisionhidden");
    pick.setEntries({{"0003", "0003 Operations"}, {"0100", "0100 Front"}, {"0003", "0003 Ops"}});
    EXPECT_EQ(pick.preselect("3"), 0);
    EXPECT_EQ(pick.shown()->currentText(), "0003 Operations");
}

// Sorting moves the chosen entry from one end to the other with its key; with nothing chosen,
// nothing is chosen after.
TEST(KeyedPickListTest, SortingTakesTheChosenEntryFromEndToEnd) {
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
    EXPECT_EQ(texts(pick.twin()), (QStringList{"0000", "0100", "10000", "9999"}));

    pick.setEntries({{"0000", "0000 ALL"}, {"9999", "9999 Last Four"}, {"0100", "0100 Front"}});
    pick.setCurrentIndex(0);  // already first, stays first
    pick.add({"0001", "0001 Added Last"});
    EXPECT_EQ(pick.currentKey(), "0000");
    pick.sortByText();
    EXPECT_EQ(pick.currentIndex(), 0);
    EXPECT_EQ(pick.currentKey(), "0000");
    EXPECT_EQ(pick.at(1).key, "0001");
}

// ---- typed lists -------------------------------------------------------------------------

TEST(TypedListTest, KeepsOrRefusesTheSameEntryAgain) {
    testsupport::ScriptedPrompter prompter;
    QListWidget codes;
    for (const char* c : {"212", "718", "212", "1"})
        EXPECT_TRUE(appendTyped(&codes, c, Duplicates::Keep));
    EXPECT_EQ(texts(&codes), (QStringList{"212", "718", "212", "1"}));

    QListWidget numbers;
    prompter.ok();
    EXPECT_TRUE(appendTyped(&numbers, "555a", Duplicates::Refuse));
    EXPECT_FALSE(appendTyped(&numbers, "555A", Duplicates::Refuse));
    EXPECT_EQ(texts(&numbers), QStringList{"555a"});
    EXPECT_EQ(prompter.messages(), QStringList{"Already in list"});
}

TEST(TypedListTest, RemovingWalksUpTheList) {
    QListWidget codes;
    codes.addItems({"1", "2", "3", "4", "5"});
    removeHighlightedTyped(&codes);  // nothing highlighted
    EXPECT_EQ(codes.count(), 5);
    codes.setCurrentRow(2);
    removeHighlightedTyped(&codes);
    EXPECT_EQ(texts(&codes), (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(highlightedRow(&codes), 1);
    removeHighlightedTyped(&codes);
    EXPECT_EQ(highlightedRow(&codes), 0);
    removeHighlightedTyped(&codes);
    EXPECT_EQ(texts(&codes), (QStringList{"4", "5"}));
    EXPECT_EQ(highlightedRow(&codes), -1);
    // Taking out the last entry highlights the new last one; taking out the only one leaves
    // none.
    QListWidget last;
    last.addItems({"212", "718", "1"});
    last.setCurrentRow(2);
    removeHighlightedTyped(&last);
    EXPECT_EQ(last.count(), 2);
    EXPECT_EQ(highlightedRow(&last), 1);
    EXPECT_EQ(last.currentItem()->text(), "718");
    QListWidget one;
    one.addItem("212");
    one.setCurrentRow(0);
    removeHighlightedTyped(&one);
    EXPECT_EQ(one.count(), 0);
    EXPECT_EQ(highlightedRow(&one), -1);
}

}  // namespace
