// What every change form does on Save and Cancel, whichever family it belongs to (the
// organisation tables, the area codes, the price lists, Delete Calls): Save locks the form
// behind its running label and sends the request; an accepted answer is told, the tables are
// rewritten, the reload line goes out, and then the mirror is pulled; any other answer, no
// answer in time and the long-wait Cancel are told and close the form; a session that cannot
// open leaves the form to try again; Cancel, or Save during the closing pull, sends nothing.
// Each row is a form of a family with a record ready to send; what a family does beyond this
// is tested in its own folder.
#include "prices/PriceList.h"
#include "prices/PriceModifyForm.h"
#include "rates/frmaddac.h"
#include "rates/frmeditAC.h"
#include "tables/DepartmentForms.h"
#include "tables/DivisionForms.h"
#include "tables/ExtensionForms.h"
#include "tables/LineForms.h"
#include "utilities/fdeletecalls.h"
#include "widgets/ListPair.h"
#include "widgets/SelectionList.h"

#include "TablesTestSupport.h"
#include "changes/ChangeRequest.h"
#include "common/ProgramClock.h"
#include "common/ShellQuote.h"
#include "remote/CheckedLines.h"
#include "support/ChangeForms.h"
#include "support/Controls.h"
#include "support/FakeSiteWindowTest.h"
#include "support/Pace.h"
#include "support/ProgramCopy.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>

using namespace quillon;
using tablestest::pick;
using testsupport::addForm;
using testsupport::box;
using testsupport::control;
using testsupport::FakeSite;
using testsupport::FormOpener;
using testsupport::list;
using testsupport::modifyForm;
using State = ChangeExchange::State;

namespace {

// The rate and calc rows the area-code modify form reads for its class (250, calc 7), and the
// price lines' tables: guest Local of rate row 250, the United Kingdom of rows 209.
const QByteArray kRate = "250,0.15,0.10,0.15,0.10,0.50,250\n209,1.10,0.90,1.10,0.90,0,209\n";
const QByteArray kCalc =
    "250,10,0.25,7.5,6,30,60,30,60,30,1,0\n209,0,0,7.5,6,30,60,60,60,60,0,0\n"
    "7,0,0,5,0,0,60,60,60,60,1,0\n";
const QByteArray kCc = "44,United Kingdom,9,209\n";

PriceLine firstLine(PriceListKind kind) {
    return buildPriceList(kind, PriceSet::Guest, {kRate, kCalc, kCc}).lines.value(0);
}

// A form of a family, as the user meets it. What most forms share stands as the default: Save
// and Cancel, "Saving Data" in red, the mirror pulled after the answer and again on closing.
struct Family {
    const char* name;
    FormOpener open;
    std::function<void(ChangeForm&)> fill = [](ChangeForm&) {};  // a record ready to send
    const char* caption;
    const char* save = "cmdsave";      // the send button's name
    const char* cancel = "cmdcancel";  // the Cancel button's name
    bool confirms = false;             // Save asks Yes/No before it sends
    QStringList fields;                // fields that Save locks
    QStringList records;
    const char* accepted = "1,Record modify OK";  // the answer that accepts the request
    const char* success;
    const char* reload = nullptr;  // the reload line after ./do_csv.sh; nullptr: none
    QList<QByteArray> refusals = {"1,Record not found\n"};
    bool pullsAfterAnswer = true;
    bool pullsOnClose = true;
    const char* label = "Saving Data";  // the running label, at rest and while the form waits
    bool labelInRed = true;
    // The server's tables once the request was applied, and one of them as another computer's
    // change of the same row, applied after this one, leaves it: what the user then hears of
    // the row (after "...applied after this one: "). None for a form that pulls nothing.
    QList<std::pair<const char*, QByteArray>> applied = {};
    std::pair<const char*, QByteArray> overtaken = {};
    const char* overtakenRow = nullptr;
};
void PrintTo(const Family& f, std::ostream* os) {
    *os << f.name;
}

const QStringList kDivRow{"0003", "Operations"};
const QStringList kDptRow{"0003", "Old", "3"};
const QStringList kExtRow{"0012", "Front Desk", "100", "12.50", "0.00", "2.00", "148", ""};
const QStringList kLineRow{"0005", "12", "1"};
const QStringList kLdRow{"2", "617", "556", "Cambridge MA", "250", "Local"};

const QString kLocalRate = "1,mod,rate,250,0.15,0.10,0.15,0.10,0.50,250,";
const QString kLocalCalc = "2,mod,calc,250,10,0.25,7.5,6,30,60,30,60,30,1,0,";
const QString kUkRate = "1,mod,rate,209,1.10,0.90,1.10,0.90,0,209,";
const QString kUkCalc = "2,mod,calc,209,0,0,7.5,6,30,60,60,60,60,0,0,";

const Family kFamilies[] = {
    {.name = "AddDivision",
     .open = addForm<fAddDiv>(),
     .fill =
         [](ChangeForm& f) {
             box(f, "txtdivnumber")->setText("7");
             box(f, "txtDivName")->setText("Sales  Team ");
         },
     .caption = "Add Division ",
     .fields = {"txtDivName"},
     .records = {"1,add,div,7,Sales  Team "},
     .accepted = "1,Record added OK",
     .success = "Div added OK",
     .reload = "echo \">>reload_DIV",
     .pullsOnClose = false,
     .applied = {{"div.csv", "3,Operations,\n7,Sales  Team ,\n"}},
     .overtaken = {"div.csv", "3,Operations,\n7,Sales,\n"},
     .overtakenRow = "the Division row 7 now holds 7, Sales."},
    {.name = "ModifyDivision",
     .open = modifyForm<fEditDiv>(kDivRow),
     .fill = [](ChangeForm& f) { box(f, "txtDivName")->setText("Ops  North"); },
     .caption = "Modify Division",
     .fields = {"txtDivName"},
     .records = {"1,mod,div,0003,\"Operations\",0003,\"Ops  North\""},
     .success = "Div Modified OK",
     .reload = "echo \">>reload_DIV",
     .applied = {{"div.csv", "3,Ops  North,\n"}},
     .overtaken = {"div.csv", "3,Ops South,\n"},
     .overtakenRow = "the Division row 0003 now holds 3, Ops South."},
    {.name = "AddDepartment",
     .open = addForm<fAddDpt>(),
     .fill =
         [](ChangeForm& f) {
             box(f, "txtdptnumber")->setText("120");
             box(f, "txtdptname")->setText("Sales");
             pick(list(f, "cboDivision"), "0003 Operations");
         },
     .caption = "Add Department",
     .fields = {"cboDivision"},
     .records = {"1,add,dpt,120,Sales,0003"},
     .accepted = "1,Record added OK",
     .success = "DPT added OK",
     .reload = "echo \">>reload_DPT",
     .applied = {{"dpt.csv", "100,Front Office,3\n120,Sales,3\n"}},
     .overtaken = {"dpt.csv", "100,Front Office,3\n120,Sales,5\n"},
     .overtakenRow = "the Department row 120 now holds 120, Sales, 5."},
    // Unchanged but for the name: the old division as the mirror holds it, the new one as the
    // key, and the one trailing blank.
    {.name = "ModifyDepartment",
     .open = modifyForm<feditdpt>(kDptRow),
     .fill = [](ChangeForm& f) { box(f, "txtdptname")->setText("New"); },
     .caption = "Modify Department",
     .fields = {"txtdptname", "cboDivision"},
     .records = {"1,mod,dpt,0003,\"Old\",3,0003,\"New\",0003 "},
     .success = "DPT Modified OK",
     .reload = "echo \">>reload_DPT",
     .applied = {{"dpt.csv", "3,New,3\n"}},
     .overtaken = {"dpt.csv", "3,Newer,3\n"},
     .overtakenRow = "the Department row 0003 now holds 3, Newer, 3."},
    {.name = "AddExtension",
     .open = addForm<fAddext>(),
     .fill =
         [](ChangeForm& f) {
             box(f, "txtextnumber")->setText("1060");
             box(f, "txtextname")->setText("Gift Shop");
             pick(list(f, "cboDepartment"), "0100 Front Office");
             box(f, "txtequipment")->setText("5.00");
         },
     .caption = "Add Extension",
     .fields = {"txtequipment"},
     .records = {"1,add,ext,1060,Gift Shop,0100,5.00,0,0,0,0"},
     .accepted = "1,Record added OK",
     .success = "EXT added OK",
     .reload = "echo \">>reload_EXT",
     .applied = {{"ext.csv", "1060,Gift Shop,100,5.00,0,0,0,0\n"}},
     .overtaken = {"ext.csv", "1060,Gift Shop,100,7.50,0,0,0,0\n"},
     .overtakenRow = "the Extension row 1060 now holds 1060, Gift Shop, 100, 7.50, 0, 0, 0, 0."},
    {.name = "ModifyExtension",
     .open = modifyForm<feditext>(kExtRow),
     .fill =
         [](ChangeForm& f) {
             box(f, "txtextname")->setText("Front  Desk");
             box(f, "txtother")->setText("0");
         },
     .caption = "Modify Extension",
     .fields = {"txtextname"},
     .records = {"1,mod,ext,0012,\"Front Desk\",100,12.50,0.00,2.00,148,,0012,\"Front  Desk\","
                 "0100,12.50,0.00,2.00,148,0  "},
     .success = "EXT Modified OK",
     .reload = "echo \">>reload_EXT",
     .applied = {{"ext.csv", "12,Front  Desk,100,12.50,0.00,2.00,148,0\n"}},
     .overtaken = {"ext.csv", "12,Concierge,100,12.50,0.00,2.00,148,\n"},
     .overtakenRow = "the Extension row 0012 now holds 12, Concierge, 100, 12.50, 0.00, 2.00, "
                     "148."},
    {.name = "AddLine",
     .open = addForm<FAddLine>(),
     .fill =
         [](ChangeForm& f) {
             box(f, "txtlinenumber")->setText("8");
             pick(list(f, "cboext"), "0012 Front Desk");
             pick(list(f, "cbolt"), "0001 Administrative");
         },
     .caption = "Add Line",
     .fields = {"cboext"},
     .records = {"1,add,line,8,0012,0001"},
     .accepted = "1,Record added OK",
     .success = "LINE added OK",
     .reload = "echo \">>reload_LINE",
     .applied = {{"line.csv", "5,12,1\n8,12,1\n"}},
     .overtaken = {"line.csv", "5,12,1\n8,12,3\n"},
     .overtakenRow = "the Line row 8 now holds 8, 12, 3."},
    {.name = "ModifyLineUnchanged",
     .open = modifyForm<feditline>(kLineRow),
     .caption = "Modify Line",
     .fields = {"cboext"},
     .records = {"1,mod,line,0005,12,1,0005,0012,0001"},
     .success = "LINE Modified OK",
     .reload = "echo \">>reload_LINE",
     .applied = {{"line.csv", "5,12,1\n"}},
     .overtaken = {"line.csv", "5,1234,1\n"},
     .overtakenRow = "the Line row 0005 now holds 5, 1234, 1."},
    {.name = "ModifyAreaCode",
     .open = modifyForm<frmeditAC>(kLdRow),
     .fill = [](ChangeForm& f) { box(f, "txtname")->setText("Cambridge Kendall"); },
     .caption = "Modify Area Codes",
     .cancel = "Cmdclose",
     .fields = {"txtname"},
     .records = {"1,mod,ld,617,556,Cambridge MA,1,250,617,556,Cambridge Kendall,1,250"},
     .success = "Data Modified",
     .reload = "echo \">>reload_LD",
     .pullsOnClose = false,
     .applied = {{"ld.csv", "2,617,556,Cambridge Kendall,1,250\n"}},
     .overtaken = {"ld.csv", "2,617,556,Kendall Square,1,250\n"},
     .overtakenRow = "the Area Code row 617 556 now holds 2, 617, 556, Kendall Square, 1, 250."},
    {.name = "AddAreaCode",
     .open = addForm<frmaddac>(),
     .fill =
         [](ChangeForm& f) {
             box(f, "txtname")->setText("Back Bay");
             box(f, "txtareacode")->setText("617");
             box(f, "txtprefix")->setText("557");
             QComboBox* rate = list(f, "cborate");
             rate->setCurrentIndex(rate->findText("Local"));
         },
     .caption = "Add Area Codes",
     .fields = {"cborate"},
     .records = {"1,add,ld,617,557,Back Bay,1,250"},
     .accepted = "1,Record added OK",
     .success = "Areacode added OK",
     .reload = "echo \">>reload_LD",
     .refusals = {"1,Record already exists\n"},
     .pullsOnClose = false,
     .applied = {{"ld.csv", "2,617,556,Cambridge MA,1,250\n31,617,557,Back Bay,1,250\n"}},
     .overtaken = {"ld.csv", "2,617,556,Cambridge MA,1,250\n31,617,557,Back Bay,1,235\n"},
     .overtakenRow = "the Area Code row 617 557 now holds 31, 617, 557, Back Bay, 1, 235."},
    // Both records must be accepted: the first line alone is a refusal.
    {.name = "DomesticPrice",
     .open =
         [] {
             return std::make_unique<frmdomesticpricingmodify>(firstLine(PriceListKind::Domestic));
         },
     .caption = "Domestic Pricing (Modify)",
     .cancel = "Cmdclose",
     .fields = {"txtoaic"},
     .records = {kLocalRate + "250,0.15,0.10,0.15,0.10,0.50,250  ",
                 kLocalCalc + "250,10,0.25,7.5,6,30,60,30,60,30,1,0  "},
     .accepted = "1,Record modify OK\n2,Record modify OK",
     .success = "Data Modified",
     .reload = "echo \">>reload_LD",
     .refusals = {"1,Record modify OK\n"},
     .pullsOnClose = false,
     .applied = {{"rate.csv", kRate}, {"calc.csv", kCalc}},
     .overtaken = {"rate.csv", "250,0.20,0.10,0.20,0.10,0.50,250\n"},
     .overtakenRow = "the Rate row 250 now holds 250, 0.20, 0.10, 0.20, 0.10, 0.50, 250."},
    {.name = "InternationalPrice",
     .open =
         [] {
             return std::make_unique<frminternationalpricingmodify>(
                 firstLine(PriceListKind::International));
         },
     .caption = "Modify International  Pricing",
     .cancel = "Cmdclose",
     .fields = {"txtoaic"},
     .records = {kUkRate + "209,1.10,0.90,1.10,0.90,0,209  ",
                 kUkCalc + "209,0,0,7.5,6,30,60,60,60,60,0,0  "},
     .accepted = "1,Record modify OK\n2,Record modify OK",
     .success = "Data Modified",
     .reload = "echo \">>reload_LD",
     .refusals = {"1,Record modify OK\n"},
     .pullsOnClose = false,
     .applied = {{"rate.csv", kRate}, {"calc.csv", kCalc}},
     .overtaken = {"calc.csv", "209,0,0,8.25,6,30,60,60,60,60,0,0\n"},
     .overtakenRow =
         "the Price calculation row 209 now holds 209, 0, 0, 8.25, 6, 30, 60, 60, 60, 60, 0, "
         "0."},
    // Deleted calls are in no table of the mirror: nothing is pulled, and there is no reload
    // line. Two accepting lines are not the one answer.
    {.name = "DeleteCalls",
     .open = addForm<fdeletecalls>(),
     .fill =
         [](ChangeForm& f) {
             auto& w = static_cast<fdeletecalls&>(f);
             w.startdate->setDate(QDate(2026, 3, 2));
             w.starttime->setTime(QTime(13, 5));
             w.lists->available().highlight(0);  // 0012 Front Desk
             testsupport::click(w, "cmdadd");
         },
     .caption = "Delete Calls",
     .save = "Command1",
     .confirms = true,
     .fields = {"startdate"},
     .records = {"1,deletecalls,ext,0012,030226,1305"},
     .accepted = "1,Calls deleted OK",
     .success = "Calls deleted",
     .refusals = {"1,Calls deleted OK\n2,Calls deleted OK\n", "1,Bad record\n"},
     .pullsAfterAnswer = false,
     .pullsOnClose = false,
     .label = "Deleting Calls.",
     .labelInRed = false},
};

class FormSaveContract : public testsupport::FakeSiteWindowTest {
protected:
    testsupport::RunToken token{"0A1B2C3D"};

    void SetUp() override {
        tablestest::writeMirror(home);
        home.write("North/Bats/rate.csv", kRate);
        home.write("North/Bats/calc.csv", kCalc);
        FakeSite::addServerTables(server);
    }
    // The family's form, filled and shown; the server's tables as its request leaves them.
    std::unique_ptr<ChangeForm> open(const Family& family) {
        for (const auto& [table, rows] : family.applied)
            server.addFile(FakeSite::folder() + "/" + table, rows);
        auto f = family.open();
        f->show();
        family.fill(*f);
        return f;
    }
    // The answer poll's tick, given at once rather than after its timer's second.
    static void tickPoll(ChangeForm& f) { f.tmrcheckdone_Timer(); }
    // Save as the user clicks it, the question answered Yes where the family asks one; `told`:
    // a message follows, answered OK.
    void save(const Family& family, ChangeForm& f, bool told = false) {
        if (family.confirms) prompter.yes();
        if (told) prompter.ok();
        testsupport::click(f, family.save);
    }
    // The request's lines: the folder, the records to a hidden name in one checked shell line,
    // the publishing line.
    static QStringList requestLines(const Family& family, const QString& todo) {
        const QString hidden = "." + todo + ".0A1B2C3D.tmp";
        QStringList records;
        for (qsizetype i = 0; i < family.records.size(); ++i)
            records << "echo " + shellQuote(family.records[i]) + (i == 0 ? " > " : " >> ") + hidden;
        return {"cd '/usr/varnel'", withExitStatus(records.join(" && ")),
                withExitStatus(publishLine(hidden, todo))};
    }
    static int tablePulls(const Family& family) {
        return 13 * (int(family.pullsAfterAnswer) + int(family.pullsOnClose));
    }
    // The shell of the last request.
    QStringList lastShell() const { return server.linesOf(int(server.shellRequests().size()) - 1); }
};

class EachFamily : public FormSaveContract, public ::testing::WithParamInterface<Family> {};

TEST_P(EachFamily, AtRestTheRunningLabelWaitsHidden) {
    const Family& family = GetParam();
    const auto f = family.open();
    EXPECT_EQ(f->windowTitle(), family.caption);
    EXPECT_EQ(f->lblrunning->text(), family.label);
    EXPECT_EQ(f->lblrunning->palette().color(f->lblrunning->foregroundRole()) == QColor(Qt::red),
              family.labelInRed);
    EXPECT_TRUE(f->lblrunning->isHidden());
    EXPECT_TRUE(f->cmdcancelwait->isHidden());
}

TEST_P(EachFamily, SaveLocksTheFormAndSendsTheRequest) {
    const Family& family = GetParam();
    const auto f = open(family);
    EXPECT_EQ(f->recordsNow(), family.records);
    save(family, *f);
    ASSERT_EQ(f->state(), State::Waiting);
    EXPECT_EQ(prompter.messages().size(), family.confirms ? 1 : 0)
        << prompter.messages().join('|').toStdString();
    for (const char* button : {family.save, family.cancel})
        EXPECT_TRUE(control<QPushButton>(*f, button)->isHidden()) << button;
    for (const QString& field : family.fields)
        EXPECT_FALSE(control<QWidget>(*f, field)->isEnabled()) << field.toStdString();
    EXPECT_FALSE(f->lblrunning->isHidden());
    EXPECT_EQ(f->lblrunning->text(), family.label);
    EXPECT_FALSE(f->cmdcancelwait->isHidden());
    EXPECT_TRUE(f->cmdcancelwait->isEnabled());
    EXPECT_TRUE(f->tmrreport->isActive());
    EXPECT_TRUE(f->tmrcheckdone->isActive());
    // The label's one-second tick, given at once.
    f->waitpanel->dots_Timer();
    EXPECT_EQ(f->lblrunning->text(), QString::fromLatin1(family.label) + ".");

    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].folder, FakeSite::folder());
    EXPECT_EQ(server.linesOf(0).join('\n').toStdString(),
              requestLines(family, f->exchange().requestName()).join('\n').toStdString());
    // A poll that finds no answer keeps the form waiting.
    testsupport::answerNotYet(server, *f);
    tickPoll(*f);
    EXPECT_EQ(f->state(), State::Waiting);
    EXPECT_TRUE(f->isVisible());
    f->exchange().cancel();
}

// In order: ./do_csv.sh and the reload line, the session closed, the message; then the pull,
// the form closed and the pull of closing.
TEST_P(EachFamily, AnAcceptedAnswerIsToldThenTheTablesArePulledAndTheFormCloses) {
    const Family& family = GetParam();
    const auto f = open(family);
    save(family, *f);
    ASSERT_EQ(f->state(), State::Waiting);
    const int sent = int(server.linesOf(0).size());
    const QString done = f->exchange().answerName();
    testsupport::answerNotYet(server, *f);
    tickPoll(*f);
    testsupport::answerRequest(server, *f, QByteArray(family.accepted) + "\n");
    QStringList linesWhenTold;
    int pulledWhenTold = -1;
    bool openWhenTold = true;
    prompter.ok().onMessage([&](const QString&) {
        linesWhenTold = server.linesOf(0);
        pulledWhenTold = tableFetches();
        openWhenTold = server.isShellOpen(0);
    });
    tickPoll(*f);

    EXPECT_EQ(prompter.messages().size(), family.confirms ? 2 : 1);
    EXPECT_EQ(prompter.messages().last(), family.success);
    QStringList after{answerPollLine(done), answerPollLine(done), withExitStatus("./do_csv.sh")};
    if (family.reload) after << family.reload;
    EXPECT_EQ(linesWhenTold.mid(sent).join('\n').toStdString(), after.join('\n').toStdString());
    EXPECT_FALSE(openWhenTold);
    EXPECT_EQ(pulledWhenTold, 0);
    EXPECT_EQ(server.linesOf(0), linesWhenTold);
    EXPECT_EQ(server.fetches().front().remotePath, FakeSite::folder() + "/" + done);
    EXPECT_EQ(tableFetches(), tablePulls(family));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_FALSE(f->tmrreport->isActive());
    EXPECT_FALSE(f->tmrcheckdone->isActive());
    if (family.pullsAfterAnswer)
        EXPECT_EQ(f->lblrunning->text(), "Refreshing System information. Please wait");
    for (const QString& field : family.fields)
        EXPECT_TRUE(control<QWidget>(*f, field)->isEnabled()) << field.toStdString();
}

// Another computer changed the same row at the same moment and its change was applied after
// this one: the pull after the accepted answer shows it, and the user hears so after the
// answer's own words, in the one frame every family that pulls shares.
TEST_P(EachFamily, AnotherComputersChangeOfTheSameRowIsToldAfterTheAnswer) {
    const Family& family = GetParam();
    const auto f = open(family);
    if (family.overtaken.first)
        server.addFile(FakeSite::folder() + "/" + family.overtaken.first, family.overtaken.second);
    save(family, *f);
    ASSERT_EQ(f->state(), State::Waiting);
    testsupport::answerRequest(server, *f, QByteArray(family.accepted) + "\n");
    prompter.ok();
    if (family.overtakenRow) prompter.ok();
    tickPoll(*f);
    QStringList told{family.success};
    if (family.overtakenRow)
        told << "Another computer changed the same row at the same moment, and its change was "
                "applied after this one: " +
                    QString::fromLatin1(family.overtakenRow);
    EXPECT_EQ(prompter.messages().mid(family.confirms ? 1 : 0).join('|').toStdString(),
              told.join('|').toStdString());
    EXPECT_EQ(family.overtakenRow != nullptr, family.pullsAfterAnswer);
    EXPECT_FALSE(f->isVisible());
}

TEST_P(EachFamily, AnyOtherAnswerIsToldAndTheTablesAreStillRewritten) {
    const Family& family = GetParam();
    for (const QByteArray& refusal : family.refusals) {
        SCOPED_TRACE(refusal.constData());
        const int pulled = tableFetches();
        const auto f = open(family);
        save(family, *f);
        ASSERT_EQ(f->state(), State::Waiting);
        testsupport::answerRequest(server, *f, refusal);
        prompter.ok();
        tickPoll(*f);
        EXPECT_EQ(prompter.messages().last(), answerText(refusal) + "\r\nRefeshing Data");
        EXPECT_EQ(lastShell().last(), withExitStatus("./do_csv.sh"));
        if (family.reload) EXPECT_FALSE(server.lines().contains(family.reload));
        EXPECT_EQ(tableFetches(), pulled + tablePulls(family));
        EXPECT_FALSE(f->isVisible());
    }
}

TEST_P(EachFamily, NoAnswerWithinTheLimitIsToldAndTheTablesAreStillRewritten) {
    const Family& family = GetParam();
    SettableClock clock;
    home.write("KTReports.ini", "[Sites]\r\nAnswerTimeout=1\r\n");
    const auto f = open(family);
    save(family, *f);
    ASSERT_EQ(f->state(), State::Waiting);
    f->tmrcheckdone->stop();  // the test ticks
    testsupport::answerNotYet(server, *f);
    tickPoll(*f);
    EXPECT_EQ(f->state(), State::Waiting);
    clock.advance(1100);
    prompter.ok();
    tickPoll(*f);
    EXPECT_EQ(prompter.messages().last(),
              "The server has not answered within 1 second. The server may still carry out the "
              "request.\r\nRefeshing Data");
    EXPECT_EQ(server.linesOf(0).last(), withExitStatus("./do_csv.sh"));
    EXPECT_EQ(tableFetches(), tablePulls(family));
    EXPECT_FALSE(f->isVisible());
}

TEST_P(EachFamily, ASessionThatCannotOpenIsToldAndTheFormIsTheUsersAgain) {
    const Family& family = GetParam();
    const auto f = open(family);
    server.failOpen(kSessionUnreachable, "Could not connect to 10.0.0.7: refused");
    save(family, *f, true);
    EXPECT_EQ(prompter.messages().last(),
              "The request was not sent: Could not connect to 10.0.0.7: refused");
    EXPECT_EQ(f->state(), State::Idle);
    EXPECT_FALSE(control<QPushButton>(*f, family.save)->isHidden());
    EXPECT_FALSE(control<QPushButton>(*f, family.cancel)->isHidden());
    for (const QString& field : family.fields)
        EXPECT_TRUE(control<QWidget>(*f, field)->isEnabled()) << field.toStdString();
    EXPECT_TRUE(f->lblrunning->isHidden());
    EXPECT_TRUE(f->isVisible());
    save(family, *f);
    EXPECT_EQ(f->state(), State::Waiting);
    f->exchange().cancel();
}

TEST_P(EachFamily, CancelBeforeSavingSendsNothing) {
    const Family& family = GetParam();
    const auto f = open(family);
    testsupport::click(*f, family.cancel);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_EQ(tableFetches(), family.pullsOnClose ? 13 : 0);
}

// Escape in a form at rest closes it (with the closing table pull where the form pulls); Save,
// still shown during that pull, takes no click or key then, so no request goes out.
TEST_P(EachFamily, SaveDuringTheClosingPullSendsNothing) {
    const Family& family = GetParam();
    const auto f = open(family);
    bool held = false;
    server.onFetch(FakeSite::folder() + "/ld.csv", [&] {
        if (std::exchange(held, true)) return;
        QPushButton* save = control<QPushButton>(*f, family.save);
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::keyClick(save, Qt::Key_Space);
    });
    QTest::keyClick(f.get(), Qt::Key_Escape);
    EXPECT_EQ(held, family.pullsOnClose);
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(tableFetches(), family.pullsOnClose ? 13 : 0);
}

INSTANTIATE_TEST_SUITE_P(Families, EachFamily, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the end of a wait by the user --------------------------------------------------------

enum class EndOfWait { CancelBetweenPolls, CancelDuringAPoll, CloseRefusedThenCancel };
void PrintTo(EndOfWait w, std::ostream* os) {
    *os << (w == EndOfWait::CancelBetweenPolls  ? "CancelBetweenPolls"
            : w == EndOfWait::CancelDuringAPoll ? "CancelDuringAPoll"
                                                : "CloseRefusedThenCancel");
}

class EndingTheWait : public FormSaveContract,
                      public ::testing::WithParamInterface<std::tuple<Family, EndOfWait>> {};

// The long-wait Cancel between polls and during one; closing the form while it waits is
// refused (the close box and Escape alike), and Cancel still ends the wait. The session is
// closed, the user told, the form closed; nothing runs ./do_csv.sh on a session that is gone.
TEST_P(EndingTheWait, ClosesTheSessionTellsAndCloses) {
    const auto& [family, way] = GetParam();
    const auto f = open(family);
    save(family, *f);
    ASSERT_EQ(f->state(), State::Waiting);
    const int pulled = tableFetches();
    prompter.ok();
    QPushButton* cancel = control<QPushButton>(*f, "cmdcancelwait");
    switch (way) {
        case EndOfWait::CancelBetweenPolls:
            testsupport::click(cancel);
            break;
        case EndOfWait::CancelDuringAPoll:
            server.on(answerPollLine(f->exchange().answerName()))
                .blocksUntilCancel()
                .then([&](const QString&) {
                    QTimer::singleShot(20, f.get(),
                                       [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
                });
            tickPoll(*f);
            break;
        case EndOfWait::CloseRefusedThenCancel:
            EXPECT_FALSE(f->close());
            QTest::keyClick(f.get(), Qt::Key_Escape);
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->state(), State::Waiting);
            EXPECT_TRUE(server.isShellOpen(0));
            testsupport::click(cancel);
            break;
    }
    EXPECT_EQ(prompter.messages().last(), cancelledWaitText(QStringLiteral("The request")));
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_FALSE(f->tmrcheckdone->isActive());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(tableFetches(), pulled + (family.pullsOnClose ? 13 : 0));
    EXPECT_FALSE(server.linesOf(0).contains(withExitStatus("./do_csv.sh")));
}

INSTANTIATE_TEST_SUITE_P(Families, EndingTheWait,
                         ::testing::Combine(::testing::ValuesIn(kFamilies),
                                            ::testing::Values(EndOfWait::CancelBetweenPolls,
                                                              EndOfWait::CancelDuringAPoll,
                                                              EndOfWait::CloseRefusedThenCancel)),
                         [](const auto& info) {
                             std::ostringstream way;
                             PrintTo(std::get<1>(info.param), &way);
                             return std::string(std::get<0>(info.param).name) + "_" + way.str();
                         });

// ---- the frame's timing, on one form ------------------------------------------------------

const Family& family(const char* name) {
    for (const Family& f : kFamilies)
        if (QLatin1String(f.name) == QLatin1String(name)) return f;
    throw std::logic_error(name);
}

// On real time: the form's own timer polls once a second, again after a poll that found no
// answer, and an answer there by then is picked up at that poll.
TEST_F(FormSaveContract, TheAnswerIsPolledForEverySecondAndPickedUpWhenThere) {
    const Family& dpt = family("ModifyDepartment");
    const auto f = open(dpt);
    testsupport::TimerPace pace(f->tmrcheckdone, /*expectedMs=*/1000);
    save(dpt, *f);
    ASSERT_EQ(f->state(), State::Waiting);
    const QString poll = answerPollLine(f->exchange().answerName());
    testsupport::answerNotYet(server, *f);
    pace.expectTick([&] { return server.linesOf(0).contains(poll); }, "the first poll");
    testsupport::answerRequest(server, *f, "1,Record modify OK\n");
    prompter.ok();
    pace.expectTick([this] { return !prompter.messages().isEmpty(); }, "the answer");
    EXPECT_EQ(prompter.messages(), QStringList{"DPT Modified OK"});
    EXPECT_TRUE(testsupport::waitFor([&f] { return !f->isVisible(); }, 10000));
}

TEST_F(FormSaveContract, ATickWhileTheRequestIsSentSendsNothing) {
    const Family& div = family("AddDivision");
    const auto f = open(div);
    ChangeForm* form = f.get();
    server.on(QRegularExpression("^echo ")).then([form](const QString&) { tickPoll(*form); });
    save(div, *f);
    EXPECT_EQ(f->state(), State::Waiting);
    EXPECT_EQ(server.linesOf(0).size(), 3);  // cd, the record, the publishing
    f->exchange().cancel();
}

// Cancelled while a record is written, the request is not on the server: the form is the
// user's again. Cancelled while the publishing line runs, it may be there.
TEST_F(FormSaveContract, TheFormStaysWhileTheRequestIsSent) {
    const Family& div = family("AddDivision");
    const QString kCancelled = cancelledWaitText(QStringLiteral("The request"));
    for (const bool publishing : {false, true}) {
        SCOPED_TRACE(publishing);
        // The rule added last wins: the records go through the second time.
        if (publishing) server.on(QRegularExpression("^echo ")).reply("");
        const auto f = open(div);
        ChangeForm* form = f.get();
        bool stayed = false;
        server.on(QRegularExpression(publishing ? "^if test -e " : "^echo "))
            .blocksUntilCancel()
            .then([&stayed, form](const QString&) {
                QTimer::singleShot(10, form, [&stayed, form] {
                    form->close();
                    stayed = form->isVisible();
                    QTest::mouseClick(control<QPushButton>(*form, "cmdcancelwait"), Qt::LeftButton);
                });
            });
        prompter.ok();
        save(div, *f);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(prompter.messages().last(),
                  publishing ? kCancelled : QStringLiteral("The request was not sent."));
        EXPECT_EQ(f->isVisible(), !publishing);
        EXPECT_EQ(f->state(), publishing ? State::Closed : State::Idle);
        EXPECT_EQ(f->cmdsave->isEnabled(), !publishing);
        f->hide();
    }
}

TEST_F(FormSaveContract, ATablePullThatFailsIsToldOnce) {
    server.failOpen(kSessionUnreachable, "refused", testsupport::FakeServer::Times::Every,
                    testsupport::FakeServer::Kind::Files);
    const Family& div = family("ModifyDivision");
    const auto f = open(div);
    save(div, *f);
    server.on(answerPollLine(f->exchange().answerName())).reply(f->exchange().answerName());
    prompter.ok().ok();
    tickPoll(*f);
    // The answer could not be fetched either; both pulls fail, one message says so, and the
    // tables of the last pull stay.
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_TRUE(prompter.messages()[0].endsWith("could not be fetched: refused\r\nRefeshing Data"));
    EXPECT_EQ(prompter.messages()[1],
              "The tables of this site could not all be fetched again: refused The tables "
              "fetched before were kept.");
}

}  // namespace
