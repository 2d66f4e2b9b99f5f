// The price-list windows through the fake server: the menu, the two lists (their pull on every
// load, grid, sort markers, Modify and the reload of the set the pricing question chose) and
// the two modify forms (the lines they send, the checks of the amounts, the differing-halves
// question and their Cancel while sending; what Save, the answer and Cancel do is every change
// form's: tests/tables/FormSaveContractTest.cpp).
#include "prices/PriceListWindow.h"
#include "prices/PriceModifyForm.h"
#include "prices/frmDatabase.h"
#include "support/Controls.h"
#include "support/FakeSiteWindowTest.h"
#include "support/Modal.h"
#include "support/ProgramWindows.h"

#include "changes/ChangeRequest.h"
#include "common/Globals.h"
#include "common/ThisComputer.h"
#include "remote/CheckedLines.h"
#include "support/Wait.h"
#include "widgets/SortableGrid.h"
#include "widgets/WindowRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <utility>

using namespace quillon;
using testsupport::control;
using testsupport::FakeSite;
using State = ChangeExchange::State;

namespace {

// The server's tables: Guest calc rows 239, 250 and Admin 506 with rate rows 239, 250, 300
// (calc 250, a second "Local" line) and 506; countries of rows 209 and 210.
const QByteArray kCalc =
    "209,0,0,7.5,6,30,60,60,60,60,0,0\n"
    "210,5,0,7.5,6,30,30,30,30,30,0,0\n"
    "239,0,0,5,6,30,60,60,60,60,0,0\n"
    "250,10,0.25,7.5,6,30,60,30,60,30,1,0\n"
    "465,1,0,7.5,6,30,90,90,90,90,0,0\n"
    "466,2,0,7.5,6,30,90,90,90,90,0,0\n"
    "506,12,0.5,8,6,45,30,30,30,30,0,1\n";
// Each rate row's last field names the calc row it joins. So row 300 carries calc 250 and shows as
// a second "Local" line, while the others join the calc row of their own number.
const QByteArray kRate =
    "239,0.30,0.20,0.30,0.20,0,239\n"
    "250,0.15,0.10,0.15,0.10,0.50,250\n"
    "300,0.05,0.02,0.05,0.02,0,250\n"
    "506,0.40,0.35,0.40,0.35,1.00,506\n"
    "209,1.10,0.90,1.10,0.90,0,209\n"
    "210,1.20,0.80,1.20,0.80,0,210\n"
    "465,2.10,1.90,2.10,1.90,0,465\n"
    "466,2.20,1.80,2.20,1.80,0,466\n";
const QByteArray kCc = "44,United Kingdom,9,209\n49,Germany,9,210\n";

// The fixture lays the three tables over the fake site's usual server tables before each test. A
// later addFile on the same path replaces what is served, as the column-width test relies on.
class PriceWindowTest : public testsupport::FakeSiteWindowTest {
protected:
    void SetUp() override {
        FakeSite::addServerTables(server);
        server.addFile(FakeSite::folder() + "/calc.csv", kCalc);
        server.addFile(FakeSite::folder() + "/rate.csv", kRate);
        server.addFile(FakeSite::folder() + "/cc.csv", kCc);
    }
    // Grid rows count from 1, because row 0 is the header. So this walks rows 1..dataRows and
    // returns one column's texts top to bottom, e.g. {"Canada", "Local", "Local"} for column 0 of
    // the Guest list.
    static QStringList column(const SortableGrid* g, int col) {
        QStringList out;
        for (int r = 1; r <= g->dataRows(); ++r) out << g->cell(r, col);
        return out;
    }
    // Clicks the middle of a header section in viewport coordinates, so the section must be
    // scrolled into view. The sort test widens the window so that column 8 is reachable.
    static void clickHeader(SortableGrid* g, int col) {
        QHeaderView* header = g->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                   header->height() / 2));
    }
};

// ---- the menu ---------------------------------------------------------------------------------

TEST_F(PriceWindowTest, TheMenuOpensEachListWithTheHourglassOnItself) {
    // A bare menu: its labels carry the captions while the pricing button itself has no text.
    frmDatabase menu;
    menu.show();
    EXPECT_EQ(menu.windowTitle(), "Database Manager");
    EXPECT_TRUE(menu.cmdpricing->text().isEmpty());
    EXPECT_EQ(menu.lblpricing->text(), "Domestic Pricing");
    EXPECT_EQ(menu.lblCC->text(), "International Pricing");
    QStringList opened;
    QList<Qt::CursorShape> pointers;
    // The hook runs as each window opens, so it records the cursor at that moment. Both entries
    // must be the wait cursor, and the arrow must be back once the clicks return.
    setWindowOpenHook([&](const QString& name) {
        opened << name;
        pointers << menu.cursor().shape();
    });
    QTest::mouseClick(menu.cmdpricing, Qt::LeftButton);
    QTest::mouseClick(menu.cmdCC, Qt::LeftButton);
    // Cleared before the locals it captures go out of scope, so no later open writes into them.
    setWindowOpenHook({});
    EXPECT_EQ(opened, (QStringList{"frmdomesticpricing", "frminternational"}));
    EXPECT_EQ(pointers, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
    EXPECT_EQ(menu.cursor().shape(), Qt::ArrowCursor);
}

// A second click on the menu, or a double click, while the first list still pulls its tables
// opens no second list.
TEST_F(PriceWindowTest, ClicksOnTheMenuWhileAListLoadsOpenNoSecondList) {
    frmDatabase menu;
    menu.show();
    QStringList opened;
    bool held = false;
    // Runs inside the first list's pull of calc.csv, so the nested clicks land while the open is
    // still in progress. std::exchange lets only the first fetch act, and any later fetch returns
    // at once.
    server.onFetch(FakeSite::folder() + "/calc.csv", [&] {
        if (std::exchange(held, true)) return;
        setWindowOpenHook([&](const QString& name) { opened << name; });
        QTest::mouseClick(menu.cmdpricing, Qt::LeftButton);
        QTest::mouseDClick(menu.cmdCC, Qt::LeftButton);
        setWindowOpenHook({});
    });
    // Closes the list as soon as it shows, so the outer click returns and the test can check what
    // the nested clicks opened.
    testsupport::closeWhenShown("frmdomesticpricing");
    QTest::mouseClick(menu.cmdpricing, Qt::LeftButton);
    EXPECT_TRUE(held);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
}

// ---- the lists --------------------------------------------------------------------------------

// The set options and Modify stand below the grid, each in sight, never over the rows.
TEST_F(PriceWindowTest, TheControlsStandBelowTheGrid) {
    frmdomesticpricing list;
    list.resize(900, 600);
    list.show();
    const QRect grid = list.pricinggrid->geometry();
    for (QWidget* w :
         std::initializer_list<QWidget*>{list.optguest, list.optadmin, list.cmdmodify}) {
        // Top at or below the grid's bottom edge, so no control covers a row at 900 by 600.
        EXPECT_GE(w->geometry().top(), grid.bottom()) << w->objectName().toStdString();
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    }
    // Modify sits in a row of its own under the set options.
    EXPECT_GT(list.cmdmodify->geometry().top(), list.optadmin->geometry().top());
}

// Every shown column is as wide as its longest text, the longest category's too.
TEST_F(PriceWindowTest, EachColumnIsWideEnoughForItsText) {
    // The extra 246 rows add a Guest line whose category, "Intrastate Information", is longer than
    // any other. This makes the width check meaningful.
    server.addFile(FakeSite::folder() + "/calc.csv", kCalc + "246,0,0,5,6,30,60,60,60,60,0,0\n");
    server.addFile(FakeSite::folder() + "/rate.csv", kRate + "246,0.30,0.20,0.30,0.20,0,246\n");
    frmdomesticpricing list;
    list.show();
    SortableGrid* grid = list.pricinggrid;
    ASSERT_TRUE(column(grid, 0).contains("Intrastate Information"));
    for (int c = 0; c < grid->columns(); ++c) {
        // Hidden columns are skipped, since they have no width to check.
        if (grid->isColumnHidden(c)) continue;
        for (int r = 1; r <= grid->dataRows(); ++r)
            EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(grid->cell(r, c)))
                << grid->cell(r, c).toStdString();
        // The header text must fit too, not only the cells.
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
    }
}

TEST_F(PriceWindowTest, EachLoadPullsTheTablesAndShowsTheSetChosen) {
    frmdomesticpricing list;
    list.show();
    // One load pulls 13 tables. The Admin click below bringing the count to 26 shows that
    // switching the set pulls every table again rather than reusing the first pull.
    EXPECT_EQ(tableFetches(), 13);
    EXPECT_EQ(list.windowTitle(), "Domestic Guest Pricing");
    EXPECT_TRUE(list.optguest->isChecked());
    EXPECT_EQ(list.lbldir->text(),
              "Click on the row then click on  modify or Double click the row "
              "you want to modify.");
    SortableGrid* g = list.pricinggrid;
    EXPECT_EQ(g->columns(), 14);
    // The Guest set has three lines: rate rows 239, 250 and 300, in that unsorted order.
    EXPECT_EQ(column(g, 0), (QStringList{"Canada", "Local", "Local"}));
    // Row 2 traced: rate row 250 gives 0.15, 0.10, 0.50 and its id 250. Calc row 250 gives 60 and
    // 30 (its sixth and seventh fields), then 10, 0.25, 7.5, 30 and 6, then the trailing 1 and 0.
    EXPECT_EQ(g->rowCells(2), (QStringList{"Local", "60", "0.15", "30", "0.10", "0.50", "10",
                                           "0.25", "7.5", "30", "6", "1", "0", "250"}));
    // Only the first ten columns show. The last four, ending with the row id, stay hidden.
    for (int c = 0; c < 14; ++c) EXPECT_EQ(g->isColumnHidden(c), c >= 10) << c;

    QTest::mouseClick(list.optadmin, Qt::LeftButton);
    EXPECT_EQ(tableFetches(), 26);
    EXPECT_EQ(list.windowTitle(), "Domestic Admin Pricing");
    // Admin holds one line, rate and calc row 506: a 30 period and a 0.40 initial cost.
    EXPECT_EQ(g->rowCells(1).mid(0, 3), (QStringList{"Local", "30", "0.40"}));
    EXPECT_TRUE(g->isColumnHidden(13));

    // The global pricing answer picks the set a list opens on, here Admin for the international
    // list.
    G().g_AdminPricing = true;
    frminternational world;
    world.show();
    EXPECT_EQ(world.windowTitle(), "International Admin Pricing");
    EXPECT_TRUE(world.optadmin->isChecked());
    EXPECT_EQ(world.pricinggrid->headerText(1), "Initial period");
    EXPECT_EQ(column(world.pricinggrid, 2), (QStringList{"2.10", "2.20"}));
    QTest::mouseClick(world.optguest, Qt::LeftButton);
    EXPECT_EQ(world.windowTitle(), "International Guest Pricing");
    EXPECT_EQ(world.pricinggrid->headerText(1), "Initail period");
    EXPECT_EQ(column(world.pricinggrid, 2), (QStringList{"1.10", "1.20"}));
}

TEST_F(PriceWindowTest, AFailedPullIsToldAndTheListStaysEmpty) {
    // The failure is set on rate.csv only, yet one message names the whole pull. The OK answer is
    // queued before the constructor, because the pull runs there without show.
    server.failFetch(FakeSite::folder() + "/rate.csv", kSessionFailed, "no such file");
    prompter.ok();
    frmdomesticpricing list;
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith(
        "The tables of this site could not all be fetched again:"));
    EXPECT_EQ(list.pricinggrid->dataRows(), 0);
    // On a failed pull the grid keeps its 14 columns but gets no rows.
    EXPECT_EQ(list.pricinggrid->columns(), 14);
}

TEST_F(PriceWindowTest, HeaderClicksSortAndMoveTheMarker) {
    frmdomesticpricing list;
    list.resize(1000, 400);
    list.show();
    SortableGrid* g = list.pricinggrid;
    // The first click sorts ascending and marks the header "> ", and a second click on the same
    // header turns it to descending "< ". Clicking another header moves the marker there and
    // restores the old caption.
    clickHeader(g, 2);
    EXPECT_EQ(g->headerText(2), "> Initial Cost");
    EXPECT_EQ(column(g, 2), (QStringList{"0.05", "0.15", "0.30"}));
    clickHeader(g, 2);
    EXPECT_EQ(g->headerText(2), "< Initial Cost");
    EXPECT_EQ(column(g, 2), (QStringList{"0.30", "0.15", "0.05"}));
    clickHeader(g, 8);
    EXPECT_EQ(g->headerText(2), "Initial Cost");
    EXPECT_EQ(g->headerText(8), "> Tax");
    for (int c : {0, 1, 3, 9}) EXPECT_FALSE(g->headerText(c).startsWith("> ")) << c;
}

TEST_F(PriceWindowTest, ModifyOnTheHeaderRowOpensNothingAlsoAfterASort) {
    frmdomesticpricing list;
    list.show();
    QStringList opened;
    setWindowOpenHook([&](const QString& name) { opened << name; });
    QTest::mouseClick(list.cmdmodify, Qt::LeftButton);
    // Sorting drops the chosen row back to the header row, 0. So the Modify click after the sort,
    // like the header double click, must open nothing.
    list.pricinggrid->setCurrentRow(2);
    list.pricinggrid->SortByColumn(2);
    EXPECT_EQ(list.pricinggrid->currentRow(), 0);
    QTest::mouseClick(list.cmdmodify, Qt::LeftButton);
    testsupport::doubleClickHeader(list.pricinggrid, 2);
    EXPECT_TRUE(opened.isEmpty());
    // Only a data row opens the form, and only once.
    list.pricinggrid->setCurrentRow(1);
    QTest::mouseClick(list.cmdmodify, Qt::LeftButton);
    setWindowOpenHook({});
    EXPECT_EQ(opened, QStringList{"frmdomesticpricingmodify"});
}

// The line of the row chosen after a sort, with its own rate row; the list then comes back as
// the set of the pricing question and unsorted.
TEST_F(PriceWindowTest, ModifyGetsTheChosenLineAndTheListReloadsTheQuestionsSet) {
    // The question's answer is Admin, but the user switches the list to Guest and sorts it. On
    // return the list must come back as Admin and unsorted, not as the user left it.
    G().g_AdminPricing = true;
    frmdomesticpricing list;
    list.show();
    QTest::mouseClick(list.optguest, Qt::LeftButton);
    // Ascending on column 2 puts 0.05 first. That is rate row 300, whose calc row is 250, so the
    // form shows 250 as the old row while its line's first rate field is 300.
    list.pricinggrid->SortByColumn(2);  // 0.05 (rate row 300) first
    list.pricinggrid->setCurrentRow(1);
    const int fetched = tableFetches();
    QStringList seen;
    testsupport::whenShown("frmdomesticpricingmodify", [&](QWidget& w) {
        auto& f = static_cast<PriceModifyForm&>(w);
        seen << f.windowTitle() << f.txtcatagory->text() << f.txtoaic->text() << f.txtrowold->text()
             << f.line().rateFields.value(0);
        QTest::mouseClick(f.Cmdclose, Qt::LeftButton);
    });
    testsupport::click(list, "cmdmodify");
    EXPECT_EQ(seen, (QStringList{"Domestic Pricing (Modify)", "Local", "0.05", "250", "300"}));
    // Closing the form reloads the list once, 13 more fetches, and that reload resets the set and
    // the sort.
    EXPECT_EQ(tableFetches(), fetched + 13);
    EXPECT_EQ(list.windowTitle(), "Domestic Admin Pricing");
    EXPECT_TRUE(list.optadmin->isChecked());
    EXPECT_EQ(list.pricinggrid->sortColumn(), -1);
    EXPECT_EQ(column(list.pricinggrid, 2), QStringList{"0.40"});
    EXPECT_TRUE(list.isVisible());
}

// Both lists by their edges: a double click on the first and on the last row opens the modify
// form with that row's own line, also once a sort turned the rows round; a row past the last
// opens nothing.
TEST_F(PriceWindowTest, TheFirstAndLastRowsOfEachListOpenTheirOwnLine) {
    // Runs the same edge checks on either list. Clicking, then double clicking, the first and last
    // row must hand the form exactly the row's cells, before and after a sort.
    const auto check = [this](PriceListWindow& list, const QString& form) {
        list.resize(900, 600);
        list.show();
        SortableGrid* grid = list.pricinggrid;
        const int last = grid->dataRows();
        ASSERT_GE(last, 2);
        for (const bool sorted : {false, true}) {
            for (const int row : {1, last}) {
                SCOPED_TRACE(QStringLiteral("%1 row %2%3")
                                 .arg(form)
                                 .arg(row)
                                 .arg(sorted ? " sorted" : "")
                                 .toStdString());
                if (sorted) {
                    grid->SortByColumn(0);
                    grid->SortByColumn(0);  // descending: the last line comes first
                }
                const QStringList cells = grid->rowCells(row);
                QStringList seen;
                testsupport::whenShown(form, [&](QWidget& w) {
                    auto& f = static_cast<PriceModifyForm&>(w);
                    seen = f.line().cells;
                    QTest::mouseClick(f.Cmdclose, Qt::LeftButton);
                });
                // Model rows start at 0 while grid rows start at 1, because of the header. So grid
                // row r is model row r - 1.
                const QRect cell = grid->visualRect(grid->model()->index(row - 1, 0));
                // The single click selects the row before the double click opens it.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                EXPECT_EQ(seen, cells);
                // Column 13 is the hidden row id. Checking it alone makes a wrong row show up as a
                // clear id mismatch.
                EXPECT_EQ(seen.value(13), cells.value(13));
            }
        }
        QStringList opened;
        setWindowOpenHook([&](const QString& name) { opened << name; });
        // One past the last data row must open nothing.
        grid->setCurrentRow(last + 1);
        QTest::mouseClick(list.cmdmodify, Qt::LeftButton);
        setWindowOpenHook({});
        EXPECT_TRUE(opened.isEmpty());
    };
    {
        frmdomesticpricing domestic;
        check(domestic, QStringLiteral("frmdomesticpricingmodify"));
    }
    {
        frminternational international;
        check(international, QStringLiteral("frminternationalpricingmodify"));
    }
}

// Modify and a double click while the list reloads for another set reach nothing: they would
// act on the rows shown before the reload, under the new set's caption.
TEST_F(PriceWindowTest, ModifyAndADoubleClickWhileTheListReloadsOpenNothing) {
    frmdomesticpricing list;
    list.show();
    list.pricinggrid->setCurrentRow(1);
    QStringList opened;
    bool held = false;
    // The nested actions run during the reload's first calc.csv fetch, while the Guest rows are
    // still on screen with row 1 chosen. A double click, Modify and Return must each be ignored.
    server.onFetch(FakeSite::folder() + "/calc.csv", [&] {
        if (std::exchange(held, true)) return;
        setWindowOpenHook([&](const QString& name) { opened << name; });
        SortableGrid* g = list.pricinggrid;
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {},
                           g->visualRect(g->model()->index(1, 0)).center());
        QTest::mouseClick(list.cmdmodify, Qt::LeftButton);
        QTest::keyClick(g, Qt::Key_Return);
        setWindowOpenHook({});
    });
    QTest::mouseClick(list.optadmin, Qt::LeftButton);
    EXPECT_TRUE(held);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
    // Once the reload finishes, the caption and rows both belong to Admin: the single 0.40 line.
    EXPECT_EQ(list.windowTitle(), "Domestic Admin Pricing");
    EXPECT_EQ(column(list.pricinggrid, 2), QStringList{"0.40"});
}

// ---- the modify forms -----------------------------------------------------------------------

PriceLine lineOf(PriceListKind kind, PriceSet set, int index) {
    // Builds a line straight from the test tables, passed rate, calc and country, with no server.
    // value() gives an empty PriceLine when the index is past the end.
    return buildPriceList(kind, set, {QByteArray(kRate), QByteArray(kCalc), QByteArray(kCc)})
        .lines.value(index);
}
// Guest "Local" of rate row 250.
PriceLine localLine() {
    return lineOf(PriceListKind::Domestic, PriceSet::Guest, 1);
}
// Guest "United Kingdom", rows 209.
PriceLine ukLine() {
    return lineOf(PriceListKind::International, PriceSet::Guest, 0);
}

using FormMaker = std::function<std::unique_ptr<PriceModifyForm>()>;
// Each call builds a fresh form from a fresh line, so cases do not share state.
const FormMaker kDomestic = [] { return std::make_unique<frmdomesticpricingmodify>(localLine()); };
const FormMaker kInternational = [] {
    return std::make_unique<frminternationalpricingmodify>(ukLine());
};

class ModifyFormTest : public PriceWindowTest {};

// One Save case: which form, the box to set and its text, and the two records expected on the
// wire.
struct SentCase {
    const char* name;
    FormMaker form;
    const char* box;
    const char* value;  // nullptr: unchanged
    QString rate;
    QString calc;
};
void PrintTo(const SentCase& c, std::ostream* os) {
    *os << c.name;
}

// Parameterised over SentCase, so each row of the table below is one Save run.
class SentRecords : public ModifyFormTest, public ::testing::WithParamInterface<SentCase> {};

TEST_P(SentRecords, WriteTheTwoRecordsInSingleQuotes) {
    const SentCase& c = GetParam();
    const auto f = c.form();
    // An empty box name goes with a null value, and the form is saved as built.
    if (c.value) control<QLineEdit>(f.get(), c.box)->setText(c.value);
    f->show();
    testsupport::click(*f, "cmdsave");
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    ASSERT_EQ(f->state(), State::Waiting);
    // The records are written under a hidden name first and then published under the request's
    // name. A half-written request is never visible under its real name.
    const QString todo = f->exchange().requestName();
    const QString hidden = unpublishedName(todo, ThisRunToken());
    // Both records in one checked shell line, the calc row's written only after the rate row's.
    const QStringList lines = server.linesOf(0);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1].toStdString(), withExitStatus("echo '" + c.rate + "  ' > " + hidden +
                                                     " && echo '" + c.calc + "  ' >> " + hidden)
                                          .toStdString());
    // Only after both records are written does the next line publish the hidden file.
    EXPECT_EQ(lines[2], withExitStatus(publishLine(hidden, todo)));
}

// Each record starts with its sequence number, "mod" and the table, then the stored row, then the
// new row. The new row is appended per case.
const QString kLocalRate = "1,mod,rate,250,0.15,0.10,0.15,0.10,0.50,250,";
const QString kLocalCalc = "2,mod,calc,250,10,0.25,7.5,6,30,60,30,60,30,1,0,";
const QString kUkRate = "1,mod,rate,209,1.10,0.90,1.10,0.90,0,209,";
const QString kUkCalc = "2,mod,calc,209,0,0,7.5,6,30,60,60,60,60,0,0,";

// Worked cases: 0.99 in the initial cost replaces both halves, the second and fourth rate fields.
// A 45 additional period replaces calc fields seven and nine. An empty international surcharge
// leaves rate field six empty.
INSTANTIATE_TEST_SUITE_P(
    Forms, SentRecords,
    ::testing::Values(SentCase{"DomesticUnchanged", kDomestic, "", nullptr,
                               kLocalRate + "250,0.15,0.10,0.15,0.10,0.50,250",
                               kLocalCalc + "250,10,0.25,7.5,6,30,60,30,60,30,1,0"},
                      SentCase{"DomesticInitialCost", kDomestic, "txtoaic", "0.99",
                               kLocalRate + "250,0.99,0.10,0.99,0.10,0.50,250",
                               kLocalCalc + "250,10,0.25,7.5,6,30,60,30,60,30,1,0"},
                      SentCase{"DomesticAdditionalTimePeriod", kDomestic, "txtoaat", "45",
                               kLocalRate + "250,0.15,0.10,0.15,0.10,0.50,250",
                               kLocalCalc + "250,10,0.25,7.5,6,30,60,45,60,45,1,0"},
                      SentCase{"InternationalUnchanged", kInternational, "", nullptr,
                               kUkRate + "209,1.10,0.90,1.10,0.90,0,209",
                               kUkCalc + "209,0,0,7.5,6,30,60,60,60,60,0,0"},
                      SentCase{"InternationalEmptySurcharge", kInternational, "txtmarkup", "",
                               kUkRate + "209,1.10,0.90,1.10,0.90,,209",
                               kUkCalc + "209,0,0,7.5,6,30,60,60,60,60,0,0"},
                      SentCase{"InternationalTaxAndThreshold", kInternational, "txtptax", "9.25",
                               kUkRate + "209,1.10,0.90,1.10,0.90,0,209",
                               kUkCalc + "209,0,0,9.25,6,30,60,60,60,60,0,0"}));

// A stored initial cost the user does not touch goes back as stored, whatever its spelling; the
// number filter and the amount check are for what the user types.
class StoredCosts : public ModifyFormTest, public ::testing::WithParamInterface<const char*> {};

// Each spelling is tried on both forms. Cancel at the end returns the form to idle before the next
// pass.
TEST_P(StoredCosts, AnUntouchedStoredValueIsSentAsStored) {
    const QString stored = QString::fromLatin1(GetParam());
    for (const bool domestic : {true, false}) {
        SCOPED_TRACE(domestic ? "domestic" : "international");
        PriceLine line = domestic ? localLine() : ukLine();
        // Cell 2 is the initial cost column of the grid line, which the form shows in txtoaic.
        line.cells[2] = stored;
        std::unique_ptr<PriceModifyForm> f;
        if (domestic)
            f = std::make_unique<frmdomesticpricingmodify>(line);
        else
            f = std::make_unique<frminternationalpricingmodify>(line);
        EXPECT_EQ(f->txtoaic->text(), stored);
        f->show();
        testsupport::click(*f, "cmdsave");
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
        ASSERT_EQ(f->state(), State::Waiting);
        const QString rate =
            domestic ? kLocalRate + "250," + stored + ",0.10," + stored + ",0.10,0.50,250"
                     : kUkRate + "209," + stored + ",0.90," + stored + ",0.90,0,209";
        // The records' shell line, before the publishing line: the rate row's first.
        EXPECT_TRUE(server.lines()
                        .value(server.lines().size() - 2)
                        .startsWith("echo '" + rate + "  ' > " +
                                    unpublishedName(f->exchange().requestName(), ThisRunToken()) +
                                    " && echo '2,mod,calc,"))
            << server.lines().value(server.lines().size() - 2).toStdString();
        // Cancelled so the waiting request does not carry into the other form's pass.
        f->exchange().cancel();
    }
}

// A leading dot, a trailing dot and a trailing space would each fail the typed-amount check, yet
// they are sent untouched.
INSTANTIATE_TEST_SUITE_P(Spellings, StoredCosts, ::testing::Values(".15", "15.", "0.15 "));

struct AmountCase {
    const char* typed;
    const char* stands;    // what the box holds after the number filter
    const char* domestic;  // the domestic form's message, "" when it sends
    const char* international;
};
void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << c.typed;
}

class HostileAmounts : public ModifyFormTest, public ::testing::WithParamInterface<AmountCase> {};

const char* const kNotANumber =
    "The Surcharge must be a number such as 12.50: digits, an optional sign and \".\" before the "
    "decimals.";

// Typed into the surcharge: only a number stands, and only a plain number is sent.
TEST_P(HostileAmounts, NeverReachTheShell) {
    const AmountCase& c = GetParam();
    for (const bool domestic : {true, false}) {
        SCOPED_TRACE(domestic ? "domestic" : "international");
        const auto f = domestic ? kDomestic() : kInternational();
        f->txtmarkup->clear();
        QTest::keyClicks(f->txtmarkup, QString::fromLatin1(c.typed));
        EXPECT_EQ(f->txtmarkup->text(), QString::fromLatin1(c.stands));
        f->show();
        const QString expected = QString::fromLatin1(domestic ? c.domestic : c.international);
        if (!expected.isEmpty()) prompter.ok();
        const size_t before = server.shellRequests().size();
        testsupport::click(*f, "cmdsave");
        if (expected.isEmpty()) {
            ASSERT_EQ(f->state(), State::Waiting);
            // The first record is the rate record, trailing spaces included, which is why it is
            // trimmed before the character check.
            const QString record = f->recordsNow().first();
            EXPECT_FALSE(record.trimmed().contains(QRegularExpression("[$`\"'\\\\!;| ]")))
                << record.toStdString();
            // Sixteen commas make 17 fields: the three-field prefix plus seven old and seven new
            // rate fields. A stray comma in the amount would shift every later field.
            EXPECT_EQ(record.count(','), 16);
            // The records' shell line, before the publishing line: the rate row's first.
            EXPECT_TRUE(
                server.lines()
                    .value(server.lines().size() - 2)
                    .startsWith("echo '" + record + "' > " +
                                unpublishedName(f->exchange().requestName(), ThisRunToken()) +
                                " && echo '2,mod,calc,"))
                << server.lines().value(server.lines().size() - 2).toStdString();
            f->exchange().cancel();
        } else {
            EXPECT_EQ(prompter.messages().last(), expected);
            EXPECT_EQ(server.shellRequests().size(), before);
        }
    }
}

// The filter keeps digits, dots and spaces, so "1,5" stands as 15 and the shell text vanishes. An
// empty surcharge stops only the domestic form, and a leftover space or a trailing dot fails both
// forms' number check.
INSTANTIATE_TEST_SUITE_P(
    Typed, HostileAmounts,
    ::testing::Values(AmountCase{"$(touch canary)", "", "You must enter a markup", ""},
                      AmountCase{"`touch canary`", "", "You must enter a markup", ""},
                      AmountCase{"!!", "", "You must enter a markup", ""},
                      AmountCase{"2\\n", "2", "", ""}, AmountCase{"1,5", "15", "", ""},
                      AmountCase{"0.75", "0.75", "", ""},
                      AmountCase{"1\"; touch canary", "1  ", kNotANumber, kNotANumber},
                      AmountCase{"12.5 ; touch", "12.5  ", kNotANumber, kNotANumber},
                      AmountCase{"1.", "1.", kNotANumber, kNotANumber}));

struct EmptyCase {
    const char* box;
    const char* message;
};
void PrintTo(const EmptyCase& c, std::ostream* os) {
    *os << c.box;
}

class EmptyBoxes : public ModifyFormTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyBoxes, StopTheDomesticSaveWithTheirMessage) {
    const EmptyCase& c = GetParam();
    // Only the domestic form is checked here. Each case clears one box before Save.
    frmdomesticpricingmodify f(localLine());
    control<QLineEdit>(f, c.box)->clear();
    f.show();
    prompter.ok();
    testsupport::click(f, "cmdsave");
    // Exactly one message, that box's own, with no shell request. Save stays visible so the user
    // can correct the box and try again.
    EXPECT_EQ(prompter.messages(), QStringList{c.message});
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_FALSE(f.cmdsave->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Boxes, EmptyBoxes,
                         ::testing::Values(EmptyCase{"txtcatagory", "You must enter a Name"},
                                           EmptyCase{"txtoait", "You must enter a Time Period"},
                                           EmptyCase{"txtoaac", "You must enter a Cost"},
                                           EmptyCase{"txtpmkup", "You must enter a % markup"},
                                           EmptyCase{"txtfmkup", "You must enter a Fixed markup"},
                                           EmptyCase{"txtptax", "You must enter a Tax"},
                                           EmptyCase{"txtthres",
                                                     "You must enter a Thresh hold time"}));

TEST_F(ModifyFormTest, DifferingStoredHalvesAreToldBeforeSaving) {
    PriceLine line = localLine();
    // The direct-dialled initial cost is stored as 0.20 while the operator half stays 0.15, so the
    // form shows one cost for two differing stored values.
    line.rateFields[ratefield::Ddic] = "0.20";
    for (const bool save : {false, true}) {
        frmdomesticpricingmodify f(line);
        f.show();
        if (save)
            prompter.yes();
        else
            prompter.no();
        testsupport::click(f, "cmdsave");
        EXPECT_TRUE(prompter.messages().last().contains(
            "Initial Cost: direct-dialled 0.20, operator-assisted 0.15"))
            << prompter.messages().last().toStdString();
        // A No answer leaves the form idle with nothing sent and Save still offered.
        if (!save) {
            EXPECT_EQ(f.state(), State::Idle);
            EXPECT_TRUE(server.shellRequests().empty());
            EXPECT_FALSE(f.cmdsave->isHidden());
            continue;
        }
        ASSERT_EQ(f.state(), State::Waiting);
        // The stored direct-dialled cost goes as the old value, the shown one as the new.
        EXPECT_TRUE(server.linesOf(0).value(1).contains(
            "1,mod,rate,250,0.15,0.10,0.20,0.10,0.50,250,250,0.15,0.10,0.15,0.10,0.50,250  "));
        f.exchange().cancel();
    }
}

// A stored field the record cannot carry (a comma or a double quote in a bare field) stops the
// form before anything is sent, whichever half holds it.
TEST_F(ModifyFormTest, AStoredValueTheRecordCannotCarryIsRefused) {
    for (const char* stored : {"1,00", "0\"15"}) {
        for (const bool calc : {false, true}) {
            SCOPED_TRACE(std::string(stored) + (calc ? " calc" : " rate"));
            // The bad value is placed in the calc grace field on one pass and in the rate markup
            // field on the other.
            PriceLine line = localLine();
            (calc ? line.calcFields[calcfield::Grace] : line.rateFields[ratefield::Markup]) =
                QString::fromLatin1(stored);
            frmdomesticpricingmodify f(line);
            f.show();
            prompter.allowUnusedAnswers();
            prompter.ok();
            testsupport::click(f, "cmdsave");
            EXPECT_EQ(prompter.messages().last(),
                      QStringLiteral("The stored row holds the value \"%1\", which a change "
                                     "request cannot carry. This line cannot be modified here.")
                          .arg(QString::fromLatin1(stored)));
            // Refused before sending, the form stays idle with no shell request.
            EXPECT_EQ(f.state(), State::Idle);
            EXPECT_TRUE(server.shellRequests().empty());
        }
    }
}

TEST_F(ModifyFormTest, CancelIsDisabledWhileSendingAndEnabledWhileWaiting) {
    frmdomesticpricingmodify f(localLine());
    f.show();
    EXPECT_EQ(f.Cmdclose->objectName(), "Cmdclose");
    EXPECT_TRUE(f.Cmdclose->isEnabled());
    QList<bool> enabledWhileSending;
    // The handler runs when the records' echo line reaches the server, while the form is still
    // sending. It notes whether the wait-cancel button is enabled, then clicks it anyway.
    server.on(QRegularExpression("^echo ")).then([&](const QString&) {
        enabledWhileSending << f.cmdcancelwait->isEnabled();
        testsupport::control<QPushButton>(f, "cmdcancelwait")
            ->click();  // refused: the request goes out whole
    });
    testsupport::click(f, "cmdsave");
    // The two records go as one shell line.
    EXPECT_EQ(enabledWhileSending, (QList<bool>{false}));
    ASSERT_EQ(f.state(), State::Waiting);
    // While waiting, Close is hidden and the enabled wait-cancel takes its place.
    EXPECT_TRUE(f.Cmdclose->isHidden());
    EXPECT_TRUE(f.cmdcancelwait->isEnabled());
    EXPECT_FALSE(f.cmdcancelwait->isHidden());
    prompter.ok();
    QTest::mouseClick(f.cmdcancelwait, Qt::LeftButton);
    // Cancelling the wait shows the shared cancelled text and closes the form.
    EXPECT_EQ(prompter.messages(), QStringList{cancelledWaitText("The request")});
    EXPECT_FALSE(f.isVisible());
}

}  // namespace
