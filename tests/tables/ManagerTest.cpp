// The manager window without a server: the four tables from the mirror, sorting with its
// markers, the forms it opens (with the row's cells) and the reload after them, the exports of
// the grid as it is sorted with their name questions, and its log lines.
#include "tables/OrgTables.h"
#include "tables/frmmanager.h"

#include "TablesTestSupport.h"
#include "common/DebugLog.h"
#include "common/ExcelFileV2.h"
#include "common/Globals.h"
#include "common/GridExport.h"
#include "common/ProgramClock.h"
#include "common/SiteContext.h"
#include "common/TextFiles.h"
#include "reports/common/ReportTable.h"
#include "support/ChosenSite.h"
#include "support/Controls.h"
#include "support/RecordingViewer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "widgets/SortableGrid.h"
#include "widgets/WindowRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <ostream>

using namespace quillon;
using testsupport::control;

namespace {

const QStringList kForms{"FAddLine", "feditline", "fAddext", "feditext",
                         "fAddDpt",  "feditdpt",  "fAddDiv", "fEditDiv"};
const QString kExportPrompt = QStringLiteral("Enter a name for the exported data:");
const QString kExistsPrompt = QStringLiteral(
    "The filename you entered already exists.\r\nEnter a new name for the exported report:");

QStringList column(const SortableGrid* g, int col) {
    QStringList out;
    for (int r = 0; r <= g->dataRows(); ++r) out << g->cell(r, col);
    return out;
}

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tablestest::writeMirror(home);
        // Stand-ins for the forms: they note what they were opened with and close at once.
        for (const QString& name : kForms)
            WindowRegistry::add(WindowEntry{
                name, QString(), [this, name](QWidget* parent, const QVariant& row) -> QWidget* {
                    opened << name;
                    rows << row.toStringList();
                    if (whileOpen) whileOpen();
                    auto* form = new QDialog(parent);
                    QTimer::singleShot(0, form, &QDialog::accept);
                    return form;
                }});
    }
    void TearDown() override { WindowRegistry::clear(); }
    QString exportFile(const QString& name) const {
        return home.file("North/Download/export/" + name);
    }

    testsupport::TempHome home;
    testsupport::ChosenSite site{1, QStringLiteral("North")};
    SettableClock programClock{QDateTime(QDate(2026, 12, 9), QTime(15, 30))};
    testsupport::ScriptedPrompter prompter;
    testsupport::RecordingViewer viewer;
    QStringList opened;
    QList<QStringList> rows;
    std::function<void()> whileOpen;
};

// Shown at its smallest size, the export-type box still shows each of its texts whole.
TEST_F(ManagerTest, TheExportTypeBoxShowsItsTextsWhole) {
    frmmanager m;
    m.show();
    m.resize(1, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    QApplication::processEvents();
    QComboBox* box = m.cboExport;
    for (int i = 0; i < box->count(); ++i) {
        box->setCurrentIndex(i);
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.currentText = box->currentText();
        option.editable = box->isEditable();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->currentText()))
            << box->currentText().toStdString();
    }
}

TEST_F(ManagerTest, OpensOnTheDivisionTable) {
    frmmanager m;
    EXPECT_EQ(m.windowTitle(), "Manager");
    EXPECT_TRUE(m.Optreporttype[3]->isChecked());
    EXPECT_EQ(m.tableIndex(), 3);
    const QStringList captions{"Line ", "Extension", "Department", "Division"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.Optreporttype[i]->text(), captions[i]);
    EXPECT_EQ(tablestest::items(m.cboExport), (QStringList{"HTML File", "Excel File"}));
    EXPECT_EQ(m.cboExport->currentIndex(), 0);
    EXPECT_EQ(column(m.MSFlexGrid1, 0), (QStringList{"Div #", "12345", "0003", "1234"}));
    EXPECT_EQ(column(m.MSFlexGrid1, 1),
              (QStringList{"Div Name", "Big Division", "Operations", "Twelve"}));
    EXPECT_EQ(m.MSFlexGrid1->columns(), 2);
    EXPECT_EQ(m.cmdadd->toolTip(), "Click to Add");
    EXPECT_EQ(m.cmdExport->text(), "Export Type");
    EXPECT_EQ(m.cmdsaveascsv->text(), "Export csv");
}

struct TableCase {
    int index;
    QStringList header;
    QStringList firstRow;
};
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.index;
}

class ManagerTables : public ManagerTest, public ::testing::WithParamInterface<TableCase> {};

// Only the key column is formatted; short lines get empty cells, blank lines none.
TEST_P(ManagerTables, ShowTheTableFromTheMirror) {
    home.write("North/Bats/line.csv", "5,12,1\r\n\r\n7\r\n");
    prompter.allowUnusedAnswers();
    prompter.ok();  // the short line of line.csv
    frmmanager m;
    m.show();
    testsupport::click(m.Optreporttype[GetParam().index]);
    EXPECT_EQ(m.tableIndex(), GetParam().index);
    EXPECT_EQ(m.MSFlexGrid1->rowCells(0), GetParam().header);
    EXPECT_EQ(m.MSFlexGrid1->rowCells(1), GetParam().firstRow);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ManagerTables,
    ::testing::Values(TableCase{0, {"Line #", "Ext #", "Line Type #"}, {"0005", "12", "1"}},
                      TableCase{1,
                                {"Ext #", "Ext Name", "Dept #", "Equipment Cost", "Credit",
                                 "Overhead", "Total usage", "Other"},
                                {"0012", "Front Desk", "100", "12.50", "0.00", "2.00", "148", ""}},
                      TableCase{
                          2, {"Dept #", "Dept Name", "Div #"}, {"0100", "Front Office", "3"}}));

// The manager's options 0 to 3 name their own tables; any other is the division table's.
TEST(OrgTableIndex, TheFirstAndTheLastOptionAndOnePast) {
    const struct {
        int option;
        int table;
        const char* file;
    } cases[] = {{0, 0, "line.csv"},
                 {2, 2, "dpt.csv"},
                 {3, 3, "div.csv"},
                 {4, 3, "div.csv"},
                 {-1, 3, "div.csv"}};
    for (const auto& c : cases) {
        EXPECT_EQ(orgTable(c.option).index, c.table) << c.option;
        EXPECT_EQ(orgTable(c.option).file, QLatin1String(c.file)) << c.option;
    }
}

TEST_F(ManagerTest, AShortLineGetsEmptyCellsAndAMissingTableAnEmptyGridAndAMessage) {
    home.write("North/Bats/line.csv", "5,12,1\r\n\r\n7\r\n");
    frmmanager m;
    m.show();
    prompter.ok().ok();
    testsupport::click(m, "Optreporttype_0");
    EXPECT_EQ(m.MSFlexGrid1->dataRows(), 2);
    EXPECT_EQ(m.MSFlexGrid1->rowCells(2), (QStringList{"0007", "", ""}));
    QFile::remove(home.file("North/Bats/dpt.csv"));
    testsupport::click(m, "Optreporttype_2");
    EXPECT_EQ(prompter.messages(),
              (QStringList{"1 line of line.csv holds another number of fields than the table's "
                           "3. They are shown as read, which may be cut or shifted, and cannot "
                           "be modified here.",
                           "The table dpt.csv is not on this computer. Choose the site again to "
                           "fetch its tables."}));
    EXPECT_EQ(m.MSFlexGrid1->dataRows(), 0);
    EXPECT_EQ(m.MSFlexGrid1->rowCells(0), (QStringList{"Dept #", "Dept Name", "Div #"}));
}

// A line of another number of fields than its table (a name with an unquoted comma moves every
// later column, a long line is cut, a short one padded) is shown as read and told once per
// table; Modify on its row, however the grid is sorted, is refused naming the line, since its
// cells would go back as the stored row. A trailing comma, as the server ends its rows, is no
// other number.
TEST_F(ManagerTest, LinesOfAnotherFieldCountAreToldOnceAndNeverModified) {
    QByteArray longLine = "1003,Long";
    for (int i = 0; i < 198; ++i) longLine += ",0";
    home.write("North/Bats/ext.csv",
               "0012,Front Desk,100,12.50,0.00,2.00,148,\r\n"  // line 1: eight and the comma
               "1001,Smith, J,100,1.00,0.00,0.00,5,0\r\n"      // line 2: one field too many
               "\r\n" +
                   longLine + "\r\n" +  // line 4: 200 fields
                   "1004,Short\r\n"     // line 5: two fields
                   "1005,Kept,100,1,2,3,4,5\r\n");
    frmmanager m;
    m.show();
    prompter.ok();
    testsupport::click(m, "Optreporttype_1");
    EXPECT_EQ(prompter.messages(),
              QStringList{"3 lines of ext.csv hold another number of fields than the table's 8. "
                          "They are shown as read, which may be cut or shifted, and cannot be "
                          "modified here."});
    ASSERT_EQ(m.MSFlexGrid1->dataRows(), 5);
    EXPECT_EQ(m.MSFlexGrid1->rowCells(2),
              (QStringList{"1001", "Smith", "J", "100", "1.00", "0.00", "0.00", "5"}));
    EXPECT_EQ(m.MSFlexGrid1->rowCells(4), (QStringList{"1004", "Short", "", "", "", "", "", ""}));

    // Sorted by name, descending: the rows move, the refusal still names each one's line.
    m.MSFlexGrid1->SortByColumn(1);
    m.MSFlexGrid1->SortByColumn(1);
    const struct {
        const char* name;
        const char* told;  // nullptr: the form opens
    } picks[] = {
        {"Smith",
         "Line 2 of ext.csv holds 9 fields where the table has 8: this row cannot be "
         "modified here."},
        {"Long",
         "Line 4 of ext.csv holds 200 fields where the table has 8: this row cannot be "
         "modified here."},
        {"Short",
         "Line 5 of ext.csv holds 2 fields where the table has 8: this row cannot be "
         "modified here."},
        {"Front Desk", nullptr},
        {"Kept", nullptr},
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.name);
        const qsizetype toldBefore = prompter.messages().size();
        const qsizetype openedBefore = opened.size();
        const int row = int(column(m.MSFlexGrid1, 1).indexOf(QString::fromLatin1(pick.name)));
        ASSERT_GT(row, 0);
        m.MSFlexGrid1->setCurrentRow(row);
        if (pick.told) prompter.ok();
        testsupport::click(m, "cmdmodify");
        if (pick.told) {
            ASSERT_EQ(prompter.messages().size(), toldBefore + 1);
            EXPECT_EQ(prompter.messages().last(), QString::fromLatin1(pick.told));
            EXPECT_EQ(opened.size(), openedBefore);
        } else {
            // The reload after the form tells nothing again.
            EXPECT_EQ(prompter.messages().size(), toldBefore);
            EXPECT_EQ(opened.size(), openedBefore + 1);
        }
    }
    EXPECT_EQ(opened, (QStringList{"feditext", "feditext"}));
}

// A name with an unquoted comma in a row whose last field is empty ends the row in an empty
// field one beyond the table's columns, just like the comma the server ends division rows with.
// Only division rows carry that comma: elsewhere the row is told and Modify refused, naming
// its line; a division row with its ending comma reads as two fields and opens its form.
TEST_F(ManagerTest, AnEmptyFieldBeyondTheColumnsIsAnEndingCommaOnlyWhereTheRowsCarryOne) {
    const struct {
        int option;
        const char* file;
        const char* content;  // line 2 is the one picked
        const char* key;      // of the picked row, as the grid shows it
        QStringList cells;    // the picked row as shown, cut to the table's columns
        const char* refusal;  // nullptr: the row is whole and its form opens
    } cases[] = {
        {1,
         "ext.csv",
         "1001,Front Desk,100,12.50,0.00,2.00,148,\r\n1004,Smith, John,100,12.50,0.00,2.00,148,"
         "\r\n",
         "1004",
         {"1004", "Smith", "John", "100", "12.50", "0.00", "2.00", "148"},
         "Line 2 of ext.csv holds 9 fields where the table has 8: this row cannot be modified "
         "here."},
        {2,
         "dpt.csv",
         "110,Reservations,10\r\n100,Front, Office,\r\n",
         "0100",
         {"0100", "Front", "Office"},
         "Line 2 of dpt.csv holds 4 fields where the table has 3: this row cannot be modified "
         "here."},
        {0, "line.csv", "5,12,1\r\n6,1234,\r\n", "0006", {"0006", "1234", ""}, nullptr},
        {0,
         "line.csv",
         "5,12,1\r\n6,1234,3,\r\n",
         "0006",
         {"0006", "1234", "3"},
         "Line 2 of line.csv holds 4 fields where the table has 3: this row cannot be modified "
         "here."},
        // Windows-1252, as the server writes its tables: byte E9 is the é of Réception.
        {3,
         "div.csv",
         "10,Rooms Division,\r\n20,R\xE9"
         "ception,\r\n",
         "0020",
         {"0020", "Réception"},
         nullptr},
        {3,
         "div.csv",
         "10,Rooms Division,\r\n20,Sales, Marketing,\r\n",
         "0020",
         {"0020", "Sales"},
         "Line 2 of div.csv holds 4 fields where the table has 2: this row cannot be modified "
         "here."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        home.write(QStringLiteral("North/Bats/") + c.file, c.content);
        prompter.allowUnusedAnswers();
        const qsizetype toldBefore = prompter.messages().size();
        const qsizetype openedBefore = opened.size();
        if (c.refusal) prompter.ok();  // division rows are read as the window opens
        frmmanager m;
        m.show();
        testsupport::click(m.Optreporttype[c.option]);
        if (c.refusal) {
            ASSERT_EQ(prompter.messages().size(), toldBefore + 1);
            EXPECT_TRUE(prompter.messages().last().startsWith(
                QStringLiteral("1 line of %1 holds another number of fields").arg(c.file)))
                << prompter.messages().last().toStdString();
        } else {
            EXPECT_EQ(prompter.messages().size(), toldBefore);
        }
        const int row = int(column(m.MSFlexGrid1, 0).indexOf(QString::fromLatin1(c.key)));
        ASSERT_EQ(row, 2);
        EXPECT_EQ(m.MSFlexGrid1->rowCells(row), c.cells);
        m.MSFlexGrid1->setCurrentRow(row);
        if (c.refusal) prompter.ok();
        testsupport::click(m, "cmdmodify");
        if (c.refusal) {
            ASSERT_EQ(prompter.messages().size(), toldBefore + 2);
            EXPECT_EQ(prompter.messages().last(), QString::fromLatin1(c.refusal));
            EXPECT_EQ(opened.size(), openedBefore);
        } else {
            EXPECT_EQ(prompter.messages().size(), toldBefore);
            EXPECT_EQ(opened.size(), openedBefore + 1);
            EXPECT_EQ(rows.last(), c.cells);
        }
    }
}

TEST_F(ManagerTest, HeaderClicksSortWithTheirMarkerAndAFormsReloadClearsIt) {
    frmmanager m;
    m.resize(500, 400);
    m.show();
    QHeaderView* header = m.MSFlexGrid1->horizontalHeader();
    const auto click = [&](int col) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
    };
    click(0);
    EXPECT_EQ(column(m.MSFlexGrid1, 0), (QStringList{"> Div #", "0003", "1234", "12345"}));
    click(0);
    EXPECT_EQ(column(m.MSFlexGrid1, 0), (QStringList{"< Div #", "12345", "1234", "0003"}));
    click(1);
    EXPECT_EQ(m.MSFlexGrid1->rowCells(0), (QStringList{"Div #", "> Div Name"}));
    EXPECT_EQ(column(m.MSFlexGrid1, 1),
              (QStringList{"> Div Name", "Big Division", "Operations", "Twelve"}));

    // Modify with the header row current (as after every sort) opens nothing.
    testsupport::click(m, "cmdmodify");
    EXPECT_TRUE(opened.isEmpty());

    m.MSFlexGrid1->setCurrentRow(2);
    home.write("North/Bats/div.csv", "9,Ninth,\r\n3,Operations,\r\n");
    testsupport::click(m, "cmdmodify");
    EXPECT_EQ(opened, QStringList{"fEditDiv"});
    EXPECT_EQ(rows.value(0), (QStringList{"0003", "Operations"}));
    // The table as the file holds it now, in file order, without a marker.
    EXPECT_EQ(column(m.MSFlexGrid1, 0), (QStringList{"Div #", "0009", "0003"}));
    EXPECT_EQ(m.MSFlexGrid1->sortColumn(), -1);
    EXPECT_TRUE(m.tmrShowMe->isActive());
    EXPECT_TRUE(m.isVisible());
}

TEST_F(ManagerTest, EachTableOpensItsOwnForms) {
    frmmanager m;
    m.resize(500, 400);
    m.show();
    for (int i = 0; i < 4; ++i) {
        testsupport::click(m, QStringLiteral("Optreporttype_%1").arg(i));
        testsupport::click(m, "cmdadd");
        m.MSFlexGrid1->setCurrentRow(1);
        const QStringList first = m.MSFlexGrid1->rowCells(1);
        // A double click on a row is Modify.
        const QRect cell = m.MSFlexGrid1->visualRect(m.MSFlexGrid1->model()->index(0, 0));
        QTest::mouseClick(m.MSFlexGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(m.MSFlexGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(rows.last(), first);
        EXPECT_EQ(m.tableIndex(), i);
    }
    EXPECT_EQ(opened, kForms);
    EXPECT_EQ(rows[0], QStringList());
}

// Each table's lines: its grid loaded, its modify form opened (the line form's "edit" in lower
// case), the window shown again; driven through the option and Modify by name.
TEST_F(ManagerTest, WritesItsLogLines) {
    struct Table {
        const char* grid;
        const char* edit;
    };
    const Table tables[] = {{"Line", "Loading edit Line Form"},
                            {"Extension", "Loading Edit Extension Form"},
                            {"Department", "Loading Edit Department Form"},
                            {"Division", "Loading Edit Division Form"}};
    G().g_DebugMode = true;
    QDir().mkpath(home.file("Logs"));
    OpenDebugLog(home.file("Logs/Mainlog.log"));
    QStringList expected{"Loading Division Grid", "Done Loading Division Grid"};
    {
        frmmanager m;
        m.show();
        for (int i = 0; i < 4; ++i) {
            testsupport::click(m, QStringLiteral("Optreporttype_%1").arg(i));
            m.MSFlexGrid1->setCurrentRow(1);
            testsupport::click(m, "cmdmodify");
            const QTimer* showMe = control<QTimer>(m, "tmrShowMe");
            ASSERT_TRUE(testsupport::waitFor([&] { return !showMe->isActive(); }, 5000));
            const QString grid = QString::fromLatin1(tables[i].grid);
            expected << "Loading " + grid + " Grid"
                     << "Done Loading " + grid + " Grid" << QString::fromLatin1(tables[i].edit)
                     << "Loading " + grid + " Grid"
                     << "Done Loading " + grid + " Grid"
                     << "Make Manager Form Visable";
        }
        m.reject();
    }
    expected << "Closing Manager Form";
    QStringList lines;
    for (const QString& l : splitTextLines(QString::fromLatin1(home.read("Logs/Mainlog.log"))))
        lines << l.mid(19);  // after the time
    EXPECT_EQ(lines.mid(1).join('\n').toStdString(), expected.join('\n').toStdString());
}

// ---- exports ---------------------------------------------------------------------------------

TEST_F(ManagerTest, ExportsTheGridAsItIsSortedToTheChosenKindOfFile) {
    frmmanager m;
    m.show();
    m.MSFlexGrid1->SortByColumn(1);
    m.MSFlexGrid1->SortByColumn(1);

    prompter.inputText("12-09-2026 15-30 DIVISION.html");
    testsupport::click(m, "cmdExport");
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].text, kExportPrompt);
    EXPECT_EQ(prompter.prompts()[0].title, "Rename File");
    const QString html = exportFile("12-09-2026 15-30 DIVISION.html");
    const QByteArray page = home.read("North/Download/export/12-09-2026 15-30 DIVISION.html");
    EXPECT_EQ(page, htmlExportBytes(*m.MSFlexGrid1, "Export of  DIVISION table on 12-09-2026"));
    EXPECT_TRUE(page.contains("<TH>&lt; Div Name</TH>")) << page.constData();

    m.cboExport->setCurrentIndex(1);
    prompter.inputText("divisions.xls");
    testsupport::click(m, "cmdExport");
    const QByteArray sheet = home.read("North/Download/export/divisions.xls");
    EXPECT_TRUE(sheet.startsWith(ExcelFileV2::bofRecord()));
    EXPECT_TRUE(sheet.contains(ExcelFileV2::labelRecord(0, 1, "< Div Name")));
    EXPECT_TRUE(sheet.contains(ExcelFileV2::numberRecord(1, 0, 1234)));

    prompter.inputText("divisions.csv");
    testsupport::click(m, "cmdsaveascsv");
    EXPECT_EQ(home.read("North/Download/export/divisions.csv"),
              "Div #,< Div Name\r\n1234,Twelve\r\n0003,Operations\r\n12345,Big Division\r\n");

    EXPECT_EQ(viewer.opened,
              (QStringList{html, exportFile("divisions.xls"), exportFile("divisions.csv")}));
}

// A sheet's 16-bit row numbers hold 65,535 rows below the heading: a longer table is told
// before any name is asked and written as CSV instead; one row fewer still goes to Excel.
TEST_F(ManagerTest, ATableLongerThanASheetIsNotExportedToExcel) {
    const auto writeExtensions = [this](int rows) {
        QByteArray table;
        for (int i = 0; i < rows; ++i)
            table += QByteArray::number(10000 + i) + ",Room,100,,,,,\r\n";
        home.write("North/Bats/ext.csv", table);
    };
    writeExtensions(ExcelFileV2::kMaxRows);
    frmmanager m;
    m.show();
    testsupport::click(m, "Optreporttype_1");
    m.cboExport->setCurrentIndex(1);
    prompter.ok();
    testsupport::click(m, "cmdExport");
    EXPECT_EQ(prompter.messages(),
              QStringList{"The table has 65536 rows; an Excel file holds at most 65535 below its "
                          "heading. Export it as an HTML or CSV file."});
    prompter.inputText("all.csv");
    testsupport::click(m, "cmdsaveascsv");
    EXPECT_EQ(home.read("North/Download/export/all.csv").count('\n'), ExcelFileV2::kMaxRows + 1);

    writeExtensions(ExcelFileV2::kMaxRows - 1);
    testsupport::click(m, "Optreporttype_0");  // chosen again, the table is read anew
    testsupport::click(m, "Optreporttype_1");
    prompter.inputText("all.xls");
    testsupport::click(m, "cmdExport");
    EXPECT_TRUE(home.read("North/Download/export/all.xls").endsWith(ExcelFileV2::eofRecord()));
    EXPECT_EQ(viewer.opened, (QStringList{exportFile("all.csv"), exportFile("all.xls")}));
}

TEST_F(ManagerTest, ProposesADatedNameForEachKind) {
    frmmanager m;
    m.show();
    testsupport::click(m, "Optreporttype_1");
    prompter.cancelInput();
    testsupport::click(m, "cmdExport");
    m.cboExport->setCurrentIndex(1);
    prompter.cancelInput();
    testsupport::click(m, "cmdExport");
    testsupport::click(m, "Optreporttype_0");
    prompter.cancelInput();
    testsupport::click(m, "cmdsaveascsv");
    ASSERT_EQ(prompter.prompts().size(), 3u);
    EXPECT_EQ(prompter.prompts()[0].defaultText, "12-09-2026 15-30 EXTENSION.html");
    EXPECT_EQ(prompter.prompts()[1].defaultText, "12-09-2026 15-30 EXTENSION.xls");
    EXPECT_EQ(prompter.prompts()[2].defaultText, "12-09-2026 15-30 LINE.csv");
    EXPECT_TRUE(QDir(home.file("North/Download/export")).isEmpty());
    EXPECT_TRUE(viewer.opened.isEmpty());
}

struct NameCase {
    const char* name;
    std::function<void(testsupport::ScriptedPrompter&)> script;
    const char* written;  // the file written, "" for none
    QStringList prompts;
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class ExportNames : public ManagerTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ExportNames, AreAskedAgainUntilTheyAreNewAndPlain) {
    home.write("North/Download/export/taken.csv", "old\r\n");
    frmmanager m;
    m.show();
    GetParam().script(prompter);
    testsupport::click(m, "cmdsaveascsv");
    QStringList asked;
    for (const auto& p : prompter.prompts()) asked << p.text;
    EXPECT_EQ(asked, GetParam().prompts);
    // A question asked again proposes the name last given.
    for (size_t i = 1; i < prompter.prompts().size(); ++i)
        if (prompter.prompts()[i].kind == testsupport::Prompt::Kind::Input &&
            prompter.prompts()[i - 1].kind == testsupport::Prompt::Kind::Input)
            EXPECT_EQ(prompter.prompts()[i].defaultText.toLower(), "taken.csv");
    QStringList files = QDir(home.file("North/Download/export")).entryList(QDir::Files);
    files.removeAll("taken.csv");
    EXPECT_EQ(files, GetParam().written[0] ? QStringList{GetParam().written} : QStringList());
    EXPECT_EQ(home.read("North/Download/export/taken.csv"), "old\r\n");
}

const QString kPlainOnly = QStringLiteral("A file name may not hold /, \\ or \"..\".");

INSTANTIATE_TEST_SUITE_P(
    Questions, ExportNames,
    ::testing::Values(
        NameCase{"CancelFirst", [](auto& p) { p.cancelInput(); }, "", {kExportPrompt}},
        NameCase{"EmptyFirst", [](auto& p) { p.inputText(""); }, "", {kExportPrompt}},
        NameCase{"TakenThenNew",
                 [](auto& p) { p.inputText("taken.csv").inputText("new.csv"); },
                 "new.csv",
                 {kExportPrompt, kExistsPrompt}},
        // The name is compared without regard to case, as the file system of the system did.
        NameCase{"TakenInAnotherCase",
                 [](auto& p) { p.inputText("TAKEN.csv").inputText("other.csv"); },
                 "other.csv",
                 {kExportPrompt, kExistsPrompt}},
        NameCase{"TakenThenCancel",
                 [](auto& p) { p.inputText("taken.csv").cancelInput(); },
                 "",
                 {kExportPrompt, kExistsPrompt}},
        NameCase{"TakenThenEmpty",
                 [](auto& p) { p.inputText("taken.csv").inputText(""); },
                 "",
                 {kExportPrompt, kExistsPrompt}},
        NameCase{"APathThenAName",
                 [](auto& p) { p.inputText("../escape.csv").ok().inputText("plain.csv"); },
                 "plain.csv",
                 {kExportPrompt, kPlainOnly, kExportPrompt}},
        NameCase{
            "Slashes",
            [](auto& p) { p.inputText("a/b.csv").ok().inputText("a\\b.csv").ok().cancelInput(); },
            "",
            {kExportPrompt, kPlainOnly, kExportPrompt, kPlainOnly, kExportPrompt}}));

}  // namespace

namespace {

// Every table's grid, by its edges: a double click on the first and on the last data row opens
// the modify form with that row's cells, also once a sort moved the rows; Modify on the header
// row opens nothing.
TEST_F(ManagerTest, TheFirstAndLastRowsOfEveryTableOpenTheirOwnCells) {
    frmmanager m;
    m.resize(600, 900);
    m.show();
    SortableGrid* grid = m.MSFlexGrid1;
    const auto doubleClick = [grid](int row) {
        grid->scrollTo(grid->model()->index(row - 1, 0));
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        testsupport::click(m, QStringLiteral("Optreporttype_%1").arg(i));
        const int last = grid->dataRows();
        ASSERT_GE(last, 2);
        for (int sorted = 0; sorted < 2; ++sorted) {
            for (const int row : {1, last}) {
                const QStringList cells = grid->rowCells(row);
                const qsizetype before = rows.size();
                doubleClick(row);
                ASSERT_EQ(rows.size(), before + 1);
                EXPECT_EQ(rows.last(), cells);
            }
            grid->SortByColumn(0);
            grid->SortByColumn(0);  // descending: the last row is now the first
        }
        const qsizetype before = rows.size();
        grid->setCurrentRow(0);
        testsupport::click(m, "cmdmodify");
        grid->setCurrentRow(last + 1);
        testsupport::click(m, "cmdmodify");
        EXPECT_EQ(rows.size(), before);
    }
}

}  // namespace
