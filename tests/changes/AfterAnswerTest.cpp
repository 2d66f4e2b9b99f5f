// What follows the end of a change request's wait, without a form: the lines the steps send on
// the request's shell, the tables pulled again, and the outcomes the form then tells, for each
// way the wait can end.
#include "changes/AfterAnswer.h"

#include "changes/ChangeRequest.h"
#include "remote/CheckedLines.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/ProgramCopy.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimer>

#include <ostream>

using namespace quillon;
using testsupport::FakeServer;
using testsupport::FakeSite;
using Kind = Outcome::Kind;

namespace {

const QString kDivAdded = QStringLiteral("Div added OK");
const QString kRewrite = withExitStatus(QStringLiteral("./do_csv.sh"));
const QString kReload = QStringLiteral("echo \">>reload_DIV");

// The form's long-wait Cancel as the steps see it.
struct RecordingCancel : WaitCanceller {
    void offer(std::function<void()> cancel) override {
        offers << "offer";
        offered = std::move(cancel);
    }
    void withdraw() override {
        offers << "withdraw";
        offered = nullptr;
    }
    QStringList offers;
    std::function<void()> offered;
};

// Words that begin as expected; none where none are expected.
bool beginsWith(const QString& words, const QString& start) {
    return start.isEmpty() ? words.isEmpty() : words.startsWith(start);
}

enum class End { Accepted, Refused, RewriteFails, SessionLost, Cancelled };

class AfterAnswerTest : public ::testing::Test {
protected:
    AfterAnswerTest() {
        FakeSite::addServerTables(server);
        // The division as the server's table holds it once the request was applied.
        server.addFile(FakeSite::folder() + "/div.csv", "1,Rooms,\n7,Sales,\n");
    }

    // Sends the request, lets its wait end as `end` says and returns how the poll ended; the
    // lines sent so far are counted in `sentBefore`.
    ChangeExchange::Answer endWait(End end, const QStringList& records = {
                                                QStringLiteral("1,add,div,7,Sales")}) {
        QStringList lines = x.prepare(records);
        EXPECT_TRUE(x.send(lines).ok());
        const QString done = x.answerName();
        const QString poll = answerPollLine(done);
        if (end == End::SessionLost) {
            server.on(poll).dropsSession();
        } else if (end == End::Cancelled) {
            x.cancel();
        } else {
            server.on(poll).reply(done + "\n");
            server.addFile(FakeSite::folder() + "/" + done, end == End::Refused
                                                                ? "1,Record already exists\n"
                                                                : "1,Record added OK\n");
        }
        if (end == End::RewriteFails)
            server.on("./do_csv.sh").reply("do_csv.sh: div.csv is locked\n").status(1);
        const ChangeExchange::Answer answer = x.poll();
        sentBefore = server.linesOf(0).size();
        return answer;
    }
    int tableFetches() const {
        int n = 0;
        for (const auto& f : server.fetches()) n += f.remotePath.endsWith(".csv");
        return n;
    }

    testsupport::TempHome home;
    testsupport::RunToken token{"0A1B2C3D"};  // after the home, which names a copy of its own
    FakeSite site;
    FakeServer server;
    ChangeExchange x{kRecordAddedOK};
    ChangeMember member{.acceptedAnswer = kRecordAddedOK,
                        .successText = kDivAdded,
                        .reloadWord = QStringLiteral("DIV")};
    qsizetype sentBefore = 0;
};

struct EndCase {
    const char* name;
    End end;
    QStringList after;  // the lines sent once the wait ended
    Kind kind;
    QString words;   // what the outcome's words begin with
    QString tables;  // what a failed rewrite's words begin with; empty: told nothing
    bool pulls;      // the tables are pulled again
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class WaitEnd : public AfterAnswerTest, public ::testing::WithParamInterface<EndCase> {};

// Only an accepted answer gets the reload line, and only once its tables were rewritten; every
// end but a Cancel rewrites them on a shell that is still there and pulls them again; the
// session is closed whatever the end.
TEST_P(WaitEnd, SendsItsStepsAndEndsInItsOutcome) {
    const EndCase& c = GetParam();
    const ChangeExchange::Answer answer = endWait(c.end);
    ASSERT_FALSE(answer.waiting);
    RecordingCancel cancel;
    int refreshing = 0;
    const ChangeFinished finished =
        finishChange(x, answer.outcome, member, {.cancel = &cancel, .refreshing = [&] {
                                                     EXPECT_EQ(tableFetches(), 0);
                                                     ++refreshing;
                                                 }});

    EXPECT_EQ(server.linesOf(0).mid(sentBefore), c.after);
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_EQ(x.state(), ChangeExchange::State::Closed);
    EXPECT_EQ(finished.outcome.kind, c.kind);
    EXPECT_TRUE(beginsWith(finished.outcome.words(), c.words))
        << finished.outcome.words().toStdString();
    EXPECT_EQ(finished.tables.isFailed(), !c.tables.isEmpty());
    EXPECT_TRUE(beginsWith(finished.tables.words(), c.tables))
        << finished.tables.words().toStdString();
    EXPECT_EQ(finished.pulled.has_value(), c.pulls);
    EXPECT_EQ(tableFetches(), c.pulls ? 13 : 0);
    if (finished.pulled) EXPECT_TRUE(finished.pulled->ok);
    EXPECT_EQ(cancel.offers, (c.pulls ? QStringList{"offer", "withdraw"} : QStringList{}));
    EXPECT_EQ(refreshing, c.kind == Kind::Done ? 1 : 0);
    EXPECT_TRUE(finished.overtaken.ok());
    EXPECT_EQ(finished.overtaken.words(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WaitEnd,
    ::testing::Values(
        EndCase{"Accepted", End::Accepted, {kRewrite, kReload}, Kind::Done, kDivAdded, "", true},
        // The change was made; the tables shown may not hold it yet, which is told after it.
        EndCase{"RewriteFails",
                End::RewriteFails,
                {kRewrite},
                Kind::Done,
                kDivAdded,
                "The server did not rewrite its tables (./do_csv.sh): do_csv.sh: div.csv is "
                "locked",
                true},
        EndCase{"Refused",
                End::Refused,
                {kRewrite},
                Kind::Refused,
                "1,Record already exists\r\nRefeshing Data",
                "",
                true},
        EndCase{"SessionLost",
                End::SessionLost,
                {},
                Kind::Failed,
                "The connection to the server was lost while waiting for its answer: ",
                "",
                true},
        EndCase{"Cancelled",
                End::Cancelled,
                {},
                Kind::Cancelled,
                cancelledWaitText("The request"),
                "",
                false}));

// A member whose change the mirror does not show pulls nothing after the answer.
TEST_F(AfterAnswerTest, AMemberThatPullsNothingOnlyRewritesAndReloads) {
    member.pullsTablesAfterAnswer = false;
    const ChangeExchange::Answer answer = endWait(End::Accepted);
    RecordingCancel cancel;
    bool refreshed = false;
    const ChangeFinished finished = finishChange(
        x, answer.outcome, member, {.cancel = &cancel, .refreshing = [&] { refreshed = true; }});
    EXPECT_EQ(server.linesOf(0).mid(sentBefore), (QStringList{kRewrite, kReload}));
    EXPECT_EQ(finished.outcome.words(), kDivAdded);
    EXPECT_FALSE(finished.pulled.has_value());
    EXPECT_EQ(tableFetches(), 0);
    EXPECT_FALSE(refreshed);
    EXPECT_TRUE(cancel.offers.isEmpty());
}

// A request whose sending failed once it may stand on the server ends as an answer that is not
// the accepted one: the rewrite skips the closed session, the tables are pulled again.
TEST_F(AfterAnswerTest, ASendThatFailedAfterPublishingIsToldAndTheTablesArePulled) {
    QStringList lines = x.prepare({QStringLiteral("1,add,div,7,Sales")});
    server.on(QRegularExpression("^if test -e ")).dropsSession();
    const Outcome sent = x.send(lines);
    ASSERT_FALSE(x.nothingSent());
    const qsizetype before = server.lines().size();
    const ChangeFinished finished = finishChange(x, sent, member);
    EXPECT_EQ(server.lines().size(), before);
    EXPECT_TRUE(finished.outcome.isFailed());
    EXPECT_TRUE(finished.outcome.words().startsWith("The request could not be sent completely: "));
    EXPECT_TRUE(finished.outcome.words().endsWith("The server may still carry out the request."));
    EXPECT_EQ(tableFetches(), 13);
}

// The Cancel offered for the pull ends it: the pull is told as a wait the user ended.
TEST_F(AfterAnswerTest, TheOfferedCancelEndsThePull) {
    const ChangeExchange::Answer answer = endWait(End::Accepted);
    RecordingCancel cancel;
    const QString rate = FakeSite::folder() + "/rate.csv";
    server.blockFetchUntilCancel(rate);
    server.onFetch(rate, [&] { QTimer::singleShot(10, [&] { cancel.offered(); }); });
    const ChangeFinished finished = finishChange(x, answer.outcome, member, {.cancel = &cancel});
    ASSERT_TRUE(finished.pulled.has_value());
    EXPECT_FALSE(finished.pulled->ok);
    EXPECT_TRUE(finished.pulled->outcome.isCancelled());
    EXPECT_EQ(finished.outcome.words(), kDivAdded);
    EXPECT_EQ(cancel.offers, (QStringList{"offer", "withdraw"}));
}

// ---- another computer's change of the same row -------------------------------------------

struct RowEndCase {
    const char* name;
    End end;
    QByteArray table;  // the server's div.csv once the change was applied
    bool pulled;       // div.csv comes with the pull
    QStringList told;  // what the user hears, in order
};
void PrintTo(const RowEndCase& c, std::ostream* os) {
    *os << c.name;
}

class SameRow : public AfterAnswerTest, public ::testing::WithParamInterface<RowEndCase> {};

// After an accepted answer whose tables were rewritten, the pulled row that does not hold what
// the request sent (another computer's change of the same moment, applied after it) is told
// after the answer's own words; it costs no line on the server. The tables of another end, of
// a rewrite that failed or not pulled tell nothing of the row.
TEST_P(SameRow, IsToldWhenAnotherComputersChangeCameAfterThisOne) {
    const RowEndCase& c = GetParam();
    server.addFile(FakeSite::folder() + "/div.csv", c.table);
    if (!c.pulled) server.failFetch(FakeSite::folder() + "/div.csv", kSessionFailed, "gone");
    const ChangeExchange::Answer answer = endWait(c.end);
    QStringList told;
    QList<platform::Icon> icons;
    const ChangeFinished finished =
        finishChange(x, answer.outcome, member, {.tell = [&](const Outcome& o) {
                         if (o.words().isEmpty()) return;
                         told << o.words();
                         icons << o.icon;
                     }});
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(finished.overtaken.words(),
              c.told.size() > 1 && c.end == End::Accepted ? c.told.last() : QString());
    if (!finished.overtaken.words().isEmpty()) EXPECT_EQ(icons.last(), platform::Icon::Exclamation);
    EXPECT_EQ(server.linesOf(0).mid(sentBefore),
              c.end == End::Accepted ? (QStringList{kRewrite, kReload}) : QStringList{kRewrite});
}

// A record that changes no row of the mirror (the answer accepts it all the same) is not
// compared; the other records of the request are.
TEST_F(AfterAnswerTest, OnlyTheRowsOfTheFormsTablesAreCompared) {
    const ChangeExchange::Answer answer =
        endWait(End::Accepted, {"1,add,trunk,9,Nine", "2,add,div,7,Sales East"});
    const ChangeFinished finished = finishChange(x, answer.outcome, member);
    EXPECT_EQ(finished.overtaken.words(),
              "Another computer changed the same row at the same moment, and its change was "
              "applied after this one: the Division row 7 now holds 7, Sales.");
}

const QString kSalesEast = QStringLiteral(
    "Another computer changed the same row at the same moment, and its change was applied after "
    "this one: the Division row 7 now holds 7, Sales East.");

INSTANTIATE_TEST_SUITE_P(
    Ends, SameRow,
    ::testing::Values(
        RowEndCase{"Held", End::Accepted, "1,Rooms East,\n7,Sales,\n", true, {kDivAdded}},
        RowEndCase{
            "Overtaken", End::Accepted, "1,Rooms,\n7,Sales East,\n", true, {kDivAdded, kSalesEast}},
        RowEndCase{"Deleted",
                   End::Accepted,
                   "1,Rooms,\n",
                   true,
                   {kDivAdded,
                    "Another computer changed the same row at the same moment: the "
                    "Division row 7 is no longer in the table."}},
        RowEndCase{"NotPulled", End::Accepted, "1,Rooms,\n7,Sales East,\n", false, {kDivAdded}},
        RowEndCase{"NotRewritten",
                   End::RewriteFails,
                   "1,Rooms,\n7,Sales East,\n",
                   true,
                   {kDivAdded,
                    "The server did not rewrite its tables (./do_csv.sh): do_csv.sh: div.csv is "
                    "locked\r\n\r\nThe tables shown may not hold the change yet."}},
        RowEndCase{"Refused",
                   End::Refused,
                   "1,Rooms,\n7,Sales East,\n",
                   true,
                   {"1,Record already exists\r\nRefeshing Data"}}));

}  // namespace
