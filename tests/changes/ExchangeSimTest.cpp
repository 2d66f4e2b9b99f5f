// The exchange against the stand-in server: its answerer finds the request, applies it to the
// site's tables and answers; do_csv.sh then writes the changed table. The answerer's knobs give
// the answers a server may write (CR LF, no final line feed, empty, another text) and none.
#include "changes/ChangeExchange.h"
#include "remote/LineBatches.h"

#include "changes/ChangeRequest.h"
#include "common/TableMirror.h"
#include "common/ThisComputer.h"
#include "support/ProgramCopy.h"
#include "support/SimServer.h"
#include "support/SimSite.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "support/WhenJournal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include <memory>
#include <ostream>

using namespace quillon;
using testsupport::SimServer;
using Kind = Outcome::Kind;

namespace {

class ExchangeSimTest : public testsupport::SimSiteTest {
protected:
    ExchangeSimTest() : SimSiteTest(false) {}
    // Polls as the form's timer would, until the wait ends.
    Outcome waitForAnswer(ChangeExchange& x, int ms = 15000) {
        ChangeExchange::Answer a;
        testsupport::waitFor(
            [&] {
                if (a.waiting) a = x.poll();
                return !a.waiting;
            },
            ms);
        EXPECT_FALSE(a.waiting) << "the wait did not end within " << ms << " ms";
        return a.outcome;
    }
};

TEST_F(ExchangeSimTest, TheAnswerIsAppliedAndDoCsvWritesTheChangedTable) {
    ChangeExchange x(kRecordModifyOK);
    QStringList lines = x.prepare({"1,mod,div,0030,\"Operations\",0030,\"Ops  North; $(x)\""});
    ASSERT_TRUE(x.send(lines).ok());
    const Outcome o = waitForAnswer(x);
    EXPECT_EQ(o.kind, Kind::Done) << o.words().toStdString();
    EXPECT_EQ(site.read(x.answerName()), "1,Record modify OK\n");
    EXPECT_EQ(home.read("North/Bats/" + x.answerName()), "1,Record modify OK\n");
    EXPECT_TRUE(x.regenerateTables().ok());
    EXPECT_TRUE(x.sendReloadLine("DIV").ok());
    x.close();
    EXPECT_TRUE(site.read("div.csv").contains("\n30,Ops  North; $(x),\n"))
        << site.read("div.csv").constData();
    EXPECT_EQ(SimServer::calls("answer"), QStringList{x.requestName()});
    // The reload line's open quote leaves the shell waiting for more, so its journal holds no
    // line for it; it ended at the continuation prompt.
    EXPECT_TRUE(SimServer::shellLines().contains("./do_csv.sh; echo \"rc=$?\""));
    // The request stays for the tests to read.
    EXPECT_TRUE(site.exists(x.requestName()));
}

struct KnobCase {
    const char* name;
    const char* knob;
    const char* value;
    QByteArray file;
    Kind kind;
    bool applied;
};
void PrintTo(const KnobCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswerKnobs : public ExchangeSimTest, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(AnswerKnobs, GiveTheAnswersAServerMayWrite) {
    const KnobCase& c = GetParam();
    home.write("KTReports.ini", "[Sites]\r\nAnswerTimeout=4\r\n");
    if (c.knob[0]) {
        ASSERT_TRUE(SimServer::answererKnows(c.knob)) << "run sim/start: " << c.knob;
        SimServer::setKnob(c.knob, c.value);
    }
    ChangeExchange x(kRecordAddedOK);
    QStringList lines = x.prepare({"1,add,div,77,Knob Division"});
    ASSERT_TRUE(x.send(lines).ok());
    const Outcome o = waitForAnswer(x);
    EXPECT_EQ(o.kind, c.kind) << o.words().toStdString();
    EXPECT_EQ(site.read(x.answerName()), c.file);
    x.regenerateTables();
    x.close();
    EXPECT_EQ(site.read("div.csv").contains("77,Knob Division"), c.applied);
}

INSTANTIATE_TEST_SUITE_P(
    Knobs, AnswerKnobs,
    ::testing::Values(
        KnobCase{"None", "", "", "1,Record added OK\n", Kind::Done, true},
        KnobCase{"CrLf", "answer_crlf", "1", "1,Record added OK\r\n", Kind::Done, true},
        KnobCase{"NoFinalLf", "answer_no_final_lf", "1", "1,Record added OK", Kind::Done, true},
        // An answer file that stays empty is no answer: the wait ends at its limit.
        KnobCase{"Empty", "answer_empty", "1", "", Kind::Failed, false},
        // One made empty and written a moment later is read once written.
        KnobCase{"TwoSteps", "answer_two_steps", "1.5", "1,Record added OK\n", Kind::Done, true},
        KnobCase{"AnotherText", "answer_text", "1,Table is locked", "1,Table is locked\n",
                 Kind::Refused, false},
        KnobCase{"Delay", "answer.delay", "1.5", "1,Record added OK\n", Kind::Done, true}));

// The request's stem is taken on the server (the clocks went back an hour): an answered request
// of that second, and an answer alone of the next. The request moves on to the first free
// second and is answered there; the older files stay byte for byte, the older request is not
// carried out again, and no hidden part is left.
TEST_F(ExchangeSimTest, ARequestWhoseStemIsTakenMovesToTheNextSecond) {
    ChangeExchange x(kRecordAddedOK);
    QStringList lines = x.prepare({"1,add,div,79,Next Second"});
    const QString stem = x.requestName();
    const QString next = laterRequestName(stem, 1);
    const QString free = laterRequestName(stem, 2);
    const QByteArray oldRequest = "1,add,div,80,Older\n";
    const QByteArray oldAnswer = "1,Record added OK\n";
    ASSERT_EQ(
        SimServer::runAs(SimServer::shellUser(),
                         "printf '%s\\n' 1,add,div,80,Older >" + stem +
                             " && printf '%s\\n' "
                             "'1,Record added OK' >" +
                             answerFileName(stem) + " && printf '%s\\n' '1,Record added OK' >" +
                             answerFileName(next),
                         site.folder()),
        0);
    ASSERT_TRUE(x.send(lines).ok());
    EXPECT_EQ(x.requestName(), free);
    EXPECT_EQ(x.answerName(), answerFileName(free));
    const Outcome o = waitForAnswer(x);
    EXPECT_EQ(o.kind, Kind::Done) << o.words().toStdString();
    x.close();
    EXPECT_EQ(site.read(free), "1,add,div,79,Next Second\n");
    EXPECT_EQ(site.read(stem), oldRequest);
    EXPECT_EQ(site.read(answerFileName(stem)), oldAnswer);
    EXPECT_EQ(site.read(answerFileName(next)), oldAnswer);
    EXPECT_FALSE(site.exists(next));
    EXPECT_EQ(SimServer::calls("answer"), QStringList{free});
    EXPECT_TRUE(QDir(site.folder()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
    // Nothing was removed or replaced by force.
    EXPECT_TRUE(SimServer::shellLines().filter(QRegularExpression("^rm |mv -f")).isEmpty())
        << SimServer::shellLines().join('\n').toStdString();
}

TEST_F(ExchangeSimTest, ARefusedRecordChangesNothing) {
    ChangeExchange x(kRecordAddedOK);
    QStringList lines = x.prepare({"1,add,div,10,Rooms Again"});
    ASSERT_TRUE(x.send(lines).ok());
    const Outcome o = waitForAnswer(x);
    EXPECT_EQ(o.kind, Kind::Refused);
    EXPECT_EQ(o.text, "1,Record already exists\r\nRefeshing Data");
    EXPECT_FALSE(site.exists(".tables/div.csv"));
}

TEST_F(ExchangeSimTest, NeverAnsweredStaysUnansweredAfterTheKnobIsGone) {
    home.write("KTReports.ini", "[Sites]\r\nAnswerTimeout=2\r\n");
    SimServer::setKnob("answer_never");
    ChangeExchange x(kRecordAddedOK);
    QStringList lines = x.prepare({"1,add,div,78,Never"});
    ASSERT_TRUE(x.send(lines).ok());
    const Outcome o = waitForAnswer(x);
    EXPECT_EQ(o.kind, Kind::Failed);
    EXPECT_EQ(o.code(), kSessionTimedOut);
    x.close();
    SimServer::clearKnobs();
    // Nothing to wait for: the answerer must stay silent. Several of its polls (0.2 s apart,
    // a request settles for 0.3 s) pass on the real clock before the folder is looked at.
    QTest::qWait(800);
    EXPECT_TRUE(site.exists(x.requestName()));
    EXPECT_FALSE(site.exists(x.answerName()));
    EXPECT_FALSE(site.exists(".tables/div.csv"));
}

// Once a request is published, the hidden parts of this computer name that nobody has written
// to for an hour go, whichever copy or program left them; one another copy wrote to half an
// hour ago (it may still be writing) stays, and so does another computer's.
TEST_F(ExchangeSimTest, OnlyHiddenPartsSurelyAbandonedAreSwept) {
    const QString pc = GetPCName();
    const QStringList abandoned{"." + pc + "_120926093005.todo.FFFF0000.tmp",
                                "." + pc + "_120926093006.todo.tmp"};
    const QStringList stay{"." + pc + "_120926093007.todo.FFFF0001.tmp",
                           ".OTHERPC_120926093005.todo.tmp"};
    ASSERT_EQ(SimServer::runAs(SimServer::shellUser(),
                               "for f in " + (abandoned + stay).join(' ') +
                                   "; do echo 1,add,div,98,Left > $f; done && touch -d '2 hours "
                                   "ago' " +
                                   abandoned.join(' ') + " " + stay[1] +
                                   " && touch -d '30 minutes ago' " + stay[0],
                               site.folder()),
              0);
    ChangeExchange x(kRecordAddedOK);
    QStringList lines = x.prepare({"1,add,div,75,Swept"});
    ASSERT_TRUE(x.send(lines).ok());
    EXPECT_EQ(waitForAnswer(x).kind, Kind::Done);
    x.close();
    QStringList left = QDir(site.folder()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden);
    QStringList expected = stay;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(site.read(x.requestName()), "1,add,div,75,Swept\n");
}

// Two copies of the program on one computer name: one writes a request of several shell lines
// while the other publishes a short one, under the same name or not. The long one's part is
// its own and is left alone: both requests stand on the server whole, under two names, and
// each is answered and applied.
TEST_F(ExchangeSimTest, ALongRequestAndAShortOneOfAnotherCopyAreBothAppliedWhole) {
    const testsupport::RunToken first("0000000A");
    QStringList records;
    for (int i = 1; i <= 3; ++i)
        records
            << QStringLiteral("%1,add,div,8%1,Long%2").arg(i).arg(QString(3000, QChar('A' + i)));
    ChangeExchange longer("1,Record added OK\n2,Record added OK\n3,Record added OK");
    QStringList lines = longer.prepare(records);
    ASSERT_EQ(packLines(lines.mid(0, 3)).size(), 3);
    // The second shell line waits on the server, the first one's record written.
    SimServer::setKnob("line.delay", "2");
    SimServer::setKnob("line.delay_on", "2,add,div,82");
    std::unique_ptr<ChangeExchange> shorter;
    const testsupport::WhenJournal meanwhile("2,add,div,82", [&] {
        const testsupport::RunToken second("0000000B");
        shorter = std::make_unique<ChangeExchange>(kRecordAddedOK);
        QStringList shortLines = shorter->prepare({"1,add,div,79,Short"});
        ASSERT_TRUE(shorter->send(shortLines).ok());
        EXPECT_EQ(waitForAnswer(*shorter).kind, Kind::Done);
        shorter->close();
    });
    ASSERT_TRUE(longer.send(lines).ok());
    ASSERT_TRUE(meanwhile.done());
    EXPECT_EQ(waitForAnswer(longer).kind, Kind::Done);
    longer.close();

    EXPECT_NE(longer.requestName(), shorter->requestName());
    EXPECT_EQ(site.read(shorter->requestName()), "1,add,div,79,Short\n");
    EXPECT_EQ(site.read(longer.requestName()), (records.join('\n') + '\n').toLatin1());
    const QByteArray store = site.read(".tables/div.csv");
    for (const QString& record : records + QStringList{"1,add,div,79,Short"})
        EXPECT_TRUE(store.contains("\n" + record.section(',', 3, 4).toLatin1() + ",\n"))
            << record.left(20).toStdString();
    EXPECT_TRUE(QDir(site.folder()).entryList({".*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
