// The list windows' grid: rows as loaded, header clicks that sort numbers as numbers and text as
// text with their "> " / "< " marker, the current row, ticks, and what the exports read. Also
// the typed length limit of the name boxes.
#include "common/GridExport.h"
#include "widgets/SortableGrid.h"
#include "widgets/TypedLengthLimit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace quillon;

namespace {

// Three headers, so load keeps three cells of each row: the first test's "beyond" is dropped.
const QStringList kHeaders{"Ext #", "Ext Name", "Dept #"};

// Column 0 holds numbers with leading zeros, column 1 repeats "bob" and differs only by case in
// "Alice"/"alice" to show tie order, and column 2 mixes "x" and an empty cell with numbers so it
// sorts as text.
QList<QStringList> rows() {
    return {{"0012", "bob", "100"},
            {"0005", "Alice", "9"},
            {"12345", "alice", "x"},
            {"0100", "Carl", ""},
            {"0007", "bob", "100"}};
}

// Grid rows are counted with the header as row 0, so data runs from 1 to dataRows() inclusive.
QStringList column(const SortableGrid& g, int col) {
    QStringList out;
    for (int r = 1; r <= g.dataRows(); ++r) out << g.cell(r, col);
    return out;
}

// Row 0 is the header row, read with any "> " or "< " marker it carries.
QStringList headers(const SortableGrid& g) {
    return g.rowCells(0);
}

TEST(SortableGrid, ShowsTheRowsAsLoadedUnderTheirHeaders) {
    SortableGrid g;
    // A four-cell row is cut to three, a one-cell row is padded with empty cells, and an empty row
    // still counts as a row, giving 3 data rows.
    g.load(kHeaders, {{"1", "one", "a", "beyond"}, {"2"}, {}});
    EXPECT_EQ(g.dataRows(), 3);
    EXPECT_EQ(g.columns(), 3);
    EXPECT_EQ(g.rowCells(0), kHeaders);
    EXPECT_EQ(g.rowCells(1), (QStringList{"1", "one", "a"}));
    EXPECT_EQ(g.rowCells(2), (QStringList{"2", "", ""}));
    EXPECT_EQ(g.rowCells(3), (QStringList{"", "", ""}));
    // Current row 0 is the header, and sortColumn -1 means no column is sorted yet.
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(g.sortColumn(), -1);
    // Row 4 is one past the three loaded rows and reads as an empty cell.
    EXPECT_EQ(g.cell(4, 0), "");
}

// One parameterised case: the header columns clicked in order, the column to read afterwards, and
// the expected cells and header texts.
struct SortCase {
    const char* name;
    std::vector<int> clicks;
    int col;  // the column to look at
    QStringList order;
    QStringList headers;
};
// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const SortCase& c, std::ostream* os) {
    *os << c.name;
}

class SortMarkers : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortMarkers, SortAndMarkTheClickedColumn) {
    SortableGrid g;
    g.load(kHeaders, rows());
    // Sorts are driven through SortByColumn, the same path a header click takes in the later mouse
    // test.
    for (int col : GetParam().clicks) g.SortByColumn(col);
    EXPECT_EQ(column(g, GetParam().col), GetParam().order);
    EXPECT_EQ(headers(g), GetParam().headers);
    // Every sort leaves the header row current, whatever the clicks.
    EXPECT_EQ(g.currentRow(), 0);
}

// In the tie cases column 0 shows which row each name came from: ascending by name gives
// Alice(0005), alice(12345), bob(0012), bob(0007), Carl(0100). Descending gives 0100, 0012, 0007,
// 12345, 0005, so the two bobs keep their loaded order while Alice and alice swap.
INSTANTIATE_TEST_SUITE_P(
    Clicks, SortMarkers,
    ::testing::Values(SortCase{"NumbersAscending",
                               {0},
                               0,
                               {"0005", "0007", "0012", "0100", "12345"},
                               {"> Ext #", "Ext Name", "Dept #"}},
                      SortCase{"SameHeaderAgainDescending",
                               {0, 0},
                               0,
                               {"12345", "0100", "0012", "0007", "0005"},
                               {"< Ext #", "Ext Name", "Dept #"}},
                      SortCase{"ThirdClickAscendingAgain",
                               {0, 0, 0},
                               0,
                               {"0005", "0007", "0012", "0100", "12345"},
                               {"> Ext #", "Ext Name", "Dept #"}},
                      // Without regard to case, then by case; equal names keep their order.
                      SortCase{"TextMovesTheMarker",
                               {0, 0, 1},
                               1,
                               {"Alice", "alice", "bob", "bob", "Carl"},
                               {"Ext #", "> Ext Name", "Dept #"}},
                      SortCase{"TiesKeepTheirOrder",
                               {1},
                               0,
                               {"0005", "12345", "0012", "0007", "0100"},
                               {"Ext #", "> Ext Name", "Dept #"}},
                      SortCase{"TiesKeepTheirOrderDescending",
                               {1, 1},
                               0,
                               {"0100", "0012", "0007", "12345", "0005"},
                               {"Ext #", "< Ext Name", "Dept #"}},
                      // One cell that is no number makes the whole column text: "100" before "9".
                      SortCase{"AColumnWithTextSortsAsText",
                               {2},
                               2,
                               {"", "100", "100", "9", "x"},
                               {"Ext #", "Ext Name", "> Dept #"}}));

// An empty cell does not turn a number column into text; "-2.5" is read as a negative decimal, so
// the order is "", -2.5, 9, 10.
TEST(SortableGrid, EmptyCellsOfANumberColumnComeFirst) {
    SortableGrid g;
    g.load({"N"}, {{"10"}, {""}, {"9"}, {"-2.5"}});
    g.SortByColumn(0);
    EXPECT_EQ(column(g, 0), (QStringList{"", "-2.5", "9", "10"}));
}

TEST(SortableGrid, AHeaderClickSortsAndAnyLoadClearsTheMarker) {
    SortableGrid g;
    g.resize(400, 300);
    g.show();
    g.load(kHeaders, rows());
    QHeaderView* header = g.horizontalHeader();
    // Clicks 5 pixels into the second header section, halfway down the header.
    const QPoint second(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(headers(g), (QStringList{"Ext #", "> Ext Name", "Dept #"}));
    g.setCurrentRow(3);
    EXPECT_EQ(g.currentRow(), 3);
    // Reloading drops the marker and the sort, restores loaded order ("0012" first) and returns
    // the current row to the header.
    g.load(kHeaders, rows());
    EXPECT_EQ(headers(g), kHeaders);
    EXPECT_EQ(g.cell(1, 0), "0012");
    EXPECT_EQ(g.sortColumn(), -1);
    EXPECT_EQ(g.currentRow(), 0);

    // With sorting off, the same header click leaves every header text unchanged.
    g.setSortable(false);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(headers(g), kHeaders);
}

TEST(SortableGrid, ADoubleClickNamesItsRow) {
    SortableGrid g;
    g.resize(400, 300);
    g.show();
    g.load(kHeaders, rows());
    QSignalSpy spy(&g, &SortableGrid::rowDoubleClicked);
    // Model rows start at 0 under the header, so model row 2 is grid row 3, the number the signal
    // must carry.
    const QRect third = g.visualRect(g.model()->index(2, 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, third.center());
    // A plain click comes first, and the spy must still record exactly one double-click signal.
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, third.center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
}

TEST(SortableGrid, TicksStayWithTheirRows) {
    SortableGrid g;
    g.load(kHeaders, rows());
    g.setTickColumn(0);
    // Grid row 2 holds the second loaded row, "0005".
    g.setTicked(2, true);  // 0005
    EXPECT_TRUE(g.isTicked(2));
    // Sorting by name moves "0005" to row 1, and its tick moves with it.
    g.SortByColumn(1);  // Alice (0005), alice, bob, bob, Carl
    EXPECT_EQ(g.cell(1, 0), "0005");
    EXPECT_TRUE(g.isTicked(1));
    EXPECT_FALSE(g.isTicked(2));
    // The tick is exposed to the view as the check state of model row 0 in the tick column.
    EXPECT_EQ(g.model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // A fresh load clears all ticks.
    g.load(kHeaders, rows());
    EXPECT_FALSE(g.isTicked(2));
}

// The price lists carry values in hidden columns and find a row's line after a sort.
TEST(SortableGrid, HiddenColumnsAndEachRowsPlaceOutliveSortsAndLoads) {
    SortableGrid g;
    // Hidden columns set before a load survive both the load and later sorts.
    g.setHiddenColumns({2});
    g.load(kHeaders, rows());
    EXPECT_TRUE(g.isColumnHidden(2));
    EXPECT_FALSE(g.isColumnHidden(1));
    g.SortByColumn(0);
    EXPECT_TRUE(g.isColumnHidden(2));
    EXPECT_EQ(g.cell(1, 0), "0005");
    // sourceIndex maps a grid row to its 0-based place in the loaded list: "0005" was loaded
    // second, so 1, and "12345" third, so 2. The header row and row 6, past the end, give -1.
    EXPECT_EQ(g.sourceIndex(1), 1);
    EXPECT_EQ(g.sourceIndex(5), 2);  // 12345
    EXPECT_EQ(g.sourceIndex(0), -1);
    EXPECT_EQ(g.sourceIndex(6), -1);
    g.load(kHeaders, rows());
    EXPECT_TRUE(g.isColumnHidden(2));
    EXPECT_EQ(g.sourceIndex(1), 0);
    g.setHiddenColumns({});
    EXPECT_FALSE(g.isColumnHidden(2));
}

// The backup lists: a tick column of empty cells in front of the data.
TEST(SortableGrid, AClickInTheTickColumnTurnsTheTickAndOtherColumnsDoNot) {
    SortableGrid g;
    g.resize(600, 300);
    g.load({"Select", "File Name "}, {{"", "b.tar.gz"}, {"", "a.tar.gz"}});
    g.setTickColumn(0);
    g.show();
    // row and col are model coordinates, one below the grid's row numbers.
    const auto click = [&](int row, int col) {
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {},
                          g.visualRect(g.model()->index(row, col)).center());
    };
    click(0, 0);
    // tickedRows reports grid row numbers, so model row 0 is 1.
    EXPECT_EQ(g.tickedRows(), QList<int>{1});
    click(0, 0);
    EXPECT_TRUE(g.tickedRows().isEmpty());
    // A click outside the tick column only moves the current row to grid row 2 and changes no
    // tick.
    click(1, 1);
    EXPECT_TRUE(g.tickedRows().isEmpty());
    EXPECT_EQ(g.currentRow(), 2);
    // Space toggles the tick of the current row.
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_EQ(g.tickedRows(), QList<int>{2});
}

TEST(SortableGrid, TheTickColumnSortsByItsTicksAndTheTicksFollowTheirRows) {
    SortableGrid g;
    g.load({"Select", "File Name "}, {{"", "c"}, {"", "a"}, {"", "b"}, {"", "d"}});
    g.setTickColumn(0);
    g.setTicked(1, true);  // c
    g.setTicked(3, true);  // b
    // Ascending on the tick column puts unticked rows first, a and d in loaded order, then ticked
    // c and b, which become rows 3 and 4.
    g.SortByColumn(0);
    EXPECT_EQ(column(g, 1), (QStringList{"a", "d", "c", "b"}));
    EXPECT_EQ(g.tickedRows(), (QList<int>{3, 4}));
    EXPECT_EQ(g.headerText(0), "> Select");
    // Descending puts ticked c and b first, still in loaded order, and the unticked rows after
    // them.
    g.SortByColumn(0);
    EXPECT_EQ(column(g, 1), (QStringList{"c", "b", "a", "d"}));
    EXPECT_EQ(g.tickedRows(), (QList<int>{1, 2}));
    // Sorting by name gives a b c d, so ticked b and c move to rows 2 and 3.
    g.SortByColumn(1);
    EXPECT_EQ(column(g, 1), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(g.tickedRows(), (QList<int>{2, 3}));
}

TEST(SortableGrid, TheExportsReadItAsItIsSortedMarkerIncluded) {
    SortableGrid g;
    g.load(kHeaders, rows());
    g.setColumnHidden(2, true);
    g.SortByColumn(0);
    g.SortByColumn(0);
    // Rows() counts the header, 5 data rows plus 1 is 6, and Cols() still counts the hidden
    // column.
    EXPECT_EQ(g.Rows(), 6);
    EXPECT_EQ(g.Cols(), 3);
    // The CSV is in the shown descending order, includes the hidden third column and the "< "
    // marker, and ends each line with CRLF.
    EXPECT_EQ(csvExportBytes(g),
              "< Ext #,Ext Name,Dept #\r\n12345,alice,x\r\n0100,Carl,\r\n0012,bob,100\r\n"
              "0007,bob,100\r\n0005,Alice,9\r\n");
}

TEST(TypedLengthLimit, RefusesTypingBeyondTheLimitButKeepsALongerTextPutThere) {
    QLineEdit box;
    // Only typing and pasting are limited; text set by code may be longer.
    limitTypedLength(&box, 5);
    QTest::keyClicks(&box, "abcdefg");
    EXPECT_EQ(box.text(), "abcde");
    box.setText("a longer stored name");
    EXPECT_EQ(box.text(), "a longer stored name");
    // With an over-long text, a typed X at the end is refused, but Backspace still shortens it.
    box.setCursorPosition(box.text().size());
    QTest::keyClick(&box, Qt::Key_X);
    EXPECT_EQ(box.text(), "a longer stored name");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "a longer stored nam");
    box.clear();
    QTest::keyClicks(&box, "123456");
    EXPECT_EQ(box.text(), "12345");
}

// A paste that would pass the limit keeps the first characters that fit where it lands.
TEST(TypedLengthLimit, APasteLongerThanTheRoomKeepsItsFirstCharacters) {
    struct Case {
        const char* before;
        // before is the starting text, selectFrom and selectLength give the caret or selection,
        // and after and caret are the expected results.
        int selectFrom, selectLength;  // the caret alone where the length is 0
        const char* pasted;
        const char* after;
        int caret;
    };
    // The room is 25 minus the text left outside the selection. "start end" leaves room 16, so 16
    // pasted characters go in and the caret ends at 6+16=22. "keep this part" with "this" selected
    // leaves 10 characters and room 15, so the caret ends at 5+15=20. A full box inserts nothing
    // and keeps the caret at 5.
    const Case cases[] = {
        {"", 0, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWXY", 25},
        {"name", 4, 0, " and a much longer tail of text", "name and a much longer ta", 25},
        {"start end", 6, 0, "0123456789012345678901234", "start 0123456789012345end", 22},
        {"abcdefghijklmnopqrstuvwxy", 5, 0, "more", "abcdefghijklmnopqrstuvwxy", 5},
        {"keep this part", 5, 4, "0123456789abcdefghijklmnop", "keep 0123456789abcde part", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        QLineEdit box;
        limitTypedLength(&box, 25);
        box.setText(QString::fromLatin1(c.before));
        if (c.selectLength > 0)
            box.setSelection(c.selectFrom, c.selectLength);
        else
            box.setCursorPosition(c.selectFrom);
        // The paste goes through the application clipboard, so each case overwrites its contents.
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        box.paste();
        EXPECT_EQ(box.text(), QString::fromLatin1(c.after));
        EXPECT_EQ(box.cursorPosition(), c.caret);
    }
}

}  // namespace

namespace {

// The grid's edges, by the system's row numbers: the header (0), the first data row, the last
// and the one past the end, in reads, writes and a double click; after a sort as well.
TEST(SortableGrid, TheHeaderTheFirstAndLastRowsAndOnePastTheEnd) {
    SortableGrid g;
    g.resize(600, 400);
    g.show();
    g.load(kHeaders, rows());
    // A tick column set on a loaded grid repaints every data row's box, the first and the last.
    QSignalSpy changed(g.model(), &QAbstractItemModel::dataChanged);
    g.setTickColumn(2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), g.model()->index(0, 0));
    EXPECT_EQ(changed[0][1].toModelIndex(), g.model()->index(4, 2));
    const int last = g.dataRows();
    ASSERT_EQ(last, 5);
    QSignalSpy clicks(&g, &SortableGrid::rowDoubleClicked);

    // For each row: its cells, its sourceIndex, the current row after setCurrentRow, and whether
    // setTicked takes effect.
    struct Edge {
        int row;
        QStringList cells;
        int source;
        int current;  // currentRow() after setCurrentRow(row)
        bool tickable;
    };
    // Rows -1 and last+1 read as empty, give sourceIndex -1, leave the header current and cannot
    // be ticked, the same as the header row.
    for (const Edge& e :
         {Edge{0, kHeaders, -1, 0, false}, Edge{1, {"0012", "bob", "100"}, 0, 1, true},
          Edge{last, {"0007", "bob", "100"}, 4, last, true},
          Edge{last + 1, {"", "", ""}, -1, 0, false}, Edge{-1, {"", "", ""}, -1, 0, false}}) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(g.rowCells(e.row), e.cells);
        EXPECT_EQ(g.TextMatrix(e.row, 0), e.cells[0]);
        EXPECT_EQ(g.sourceIndex(e.row), e.source);
        g.setCurrentRow(e.row);
        EXPECT_EQ(g.currentRow(), e.current);
        g.setTicked(e.row, true);
        EXPECT_EQ(g.isTicked(e.row), e.tickable);
        EXPECT_EQ(g.tickedRows().contains(e.row), e.tickable);
        // Each edge is unticked again, so the tickedRows check after the loop expects none left.
        g.setTicked(e.row, false);
        // Only data rows get a double click, sent to model row e.row-1.
        if (e.row >= 1 && e.row <= last) {
            const QRect r = g.visualRect(g.model()->index(e.row - 1, 1));
            QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, r.center());
            ASSERT_EQ(clicks.count(), 1);
            // takeFirst empties the spy, so the count is 1 again on each pass.
            EXPECT_EQ(clicks.takeFirst().at(0).toInt(), e.row);
        }
    }
    // A column one past the last, or -1, reads as empty.
    EXPECT_EQ(g.cell(1, g.columns()), "");
    EXPECT_EQ(g.cell(1, -1), "");
    EXPECT_TRUE(g.tickedRows().isEmpty());

    // After a sort the last row shown is another of the loaded list, and still found.
    g.setCurrentRow(last);
    g.SortByColumn(0);  // 0005 0007 0012 0100 12345
    // A sort leaves the header row current: Modify after it opens no row.
    EXPECT_EQ(g.currentRow(), 0);
    EXPECT_EQ(g.cell(1, 0), "0005");
    EXPECT_EQ(g.sourceIndex(1), 1);
    // After the number sort the last grid row is "12345", loaded third, so its sourceIndex is 2.
    EXPECT_EQ(g.cell(last, 0), "12345");
    EXPECT_EQ(g.sourceIndex(last), 2);
    // Ticking the last shown row reports it under its grid number, 5.
    g.setTicked(last, true);
    EXPECT_EQ(g.tickedRows(), QList<int>{last});
}

}  // namespace
