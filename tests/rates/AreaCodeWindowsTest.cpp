// The area-code menu, the table window and its two forms through the fake server: what the
// window shows and filters, its sort, the row a double click hands over, and the records and
// checks of the modify and add forms (what Save, the answer and Cancel do is every change
// form's: tests/tables/FormSaveContractTest.cpp).
#include "rates/frmac.h"
#include "rates/frmaddac.h"
#include "rates/frmareacode.h"
#include "rates/frmeditAC.h"

#include "changes/ChangeRequest.h"
#include "common/Globals.h"
#include "common/ShellQuote.h"
#include "common/ThisComputer.h"
#include "remote/CheckedLines.h"
#include "support/Controls.h"
#include "support/FakeSiteWindowTest.h"
#include "support/LocalShell.h"
#include "support/Modal.h"
#include "support/ProgramWindows.h"
#include "widgets/SortableGrid.h"
#include "widgets/WindowRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>

using namespace quillon;
using testsupport::control;
using testsupport::FakeSite;
using State = ChangeExchange::State;

namespace {

// Rate rows that do not stand one per line in order, and calc rows that do not either.
const QByteArray kLd =
    "1,617,555,Boston MA,1,252\n2,617,556,Cambridge MA,1,250\n3,012,555,Leading Zero,1,240\n"
    "4,12,555,No Zero,1,248\n5,,555,No Area,1,223.9\n6,508,,Worcester MA,1,224\n";
// Rate rows come in the order 252, 250, 240, 1, so an ld row's rate number does not meet its rate
// row at the same position. Each rate row's last field names the key of a calc row.
const QByteArray kRate =
    "252,0.12,0.10,0.18,0.15,0,10\n250,0.05,0.05,0.08,0.08,0,7\n240,0,0,0,0,0,1\n"
    "1,0.10,0.08,0.15,0.12,0,1\n";
// Keyed by the first field: 10, 1, 7. Rate 252 names calc 10, which is calc grid row 1. Rate 250
// names calc 7, which is row 3. Rate 240 names calc 1, which is row 2.
const QByteArray kCalc =
    "10,5,0.50,6.25,6,30,60,60,60,60,0,0\n1,0,0,0,6,0,0.10,0.10,0.25,0.25,0,0\n"
    "7,0,0,5,0,0,60,60,60,60,1,0\n";

// Puts ld.csv, rate.csv and calc.csv on the server under /usr/varnel before each test; windows
// made in the test pull them from there. The destructor clears the window-open hook so that a hook
// set in one test cannot record windows opened in the next.
class AreaCodeTest : public testsupport::FakeSiteWindowTest {
protected:
    AreaCodeTest() {
        FakeSite::addServerTables(server);
        server.addFile("/usr/varnel/ld.csv", kLd);
        server.addFile("/usr/varnel/rate.csv", kRate);
        server.addFile("/usr/varnel/calc.csv", kCalc);
    }
    ~AreaCodeTest() override { setWindowOpenHook({}); }

    // Row 0 is the header, so the loop runs from 1 through dataRows() inclusive and collects data
    // cells only.
    QStringList column(const SortableGrid* g, int col) const {
        QStringList out;
        for (int r = 1; r <= g->dataRows(); ++r) out << g->cell(r, col);
        return out;
    }
};

// ---- the menu -----------------------------------------------------------------------------

TEST_F(AreaCodeTest, TheMenuOpensItsWindowsWithTheHourglass) {
    frmareacode menu;
    menu.show();
    EXPECT_EQ(menu.windowTitle(), "Areacodes/Prefixes");
    QStringList opened;
    QList<Qt::CursorShape> cursors;
    // The hook runs as each window opens and records the menu's cursor at that moment. This shows
    // that the wait cursor is set before each window opens and is back to the arrow once both
    // clicks return.
    setWindowOpenHook([&](const QString& w) {
        opened << w;
        cursors << menu.cursor().shape();
    });
    testsupport::click(menu.cmdLD);
    testsupport::click(menu.cmdaddac);
    EXPECT_EQ(opened, (QStringList{"frmac", "frmaddac"}));
    EXPECT_EQ(cursors, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
    EXPECT_EQ(menu.cursor().shape(), Qt::ArrowCursor);
}

// Each of the menu's picture buttons shows its picture, its caption standing beneath it.
TEST(AreaCodeMenu, EachPictureButtonShowsItsPictureAndCaption) {
    // Not shown on screen: the icons, icon sizes and buddy captions are checked as construction
    // leaves them.
    frmareacode menu;
    for (QPushButton* b : {menu.cmdLD, menu.cmdaddac}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_FALSE(b->icon().pixmap(b->iconSize()).isNull());
        EXPECT_GE(b->iconSize().height(), 32);
        EXPECT_TRUE(b->text().isEmpty());
        const QList<QLabel*> labels = menu.findChildren<QLabel*>();
        // The caption is the label whose buddy is the button; this is how the text under each
        // picture button is tied to that button.
        const auto caption =
            std::find_if(labels.begin(), labels.end(), [b](QLabel* l) { return l->buddy() == b; });
        ASSERT_NE(caption, labels.end());
        EXPECT_FALSE((*caption)->text().isEmpty());
    }
    // With the button's own text empty, the accessible name carries what the button does.
    EXPECT_EQ(menu.cmdLD->accessibleName(), "Modify Area Codes");
    EXPECT_EQ(menu.cmdaddac->accessibleName(), "Add Area Codes");
}

// A second click while the table window pulls its tables opens no second one (it would show an
// empty grid and say a pull is already running).
TEST_F(AreaCodeTest, ClicksOnTheMenuWhileTheTableWindowLoadsOpenNoSecondWindow) {
    frmareacode menu;
    menu.show();
    QStringList opened;
    bool held = false;
    // Runs while the table window pulls ld.csv. std::exchange lets only the first fetch act.
    // Inside it, the hook is set while one button is clicked and the other is double-clicked, so
    // any window those clicks open gets recorded.
    server.onFetch("/usr/varnel/ld.csv", [&] {
        if (std::exchange(held, true)) return;
        setWindowOpenHook([&](const QString& w) { opened << w; });
        QTest::mouseClick(menu.cmdLD, Qt::LeftButton);
        QTest::mouseDClick(menu.cmdaddac, Qt::LeftButton);
        setWindowOpenHook({});
    });
    // Closes the table window as soon as it shows, so that the outer click returns.
    testsupport::closeWhenShown("frmac");
    QTest::mouseClick(menu.cmdLD, Qt::LeftButton);
    EXPECT_TRUE(held);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
}

// ---- the table window ---------------------------------------------------------------------

TEST_F(AreaCodeTest, TheWindowPullsTheTablesAndShowsEachRowWithItsClass) {
    frmac w;
    // The window pulls its tables while it is being constructed, before show(), and tells nothing
    // on the prompter.
    EXPECT_EQ(tableFetches(), 13);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(w.windowTitle(), "Area Codes");
    ASSERT_EQ(w.MSFlexGrid1->dataRows(), 6);
    EXPECT_EQ(w.MSFlexGrid1->rowCells(0), kLdHeaders);
    EXPECT_EQ(w.MSFlexGrid1->rowCells(1),
              (QStringList{"1", "617", "555", "Boston MA", "252", "Intrastate"}));
    // Each class follows the row's rate number: 252 is Intrastate, 250 Local, 240 Toll Free, 248
    // 900 Calls, 223.9 International, and Worcester's 224 has no class.
    EXPECT_EQ(column(w.MSFlexGrid1, 5),
              (QStringList{"Intrastate", "Local", "Toll Free", "900 Calls", "International", ""}));
    // The key and rate-number columns are hidden, while the location stays visible.
    EXPECT_TRUE(w.MSFlexGrid1->isColumnHidden(0));
    EXPECT_TRUE(w.MSFlexGrid1->isColumnHidden(4));
    EXPECT_FALSE(w.MSFlexGrid1->isColumnHidden(3));
    EXPECT_EQ(w.MSFlexGrid2->dataRows(), 4);
    // The rate grid is hidden, while the calc grid is left shown; the next test checks where that
    // grid sits.
    EXPECT_TRUE(w.MSFlexGrid2->isHidden());
    EXPECT_EQ(w.MSFlexGrid3->rowCells(0), kCalcHeaders);
    EXPECT_FALSE(w.MSFlexGrid3->isHidden());
    // Both filter boxes start disabled until their tick boxes are set.
    for (QLineEdit* b : {w.txtareacode, w.txtprefix}) EXPECT_FALSE(b->isEnabled());
}

// The calc grid is shown but lies below the window's lower edge, however tall the window is
// made; the LD grid has the window to itself.
TEST_F(AreaCodeTest, TheCalcGridIsOutOfSight) {
    frmac w;
    w.show();
    QApplication::processEvents();
    // Checked at the opening height and again 400 pixels taller, so the placement does not hold
    // for one size only.
    for (const int extra : {0, 400}) {
        w.resize(w.width(), w.height() + extra);
        QApplication::processEvents();
        SCOPED_TRACE(w.height());
        EXPECT_TRUE(w.MSFlexGrid3->isVisible());
        EXPECT_GE(w.MSFlexGrid3->y(), w.height());
        EXPECT_FALSE(w.rect().intersects(w.MSFlexGrid3->geometry()));
        const QRect ld = w.MSFlexGrid1->geometry();
        EXPECT_GT(ld.bottom(), w.height() - 80);  // nothing of the calc grid's below it
    }
}

// Tab and Backtab from the first box go round the window's controls and never into the calc
// grid, which no user could see taking the focus, however tall the window is made.
TEST_F(AreaCodeTest, TabNeverReachesTheOutOfSightCalcGrid) {
    // Focus moves with key presses only in an active window, so the test waits for activation
    // first.
    frmac w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const int extra : {0, 400}) {
        w.resize(w.width(), w.height() + extra);
        QApplication::processEvents();
        SCOPED_TRACE(w.height());
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            w.chkAreaCode->setFocus();
            QStringList visited;
            // Twelve presses must carry focus past the LD grid and back to chkAreaCode in both
            // directions, as the checks below the loop require.
            for (int i = 0; i < 12; ++i) {
                QTest::keyClick(QApplication::focusWidget(), key);
                QWidget* focused = QApplication::focusWidget();
                ASSERT_NE(focused, nullptr);
                EXPECT_FALSE(focused == w.MSFlexGrid3 || w.MSFlexGrid3->isAncestorOf(focused));
                visited << focused->objectName();
            }
            // The round went on past the LD grid, so the calc grid had its turn to be skipped.
            EXPECT_TRUE(visited.contains("MSFlexGrid1")) << visited.join(' ').toStdString();
            EXPECT_TRUE(visited.contains("chkAreaCode")) << visited.join(' ').toStdString();
        }
    }
}

// Each case sets both ticks, fills only the ticked boxes and presses Apply Filter. An empty ticked
// area code picks the row without one. 12 and 012 pick different rows, so the match is on the text
// as written. An empty ticked prefix picks Worcester's empty prefix. 999 leaves the grid empty.
TEST_F(AreaCodeTest, FiltersKeepExactFieldsAndOnlyApplyFilterReloads) {
    frmac w;
    w.show();
    struct Case {
        bool area;
        const char* areaText;
        bool prefix;
        const char* prefixText;
        QStringList locations;
    };
    const Case cases[] = {
        {false,
         "",
         false,
         "",
         {"Boston MA", "Cambridge MA", "Leading Zero", "No Zero", "No Area", "Worcester MA"}},
        {true, "", false, "", {"No Area"}},
        {true, "12", false, "", {"No Zero"}},
        {true, "012", false, "", {"Leading Zero"}},
        {true, "617", true, "556", {"Cambridge MA"}},
        {false, "", true, "", {"Worcester MA"}},
        {true, "999", false, "", {}},
    };
    for (const Case& c : cases) {
        w.chkAreaCode->setChecked(c.area);
        w.chkPrefix->setChecked(c.prefix);
        if (c.area) w.txtareacode->setText(c.areaText);
        if (c.prefix) w.txtprefix->setText(c.prefixText);
        testsupport::click(w.cmdFilter);
        EXPECT_EQ(column(w.MSFlexGrid1, 3), c.locations) << c.areaText << "/" << c.prefixText;
        // The header keeps its plain text, so filtering puts no sort marker on it.
        EXPECT_EQ(w.MSFlexGrid1->headerText(1), "Area Code");
    }
    // Unticking empties and disables its box and leaves the grid as it is.
    w.chkAreaCode->setChecked(true);
    w.txtareacode->setText("617");
    w.chkPrefix->setChecked(false);
    testsupport::click(w.cmdFilter);
    // The 617 filter leaves Boston and Cambridge. Unticking afterwards clears and disables the box
    // but does not reload, so both rows stay until Apply Filter is pressed again.
    EXPECT_EQ(w.MSFlexGrid1->dataRows(), 2);
    w.chkAreaCode->setChecked(false);
    EXPECT_EQ(w.txtareacode->text(), "");
    EXPECT_FALSE(w.txtareacode->isEnabled());
    EXPECT_EQ(w.MSFlexGrid1->dataRows(), 2);
    // The filter boxes take numbers only.
    w.chkPrefix->setChecked(true);
    w.txtprefix->setFocus();
    QTest::keyClicks(w.txtprefix, "5x5");
    // The x is dropped as it is typed, so only digits reach the box.
    EXPECT_EQ(w.txtprefix->text(), "55");
}

TEST_F(AreaCodeTest, AHeaderClickSortsAndMarksAndAReloadClearsTheMarker) {
    frmac w;
    w.resize(900, 700);
    w.show();
    // Clicks 5 pixels into the column's header section, halfway down.
    const auto click = [&](int col) {
        QHeaderView* header = w.MSFlexGrid1->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
    };
    // The first click sorts ascending and marks the header with '>'. Worcester's empty prefix
    // sorts first.
    click(2);
    EXPECT_EQ(w.MSFlexGrid1->headerText(2), "> Prefix");
    EXPECT_EQ(column(w.MSFlexGrid1, 2), (QStringList{"", "555", "555", "555", "555", "556"}));
    // A second click on the same column turns the order round and changes the marker to '<'.
    click(2);
    EXPECT_EQ(w.MSFlexGrid1->headerText(2), "< Prefix");
    EXPECT_EQ(column(w.MSFlexGrid1, 2).first(), "556");
    // A click on another column moves the marker there and restores the old header's plain text.
    click(3);
    EXPECT_EQ(w.MSFlexGrid1->headerText(3), "> Location");
    EXPECT_EQ(w.MSFlexGrid1->headerText(2), "Prefix");
    EXPECT_EQ(column(w.MSFlexGrid1, 3).first(), "Boston MA");
    // Apply Filter reloads the grid and clears the marker, so the next click starts ascending
    // again.
    testsupport::click(w, "cmdFilter");
    EXPECT_EQ(w.MSFlexGrid1->headerText(3), "Location");
    click(3);
    EXPECT_EQ(w.MSFlexGrid1->headerText(3), "> Location");
}

TEST_F(AreaCodeTest, ADoubleClickHandsTheRowAndItsRateRowsToTheModifyForm) {
    frmac w;
    w.resize(900, 700);
    w.show();
    QStringList opened;
    setWindowOpenHook([&](const QString& name) { opened << name; });

    struct Case {
        int row;
        int rateRow;  // grid rows of MSFlexGrid2 and MSFlexGrid3; 0 for none
        int calcRow;
    };
    // Row 1, Boston at 252, meets rate grid row 1 and, through calc 10, calc grid row 1. Row 2,
    // Cambridge at 250, is rate row 2 and, through calc 7, calc row 3. Row 3 at 240 is rate row 3
    // and, through calc 1, calc row 2. Rows 4 and 5, at 248 and 223.9, match no rate row, so both
    // grids are left at 0.
    const Case cases[] = {{1, 1, 1}, {2, 2, 3}, {3, 3, 2}, {4, 0, 0}, {5, 0, 0}};
    for (const Case& c : cases) {
        testsupport::doubleClickRow(w.MSFlexGrid1, c.row, 3);
        EXPECT_EQ(w.MSFlexGrid2->currentRow(), c.rateRow) << c.row;
        EXPECT_EQ(w.MSFlexGrid3->currentRow(), c.calcRow) << c.row;
    }
    // All five double clicks open the modify form, including those whose rate number matched no
    // rate row.
    EXPECT_EQ(opened.size(), 5);
    EXPECT_EQ(opened.first(), "frmeditAC");
    EXPECT_TRUE(w.tmrShowMe->isActive());
    // The header row opens nothing.
    testsupport::doubleClickHeader(w.MSFlexGrid1, 3);
    EXPECT_EQ(opened.size(), 5);
}

// The grid by its edges: a double click on the first and on the last row hands the modify
// form that row's own values, also once a sort turned the rows round; past the last row and on
// the header nothing opens.
TEST_F(AreaCodeTest, TheFirstAndLastRowsOpenTheirOwnValues) {
    frmac w;
    w.resize(900, 700);
    w.show();
    SortableGrid* grid = w.MSFlexGrid1;
    const int last = grid->dataRows();
    ASSERT_EQ(last, 6);
    // The same two edge rows are checked before and after a descending sort, so the form must get
    // the row shown at the clicked position, not the row at that position in file order.
    for (const bool sorted : {false, true}) {
        for (const int row : {1, last}) {
            SCOPED_TRACE(
                QStringLiteral("row %1%2").arg(row).arg(sorted ? " sorted" : "").toStdString());
            if (sorted) {
                grid->SortByColumn(3);
                grid->SortByColumn(3);  // descending by location
            }
            const QStringList cells = grid->rowCells(row);
            QStringList seen;
            // When the form shows, its four old boxes are read and the form is closed with
            // Cmdclose, so the double click below returns.
            testsupport::whenShown<frmeditAC>("frmeditAC", [&](frmeditAC& f) {
                seen = QStringList{f.txtareacodeold->text(), f.txtprefixold->text(),
                                   f.txtnameold->text(), f.txtrateold->text()};
                QTest::mouseClick(control<QPushButton>(f, "Cmdclose"), Qt::LeftButton);
            });
            // Model rows count from 0 while grid rows count from 1, hence row - 1. Scrolling first
            // keeps the last row's cell on screen for the click.
            grid->scrollTo(grid->model()->index(row - 1, 3));
            const QRect cell = grid->visualRect(grid->model()->index(row - 1, 3));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            // Cells 1 to 4 are the area code, prefix, location and rate number, the same four
            // values the form's old boxes hold.
            EXPECT_EQ(seen, cells.mid(1, 4));
        }
    }
    QStringList opened;
    setWindowOpenHook([&](const QString& name) { opened << name; });
    // Below the rows and on the header no row is chosen, so nothing opens.
    testsupport::doubleClickBelowTheRows(grid);
    testsupport::doubleClickHeader(grid, 3);
    EXPECT_TRUE(opened.isEmpty());
}

// Each filter's tick box stands left of its box; ticking it opens the box, unticking closes
// and empties it.
TEST_F(AreaCodeTest, ATickedFilterOpensItsBoxAndAnUntickedOneEmptiesIt) {
    frmac w;
    w.show();
    const struct {
        QCheckBox* tick;
        QLineEdit* box;
    } filters[] = {{w.chkAreaCode, w.txtareacode}, {w.chkPrefix, w.txtprefix}};
    for (const auto& f : filters) {
        SCOPED_TRACE(f.tick->objectName().toStdString());
        // The tick's right edge lies at or left of its box's left edge.
        EXPECT_LE(f.tick->geometry().right(), f.box->geometry().left());
        EXPECT_FALSE(f.box->isEnabled());
        // Clicked 4 pixels in from the tick's left edge.
        QTest::mouseClick(f.tick, Qt::LeftButton, {}, QPoint(4, f.tick->height() / 2));
        ASSERT_TRUE(f.tick->isChecked());
        EXPECT_TRUE(f.box->isEnabled());
        f.box->setText("617");
        QTest::mouseClick(f.tick, Qt::LeftButton, {}, QPoint(4, f.tick->height() / 2));
        EXPECT_FALSE(f.box->isEnabled());
        EXPECT_TRUE(f.box->text().isEmpty());
    }
    // The area-code filter sits above the prefix filter.
    EXPECT_LT(w.chkAreaCode->geometry().top(), w.chkPrefix->geometry().top());
}

TEST_F(AreaCodeTest, AfterTheModifyFormTheGridReloadsWithTheFilter) {
    frmac w;
    w.resize(900, 700);
    w.show();
    w.chkAreaCode->setChecked(true);
    w.txtareacode->setText("617");
    testsupport::click(w, "cmdFilter");
    // The form's closing pulled a table in which Boston has another name.
    setWindowOpenHook([&](const QString&) {
        // The form's reload reads this file with the 617 filter still applied, so the 201 row
        // stays out and only Boston under its new name shows.
        home.write("North/Bats/ld.csv", "1,617,555,Boston Back Bay,1,252\r\n9,201,555,X,1,250\r\n");
    });
    testsupport::doubleClickRow(w.MSFlexGrid1, 1, 3);
    EXPECT_EQ(column(w.MSFlexGrid1, 3), QStringList{"Boston Back Bay"});
}

// A line of ld.csv of another number of fields (a location with an unquoted comma moves the
// rate number) is shown as read and told once; its row, filtered and sorted, never reaches the
// modify form, whose old half would send the moved values as stored.
TEST_F(AreaCodeTest, LinesOfAnotherFieldCountAreToldOnceAndNeverModified) {
    server.addFile("/usr/varnel/ld.csv",
                   "1,617,555,Boston MA,1,252\n2,617,556,Cambridge, MA,1,250\n"
                   "3,617,557,Short\n4,617,558,Somerville MA,1,250,\n");
    // Answers the one message shown at load.
    prompter.ok();
    frmac w;
    w.resize(900, 700);
    w.show();
    EXPECT_EQ(prompter.messages(),
              QStringList{"2 lines of ld.csv hold another number of fields than the table's 6. "
                          "They are shown as read, which may be cut or shifted, and cannot be "
                          "modified here."});
    QStringList opened;
    setWindowOpenHook([&](const QString& name) { opened << name; });
    w.chkPrefix->setChecked(true);
    w.txtprefix->setText("556");
    testsupport::click(w, "cmdFilter");  // the reload tells nothing again
    // The 556 prefix leaves only the Cambridge line.
    ASSERT_EQ(w.MSFlexGrid1->dataRows(), 1);
    prompter.ok();
    testsupport::doubleClickRow(w.MSFlexGrid1, 1, 3);
    // The message names the file line and its field count, so the row keeps its file line number
    // through filtering.
    EXPECT_EQ(prompter.messages().last(),
              "Line 2 of ld.csv holds 7 fields where the table has 6: this row cannot be "
              "modified here.");
    EXPECT_TRUE(opened.isEmpty());

    w.chkPrefix->setChecked(false);
    testsupport::click(w, "cmdFilter");
    w.MSFlexGrid1->SortByColumn(3);
    w.MSFlexGrid1->SortByColumn(3);  // descending: Somerville, Short, Cambridge, Boston
    const QStringList names = column(w.MSFlexGrid1, 3);
    prompter.ok();
    // indexOf gives a position from 0, and adding 1 turns it into a grid row.
    testsupport::doubleClickRow(w.MSFlexGrid1, int(names.indexOf("Short")) + 1, 3);
    EXPECT_EQ(prompter.messages().last(),
              "Line 3 of ld.csv holds 4 fields where the table has 6: this row cannot be "
              "modified here.");
    // Three messages in all: the load message once and one for each refused row, none from the
    // reloads.
    EXPECT_EQ(prompter.messages().size(), 3);
    // A line that ends in a comma, and a whole line, open the form.
    testsupport::doubleClickRow(w.MSFlexGrid1, int(names.indexOf("Somerville MA")) + 1, 3);
    testsupport::doubleClickRow(w.MSFlexGrid1, int(names.indexOf("Boston MA")) + 1, 3);
    EXPECT_EQ(opened, (QStringList{"frmeditAC", "frmeditAC"}));
    // Opening the form on good lines adds no message.
    EXPECT_EQ(prompter.messages().size(), 3);
}

// ---- the modify form ----------------------------------------------------------------------

class ModifyTest : public AreaCodeTest {
protected:
    // Writes rate.csv and calc.csv into the home folder; the form's hidden rate and calc boxes are
    // filled from these files.
    ModifyTest() {
        home.write("North/Bats/rate.csv", kRate);
        home.write("North/Bats/calc.csv", kCalc);
    }
    // Cambridge's row as the table window hands it: key, area code, prefix, location, rate number
    // and class.
    const QStringList kLocal{"2", "617", "556", "Cambridge MA", "250", "Local"};
};

TEST_F(ModifyTest, TheFormHoldsTheRowAndAPickOnlyListOfTheClasses) {
    frmeditAC f(kLocal);
    EXPECT_EQ(f.windowTitle(), "Modify Area Codes");
    EXPECT_EQ(f.cmdsave->text(), "Save ");
    EXPECT_EQ(control<QPushButton>(f, "Cmdclose"), f.cmdcancel);
    EXPECT_EQ(f.cmdcancel->text(), "Cancel");
    EXPECT_EQ(f.txtareacode->text(), "617");
    EXPECT_FALSE(f.txtareacode->isEnabled());
    EXPECT_FALSE(f.txtprefix->isEnabled());
    EXPECT_EQ(f.txtname->text(), "Cambridge MA");
    EXPECT_EQ(f.txtrateold->text(), "250");
    EXPECT_TRUE(f.txtrateold->isHidden());
    EXPECT_FALSE(f.cborate->isEditable());
    EXPECT_EQ(f.cborate->currentText(), "Local");
    // Eight classes: the add form's list without 911.
    EXPECT_EQ(f.cborate->count(), 8);
    EXPECT_EQ(f.cborate->findText("911"), -1);
    // The hidden boxes hold the rate row 250 and its calc row 7.
    EXPECT_EQ(f.rateBoxes[0]->text(), "0.05");
    EXPECT_EQ(f.calcBoxes[2]->text(), "5");
    // Choosing Intrastate refills the hidden boxes from rate row 252 and its calc row 10: 0.12,
    // and 6.25 as the third value after the calc key.
    f.cborate->setCurrentIndex(f.cborate->findText("Intrastate"));
    EXPECT_EQ(f.rateBoxes[0]->text(), "0.12");
    EXPECT_EQ(f.calcBoxes[2]->text(), "6.25");
    f.cborate->setCurrentIndex(f.cborate->findText("900 Calls"));
    // 900 Calls means rate 248, which has no rate row, so the rate boxes are emptied.
    EXPECT_EQ(f.rateBoxes[0]->text(), "");
}

// One modify case: the row handed to the form, the edit made before Save, and the exact record the
// request must carry.
struct ModifyCase {
    const char* name;
    QStringList row;
    std::function<void(frmeditAC&)> change;
    QString record;
};
void PrintTo(const ModifyCase& c, std::ostream* os) {
    *os << c.name;
}
class ModifyRecords : public ModifyTest, public ::testing::WithParamInterface<ModifyCase> {};

// The record is checked twice. First, as the second line of the server's first shell request: an
// echo of the shell-quoted record into the request's unpublished name. Second, by running the
// request lines locally, which must give back the record unchanged and create no canary file.
TEST_P(ModifyRecords, SaveSendsTheRowAsLoadedAndAsChanged) {
    const ModifyCase& c = GetParam();
    frmeditAC f(c.row);
    f.show();
    c.change(f);
    testsupport::click(f, "cmdsave");
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    ASSERT_EQ(f.state(), State::Waiting);
    const QString todo = f.exchange().requestName();
    const QString line =
        "echo " + shellQuote(c.record) + " > " + unpublishedName(todo, ThisRunToken());
    EXPECT_EQ(server.linesOf(0).value(1).toStdString(), withExitStatus(line).toStdString());
    // The request file holds the record byte for byte, and nothing in it ran.
    QStringList files;
    EXPECT_EQ(testsupport::runLocally(requestLines({c.record}, todo, ThisRunToken()), todo, &files),
              QStringList{c.record});
    EXPECT_FALSE(files.contains("canary"));
}

// Makes a change that picks a class by its text.
const auto kPick = [](const char* text) {
    return [text](frmeditAC& f) { f.cborate->setCurrentIndex(f.cborate->findText(text)); };
};

// Records read 1,mod,ld, then the old area code, prefix, location, 1 and rate number, then the
// same five as changed. LD Information turns 250 into 247. An international row whose name alone
// changes keeps its own 223.9, but moved to Toll Free it sends 240. Double spaces and quotes in a
// name pass through unchanged here.
INSTANTIATE_TEST_SUITE_P(
    AreaCodes, ModifyRecords,
    ::testing::Values(
        ModifyCase{"LdInformationChosen",
                   {"2", "617", "556", "Cambridge MA", "250", "Local"},
                   kPick("LD Information"),
                   "1,mod,ld,617,556,Cambridge MA,1,250,617,556,Cambridge MA,1,247"},
        ModifyCase{"OnlyTheNameChanged",
                   {"2", "617", "556", "Cambridge MA", "250", "Local"},
                   [](frmeditAC& f) { f.txtname->setText("Cambridge  'Kendall'"); },
                   "1,mod,ld,617,556,Cambridge MA,1,250,617,556,Cambridge  'Kendall',1,250"},
        ModifyCase{"AnInternationalRowKeepsItsOwnRate",
                   {"5", "011", "44", "United Kingdom", "223.9", "International"},
                   [](frmeditAC& f) { f.txtname->setText("UK"); },
                   "1,mod,ld,011,44,United Kingdom,1,223.9,011,44,UK,1,223.9"},
        ModifyCase{"AnInternationalRowMovedToAClass",
                   {"5", "011", "44", "United Kingdom", "100", "International"},
                   kPick("Toll Free"),
                   "1,mod,ld,011,44,United Kingdom,1,100,011,44,United Kingdom,1,240"},
        ModifyCase{"AShellWordInTheNameIsOnlyText",
                   {"1", "617", "555", "Boston MA", "252", "Intrastate"},
                   [](frmeditAC& f) { f.txtname->setText("$(touch canary); `id` | x &"); },
                   "1,mod,ld,617,555,Boston MA,1,252,617,555,$(touch canary); `id` | x &,1,252"}));

// One refused modify: the row handed to the form, the edit made, and the single message Save must
// show.
struct CheckCase {
    const char* name;
    QStringList row;
    std::function<void(frmeditAC&)> change;
    QString message;
};
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}
class ModifyChecks : public ModifyTest, public ::testing::WithParamInterface<CheckCase> {};

// A refused Save shows one message, sends no shell request, leaves the exchange idle and keeps
// Save visible for another try.
TEST_P(ModifyChecks, TheFirstFailingCheckIsToldAndNothingIsSent) {
    const CheckCase& c = GetParam();
    frmeditAC f(c.row);
    f.show();
    c.change(f);
    prompter.ok();
    testsupport::click(f, "cmdsave");
    EXPECT_EQ(prompter.messages(), QStringList{c.message});
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_EQ(f.state(), State::Idle);
    EXPECT_FALSE(f.cmdsave->isHidden());
}

const QString kNameChars =
    "may not hold a comma, a double quote, a backslash or a control character.";
const QStringList kBoston{"1", "617", "555", "Boston MA", "252", "Intrastate"};
// Checks run in order: area code, then prefix, name, class, the name's characters and the stored
// name. NoAreaCodeComesFirst leaves everything empty, yet only the area code is reported. In the
// stored-name cases the new name is valid, so the old value is what gets refused.
INSTANTIATE_TEST_SUITE_P(
    AreaCodes, ModifyChecks,
    ::testing::Values(
        CheckCase{"NoAreaCodeComesFirst",
                  {"5", "", "", "", "224", ""},
                  [](frmeditAC&) {},
                  "You must enter a areacode"},
        CheckCase{"NoPrefix",
                  {"6", "508", "", "Worcester", "240", "Toll Free"},
                  [](frmeditAC&) {},
                  "You must enter a prefix"},
        CheckCase{"NameEmptied", kBoston, [](frmeditAC& f) { f.txtname->clear(); },
                  "You must enter a Name"},
        CheckCase{"ARowWithoutClassMustChooseOne",
                  {"6", "508", "555", "Worcester", "224", ""},
                  [](frmeditAC&) {},
                  "You must select a rate"},
        CheckCase{"CommaInTheName", kBoston, [](frmeditAC& f) { f.txtname->setText("Boston, MA"); },
                  "The Name " + kNameChars},
        CheckCase{"QuoteInTheName", kBoston,
                  [](frmeditAC& f) { f.txtname->setText("Boston \"MA\""); },
                  "The Name " + kNameChars},
        CheckCase{"BackslashInTheName", kBoston,
                  [](frmeditAC& f) { f.txtname->setText("Boston\\MA"); }, "The Name " + kNameChars},
        CheckCase{"TabInTheName", kBoston, [](frmeditAC& f) { f.txtname->setText("Boston\tMA"); },
                  "The Name " + kNameChars},
        CheckCase{"AStoredNameWithAComma",
                  {"1", "617", "555", "Boston, MA", "252", "Intrastate"},
                  [](frmeditAC& f) { f.txtname->setText("Boston"); },
                  "The stored name \"Boston, MA\" is a value which a change request cannot "
                  "carry. This line cannot be modified here."},
        // Beyond what the record cannot carry, the stored name is held to the name's rules.
        CheckCase{"AStoredNameWithABackslash",
                  {"1", "617", "555", "Boston\\MA", "252", "Intrastate"},
                  [](frmeditAC& f) { f.txtname->setText("Boston"); },
                  "The stored name " + kNameChars}));

// ---- the add form -------------------------------------------------------------------------

TEST_F(AreaCodeTest, TheAddFormOffersTheSystemsNineRatesAndTakesDigitsOnly) {
    // The add form offers all nine classes, including 911, starts with none chosen, and its class
    // box can be typed into.
    frmaddac f;
    EXPECT_EQ(f.windowTitle(), "Add Area Codes");
    EXPECT_EQ(f.cborate->count(), 9);
    EXPECT_EQ(f.cborate->currentText(), "");
    EXPECT_TRUE(f.cborate->isEditable());
    for (QLineEdit* b : {f.txtareacode, f.txtprefix}) {
        b->setFocus();
        // Letters, '-', '.' and 'e' are dropped as they are typed, leaving only the digits 6, 1
        // and 7.
        QTest::keyClicks(b, "a6-1.7e");
        EXPECT_EQ(b->text(), "617") << b->objectName().toStdString();
    }
    f.txtname->setFocus();
    // Thirty characters are typed and twenty-five are kept.
    QTest::keyClicks(f.txtname, QString(30, 'x'));
    EXPECT_EQ(f.txtname->text().size(), 25);
}

// One add case: how the form is filled, and either the record sent or, when that is empty, the
// message shown instead.
struct AddCase {
    const char* name;
    std::function<void(frmaddac&)> fill;
    QString record;  // empty: refused with `message`
    QString message{};
};
void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}
class AddRecords : public AreaCodeTest, public ::testing::WithParamInterface<AddCase> {};

// Builds a fill function from the name, area code, prefix and a rate action. These are captured by
// value so that the function can run later, when the case is used.
std::function<void(frmaddac&)> added(const char* name, const char* area, const char* prefix,
                                     std::function<void(QComboBox*)> rate) {
    return [=](frmaddac& f) {
        f.txtname->setText(name);
        f.txtareacode->setText(area);
        f.txtprefix->setText(prefix);
        rate(f.cborate);
    };
}
// Picks each text in turn, so only the last pick stays chosen.
std::function<void(QComboBox*)> chosen(QStringList texts) {
    return [texts](QComboBox* c) {
        for (const QString& t : texts) c->setCurrentIndex(c->findText(t));
    };
}
// Types into the editable box instead of choosing from its list, so the text may match no entry.
std::function<void(QComboBox*)> typed(const char* text) {
    return [text](QComboBox* c) { c->setEditText(text); };
}

TEST_P(AddRecords, SaveSendsTheRecordOrTellsWhyNot) {
    const AddCase& c = GetParam();
    frmaddac f;
    f.show();
    c.fill(f);
    // An empty record marks a refused case: its message is shown and nothing reaches the server.
    if (c.record.isEmpty()) {
        prompter.ok();
        testsupport::click(f, "cmdsave");
        EXPECT_EQ(prompter.messages(), QStringList{c.message});
        EXPECT_TRUE(server.shellRequests().empty());
        EXPECT_EQ(f.state(), State::Idle);
        return;
    }
    testsupport::click(f, "cmdsave");
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    ASSERT_EQ(f.state(), State::Waiting);
    const QString todo = f.exchange().requestName();
    const QString line =
        "echo " + shellQuote(c.record) + " > " + unpublishedName(todo, ThisRunToken());
    EXPECT_EQ(server.linesOf(0).value(1).toStdString(), withExitStatus(line).toStdString());
    // The request file holds the record byte for byte, and nothing in it ran.
    QStringList files;
    EXPECT_EQ(testsupport::runLocally(requestLines({c.record}, todo, ThisRunToken()), todo, &files),
              QStringList{c.record});
    EXPECT_FALSE(files.contains("canary"));
    // Once the Save has been sent, the form's input controls are disabled while the answer is
    // awaited.
    for (QWidget* w :
         std::initializer_list<QWidget*>{f.txtname, f.txtareacode, f.txtprefix, f.cborate})
        EXPECT_FALSE(w->isEnabled());
}

// Sent records carry 250 for Local, and " 240" for 911 and Toll Free, " 247" for LD Information
// and " 248" for 900 Calls, each written with its leading space. Runs of blanks in a name fold to
// one, while a leading and a trailing blank stay. Typed text equal to an entry counts as that
// entry; typed text that is not an entry is refused. Refusals come in order: name, then area code,
// prefix and rate.
INSTANTIATE_TEST_SUITE_P(
    AreaCodes, AddRecords,
    ::testing::Values(
        AddCase{"Local", added("Back Bay", "617", "555", chosen({"Local"})),
                "1,add,ld,617,555,Back Bay,1,250"},
        AddCase{"NineOneOne", added("Emergency", "617", "911", chosen({"911"})),
                "1,add,ld,617,911,Emergency,1, 240"},
        AddCase{"TheLastChoiceCounts",
                added("Info", "617", "411", chosen({"Local", "LD Information"})),
                "1,add,ld,617,411,Info,1, 247"},
        AddCase{"BlankRunsCollapse", added(" Back   Bay  ", "617", "555", chosen({"Toll Free"})),
                "1,add,ld,617,555, Back Bay ,1,240"},
        AddCase{"ATypedEntryNameIsThatEntry", added("Pay", "900", "555", typed("900 Calls")),
                "1,add,ld,900,555,Pay,1, 248"},
        AddCase{"ShellWordsAreOnlyText",
                added("$(touch canary)'x';`y`", "617", "555", chosen({"Local"})),
                "1,add,ld,617,555,$(touch canary)'x';`y`,1,250"},
        AddCase{"AllEmptyAsksForTheNameFirst", added("", "", "", typed("")), "",
                "You must enter a Name"},
        AddCase{"NoAreaCode", added("A", "", "555", chosen({"Local"})), "",
                "You must enter a Area Code"},
        AddCase{"NoPrefix", added("A", "617", "", chosen({"Local"})), "",
                "You must enter a Prefix"},
        AddCase{"NoRate", added("A", "617", "555", typed("")), "", "You must Choose pricing"},
        AddCase{"ATypedRateOfNoEntry", added("A", "617", "555", typed("250")), "",
                "\"250\" is not a rate of the list: choose the rate from the list."},
        AddCase{"CommaInTheName", added("A, B", "617", "555", chosen({"Local"})), "",
                "The Name " + kNameChars}));

}  // namespace
