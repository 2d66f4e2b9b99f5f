// The exchange against the stand-in server: its answerer finds the request, applies it to the
// site's tables and answers; do_csv.sh then writes the changed table. The answerer's knobs give
// the answers a server may write (CR LF, no final line feed, empty, another text) and none.
#include "changes/ChangeExchange.h"
#include "remote/LineBatches.h"

#include "changes/ChangeRequest.h"
#include "common/TableMirror.h"
#include "support/SimServer.h"
#include "support/SimSite.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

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

// A request stopped half written (the server stalls on its second record past the line's
// deadline, or the user cancels there) leaves its hidden part; the next request this computer
// publishes removes it, and a Cancel is told at once, without a session of its own to clean up.
TEST_F(ExchangeSimTest, AStoppedRequestsHiddenPartGoesWithTheNextRequest) {
    const auto hiddenParts = [this] {
        return QDir(site.folder()).entryList({".*.todo.tmp"}, QDir::Files | QDir::Hidden);
    };
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel" : "TimeOut");
        home.write("KTReports.ini", "[Sites]\r\nLineTimeout=2\r\n");
        SimServer::setKnob("line.delay", "6");
        SimServer::setKnob("line.delay_on", "2,add,div");
        ChangeExchange stopped(kRecordAddedOK);
        // The first record fills a shell line of its own (the records' lines are joined while
        // they fit in one): it is written before the second's line stops the send.
        QStringList lines = stopped.prepare(
            {"1,add,div,76,Stopped" + QString(4000, QLatin1Char('S')), "2,add,div,77,Stopped"});
        ASSERT_EQ(packLines(lines.mid(0, 2)).size(), 2);
        if (cancel) {
            home.write("KTReports.ini", "[Sites]\r\nLineTimeout=30\r\n");
            QTimer::singleShot(1500, [&stopped] { stopped.cancel(); });
        }
        QElapsedTimer took;
        took.start();
        const Outcome sent = stopped.send(lines);
        EXPECT_EQ(sent.code(), cancel ? kSessionCancelled : kSessionTimedOut)
            << sent.words().toStdString();
        EXPECT_LT(took.elapsed(), 5000);
        stopped.close();
        SimServer::clearKnobs();
        EXPECT_EQ(hiddenParts(), QStringList{unpublishedName(stopped.requestName())});

        ChangeExchange next(kRecordAddedOK);
        QStringList nextLines = next.prepare({cancel ? "1,add,div,74,Next" : "1,add,div,75,Next"});
        ASSERT_TRUE(next.send(nextLines).ok());
        EXPECT_EQ(waitForAnswer(next).kind, Kind::Done);
        next.close();
        EXPECT_TRUE(hiddenParts().isEmpty()) << hiddenParts().join(' ').toStdString();
        EXPECT_FALSE(site.exists(stopped.requestName()));
        SimServer::runAs(SimServer::shellUser(), "rm -f " + next.requestName(), site.folder());
    }
}

}  // namespace
