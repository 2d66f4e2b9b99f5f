// One change request through the fake server: every line the exchange sends, where it fetches
// the answer, how it judges it, and each way the wait can end without an accepted answer.
#include "changes/ChangeExchange.h"

#include "changes/ChangeRequest.h"
#include "common/ProgramClock.h"
#include "remote/CheckedLines.h"
#include "support/DebugLogLines.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/ProgramCopy.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <QTimer>
#include <string>

#include <optional>
#include <ostream>

using namespace quillon;
using testsupport::FakeServer;
using testsupport::FakeSite;
using Kind = Outcome::Kind;
using State = ChangeExchange::State;

namespace {

const QString kRecord = QStringLiteral("1,add,div,7,Sales");

class ChangeExchangeTest : public ::testing::Test {
protected:
    // Sends the request and returns the exchange waiting for its answer.
    void sendRequest(const QStringList& records = {kRecord}) {
        lines = x.prepare(records);
        todo = x.requestName();
        done = x.answerName();
        const Outcome sent = x.send(lines);
        ASSERT_TRUE(sent.ok()) << sent.words().toStdString();
    }
    void answer(const QByteArray& bytes) {
        server.on(answerPollLine(done)).reply(done + "\n");
        server.addFile(FakeSite::folder() + "/" + done, bytes);
    }
    QString missingReply() const {
        return "ls: cannot access '" + done + "': No such file or directory\n";
    }

    // This copy's hidden part of a request.
    static QString hidden(const QString& todo) { return "." + todo + ".0A1B2C3D.tmp"; }

    testsupport::TempHome home;
    testsupport::RunToken token{"0A1B2C3D"};  // after the home, which names a copy of its own
    FakeSite site;
    FakeServer server;
    ChangeExchange x{kRecordAddedOK};
    QStringList lines;
    QString todo;
    QString done;
};

TEST_F(ChangeExchangeTest, WritesTheRequestPollsFetchesTheAnswerAndFinishes) {
    sendRequest();
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(x.state(), State::Waiting);
    EXPECT_TRUE(todo.startsWith("TESTPC_") && todo.endsWith(".todo")) << todo.toStdString();
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].folder, FakeSite::folder());
    EXPECT_EQ(server.shellRequests()[0].control, "wodSSH1");

    server.on(answerPollLine(done)).reply(missingReply());
    EXPECT_TRUE(x.poll().waiting);
    answer("1,Record added OK\n");
    const ChangeExchange::Answer found = x.poll();
    EXPECT_TRUE(found.accepted());
    EXPECT_EQ(found.text, kRecordAddedOK);
    EXPECT_EQ(x.state(), State::Finishing);
    EXPECT_FALSE(x.requestSent());
    // Nothing more is asked once the answer is in.
    EXPECT_TRUE(x.poll().waiting);

    EXPECT_TRUE(x.regenerateTables().ok());
    EXPECT_TRUE(x.sendReloadLine("DIV").ok());
    x.close();
    EXPECT_EQ(x.state(), State::Closed);
    EXPECT_FALSE(server.isShellOpen(0));

    EXPECT_EQ(server.linesOf(0).join('\n').toStdString(),
              (QStringList{
                   "cd '/usr/varnel'", withExitStatus("echo '1,add,div,7,Sales' > " + hidden(todo)),
                   withExitStatus(publishLine(hidden(todo), todo)), answerPollLine(done),
                   answerPollLine(done), withExitStatus("./do_csv.sh"), "echo \">>reload_DIV"})
                  .join('\n')
                  .toStdString());
    ASSERT_EQ(server.fetches().size(), 1u);
    EXPECT_EQ(server.fetches()[0].remotePath, "/usr/varnel/" + done);
    const QString local = home.file("North/Bats/" + done);
    EXPECT_EQ(server.fetches()[0].localPath, local);
    EXPECT_EQ(home.read("North/Bats/" + done), "1,Record added OK\n");
}

// The records go as one checked shell line, joined so that the first that fails stops the
// rest; the publishing line goes alone.
TEST_F(ChangeExchangeTest, WritesEachRecordOfARequestOfSeveral) {
    sendRequest({"1,mod,rate,1,a  ", "2,mod,calc,1,b  "});
    EXPECT_EQ(server.linesOf(0).mid(1).join('\n').toStdString(),
              (QStringList{withExitStatus("echo '1,mod,rate,1,a  ' > " + hidden(todo) +
                                          " && echo '2,mod,calc,1,b  ' >> " + hidden(todo)),
                           withExitStatus(publishLine(hidden(todo), todo))})
                  .join('\n')
                  .toStdString());
}

TEST_F(ChangeExchangeTest, TablesAreRewrittenWithTheLongDeadline) {
    sendRequest();
    server.on("./do_csv.sh").timesOut();
    const ServerFailure written = x.regenerateTables();
    EXPECT_EQ(written.code, kSessionTimedOut);
    EXPECT_TRUE(written.text.contains("600 seconds")) << written.text.toStdString();
}

// A server that stopped answering gets no further line: after a record, a poll or the answer's
// fetch that timed out, the rewrite of the tables and the reload line are skipped at once.
TEST_F(ChangeExchangeTest, ASessionThatTimedOutIsNotUsedAgain) {
    for (const char* step : {"fetch", "poll", "record"}) {
        SCOPED_TRACE(step);
        ChangeExchange exchange{kRecordAddedOK};
        QStringList queued = exchange.prepare({kRecord});
        const int shell = int(server.shellRequests().size());
        if (step == std::string("fetch")) {
            const QString answer = exchange.answerName();
            server.on(answerPollLine(answer)).reply(answer + "\n");
            server.failFetch(FakeSite::folder() + "/" + answer, kSessionTimedOut);
            ASSERT_TRUE(exchange.send(queued).ok());
            EXPECT_EQ(exchange.poll().outcome.kind, Kind::Failed);
        } else if (step == std::string("poll")) {
            server.on(QRegularExpression("^test -s ")).timesOut();
            ASSERT_TRUE(exchange.send(queued).ok());
            EXPECT_EQ(exchange.poll().outcome.kind, Kind::Failed);
        } else {
            server.on(QRegularExpression("^echo ")).timesOut();
            EXPECT_EQ(exchange.send(queued).code(), kSessionTimedOut);
        }
        const qsizetype sent = server.linesOf(shell).size();
        EXPECT_FALSE(exchange.regenerateTables().ok());
        EXPECT_FALSE(exchange.sendReloadLine("DIV").ok());
        EXPECT_EQ(server.linesOf(shell).size(), sent);
        EXPECT_FALSE(server.isShellOpen(shell));
    }
}

struct AnswerCase {
    const char* name;
    QByteArray file;
    QString accepted;
    std::optional<Kind> kind;  // none: no answer yet
    QString message;
};
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswerJudgement : public ChangeExchangeTest,
                        public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerJudgement, ComparesTheWholeAnswer) {
    const AnswerCase& c = GetParam();
    ChangeExchange exchange{c.accepted};
    QStringList queue = exchange.prepare({kRecord});
    ASSERT_TRUE(exchange.send(queue).ok());
    done = exchange.answerName();
    answer(c.file);
    const ChangeExchange::Answer o = exchange.poll();
    EXPECT_EQ(o.waiting, !c.kind);
    if (c.kind) EXPECT_EQ(o.outcome.kind, *c.kind);
    EXPECT_EQ(o.outcome.text, c.message);
    // The server's words are told as they are, without an icon of their own.
    EXPECT_EQ(o.outcome.icon, platform::Icon::None);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerJudgement,
    ::testing::Values(
        AnswerCase{"Added", "1,Record added OK\n", kRecordAddedOK, Kind::Done, ""},
        AnswerCase{"AddedWithCrLf", "1,Record added OK\r\n", kRecordAddedOK, Kind::Done, ""},
        AnswerCase{"AddedWithoutFinalLf", "1,Record added OK", kRecordAddedOK, Kind::Done, ""},
        AnswerCase{"ModifyIsNotAdded", "1,Record modify OK\n", kRecordAddedOK, Kind::Refused,
                   "1,Record modify OK\r\nRefeshing Data"},
        AnswerCase{"AddedEndingInABareCarriageReturn", "1,Record added OK\r", kRecordAddedOK,
                   Kind::Done, ""},
        // An answer file made but not yet written is no answer: the wait goes on.
        AnswerCase{"Empty", "", kRecordAddedOK, std::nullopt, ""},
        AnswerCase{"TwoRecords", "1,Record modify OK\n2,Record modify OK\n", kTwoRecordsModifyOK,
                   Kind::Done, ""},
        AnswerCase{"TwoRecordsInTheOtherOrder", "2,Record modify OK\n1,Record modify OK\n",
                   kTwoRecordsModifyOK, Kind::Refused,
                   "2,Record modify OK\n1,Record modify OK\r\nRefeshing Data"},
        AnswerCase{"OneOfTwo", "1,Record modify OK\n", kTwoRecordsModifyOK, Kind::Refused,
                   "1,Record modify OK\r\nRefeshing Data"}));

TEST_F(ChangeExchangeTest, AnOpenThatFailsSendsNothing) {
    server.failOpen(kSessionUnreachable, "Could not connect to 10.0.0.7: refused");
    lines = x.prepare({kRecord});
    const Outcome sent = x.send(lines);
    EXPECT_EQ(sent.kind, Kind::Failed);
    EXPECT_EQ(sent.code(), kSessionUnreachable);
    EXPECT_EQ(sent.text, "The request was not sent: Could not connect to 10.0.0.7: refused");
    EXPECT_TRUE(x.nothingSent());
    EXPECT_EQ(x.state(), State::Idle);
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(server.lines().isEmpty());
}

struct SendFailureCase {
    const char* name;
    const char* line;  // the line that fails: a pattern found at its start or after " && "
    enum How { Refused, Dropped, Cancelled } how;  // Refused: it ends with status 1 and a word
    bool published;                                // the request may stand on the server
    int cleanedOn;  // the shell that removed the hidden part; -1: none was sent
};
void PrintTo(const SendFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedRequestLine : public ChangeExchangeTest,
                          public ::testing::WithParamInterface<SendFailureCase> {};

// Until its publishing line went out the request is not on the server: the exchange is as it was
// before Save, and the form may send it again; the hidden part written so far is removed, on
// the same shell or, when the failure ended it, on one of its own. Once the publishing line
// went out (and did not surely fail) the request may stand there, so the wait never begins and
// the form says so. A Cancel leaves the hidden part to the sweep of a later request.
TEST_P(FailedRequestLine, LeavesTheRequestOnTheServerOnlyOnceThePublishingLineWentOut) {
    const SendFailureCase& c = GetParam();
    testsupport::startDebugLog();
    lines = x.prepare({kRecord, "2,add,div,8,Rooms"});
    const QString hidden = this->hidden(x.requestName());
    auto rule = server.on(QRegularExpression(QStringLiteral("(^| && )") + c.line));
    if (c.how == SendFailureCase::Dropped)
        rule.dropsSession();
    else if (c.how == SendFailureCase::Cancelled)
        rule.blocksUntilCancel().then(
            [this](const QString&) { QTimer::singleShot(20, [this] { x.cancel(); }); });
    else
        rule.reply("bash: Permission denied\n").status(1);
    const Outcome sent = x.send(lines);
    EXPECT_EQ(x.nothingSent(), !c.published);
    EXPECT_FALSE(x.requestSent());
    if (c.how == SendFailureCase::Cancelled) {
        // Nothing is left for the server to finish.
        EXPECT_TRUE(sent.isCancelled());
        EXPECT_EQ(sent.words(), "The request was not sent.");
    } else {
        EXPECT_TRUE(sent.isFailed());
        EXPECT_TRUE(sent.text.startsWith(c.published ? "The request could not be sent completely: "
                                                     : "The request was not sent: "))
            << sent.text.toStdString();
    }
    EXPECT_EQ(sent.text.endsWith("The server may still carry out the request."), c.published);
    EXPECT_EQ(x.state(), c.published ? State::Finishing : State::Idle);
    EXPECT_TRUE(x.poll().waiting);
    EXPECT_FALSE(server.lines().filter(QRegularExpression("^test -s ")).size());
    const QString removal = withExitStatus("rm -f " + hidden);
    EXPECT_EQ(server.lines().count(removal), c.cleanedOn < 0 ? 0 : 1)
        << server.lines().join('|').toStdString();
    if (c.cleanedOn >= 0) {
        EXPECT_EQ(server.linesOf(c.cleanedOn).last(), removal);
        EXPECT_EQ(server.shellRequests().at(c.cleanedOn).folder, FakeSite::folder());
    }
    EXPECT_EQ(server.shellRequests().size(), c.cleanedOn == 1 ? 2u : 1u);
    // A hidden part left behind is logged as such; one removed is not.
    const QStringList logged =
        testsupport::debugLogMessages().filter(QStringLiteral("rm -f ") + hidden);
    EXPECT_EQ(logged, c.how == SendFailureCase::Cancelled
                          ? QStringList{"rm -f " + hidden + ": not sent, the request was cancelled"}
                          : QStringList{})
        << logged.join('|').toStdString();
    EXPECT_FALSE(server.isShellOpen(0) || (c.cleanedOn == 1 && server.isShellOpen(1)));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FailedRequestLine,
    ::testing::Values(
        SendFailureCase{"FirstRecordDropped", "echo '1,", SendFailureCase::Dropped, false, 1},
        // A Cancel waits for no new session: a later request's sweep removes the part.
        SendFailureCase{"FirstRecordCancelled", "echo '1,", SendFailureCase::Cancelled, false, -1},
        SendFailureCase{"SecondRecordRefused", "echo '2,", SendFailureCase::Refused, false, 0},
        SendFailureCase{"PublishingFails", "if test -e ", SendFailureCase::Refused, false, 0},
        SendFailureCase{"PublishingDropped", "if test -e ", SendFailureCase::Dropped, true, -1}));

// A stem already on the server (the clocks went back an hour, or a request of that second was
// sent before) is neither replaced nor answered for: the request takes the next free second,
// and its answer is the one of that name. Nothing of the older request is removed.
TEST_F(ChangeExchangeTest, ATakenNameMovesOnToTheNextFreeSecond) {
    lines = x.prepare({kRecord});
    const QString first = x.requestName();
    const QString second = laterRequestName(first, 1);
    const QString third = laterRequestName(first, 2);
    for (const QString& taken : {first, second})
        server.on(publishLine(hidden(first), taken)).status(1);
    ASSERT_TRUE(x.send(lines).ok());
    EXPECT_EQ(x.requestName(), third);
    EXPECT_EQ(x.answerName(), answerFileName(third));
    EXPECT_EQ(x.state(), State::Waiting);
    EXPECT_EQ(server.linesOf(0).mid(1),
              (QStringList{withExitStatus("echo '1,add,div,7,Sales' > " + hidden(first)),
                           withExitStatus(publishLine(hidden(first), first)),
                           withExitStatus(publishLine(hidden(first), second)),
                           withExitStatus(publishLine(hidden(first), third))}));
    EXPECT_FALSE(server.lines().filter(QRegularExpression("^rm |mv |ln -f")).size());
    done = x.answerName();
    answer("1,Record added OK\n");
    EXPECT_TRUE(x.poll().accepted());
    EXPECT_EQ(server.linesOf(0).last(), answerPollLine(answerFileName(third)));

    // Every second taken: told, nothing published, the hidden part removed.
    ChangeExchange full{kRecordAddedOK};
    QStringList queue = full.prepare({kRecord});
    server.on(QRegularExpression("^if test -e ")).status(1);
    const Outcome sent = full.send(queue);
    EXPECT_TRUE(
        sent.text.startsWith("The request was not sent: The request could not be given a "
                             "name"))
        << sent.text.toStdString();
    EXPECT_TRUE(full.nothingSent());
    EXPECT_EQ(server.linesOf(1).filter(QRegularExpression("^if test -e ")).size(),
              kRequestNameTries);
    EXPECT_EQ(server.linesOf(1).last(),
              withExitStatus(removeUnpublishedLine(hidden(full.requestName()))));
}

// A line the shell layer refuses (a character with no Windows-1252 byte) never went out: the
// request is not sent, and nothing after it goes either.
TEST_F(ChangeExchangeTest, ALineThatCannotBeTypedIsNotSent) {
    lines = x.prepare({kRecord, QString::fromUtf8("2,add,div,8,\u0141\u00f3d\u017a")});
    const Outcome sent = x.send(lines);
    EXPECT_TRUE(sent.isFailed());
    EXPECT_TRUE(x.nothingSent());
    EXPECT_EQ(x.state(), State::Idle);
    // What the first record wrote is removed again.
    EXPECT_EQ(server.linesOf(0).mid(2),
              QStringList{withExitStatus(removeUnpublishedLine(hidden(x.requestName())))})
        << server.linesOf(0).join('|').toStdString();
    EXPECT_FALSE(server.lines().filter(" ln ").size());
}

TEST_F(ChangeExchangeTest, AnAnswerWrittenAfterItsFileWasMadeIsRead) {
    SettableClock clock;
    home.write("KTReports.ini", "[Sites]\r\nAnswerTimeout=1\r\n");
    sendRequest();
    answer("");
    EXPECT_TRUE(x.poll().waiting);
    EXPECT_EQ(x.state(), State::Waiting);
    EXPECT_TRUE(x.requestSent());
    server.addFile(FakeSite::folder() + "/" + done, "1,Record added OK\r\r\n");
    EXPECT_TRUE(x.poll().accepted());

    // One that stays empty ends at the wait's limit.
    ChangeExchange empty{kRecordAddedOK};
    QStringList queue = empty.prepare({kRecord});
    ASSERT_TRUE(empty.send(queue).ok());
    done = empty.answerName();
    answer("");
    EXPECT_TRUE(empty.poll().waiting);
    clock.advance(1100);
    const Outcome late = empty.poll().outcome;
    EXPECT_EQ(late.kind, Kind::Failed);
    EXPECT_EQ(late.code(), kSessionTimedOut);
}

TEST_F(ChangeExchangeTest, ALostSessionEndsTheWait) {
    sendRequest();
    server.on(answerPollLine(done)).dropsSession();
    const Outcome o = x.poll().outcome;
    EXPECT_EQ(o.kind, Kind::Failed);
    EXPECT_TRUE(
        o.text.startsWith("The connection to the server was lost while waiting for its "
                          "answer: The server closed the session"))
        << o.text.toStdString();
    EXPECT_FALSE(x.regenerateTables().ok());
}

TEST_F(ChangeExchangeTest, AnAnswerThatCannotBeFetchedIsNotAccepted) {
    sendRequest();
    server.on(answerPollLine(done)).reply(done + "\n");
    server.failFetch(FakeSite::folder() + "/" + done, kSessionFailed, "Permission denied");
    const Outcome o = x.poll().outcome;
    EXPECT_EQ(o.kind, Kind::Failed);
    EXPECT_EQ(o.failure.text, "Permission denied");
    EXPECT_EQ(o.text, "The server's answer " + done +
                          " could not be fetched: Permission denied\r\nRefeshing Data");
    EXPECT_FALSE(QFile::exists(home.file("North/Bats/" + done)));
    // The shell is still there for ./do_csv.sh.
    EXPECT_TRUE(x.regenerateTables().ok());
}

TEST_F(ChangeExchangeTest, TheWaitEndsAtItsLimit) {
    SettableClock clock;
    home.write("KTReports.ini", "[Sites]\r\nAnswerTimeout=1\r\n");
    sendRequest();
    server.on(answerPollLine(done)).reply(missingReply());
    EXPECT_TRUE(x.poll().waiting);
    clock.advance(1100);
    const Outcome o = x.poll().outcome;
    EXPECT_EQ(o.kind, Kind::Failed);
    EXPECT_EQ(o.code(), kSessionTimedOut);
    EXPECT_EQ(o.text,
              "The server has not answered within 1 second. The server may still carry out the "
              "request.\r\nRefeshing Data");
    EXPECT_TRUE(x.regenerateTables().ok());
}

TEST_F(ChangeExchangeTest, CancelEndsAWaitingPollAndTheSession) {
    sendRequest();
    server.on(answerPollLine(done)).blocksUntilCancel().then([this](const QString&) {
        QTimer::singleShot(50, [this] { x.cancel(); });
    });
    const Outcome o = x.poll().outcome;
    EXPECT_EQ(o.kind, Kind::Cancelled);
    EXPECT_EQ(o.words(), cancelledWaitText("The request"));
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_FALSE(x.busy());
}

TEST_F(ChangeExchangeTest, CancelBetweenPollsSendsNoMore) {
    sendRequest();
    server.on(answerPollLine(done)).reply(missingReply());
    EXPECT_TRUE(x.poll().waiting);
    x.cancel();
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_TRUE(x.poll().outcome.isCancelled());
    EXPECT_EQ(server.linesOf(0).filter(QRegularExpression("^test -s ")).size(), 1);
}

TEST_F(ChangeExchangeTest, CancelEndsAWaitingFetch) {
    sendRequest();
    server.on(answerPollLine(done)).reply(done + "\n");
    server.blockFetchUntilCancel(FakeSite::folder() + "/" + done);
    QTimer::singleShot(50, [this] { x.cancel(); });
    const Outcome o = x.poll().outcome;
    EXPECT_EQ(o.kind, Kind::Cancelled);
    EXPECT_EQ(o.words(), cancelledWaitText("The request"));
}

TEST_F(ChangeExchangeTest, TheTablePullIsTheCurrentSitesFromItsServerFolder) {
    FakeSite::addServerTables(server);
    const TableMirrorResult pulled = x.refreshTables();
    EXPECT_TRUE(pulled.ok) << pulled.outcome.text.toStdString();
    ASSERT_EQ(server.fetches().size(), 13u);
    EXPECT_EQ(server.fetches()[0].remotePath, "/usr/varnel/ext.csv");
    EXPECT_EQ(home.read("North/Bats/div.csv"), "div,1\r\n");
}

}  // namespace
