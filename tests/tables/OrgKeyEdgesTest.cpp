// The division and department keys at their edges: the lowest key, the highest of four digits
// and the first of five, read from the mirror's first and last line (the last without its line
// end), through the forms and into the records they send; a key one past the table's last
// chooses nothing.
#include "tables/DepartmentForms.h"
#include "tables/DivisionForms.h"
#include "tables/OrgTables.h"

#include "TablesTestSupport.h"
#include "changes/ChangeExchange.h"
#include "remote/CheckedLines.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace quillon;
using tablestest::items;
using State = ChangeExchange::State;

namespace {

class OrgKeyEdges : public ::testing::Test {
protected:
    void SetUp() override {
        home.write("North/Bats/div.csv",
                   "0,All Divisions,\r\n3,Operations,\r\n9999,Last Four,\r\n10000,Past Four");
        home.write("North/Bats/dpt.csv",
                   "0,First Dept,0\r\n100,Front Office,3\r\n9999,Four,9999\r\n"
                   "10000,Last Dept,10000\n");
        testsupport::FakeSite::addServerTables(server);
    }
    // Saves the form and expects exactly this record on the server, nothing told.
    void expectSent(ChangeForm& f, const QString& record) {
        EXPECT_EQ(f.recordsNow(), QStringList{record});
        f.cmdsave_Click();
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
        ASSERT_EQ(f.state(), State::Waiting);
        EXPECT_EQ(server.linesOf(int(server.shellRequests().size()) - 1).value(1).toStdString(),
                  withExitStatus("echo '" + record + "' > ." + f.exchange().requestName() + ".tmp")
                      .toStdString());
    }

    testsupport::TempHome home;
    testsupport::FakeSite site;
    testsupport::FakeServer server;
    testsupport::ScriptedPrompter prompter;
};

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

TEST_F(OrgKeyEdges, TheTablesReadTheirFirstAndLastKeys) {
    const QList<QStringList> divisions = loadOrgRows(orgTable(3)).rows;
    ASSERT_EQ(divisions.size(), 4);
    EXPECT_EQ(divisions.first(), (QStringList{"0000", "All Divisions"}));
    EXPECT_EQ(divisions.last(), (QStringList{"10000", "Past Four"}));
    const QList<QStringList> departments = loadOrgRows(orgTable(2)).rows;
    ASSERT_EQ(departments.size(), 4);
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

// The first and the last division as the manager's grid gives them: renamed, each keeps its key
// in both halves of the record.
TEST_F(OrgKeyEdges, ADivisionRenamedKeepsItsKey) {
    const QList<QStringList> rows = loadOrgRows(orgTable(3)).rows;
    for (const QStringList& row : {rows.first(), rows[2], rows.last()}) {
        SCOPED_TRACE(row.join(',').toStdString());
        fEditDiv f(row);
        EXPECT_EQ(f.txtdivnumber->text(), row[0]);
        f.txtDivName->setText("Renamed");
        expectSent(f, "1,mod,div," + row[0] + ",\"" + row[1] + "\"," + row[0] + ",\"Renamed\"");
    }
}

// A new division with the lowest key, and one past the highest of four digits, goes as typed.
TEST_F(OrgKeyEdges, ANewDivisionGoesWithTheKeyAsTyped) {
    for (const char* key : {"0", "10000"}) {
        SCOPED_TRACE(key);
        fAddDiv f;
        f.txtdivnumber->setText(key);
        f.txtDivName->setText("New");
        expectSent(f, QStringLiteral("1,add,div,%1,New").arg(key));
    }
}

// The first and the last department open on their own division, the first and the last of the
// division table, and send it back; a new department may take either end.
TEST_F(OrgKeyEdges, TheDivisionAtEitherEndIsChosenAndSent) {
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
    expectSent(first, "1,add,dpt,1,New,0000");
    fAddDpt last;
    last.txtdptnumber->setText("10001");
    last.txtdptname->setText("New");
    last.cboDivision->setCurrentIndex(last.cboDivision->count() - 1);
    expectSent(last, "1,add,dpt,10001,New,10000");
}

// A department whose division is past the table's last (or not in it at all) opens with no
// division chosen, and Save asks for one rather than send another's key.
TEST_F(OrgKeyEdges, ADivisionPastTheLastIsNotChosen) {
    for (const char* division : {"10001", "1000", "99999"}) {
        SCOPED_TRACE(division);
        feditdpt f({"0100", "Front Office", division});
        EXPECT_EQ(f.cboDivision->currentIndex(), -1);
        EXPECT_EQ(f.cboDivisionhidden->currentText(), "");
        prompter.ok();
        f.cmdsave_Click();
        EXPECT_EQ(prompter.messages().last(), "You must Choose a Division");
        EXPECT_EQ(f.state(), State::Idle);
    }
    EXPECT_TRUE(server.shellRequests().empty());

    fAddDpt f;
    f.txtdptnumber->setText("1");
    f.txtdptname->setText("New");
    f.cboDivision->setCurrentIndex(f.cboDivision->count());  // one past the end
    prompter.ok();
    f.cmdsave_Click();
    EXPECT_EQ(prompter.messages().last(), "You must Choose a Division");
    EXPECT_TRUE(server.shellRequests().empty());
}

}  // namespace
