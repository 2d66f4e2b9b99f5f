// The organisation-table forms and the manager against the stand-in server: the bytes each
// form's request file receives, hostile names and amounts with a canary file, a division added
// and an extension modified through the manager, and the ends of a wait that gets no answer.
#include "support/Controls.h"
#include "support/ProgramWindows.h"
#include "tables/DepartmentForms.h"
#include "tables/DivisionForms.h"
#include "tables/ExtensionForms.h"
#include "tables/LineForms.h"
#include "tables/frmmanager.h"

#include "TablesTestSupport.h"
#include "changes/ChangeRequest.h"
#include "common/ProgramClock.h"
#include "support/ChangeForms.h"
#include "support/Modal.h"
#include "support/ProgramCopy.h"
#include "support/ScriptedPrompter.h"
#include "support/SimServer.h"
#include "support/SimSite.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "support/WhenJournal.h"
#include "widgets/SortableGrid.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

using namespace quillon;
using tablestest::pick;
using testsupport::SimServer;

namespace {

using Opener = testsupport::FormOpener;
using testsupport::addForm;
using testsupport::box;
using testsupport::list;
using testsupport::modifyForm;
using testsupport::saveAndWait;
using testsupport::whenShown;

// Adds a scripted prompter and two readers to the simulated-site fixture: the request files
// waiting in the site folder, and a table's local mirror under North/Bats.
class TablesSimTest : public testsupport::SimSiteTest {
protected:
    QStringList requests() const { return QDir(site.folder()).entryList({"*.todo"}, QDir::Files); }
    // Returns the raw bytes of the local copy of a table as the form's refresh left it, with CRLF
    // line ends.
    QByteArray mirror(const QString& table) const { return home.read("North/Bats/" + table); }
    // Tests queue ok(), yes() or no() before each action that raises a message, then read back
    // with messages() what was shown.
    testsupport::ScriptedPrompter prompter;
};

// ---- the request files ---------------------------------------------------------------------

struct GoldenCase {
    // Printed by PrintTo below, so a failing case shows by this name instead of as a byte dump.
    const char* name;
    // Makes the form: an add form empty, or a modify form filled from a starting row.
    Opener open;
    // Types the change into the form, finding boxes and lists by object name.
    std::function<void(ChangeForm&)> fill;
    QByteArray request;
    // The one message expected once the answer arrives.
    QString success;
    // The mirror file in which the changed row is looked for.
    QString table;
    QByteArray row;  // as the refreshed mirror then holds it
};
void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

class RequestFiles : public TablesSimTest, public ::testing::WithParamInterface<GoldenCase> {};

// Opens the form, fills it, queues one OK for the success message, then saves and waits for the
// answer. It then checks the message, the request bytes and the refreshed mirror.
TEST_P(RequestFiles, HoldTheRecordAndTheChangeComesBackInTheMirror) {
    const GoldenCase& c = GetParam();
    const auto f = c.open();
    c.fill(*f);
    prompter.ok();
    saveAndWait(*f);
    EXPECT_EQ(prompter.messages(), QStringList{c.success});
    // Asserted rather than expected, because first() on an empty list below would not be valid.
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(site.read(requests().first()), c.request);
    // The row must stand as a whole line, either between two CRLFs or as the first line. This way
    // "60,New  Division ," is not matched inside a longer row such as "60,New  Division X,".
    EXPECT_TRUE(mirror(c.table).contains("\r\n" + c.row + "\r\n") ||
                mirror(c.table).startsWith(c.row + "\r\n"))
        << mirror(c.table).constData();
}

// Add records carry the key as typed (60), while modify records carry the form's four-digit key
// (0030) and quote the names. A division picked from a list goes as its hidden key (0050), and the
// mirror then holds the plain number (50).
INSTANTIATE_TEST_SUITE_P(
    Forms, RequestFiles,
    ::testing::Values(
        GoldenCase{"AddDivision", addForm<fAddDiv>(),
                   [](ChangeForm& f) {
                       // The key goes as typed, so the request says 60 and the mirror row begins
                       // "60,".
                       box(f, "txtdivnumber")->setText("60");
                       // A doubled inner space and a trailing space must reach both the request
                       // and the mirror unchanged.
                       box(f, "txtDivName")->setText("New  Division ");
                   },
                   "1,add,div,60,New  Division \n", "Div added OK", "div.csv",
                   "60,New  Division ,"},
        GoldenCase{"ModifyDivision", modifyForm<fEditDiv>({"0030", "Operations"}),
                   [](ChangeForm& f) { box(f, "txtDivName")->setText("Ops  North"); },
                   "1,mod,div,0030,\"Operations\",0030,\"Ops  North\"\n", "Div Modified OK",
                   "div.csv", "30,Ops  North,"},
        GoldenCase{"AddDepartment", addForm<fAddDpt>(),
                   [](ChangeForm& f) {
                       box(f, "txtdptnumber")->setText("180");
                       box(f, "txtdptname")->setText("Spa");
                       // pick chooses by the shown text; the record gets the matching hidden key
                       // 0050, not the name.
                       pick(list(f, "cboDivision"), "0050 Guests");
                   },
                   "1,add,dpt,180,Spa,0050\n", "DPT added OK", "dpt.csv", "180,Spa,50"},
        GoldenCase{"ModifyDepartment", modifyForm<feditdpt>({"0100", "Front Office", "10"}),
                   [](ChangeForm& f) { box(f, "txtdptname")->setText("Front  Office"); },
                   "1,mod,dpt,0100,\"Front Office\",10,0100,\"Front  Office\",0010 \n",
                   "DPT Modified OK", "dpt.csv", "100,Front  Office,10"},
        GoldenCase{"AddExtension", addForm<fAddext>(),
                   [](ChangeForm& f) {
                       box(f, "txtextnumber")->setText("1060");
                       box(f, "txtextname")->setText("Gift Shop");
                       pick(list(f, "cboDepartment"), "0100 Front Office");
                       // Only equipment is typed; the four amounts left alone go as 0 in the
                       // record.
                       box(f, "txtequipment")->setText("5.00");
                   },
                   "1,add,ext,1060,Gift Shop,0100,5.00,0,0,0,0\n", "EXT added OK", "ext.csv",
                   "1060,Gift Shop,100,5.00,0,0,0,0"},
        GoldenCase{"ModifyExtension",
                   modifyForm<feditext>({"1030", "Liam O'Brien", "120", "15.00", "0.00", "2.50",
                                         "64", ""}),
                   [](ChangeForm& f) {
                       // The apostrophe must come through inside the quoted old and new names, and
                       // into the mirror.
                       box(f, "txtextname")->setText("Liam O'Brien Jr");
                       // The starting row's last field is empty, and Save refuses an empty Other
                       // (see the amounts test), so it is set to 0.
                       box(f, "txtother")->setText("0");
                   },
                   "1,mod,ext,1030,\"Liam O'Brien\",120,15.00,0.00,2.50,64,,1030,\"Liam O'Brien "
                   "Jr\",0120,15.00,0.00,2.50,64,0  \n",
                   "EXT Modified OK", "ext.csv", "1030,Liam O'Brien Jr,120,15.00,0.00,2.50,64,0"},
        GoldenCase{"AddLine", addForm<FAddLine>(),
                   [](ChangeForm& f) {
                       box(f, "txtlinenumber")->setText("8");
                       pick(list(f, "cboext"), "1031 Ana Duarte");
                       // Both lists go by their hidden keys: extension 1031 and line type 0002,
                       // which the mirror stores as 2.
                       pick(list(f, "cbolt"), "0002 Executive");
                   },
                   "1,add,line,8,1031,0002\n", "LINE added OK", "line.csv", "8,1031,2"},
        GoldenCase{"ModifyLine", modifyForm<feditline>({"0001", "1001", "1"}),
                   [](ChangeForm& f) { pick(list(f, "cbolt1"), "0003 Guest Room"); },
                   "1,mod,line,0001,1001,1,0001,1001,0003\n", "LINE Modified OK", "line.csv",
                   "1,1001,3"}));

// ---- hostile text ----------------------------------------------------------------------------

struct FieldCase {
    // Shown in the test name by PrintTo, together with the hostile text.
    const char* field;
    Opener open;
    std::function<void(ChangeForm&)> fill;  // everything but the name
    // The object name of the box that receives the hostile text.
    const char* nameBox;
    // Used to build the exact refusal message through nameProblem.
    const char* label;
    // The table under the site's .tables folder where an accepted name must appear.
    QString table;
    const char* success;
};
// One field paired with one text, and whether Save must refuse it or store it.
struct HostileCase {
    FieldCase field;
    const char* name;
    bool refused;
};
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.field.field << " " << c.name;
}

class HostileNames : public TablesSimTest, public ::testing::WithParamInterface<HostileCase> {};

// A refused text must bring exactly the form's nameProblem message and leave no request file. An
// accepted one must reach the request and the server's table byte for byte. In both cases no
// canary file may appear.
TEST_P(HostileNames, AreRefusedWithTheirMessageOrStoredByteForByte) {
    const HostileCase& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    const auto f = c.field.open();
    c.field.fill(*f);
    box(*f, c.field.nameBox)->setText(name);
    prompter.ok();
    if (c.refused) {
        // Shown so the click goes through the visible Save button as it would for a user.
        f->show();
        testsupport::click(*f, "cmdsave");
        EXPECT_EQ(prompter.messages(),
                  QStringList{nameProblem(QString::fromLatin1(c.field.label), name)});
        EXPECT_TRUE(requests().isEmpty());
    } else {
        // The request and the server's table hold the name.
        saveAndWait(*f);
        EXPECT_EQ(prompter.messages(), QStringList{QString::fromLatin1(c.field.success)});
        const QString answer = f->exchange().answerName();
        ASSERT_EQ(requests().size(), 1);
        const QByteArray request = site.read(requests().first());
        // Splitting the trimmed record on commas must yield the name as one whole field. So an
        // accepted name comes through unquoted and unsplit in an add record.
        EXPECT_TRUE(request.trimmed().split(',').contains(name.toUtf8())) << request.constData();
        // The simulated server's answer for an applied add.
        EXPECT_EQ(site.read(answer), "1,Record added OK\n");
        const QByteArray stored = site.read(".tables/" + c.field.table);
        // Commas on both sides show the name stored as one whole field of the server's table.
        EXPECT_TRUE(stored.contains("," + name.toUtf8() + ",")) << stored.constData();
    }
    // Each hostile text contains "touch canary", so if any of them ran as a shell command the file
    // would exist. The file is checked both in the site folder and in the simulated server's
    // directory.
    EXPECT_FALSE(site.exists("canary"));
    EXPECT_FALSE(QFile::exists(SimServer::siteDir() + "/canary"));
}

// Each field case fills a fresh key (61, 181, 1061) and, where needed, a parent, so only the name
// decides the outcome. These keys also stay clear of the request-file cases' 60, 180 and 1060.
const FieldCase kDivisionName{"DivisionName",
                              addForm<fAddDiv>(),
                              [](ChangeForm& f) { box(f, "txtdivnumber")->setText("61"); },
                              "txtDivName",
                              "Division Name",
                              "div.csv",
                              "Div added OK"};
const FieldCase kDepartmentName{"DepartmentName",
                                addForm<fAddDpt>(),
                                [](ChangeForm& f) {
                                    box(f, "txtdptnumber")->setText("181");
                                    pick(list(f, "cboDivision"), "0010 Rooms Division");
                                },
                                "txtdptname",
                                "Department Name",
                                "dpt.csv",
                                "DPT added OK"};
const FieldCase kExtensionName{"ExtensionName",
                               addForm<fAddext>(),
                               [](ChangeForm& f) {
                                   box(f, "txtextnumber")->setText("1061");
                                   pick(list(f, "cboDepartment"), "0100 Front Office");
                               },
                               "txtextname",
                               "Extension Name",
                               "ext.csv",
                               "EXT added OK"};

// Pairs each of the three name fields with all eight texts, giving 24 cases.
std::vector<HostileCase> hostileCases() {
    // Six texts with shell characters must be stored as they are. Only the one with a comma and
    // the one with a double quote are marked refused.
    const std::pair<const char*, bool> names[] = {
        {"O'Brien's", false},      {"a;touch canary", false}, {"$(touch canary)", false},
        {"`touch canary`", false}, {"a|touch canary", false}, {"*", false},
        {"a,touch canary", true},  {"say \"touch\"", true},
    };
    std::vector<HostileCase> out;
    for (const FieldCase& field : {kDivisionName, kDepartmentName, kExtensionName})
        for (const auto& [name, refused] : names) out.push_back({field, name, refused});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Fields, HostileNames, ::testing::ValuesIn(hostileCases()));

// An amount box keeps only what reads as a number, and Save takes only a plain number.
TEST_F(TablesSimTest, HostileAmountsNeverStandOrAreRefused) {
    fAddext f;
    f.txtextnumber->setText("1062");
    f.txtextname->setText("Amounts");
    pick(f.cboDepartment, "0100 Front Office");
    // The amount boxes cut their text at the first character that cannot continue a number. So
    // "1,000" keeps "1" and "5;touch canary" keeps "5", while a text that starts with "$" or "`"
    // keeps nothing.
    f.txtequipment->setText("1,000");
    f.txtcredit->setText("5;touch canary");
    f.txttotal->setText("$(touch canary)");
    f.txtother->setText("`touch canary`");
    // Here "12.5 " survives with its space, which the box lets stand but Save refuses later.
    f.txtoverhead->setText("12.5 $(touch canary)");
    EXPECT_EQ(f.txtequipment->text(), "1");
    EXPECT_EQ(f.txtcredit->text(), "5");
    EXPECT_EQ(f.txttotal->text(), "");
    EXPECT_EQ(f.txtother->text(), "");
    EXPECT_EQ(f.txtoverhead->text(), "12.5 ");
    // One OK for each of the three refusals that follow.
    prompter.ok().ok().ok();
    f.show();
    // The first save is refused because Other is empty. After Other gets 0, the second is refused
    // because Total is empty. After Total gets 7, the third is refused because Overhead is not a
    // plain number.
    testsupport::click(f, "cmdsave");
    f.txtother->setText("0");
    testsupport::click(f, "cmdsave");
    f.txttotal->setText("7");
    testsupport::click(f, "cmdsave");
    EXPECT_EQ(prompter.messages(), (QStringList{"You must enter a value in Other category",
                                                "YYou must enter a value in Total category",
                                                amountProblem("Overhead", "12.5 ")}));
    EXPECT_TRUE(requests().isEmpty());
    f.txtoverhead->setText("12.5");
    prompter.ok();
    // With Overhead plain, one more OK answers the success message.
    saveAndWait(f);
    ASSERT_EQ(requests().size(), 1);
    // The amounts follow the department in this order: equipment 1, credit 5, overhead 12.5, total
    // 7, other 0.
    EXPECT_EQ(site.read(requests().first()), "1,add,ext,1062,Amounts,0100,1,5,12.5,7,0\n");
    EXPECT_FALSE(site.exists("canary"));
}

// ---- the manager ------------------------------------------------------------------------------

TEST_F(TablesSimTest, ADivisionAddedAndAnExtensionModifiedShowInTheRefreshedGrid) {
    frmmanager m;
    m.show();
    // Registered before the click, so the division form is filled and saved from this callback
    // when it appears.
    whenShown("fAddDiv", [](QWidget& w) {
        box(w, "txtdivnumber")->setText("70");
        box(w, "txtDivName")->setText("Spa Division");
        testsupport::click(w, "cmdsave");
    });
    prompter.ok();
    // With the manager's starting table, Add opens the division form (the fAddDiv callback above
    // is the one that runs).
    testsupport::click(m, "cmdadd");
    EXPECT_EQ(prompter.messages(), QStringList{"Div added OK"});
    // The refreshed grid ends with the new row, its key padded to four digits.
    EXPECT_EQ(m.MSFlexGrid1->rowCells(m.MSFlexGrid1->dataRows()),
              (QStringList{"0070", "Spa Division"}));

    // Option 1 switches the grid to extensions.
    testsupport::click(m.Optreporttype[1]);
    int row = 1;
    while (row <= m.MSFlexGrid1->dataRows() && m.MSFlexGrid1->cell(row, 0) != "1001") ++row;
    // Asserted first so that the scan after the sort below cannot run past the grid.
    ASSERT_LE(row, m.MSFlexGrid1->dataRows());
    m.MSFlexGrid1->SortByColumn(1);  // sorted, then a row chosen: the reload shows file order
    // Finds 1001 again, because the sort moved it. The assert above guarantees the loop stops.
    for (row = 1; m.MSFlexGrid1->cell(row, 0) != "1001"; ++row) {
    }
    m.MSFlexGrid1->setCurrentRow(row);
    // The edit form opens on the chosen row. Other must be set to 0, since an empty Other is
    // refused.
    whenShown("feditext", [](QWidget& w) {
        box(w, "txtextname")->setText("Front Desk Main");
        box(w, "txtother")->setText("0");
        testsupport::click(w, "cmdsave");
    });
    prompter.ok();
    testsupport::click(m, "cmdmodify");
    EXPECT_EQ(prompter.messages(), (QStringList{"Div added OK", "EXT Modified OK"}));
    // The reload after the save drops the sort, so the grid is back in file order.
    EXPECT_EQ(m.MSFlexGrid1->sortColumn(), -1);
    // Row 1 is extension 1001 again, with the new name and Other 0 and every other field as it
    // was.
    EXPECT_EQ(m.MSFlexGrid1->rowCells(1),
              (QStringList{"1001", "Front Desk Main", "100", "12.50", "0.00", "2.00", "148", "0"}));
}

// ---- two at once ---------------------------------------------------------------------------

// Two copies of the program on one computer name save a change in the same second: the second
// copy's request is published while the first one's publishing line is under way. The first
// finds the name taken and moves on to the next second; both requests are applied, each copy
// is told its own answer, and no hidden part is left.
TEST_F(TablesSimTest, TwoCopiesOnOneComputerNameSavingInTheSameSecondAreEachTold) {
    // A fixed clock gives both copies the same request name, the one held in first.
    SettableClock clock(QDateTime(QDate(2026, 12, 13), QTime(11, 20, 54)));
    const QString first = "TESTPC_121326112054.todo";
    // Each copy's run token picks its own hidden file name, while the request name is shared.
    const testsupport::RunToken one("0000000A");
    // Long enough for the second copy's whole save on a busy machine.
    SimServer::setKnob("line.delay", "3");
    // Only the ln line that publishes the first copy's hidden file is held.
    SimServer::setKnob("line.delay_on", "ln " + unpublishedName(first, "0000000A"));
    fEditDiv operations({"0030", "Operations"});
    operations.txtDivName->setText("Operations East");
    // Created inside the callback, but held here so the checks below can read its exchange.
    std::unique_ptr<fEditDiv> administration;
    // The delay holds the first copy's line alone: the knob stays, so it is never read gone.
    const testsupport::WhenJournal meanwhile("ln " + unpublishedName(first, "0000000A"), [&] {
        const testsupport::RunToken two("0000000B");
        administration = std::make_unique<fEditDiv>(QStringList{"0040", "Administration"});
        administration->txtDivName->setText("Administration West");
        // The second copy publishes under first before the first copy's ln finishes.
        saveAndWait(*administration);
    });
    // One OK for each copy's success message.
    prompter.ok().ok();
    saveAndWait(operations);
    ASSERT_TRUE(meanwhile.done());

    EXPECT_EQ(prompter.messages(), (QStringList{"Div Modified OK", "Div Modified OK"}));
    // The second copy took the shared name, and the first copy, finding it taken, moved on to
    // laterRequestName(first, 1).
    EXPECT_EQ(administration->exchange().requestName(), first);
    EXPECT_EQ(operations.exchange().requestName(), laterRequestName(first, 1));
    EXPECT_EQ(site.read(first), "1,mod,div,0040,\"Administration\",0040,\"Administration West\"\n");
    EXPECT_EQ(site.read(laterRequestName(first, 1)),
              "1,mod,div,0030,\"Operations\",0030,\"Operations East\"\n");
    // The server answered the two requests in publishing order.
    EXPECT_EQ(SimServer::calls("answer"), (QStringList{first, laterRequestName(first, 1)}));
    EXPECT_TRUE(
        mirror("div.csv").contains("\r\n30,Operations East,\r\n40,Administration West,\r\n"))
        << mirror("div.csv").constData();
    // No hidden .tmp file is left: both were published.
    EXPECT_TRUE(QDir(site.folder()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
}

// Two computers rename one division in the same second. PCONE's request is answered first;
// PCTWO's, sent while PCONE still waits for its answer, is applied after it and wins. PCTWO's
// pull shows its own name and it hears its answer alone; PCONE's pull shows PCTWO's, and PCONE
// is told so after its answer.
TEST_F(TablesSimTest, TheComputerWhoseRenameWasOverwrittenIsTold) {
    // Long enough for PCTWO's whole save on a busy machine.
    SimServer::setKnob("line.delay", "3");
    // Holds only PCONE's poll, so PCTWO can send and be answered in the meantime.
    SimServer::setKnob("line.delay_on", "ls PCONE_");
    // Requests made while this object lives carry the computer name PCONE.
    const testsupport::ComputerName pcone("PCONE");
    fEditDiv first({"0030", "Operations"});
    first.txtDivName->setText("Ops One");
    std::unique_ptr<fEditDiv> second;
    // The delay holds PCONE's poll alone: the knob stays, so it is never read gone.
    const testsupport::WhenJournal meanwhile("ls PCONE_", [&] {
        const testsupport::ComputerName pctwo("PCTWO");
        second = std::make_unique<fEditDiv>(QStringList{"0030", "Operations"});
        second->txtDivName->setText("Ops Two");
        saveAndWait(*second);
    });
    // Two OKs for the successes and one for the notice that PCONE's change was overwritten.
    prompter.ok().ok().ok();
    saveAndWait(first);
    ASSERT_TRUE(meanwhile.done());

    // PCTWO's success comes first, because its save ends inside the callback. Then PCONE's
    // success, then the notice naming row 0030 and the row it now holds.
    EXPECT_EQ(prompter.messages().join(" | ").toStdString(),
              "Div Modified OK | Div Modified OK | Another computer changed the same row at the "
              "same moment, and its change was applied after this one: the Division row 0030 "
              "now holds 30, Ops Two.");
    // PCONE's request was answered first, so PCTWO's rename was applied after it and is the one
    // the mirror keeps.
    EXPECT_EQ(SimServer::calls("answer"),
              (QStringList{first.exchange().requestName(), second->exchange().requestName()}));
    EXPECT_TRUE(mirror("div.csv").contains("\r\n30,Ops Two,\r\n")) << mirror("div.csv").constData();
}

// ---- waits without an answer ---------------------------------------------------------------

TEST_F(TablesSimTest, NoAnswerEndsInTheTimeOutPath) {
    // The answer time-out, in seconds, as the message below repeats it.
    home.write("KTReports.ini", "[Sites]\r\nAnswerTimeout=2\r\n");
    // The simulated server never writes an answer file.
    SimServer::setKnob("answer_never");
    fEditDiv f({"0030", "Operations"});
    f.txtDivName->setText("Never");
    // One OK for the time-out message.
    prompter.ok();
    saveAndWait(f);
    EXPECT_EQ(prompter.messages(),
              QStringList{"The server has not answered within 2 seconds. The server may still "
                          "carry out the request.\r\nRefeshing Data"});
    const QString todo = f.exchange().requestName();
    // After the time-out the request file stays in the site folder, and no answer was written.
    EXPECT_TRUE(site.exists(todo));
    EXPECT_FALSE(site.exists(answerFileName(todo)));
    const QStringList shell = SimServer::shellLines();
    // The last shell line is the do_csv.sh run with its exit status echoed. The mirror still holds
    // the old name, since the request was never applied.
    EXPECT_EQ(shell.last(), "./do_csv.sh; echo \"rc=$?\"");
    EXPECT_TRUE(mirror("div.csv").contains("30,Operations,"));
}

TEST_F(TablesSimTest, CancelEndsTheWaitAndClosingIsRefused) {
    SimServer::setKnob("answer_never");
    // The same wait is ended by Cancel alone, or by a refused close followed by Cancel.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "close");
        // Clears the journal so the shell lines of the previous pass are not counted.
        SimServer::clearJournal();
        fEditDiv f({"0030", "Operations"});
        f.show();
        testsupport::click(f, "cmdsave");
        ASSERT_EQ(f.state(), ChangeExchange::State::Waiting);
        // Waits up to 10 seconds until at least one test -s poll for the answer has been sent.
        EXPECT_TRUE(testsupport::waitFor(
            [] {
                return !SimServer::shellLines().filter(QRegularExpression("^test -s ")).isEmpty();
            },
            10000));  // a poll or two
        // One OK for the cancelled-wait message.
        prompter.ok();
        if (!cancel) {
            // Closing is refused while the form waits; its Cancel still ends the wait.
            EXPECT_FALSE(f.close());
            EXPECT_TRUE(f.isVisible());
        }
        testsupport::click(f.cmdcancelwait);
        EXPECT_TRUE(testsupport::waitFor([&] { return !f.isVisible(); }, 10000));
        EXPECT_EQ(prompter.messages().last(), cancelledWaitText("The request"));
        // The poll timer is stopped, so no further poll follows.
        EXPECT_FALSE(f.tmrcheckdone->isActive());
        const QStringList shell = SimServer::shellLines();
        EXPECT_FALSE(shell.isEmpty());
        // The last shell line is still a poll: Cancel sends no line of its own.
        EXPECT_TRUE(shell.last().startsWith("test -s ")) << shell.join('\n').toStdString();
        EXPECT_FALSE(site.exists(f.exchange().answerName()));
    }
}

}  // namespace
