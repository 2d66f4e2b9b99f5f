// The eight add and modify forms of the organisation tables: their fields, the records they
// send, their checks in order and the exact-key preselection, through the fake server. What
// Save, the answer, Cancel and closing do is every change form's (FormSaveContractTest.cpp).
#include "prices/PriceModifyForm.h"
#include "rates/frmaddac.h"
#include "rates/frmeditAC.h"
#include "tables/DepartmentForms.h"
#include "tables/DivisionForms.h"
#include "tables/ExtensionForms.h"
#include "tables/LineForms.h"
#include "tables/OrgTables.h"
#include "utilities/fdeletecalls.h"

#include "TablesTestSupport.h"
#include "common/ThisComputer.h"
#include "remote/CheckedLines.h"
#include "support/ChangeForms.h"
#include "support/Controls.h"
#include "support/FakeSiteWindowTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

using namespace quillon;
using tablestest::items;
using tablestest::pick;
using testsupport::control;
using testsupport::FakeSite;
using State = ChangeExchange::State;

namespace {

using Opener = testsupport::FormOpener;
using testsupport::addForm;
using testsupport::box;
using testsupport::list;
using testsupport::modifyForm;

// Rows as the forms receive them from a loaded table. kDptRow's division "3" is stored unpadded
// while its list shows "0003". kExtRow's fields are number, name, department, then Equipment,
// Credit, Overhead, Total and Other at indexes 3 to 7; Other is empty, so a modify form left
// untouched stops at the Other check.
const QStringList kDivRow{"0003", "Operations"};
const QStringList kDptRow{"0100", "Front Office", "3"};
const QStringList kExtRow{"0012", "Front Desk", "100", "12.50", "0.00", "2.00", "148", ""};
const QStringList kLineRow{"0005", "12", "1"};

class FormTest : public testsupport::FakeSiteWindowTest {
protected:
    // Writes the mirror tables into the fake home and gives the fake server its tables. Forms fill
    // their pick lists as they are built, so this must run before any form is constructed.
    void SetUp() override {
        tablestest::writeMirror(home);
        FakeSite::addServerTables(server);
    }
    // Save as the user clicks it.
    static void clickSave(ChangeForm& f) {
        // The form is shown before the click so that Save is pressed on a visible window, as a
        // user would press it.
        f.show();
        testsupport::click(f, "cmdsave");
    }
};

// ---- fields ---------------------------------------------------------------------------------

TEST_F(FormTest, TheDivisionFormsHoldTheNumberAndTheName) {
    fAddDiv a;
    // Titles are compared exactly, so the trailing space of the add title is part of what is
    // checked.
    EXPECT_EQ(a.windowTitle(), "Add Division ");
    EXPECT_TRUE(a.txtdivnumber->isEnabled());
    EXPECT_TRUE(a.txtDivName->text().isEmpty());
    fEditDiv e(kDivRow);
    EXPECT_EQ(e.windowTitle(), "Modify Division");
    // On the modify form the number is the key of the row being changed, so it is shown but cannot
    // be edited.
    EXPECT_FALSE(e.txtdivnumber->isEnabled());
    EXPECT_EQ(e.txtdivnumber->text(), "0003");
    EXPECT_EQ(e.txtDivName->text(), "Operations");
    // The old fields keep the loaded number and name. They give the old half of a modify record,
    // for example "1,mod,div,0003,\"Operations\",…", whatever the user then types into the visible
    // boxes.
    EXPECT_EQ(e.txtdivnumberold->text(), "0003");
    EXPECT_EQ(e.txtDivNameold->text(), "Operations");
    EXPECT_TRUE(e.txtDivNameold->isHidden());
}

// Each pick list shows "key name" in the order of the mirror file, and a hidden twin holds the
// bare keys at the same indexes. Picking a visible item moves the twin, so "1234 Twelve" at index
// 2 makes the hidden text "1234".
TEST_F(FormTest, PickListsShowTheMirrorInFileOrderWithTheirKeys) {
    fAddDpt d;
    EXPECT_EQ(d.windowTitle(), "Add Department");
    EXPECT_EQ(items(d.cboDivision),
              (QStringList{"12345 Big Division", "0003 Operations", "1234 Twelve"}));
    EXPECT_EQ(items(d.cboDivisionhidden), (QStringList{"12345", "0003", "1234"}));
    // A new form starts with nothing chosen, so Save has to ask for a division rather than take
    // the first row.
    EXPECT_EQ(d.cboDivision->currentIndex(), -1);
    EXPECT_TRUE(d.cboDivisionhidden->isHidden());
    EXPECT_FALSE(d.cboDivision->isEditable());
    pick(d.cboDivision, "1234 Twelve");
    EXPECT_EQ(d.cboDivisionhidden->currentText(), "1234");

    FAddLine l;
    EXPECT_EQ(items(l.cboext), (QStringList{"0012 Front Desk", "12345 Suite", "1234 Lobby"}));
    EXPECT_EQ(items(l.cbolt), (QStringList{"0001 Administrative", "0003 Guest Room"}));
    fAddext x;
    EXPECT_EQ(items(x.cboDepartmenthidden), (QStringList{"0100", "10000", "1000"}));
    // Every amount box of a new extension starts at "0", so only the name, number and department
    // must be filled before the amounts pass.
    for (QLineEdit* amount : {x.txtequipment, x.txtcredit, x.txtoverhead, x.txttotal, x.txtother})
        EXPECT_EQ(amount->text(), "0");
}

TEST_F(FormTest, AMissingTableLeavesItsListEmptyAndIsTold) {
    // Only the division table is taken away, so the department form is built with one list
    // missing.
    QFile::remove(home.file("North/Bats/div.csv"));
    // One answer is queued for the message the constructor shows about the missing table; without
    // it the prompt would have no answer.
    prompter.ok();
    fAddDpt d;
    // The form is still built, with an empty list instead of failing.
    EXPECT_EQ(d.cboDivision->count(), 0);
    EXPECT_EQ(prompter.messages(),
              QStringList{"The table div.csv is not on this computer. Choose the site again to "
                          "fetch its tables."});
}

// Exact keys: 1234 is never taken for 12345 (listed first), 1000 never for 10000.
TEST_F(FormTest, ModifyFormsPreselectTheRowsOwnKey) {
    // "12345 Big Division" comes first and begins with the digits 1234. A prefix match would pick
    // it at index 0, so this shows the whole key is compared.
    feditdpt d1({"0100", "Front Office", "1234"});
    EXPECT_EQ(d1.cboDivision->currentText(), "1234 Twelve");
    EXPECT_EQ(d1.cboDivisionhidden->currentText(), "1234");
    feditdpt d2({"0100", "Front Office", "12345"});
    EXPECT_EQ(d2.cboDivision->currentText(), "12345 Big Division");
    // The stored "3" finds "0003 Operations", so an unpadded stored key still reaches its padded
    // list entry.
    feditdpt d3({"0100", "Front Office", "3"});
    EXPECT_EQ(d3.cboDivision->currentText(), "0003 Operations");
    feditext x({"0012", "Front Desk", "1000", "1", "0", "0", "0", "0"});
    EXPECT_EQ(x.cboDepartment->currentText(), "1000 Thousand");
    feditline l({"0006", "1234", "3"});
    EXPECT_EQ(l.cboext->currentText(), "1234 Lobby");
    EXPECT_EQ(l.cbolt1->currentText(), "0003 Guest Room");
    // A key the table does not hold chooses nothing.
    feditline missing({"0006", "99", "1"});
    // Each list is matched on its own: the unknown extension leaves its list at -1 while the line
    // type "1" still finds "0001 Administrative".
    EXPECT_EQ(missing.cboext->currentIndex(), -1);
    EXPECT_EQ(missing.cbolt1->currentText(), "0001 Administrative");
}

// ---- keys at their edges --------------------------------------------------------------------

// The lowest key, the highest of four digits and the first of five, at the first and the last
// line of the mirror (the last without its line end).
class EdgeKeys : public FormTest {
protected:
    // The base SetUp runs first and these writes replace its division and department tables. The
    // division file ends without a line end and the department file ends in a bare "\n", so both
    // endings are read.
    void SetUp() override {
        FormTest::SetUp();
        home.write("North/Bats/div.csv",
                   "0,All Divisions,\r\n3,Operations,\r\n9999,Last Four,\r\n10000,Past Four");
        home.write("North/Bats/dpt.csv",
                   "0,First Dept,0\r\n100,Front Office,3\r\n9999,Four,9999\r\n"
                   "10000,Last Dept,10000\n");
    }
    // Saves the form and expects exactly this record on the server, nothing told.
    void expectSent(ChangeForm& f, const QString& record) {
        // The record is compared before Save, then again as the shell line the server received.
        EXPECT_EQ(f.recordsNow(), QStringList{record});
        clickSave(f);
        // The joined messages are printed on failure so an unexpected prompt shows its text.
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
        // Without a request in flight there is no shell line to read, so the test stops here.
        ASSERT_EQ(f.state(), State::Waiting);
        // Several saves in one test each add a request, so the newest one is read at size minus
        // one. Its second line must be the echo writing the record to the request's unpublished
        // name.
        EXPECT_EQ(server.linesOf(int(server.shellRequests().size()) - 1).value(1).toStdString(),
                  withExitStatus("echo '" + record + "' > " +
                                 unpublishedName(f.exchange().requestName(), ThisRunToken()))
                      .toStdString());
    }
};

TEST_F(EdgeKeys, TheTablesReadTheirFirstAndLastKeys) {
    // Here orgTable(3) reads the division table and orgTable(2) the department table. Keys written
    // as "0" and "3" come back padded to four digits, while a five-digit key stays as written.
    const QList<QStringList> divisions = loadOrgRows(orgTable(3)).rows;
    ASSERT_EQ(divisions.size(), 4);
    EXPECT_EQ(divisions.first(), (QStringList{"0000", "All Divisions"}));
    EXPECT_EQ(divisions.last(), (QStringList{"10000", "Past Four"}));
    const QList<QStringList> departments = loadOrgRows(orgTable(2)).rows;
    ASSERT_EQ(departments.size(), 4);
    // Only the department number is padded; its division column keeps the "0" the file holds.
    EXPECT_EQ(departments.first(), (QStringList{"0000", "First Dept", "0"}));
    EXPECT_EQ(departments.last(), (QStringList{"10000", "Last Dept", "10000"}));

    fAddDpt d;
    EXPECT_EQ(items(d.cboDivision), (QStringList{"0000 All Divisions", "0003 Operations",
                                                 "9999 Last Four", "10000 Past Four"}));
    EXPECT_EQ(items(d.cboDivisionhidden), (QStringList{"0000", "0003", "9999", "10000"}));
    // The list stands in the form under its own label.
    const QLabel* label = nullptr;
    for (const QLabel* l : d.findChildren<QLabel*>())
        if (l->buddy() == d.cboDivision) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Division Number");
}

// The first and the last department open on their own division, the first and the last of the
// division table, and send it back; a new department may take either end.
TEST_F(EdgeKeys, TheDivisionAtEitherEndIsChosenAndSent) {
    // Each case gives a department row, the index its division must take in both lists, the text
    // shown and the record Save must send.
    const QList<QStringList> rows = loadOrgRows(orgTable(2)).rows;
    const struct {
        QStringList row;
        int division;
        QString shown;
        QString record;
    } cases[] = {
        {rows.first(), 0, "0000 All Divisions",
         "1,mod,dpt,0000,\"First Dept\",0,0000,\"Renamed\",0000 "},
        {rows[2], 2, "9999 Last Four", "1,mod,dpt,9999,\"Four\",9999,9999,\"Renamed\",9999 "},
        {rows.last(), 3, "10000 Past Four",
         "1,mod,dpt,10000,\"Last Dept\",10000,10000,\"Renamed\",10000 "},
    };
    for (const auto& c : cases) {
        // Failures inside the loop are labelled with the division shown.
        SCOPED_TRACE(c.shown.toStdString());
        feditdpt f(c.row);
        EXPECT_EQ(f.cboDivision->currentIndex(), c.division);
        EXPECT_EQ(f.cboDivision->currentText(), c.shown);
        EXPECT_EQ(f.cboDivisionhidden->currentIndex(), c.division);
        f.txtdptname->setText("Renamed");
        expectSent(f, c.record);
    }

    fAddDpt first;
    first.txtdptnumber->setText("1");
    first.txtdptname->setText("New");
    first.cboDivision->setCurrentIndex(0);
    // An add record has no old half and no quotes round the name; the division key comes from the
    // hidden list ("0000").
    expectSent(first, "1,add,dpt,1,New,0000");
    fAddDpt last;
    last.txtdptnumber->setText("10001");
    last.txtdptname->setText("New");
    // The last index is "10000 Past Four", the table's final line.
    last.cboDivision->setCurrentIndex(last.cboDivision->count() - 1);
    expectSent(last, "1,add,dpt,10001,New,10000");
}

// A department whose division is past the table's last (or not in it at all) opens with no
// division chosen, and Save asks for one rather than send another's key.
TEST_F(EdgeKeys, ADivisionPastTheLastIsNotChosen) {
    // "10001" is past the last key, "1000" is a prefix of "10000" and "99999" is absent. Each must
    // open with no division chosen.
    for (const char* division : {"10001", "1000", "99999"}) {
        SCOPED_TRACE(division);
        feditdpt f({"0100", "Front Office", division});
        EXPECT_EQ(f.cboDivision->currentIndex(), -1);
        EXPECT_EQ(f.cboDivisionhidden->currentText(), "");
        // One answer is queued in each pass, because every Save shows one message.
        prompter.ok();
        clickSave(f);
        // Messages pile up across the passes, so only the newest is compared.
        EXPECT_EQ(prompter.messages().last(), "You must Choose a Division");
        EXPECT_EQ(f.state(), State::Idle);
    }
    // Across all three refusals not one request reached the server.
    EXPECT_TRUE(server.shellRequests().empty());

    fAddDpt f;
    f.txtdptnumber->setText("1");
    f.txtdptname->setText("New");
    // Whatever index the list is left with after an index one past its end, Save must ask for a
    // division and send nothing.
    f.cboDivision->setCurrentIndex(f.cboDivision->count());  // one past the end
    prompter.ok();
    clickSave(f);
    EXPECT_EQ(prompter.messages().last(), "You must Choose a Division");
    EXPECT_TRUE(server.shellRequests().empty());
}

TEST_F(FormTest, NumberBoxesKeepTheLongestNumberAndNamesTwentyFiveTypedCharacters) {
    fAddext x;
    // Typed keys are filtered one at a time: "12a" loses the letter and keeps "12".
    QTest::keyClicks(x.txtextnumber, "12a");
    EXPECT_EQ(x.txtextnumber->text(), "12");
    // Text set as a whole keeps only its leading number, so "1,000" becomes "1", and a lone "-"
    // leaves the box empty.
    x.txtequipment->setText("1,000");
    EXPECT_EQ(x.txtequipment->text(), "1");
    x.txtcredit->setText("-");
    EXPECT_EQ(x.txtcredit->text(), "");
    // Typing is cut at 25 characters: 30 keys give 25 n's.
    QTest::keyClicks(x.txtextname, QString(30, QLatin1Char('n')));
    EXPECT_EQ(x.txtextname->text(), QString(25, QLatin1Char('n')));

    // A longer stored name stays whole and is sent whole.
    QStringList row = kExtRow;
    // The stored name is 30 characters, past the typing limit, and Other is set to "0" so the row
    // is complete.
    row[1] = QString(30, QLatin1Char('L'));
    row[7] = "0";
    feditext e(row);
    EXPECT_EQ(e.txtextname->text(), row[1]);
    QTest::keyClick(e.txtextname, Qt::Key_End);
    // A key typed at the end of the over-long name is refused, yet the stored 30 characters are
    // neither cut nor changed.
    QTest::keyClick(e.txtextname, Qt::Key_M);
    EXPECT_EQ(e.txtextname->text(), row[1]);
    // The record carries the whole stored name inside quotes.
    EXPECT_TRUE(e.recordsNow().first().contains(",\"" + row[1] + "\","));
}

// A stored amount the user does not touch goes into the new half as stored, as it stands in the
// old half: the number filter and the amount check are for what the user changes.
TEST_F(FormTest, AnUntouchedStoredAmountIsSentAsStored) {
    // Three stored spellings, a trailing sign, extra decimals and no leading digit, are loaded
    // into Equipment and saved untouched.
    for (const char* spelling : {"5.00-", "12.5000", ".15"}) {
        SCOPED_TRACE(spelling);
        const QString stored = QString::fromLatin1(spelling);
        QStringList row = kExtRow;
        row[3] = stored;
        row[7] = "0";
        feditext f(row);
        EXPECT_EQ(f.txtequipment->text(), stored);
        clickSave(f);
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
        // Both halves carry the stored spelling. The department goes as stored ("100") in the old
        // half and as the list key ("0100") in the new half, which ends with two spaces.
        EXPECT_EQ(f.recordsNow(), QStringList{"1,mod,ext,0012,\"Front Desk\",100," + stored +
                                              ",0.00,2.00,148,0,0012,\"Front Desk\",0100," +
                                              stored + ",0.00,2.00,148,0  "});
        ASSERT_EQ(f.state(), State::Waiting);
        // Each pass leaves its form Waiting; the exchange is cancelled before the next form is
        // built.
        f.exchange().cancel();
    }
    // Changed by the user, the box passes the filter again.
    feditext f(kExtRow);
    f.txtequipment->clear();
    // Retyped, each character passes the filter on its own: the comma and the "x" are dropped,
    // giving "1000".
    QTest::keyClicks(f.txtequipment, "1,000x");
    EXPECT_EQ(f.txtequipment->text(), "1000");
}

// A stored value goes back as it is only where its field of the record can carry it: a comma
// in a bare field would shift every later field the server reads, a double quote would steer
// its reader. Refused naming the field, nothing sent; a comma inside a quoted name is carried.
struct StoredCase {
    // The test's name, printed by PrintTo in place of the struct's bytes.
    const char* name;
    // Builds the form to test.
    Opener open;
    // The user's edits, made before Save.
    std::function<void(ChangeForm&)> fill;
    const char* field;  // nullptr: sent, as `record`
    // The stored value the message must quote.
    const char* value;
    // The record a form must send when field is nullptr.
    const char* record = nullptr;
};
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredValues : public FormTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValues, WhatTheRecordCannotCarryIsRefusedNamingTheField) {
    const StoredCase& c = GetParam();
    const auto f = c.open();
    c.fill(*f);
    // A case that sends shows no message, so the queued answer may go unused.
    prompter.allowUnusedAnswers();
    prompter.ok();
    clickSave(*f);
    // Cases with no field must pass every check, send exactly their record and be cancelled before
    // the next case.
    if (!c.field) {
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
        EXPECT_EQ(f->recordsNow(), QStringList{QString::fromLatin1(c.record)});
        ASSERT_EQ(f->state(), State::Waiting);
        f->exchange().cancel();
        return;
    }
    // A refusal shows only this message, naming the field and quoting its stored value.
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("The stored %1 \"%2\" is a value which a change request "
                                         "cannot carry. This line cannot be modified here.")
                              .arg(QString::fromLatin1(c.field), QString::fromLatin1(c.value))});
    EXPECT_TRUE(server.shellRequests().empty());
    // After the refusal the form is back to Idle with no request sent.
    EXPECT_EQ(f->state(), State::Idle);
}

// Other is set to "0" so that its empty-field check cannot fire first; then one field takes the
// stored value under test.
QStringList extRow(int field, const char* value) {
    QStringList row = kExtRow;
    row[7] = "0";
    row[field] = QString::fromLatin1(value);
    return row;
}

// Nothing is edited, so the stored value reaches Save untouched.
const auto kLeaveAsLoaded = [](ChangeForm&) {};

// The first two cases refuse a stored amount even though it was not touched. The retyped Credit
// passes, but the old half still carries "1,5". The name cases show that retyping a quoted name
// does not help, since the old half still holds the stored quote.
INSTANTIATE_TEST_SUITE_P(
    Forms, StoredValues,
    ::testing::Values(
        StoredCase{"ExtensionAmountWithAComma", modifyForm<feditext>(extRow(3, "1,000.00")),
                   kLeaveAsLoaded, "Equipment Cost", "1,000.00"},
        StoredCase{"ExtensionAmountWithAQuote", modifyForm<feditext>(extRow(6, "1\"48")),
                   kLeaveAsLoaded, "Total Usage", "1\"48"},
        // Typed anew, the amount passes the amount check instead, and the old half still
        // carries the stored one.
        StoredCase{"ExtensionAmountRetypedOldHalfStillStored",
                   modifyForm<feditext>(extRow(4, "1,5")),
                   [](ChangeForm& f) { box(f, "txtcredit")->setText("1.5"); }, "Credit", "1,5"},
        StoredCase{"ExtensionNameWithAQuote", modifyForm<feditext>(extRow(1, "Front \"A\"")),
                   [](ChangeForm& f) { box(f, "txtextname")->setText("Front A"); },
                   "Extension Name", "Front \"A\""},
        StoredCase{"ExtensionDepartmentWithAComma", modifyForm<feditext>(extRow(2, "1,00")),
                   [](ChangeForm& f) { pick(list(f, "cboDepartment"), "0100 Front Office"); },
                   "Department Number", "1,00"},
        StoredCase{"DepartmentDivisionWithAQuote",
                   modifyForm<feditdpt>({"0100", "Front Office", "3\""}),
                   [](ChangeForm& f) { pick(list(f, "cboDivision"), "0003 Operations"); },
                   "Division Number", "3\""},
        StoredCase{"DepartmentNameWithAQuote", modifyForm<feditdpt>({"0100", "Front \"O\"", "3"}),
                   [](ChangeForm& f) { box(f, "txtdptname")->setText("Front O"); },
                   "Department Name", "Front \"O\""},
        StoredCase{"DivisionNameWithAQuote", modifyForm<fEditDiv>({"0003", "Ops \"N\""}),
                   [](ChangeForm& f) { box(f, "txtDivName")->setText("Ops N"); }, "Division Name",
                   "Ops \"N\""},
        StoredCase{"LineTypeWithAComma", modifyForm<feditline>({"0005", "12", "1,1"}),
                   [](ChangeForm& f) { pick(list(f, "cbolt1"), "0001 Administrative"); },
                   "Line Type Number", "1,1"},
        StoredCase{"LineExtensionWithAQuote", modifyForm<feditline>({"0005", "1\"2", "1"}),
                   [](ChangeForm& f) { pick(list(f, "cboext"), "0012 Front Desk"); },
                   "Extension Number", "1\"2"},
        StoredCase{"AreaCodeStoredNameWithAComma",
                   modifyForm<frmeditAC>({"1", "617", "555", "Boston, MA", "252", "Intrastate"}),
                   [](ChangeForm& f) { box(f, "txtname")->setText("Boston"); }, "name",
                   "Boston, MA"},
        // A quoted name carries a comma: the old half goes as stored.
        StoredCase{"DivisionNameWithACommaIsCarried", modifyForm<fEditDiv>({"0003", "Ops, N"}),
                   [](ChangeForm& f) { box(f, "txtDivName")->setText("Ops N"); }, nullptr, nullptr,
                   "1,mod,div,0003,\"Ops, N\",0003,\"Ops N\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Shown and active, every change form has the focus on its first field that takes input, as the
// tab order gives it; Save and Cancel come after the fields.
struct FocusCase {
    // The test's name, printed by PrintTo.
    const char* name;
    Opener open;
    // Object name of the widget that must hold the focus, or contain the widget that does.
    const char* first;
};
void PrintTo(const FocusCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstFocus : public FormTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FirstFocus, TheFormOpensOnItsFirstField) {
    const auto f = GetParam().open();
    // Focus settles only in an active window, so the form is shown, activated and waited for
    // before focusWidget is read.
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    QWidget* first = control<QWidget>(f.get(), GetParam().first);
    QWidget* focused = QApplication::focusWidget();
    // The focus may rest on a child of the named widget, so a descendant counts as well.
    EXPECT_TRUE(focused == first || (focused && first->isAncestorOf(focused)))
        << (focused ? focused->objectName().toStdString() : "nothing");
    // Tab from the last field reaches Save before Cancel.
    QWidget* w = focused;
    // Follows the focus chain from the focused field until it meets Save or Cancel. The bound of
    // 1000 ends a chain that never reaches either button, and Save must be the one met first.
    for (int i = 0; i < 1000 && w && w != f->cmdsave && w != f->cmdcancel; ++i)
        w = w->nextInFocusChain();
    EXPECT_EQ(w, f->cmdsave);
}

// Besides the organisation forms, the area code, domestic price and delete calls forms are held to
// the same focus rule.
INSTANTIATE_TEST_SUITE_P(
    Forms, FirstFocus,
    ::testing::Values(
        FocusCase{"AddDivision", addForm<fAddDiv>(), "txtdivnumber"},
        FocusCase{"ModifyDivision", modifyForm<fEditDiv>(kDivRow), "txtDivName"},
        FocusCase{"AddExtension", addForm<fAddext>(), "txtextnumber"},
        FocusCase{"ModifyExtension", modifyForm<feditext>(kExtRow), "txtextname"},
        FocusCase{"AddLine", addForm<FAddLine>(), "txtlinenumber"},
        FocusCase{"AddAreaCode", addForm<frmaddac>(), "txtname"},
        FocusCase{"ModifyAreaCode", modifyForm<frmeditAC>({"1", "617", "555", "Boston", "2"}),
                  "txtname"},
        FocusCase{"DomesticPrice",
                  [] { return std::make_unique<frmdomesticpricingmodify>(PriceLine{}); },
                  "txtoait"},
        FocusCase{"DeleteCalls", addForm<fdeletecalls>(), "startdate"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- records ---------------------------------------------------------------------------------

struct RecordCase {
    const char* name;
    Opener open;
    std::function<void(ChangeForm&)> fill;
    QString record;
};
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class Records : public FormTest, public ::testing::WithParamInterface<RecordCase> {};

// Each case saves once, so its request is the server's first, read at index 0.
TEST_P(Records, SaveWritesTheRecordAsTheFileMustHoldIt) {
    const RecordCase& c = GetParam();
    const auto f = c.open();
    c.fill(*f);
    EXPECT_EQ(f->recordsNow(), QStringList{c.record});
    clickSave(*f);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    ASSERT_EQ(f->state(), State::Waiting);
    // The request name is read after Save, once the request has been started.
    const QString todo = f->exchange().requestName();
    // The second line of the request must be the echo writing the record to the request's
    // unpublished name.
    EXPECT_EQ(server.linesOf(0).value(1).toStdString(),
              withExitStatus("echo '" + c.record + "' > " + unpublishedName(todo, ThisRunToken()))
                  .toStdString());
}

// The record of each form with every field its own is in FormSaveContractTest.cpp; these are
// the fields that could change places unseen, and the keys at their edges.
INSTANTIATE_TEST_SUITE_P(
    Forms, Records,
    ::testing::Values(
        // Renamed, the first and the last division of the table (EdgeKeys) keep their key in
        // both halves of the record.
        RecordCase{"ModifyDivisionOfTheLowestKey", modifyForm<fEditDiv>({"0000", "All Divisions"}),
                   [](ChangeForm& f) { box(f, "txtDivName")->setText("Renamed"); },
                   "1,mod,div,0000,\"All Divisions\",0000,\"Renamed\""},
        RecordCase{"ModifyDivisionOfTheHighestFourDigitKey",
                   modifyForm<fEditDiv>({"9999", "Last Four"}),
                   [](ChangeForm& f) { box(f, "txtDivName")->setText("Renamed"); },
                   "1,mod,div,9999,\"Last Four\",9999,\"Renamed\""},
        RecordCase{"ModifyDivisionOfTheFirstFiveDigitKey",
                   modifyForm<fEditDiv>({"10000", "Past Four"}),
                   [](ChangeForm& f) { box(f, "txtDivName")->setText("Renamed"); },
                   "1,mod,div,10000,\"Past Four\",10000,\"Renamed\""},
        // A new division with the lowest key, and one past the highest of four digits, goes
        // with the key as typed.
        RecordCase{"AddDivisionOfTheLowestKey", addForm<fAddDiv>(),
                   [](ChangeForm& f) {
                       // "0" is sent as typed, without the padding a modify record's new half
                       // gets.
                       box(f, "txtdivnumber")->setText("0");
                       box(f, "txtDivName")->setText("New");
                   },
                   "1,add,div,0,New"},
        RecordCase{"AddDivisionOfTheFirstFiveDigitKey", addForm<fAddDiv>(),
                   [](ChangeForm& f) {
                       box(f, "txtdivnumber")->setText("10000");
                       box(f, "txtDivName")->setText("New");
                   },
                   "1,add,div,10000,New"},
        // A number of its own in every field, so that no two fields can change places unseen.
        RecordCase{"ModifyDepartmentOfAnotherNumber", modifyForm<feditdpt>({"0120", "Old", "3"}),
                   [](ChangeForm& f) { box(f, "txtdptname")->setText("New"); },
                   "1,mod,dpt,0120,\"Old\",3,0120,\"New\",0003 "},
        RecordCase{"AddExtensionEveryField", addForm<fAddext>(),
                   [](ChangeForm& f) {
                       // Every field holds a value of its own, so two fields that swapped places
                       // would change the record. The name with "é" goes unquoted in an add
                       // record.
                       box(f, "txtextnumber")->setText("1061");
                       box(f, "txtextname")->setText("Caf\u00e9");
                       pick(list(f, "cboDepartment"), "0100 Front Office");
                       box(f, "txtequipment")->setText("5.25");
                       box(f, "txtcredit")->setText("1.5");
                       box(f, "txtoverhead")->setText("2.75");
                       box(f, "txttotal")->setText("33");
                       box(f, "txtother")->setText("4");
                   },
                   "1,add,ext,1061,Caf\u00e9,0100,5.25,1.5,2.75,33,4"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- checks ---------------------------------------------------------------------------------

struct CheckCase {
    const char* name;
    Opener open;
    std::function<void(ChangeForm&)> fill;
    QString message;
};
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class Checks : public FormTest, public ::testing::WithParamInterface<CheckCase> {};

// Only the first failing check is shown; the form stays Idle with Save visible and enabled so the
// user can correct the fields and press it again.
TEST_P(Checks, TheFirstFailingCheckIsToldAndNothingIsSent) {
    const CheckCase& c = GetParam();
    const auto f = c.open();
    c.fill(*f);
    prompter.ok();
    clickSave(*f);
    EXPECT_EQ(prompter.messages(), QStringList{c.message});
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_EQ(f->state(), State::Idle);
    EXPECT_FALSE(f->cmdsave->isHidden());
    EXPECT_TRUE(f->cmdsave->isEnabled());
}

// Leaves the form as built, so the first check that a fresh or loaded form fails is the one told.
const auto kNothing = [](ChangeForm&) {};
// The shared end of every name-character message, put after the field's name.
const QString kNameChars =
    "may not hold a comma, a double quote, a backslash or a control character.";

INSTANTIATE_TEST_SUITE_P(
    Forms, Checks,
    ::testing::Values(
        CheckCase{"AddDivisionEmpty", addForm<fAddDiv>(), kNothing,
                  "You must enter a Division name"},
        CheckCase{"AddDivisionWithoutNumber", addForm<fAddDiv>(),
                  [](ChangeForm& f) { box(f, "txtDivName")->setText("Sales"); },
                  "You must enter a Division number"},
        CheckCase{"AddDivisionCommaInTheName", addForm<fAddDiv>(),
                  [](ChangeForm& f) {
                      // A comma typed into a name is refused, although a stored quoted name that
                      // holds one is carried.
                      box(f, "txtdivnumber")->setText("7");
                      box(f, "txtDivName")->setText("Sales, North");
                  },
                  "The Division Name " + kNameChars},
        CheckCase{"AddDivisionDecimalNumber", addForm<fAddDiv>(),
                  [](ChangeForm& f) {
                      // A number field takes digits only, so "7.5" is refused even though the name
                      // is given.
                      box(f, "txtdivnumber")->setText("7.5");
                      box(f, "txtDivName")->setText("Sales");
                  },
                  "The Division Number must be a whole number: digits only."},
        CheckCase{"ModifyDivisionNameEmptied", modifyForm<fEditDiv>(kDivRow),
                  [](ChangeForm& f) { box(f, "txtDivName")->clear(); },
                  "You must enter a Division name"},
        // Refused at its box, before anything is sent: the server's shell would refuse the
        // line unsent, after the form had counted the request as sent.
        CheckCase{"ModifyDivisionNameWithoutAWindows1252Code", modifyForm<fEditDiv>(kDivRow),
                  [](ChangeForm& f) {
                      // The first character has no Windows-1252 code, so it is the one the message
                      // names, with its code point.
                      box(f, "txtDivName")->setText(QString::fromUtf8("\u0141\u00f3d\u017a"));
                  },
                  QString::fromUtf8("The Division Name may not hold the character \"\u0141\" "
                                    "(U+0141): the server's text is Windows-1252, which has no "
                                    "code for it.")},
        CheckCase{"ModifyDivisionQuoteInTheName", modifyForm<fEditDiv>(kDivRow),
                  [](ChangeForm& f) { box(f, "txtDivName")->setText("Ops \"North\""); },
                  "The Division Name " + kNameChars},
        CheckCase{"AddDepartmentWithoutDivision", addForm<fAddDpt>(),
                  [](ChangeForm& f) {
                      // Number and name are given and the list is left at -1, so the division
                      // check is the first to fail.
                      box(f, "txtdptnumber")->setText("1");
                      box(f, "txtdptname")->setText("A");
                  },
                  "You must Choose a Division"},
        CheckCase{"AddDepartmentEmpty", addForm<fAddDpt>(), kNothing,
                  "You must enter a Department name"},
        CheckCase{"ModifyDepartmentDivisionNotInTheTable",
                  modifyForm<feditdpt>({"0100", "A", "99"}), kNothing,
                  "You must Choose a Division"},
        CheckCase{"ModifyDepartmentBackslash", modifyForm<feditdpt>(kDptRow),
                  [](ChangeForm& f) { box(f, "txtdptname")->setText("A\\B"); },
                  "The Department Name " + kNameChars},
        CheckCase{"AddExtensionEmpty", addForm<fAddext>(), kNothing,
                  "You must enter a name for this extension"},
        CheckCase{"AddExtensionWithoutNumber", addForm<fAddext>(),
                  [](ChangeForm& f) { box(f, "txtextname")->setText("A"); },
                  "You must enter an extension Number"},
        CheckCase{"AddExtensionWithoutDepartment", addForm<fAddext>(),
                  [](ChangeForm& f) {
                      // Number and name are given but no department is picked; the amounts keep
                      // their starting "0".
                      box(f, "txtextname")->setText("A");
                      box(f, "txtextnumber")->setText("1");
                  },
                  "You must choose a Department"},
        CheckCase{"AddExtensionAnAmountCleared", addForm<fAddext>(),
                  [](ChangeForm& f) {
                      box(f, "txtextname")->setText("A");
                      box(f, "txtextnumber")->setText("1");
                      // With Other cleared and no department picked, Other is the message, so the
                      // amounts are checked before the department.
                      box(f, "txtother")->clear();
                  },
                  "You must enter a value in Other category"},
        CheckCase{"AddExtensionHalfANumber", addForm<fAddext>(),
                  [](ChangeForm& f) {
                      box(f, "txtextname")->setText("A");
                      box(f, "txtextnumber")->setText("1");
                      pick(list(f, "cboDepartment"), "0100 Front Office");
                      // "5." is half a number: a point with no decimals is refused with the format
                      // message.
                      box(f, "txtequipment")->setText("5.");
                  },
                  "The Equipment Cost must be a number such as 12.50: digits, an optional sign "
                  "and \".\" before the decimals."},
        CheckCase{"ModifyExtensionOtherEmpty", modifyForm<feditext>(kExtRow), kNothing,
                  "You must enter a value in Other category"},
        CheckCase{"ModifyExtensionNumberAndNameEmpty", modifyForm<feditext>(kExtRow),
                  [](ChangeForm& f) {
                      // Other is still empty from kExtRow, yet the number message wins, so the
                      // number is checked before Other.
                      box(f, "txtextnumber")->clear();
                      box(f, "txtextname")->clear();
                  },
                  "You must enter an extension Number"},
        CheckCase{"ModifyExtensionNameEmpty", modifyForm<feditext>(kExtRow),
                  [](ChangeForm& f) {
                      // Other is given "0" in each of these cases so that the emptied field is the
                      // first check to fail.
                      box(f, "txtother")->setText("0");
                      box(f, "txtextname")->clear();
                  },
                  "YYou must enter an extension Name"},
        CheckCase{"ModifyExtensionTotalEmpty", modifyForm<feditext>(kExtRow),
                  [](ChangeForm& f) {
                      box(f, "txtother")->setText("0");
                      box(f, "txttotal")->clear();
                  },
                  "YYou must enter a value in Total category"},
        CheckCase{"ModifyExtensionOverHeadEmpty", modifyForm<feditext>(kExtRow),
                  [](ChangeForm& f) {
                      box(f, "txtother")->setText("0");
                      box(f, "txtoverhead")->clear();
                  },
                  "You must enter a value in OverHead category"},
        CheckCase{"ModifyExtensionEquipmentEmpty", modifyForm<feditext>(kExtRow),
                  [](ChangeForm& f) {
                      box(f, "txtother")->setText("0");
                      box(f, "txtequipment")->clear();
                  },
                  "You must enter a value in Equipment category"},
        CheckCase{"ModifyExtensionCreditEmpty", modifyForm<feditext>(kExtRow),
                  [](ChangeForm& f) {
                      box(f, "txtother")->setText("0");
                      box(f, "txtcredit")->clear();
                  },
                  "You must enter a value in Credit category"},
        CheckCase{"AddLineEmpty", addForm<FAddLine>(), kNothing, "You must enter a Line number"},
        CheckCase{"AddLineWithoutExtension", addForm<FAddLine>(),
                  [](ChangeForm& f) { box(f, "txtlinenumber")->setText("8"); },
                  "You must choose an Extension"},
        CheckCase{"AddLineWithoutLineType", addForm<FAddLine>(),
                  [](ChangeForm& f) {
                      // Number and extension are set and the line type is left unchosen.
                      box(f, "txtlinenumber")->setText("8");
                      pick(list(f, "cboext"), "1234 Lobby");
                  },
                  "You must choose a Line Type"},
        CheckCase{"ModifyLineExtensionNotInTheTable", modifyForm<feditline>({"0005", "99", "1"}),
                  kNothing, "You must choose an Extension"}));

// ---- the department modify form's dots ------------------------------------------------------

// The one form whose running dots wait for Save: they start with it.
TEST_F(FormTest, TheDepartmentModifyFormsDotsStartWithSave) {
    // The department modify form starts its timer only when Save sends, not when it is shown; the
    // exchange is cancelled at the end.
    feditdpt f(kDptRow);
    f.show();
    EXPECT_FALSE(f.tmrreport->isActive());
    clickSave(f);
    ASSERT_EQ(f.state(), State::Waiting);
    EXPECT_TRUE(f.tmrreport->isActive());
    f.exchange().cancel();
}

}  // namespace
