#include "reports/common/ReportRun.h"

#include "remote/CheckedLines.h"
#include "remote/LineBatches.h"
#include "remote/ServerWork.h"
#include "remote/ShellLines.h"
#include "reports/common/ReportRequest.h"
#include "support/FakeServer.h"
#include "support/ReportClaims.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimer>

using namespace quillon;
using testsupport::FakeServer;

namespace {

TEST(ReportRunTest, DeadlineOfTheReportLine) {
    testsupport::TempHome home;
    EXPECT_EQ(ReportRun::reportDeadlineSec(), 30 * 60);
    const std::pair<const char*, int> configured[] = {
        {"90", 90}, {"0", 1800}, {"-5", 1800}, {"soon", 1800}, {"", 1800}};
    for (const auto& [value, seconds] : configured) {
        home.write("KTReports.ini", QByteArray("[Sites]\r\nReportTimeout=") + value + "\r\n");
        EXPECT_EQ(ReportRun::reportDeadlineSec(), seconds) << value;
    }
}

// Nothing to run, or a report name the shell could misread: no session is opened.
TEST(ReportRunTest, RefusesBeforeConnecting) {
    testsupport::TempHome home;
    QStringList empty;
    EXPECT_EQ(ReportRun::run(empty, "PC_DETAIL.rep", 1, false).kind, Outcome::Kind::Refused);
    for (const char* name : {"", "a b.rep", "x;rm.rep", "-rf.rep", "../up.rep"}) {
        QStringList queue{"echo 'L lp' >x"};
        const Outcome r = ReportRun::run(queue, name, 1, false);
        EXPECT_EQ(r.kind, Outcome::Kind::Refused) << name;
        EXPECT_EQ(queue.size(), 1) << name;
    }
}

// A request of `items` extensions as the detail window writes it, keys holding quotes, blanks
// and a "!", then the program's line.
QStringList detailQueue(int items) {
    ReportRequest request(QStringLiteral("PC_DETAIL.TMP"));
    request.addHeader();
    for (int i = 0; i < items; ++i)
        request.addItem(QStringLiteral("5"), QStringLiteral("%1 O'Brien \"x\" !y").arg(i));
    request.addDates(QDate(2026, 12, 9), QDate(2026, 12, 9));
    return request.lines() + QStringList{QStringLiteral("./ORV_B1 2 PC_DETAIL.TMP")};
}

// What a shell word stands for: quotes gone, \' a quote.
QString wordText(const QString& word) {
    QString text;
    bool quoted = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (word.at(i) == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && word.at(i) == QLatin1Char('\\'))
            text += word.at(++i);
        else
            text += word.at(i);
    }
    return text;
}

// The lines a request's checked shell lines write into its file, read as the shell reads its
// `echo <word> >file`, `echo <word> >>file` and `printf '%s\n' <word>... >>file` commands.
QStringList fileLinesWritten(const QStringList& shellLines) {
    static const QRegularExpression word(QStringLiteral("(?:'[^']*'|\\\\'|[^ '])+"));
    QStringList written;
    for (const QString& s : shellLines) {
        EXPECT_TRUE(s.endsWith(withExitStatus(QString()))) << s.toStdString();
        for (const QString& command : withoutStatusCheck(s).split(QStringLiteral(" && "))) {
            QStringList words;
            for (auto it = word.globalMatch(command); it.hasNext();) words << it.next().captured();
            const bool printf = words.value(0) == "printf" && words.value(1) == "'%s\\n'";
            EXPECT_TRUE(printf || words.value(0) == "echo") << command.toStdString();
            EXPECT_TRUE(words.last().startsWith(">")) << command.toStdString();
            for (const QString& w : words.mid(printf ? 2 : 1, words.size() - (printf ? 3 : 2)))
                written << wordText(w);
        }
    }
    return written;
}

// The texts of the request's lines, as the file must hold them.
QStringList requestTexts(const QStringList& echoLines) {
    QStringList texts;
    for (const QString& line : echoLines) {
        const qsizetype quote = line.indexOf(QLatin1Char('\''));
        const qsizetype end = line.lastIndexOf(QLatin1Char('\''));
        texts << wordText(line.mid(quote, end - quote + 1));
    }
    return texts;
}

class ReportRunOverTheFake : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::configureFakeSite(1);
        server.on(QRegularExpression("^test -f ")).reply("REPORT_READY\n");
    }
    // The request's shell lines: between the claim and the removal of the last report.
    QStringList requestLines() const {
        const QStringList sent = server.lines();
        const qsizetype removal = sent.indexOf(withExitStatus("rm -f 'PC_DETAIL.rep'"));
        return sent.mid(2, (removal < 0 ? sent.size() : removal) - 2);
    }

    testsupport::TempHome home;
    FakeServer server;
};

// The request goes as few checked shell lines, each under 4,096 bytes as typed, together the
// request's lines in order; then the removal and the program, as before.
TEST_F(ReportRunOverTheFake, AFiveThousandLineRequestGoesAsFewShellLinesUnderTheLimit) {
    QStringList queue = detailQueue(5000);
    const QStringList request = queue.mid(0, queue.size() - 1);
    const Outcome r = ReportRun::run(queue, QStringLiteral("PC_DETAIL.rep"), 1, false);
    ASSERT_TRUE(r.ok()) << r.text.toStdString();
    EXPECT_TRUE(queue.isEmpty());
    const QStringList shellLines = requestLines();
    // The items go as printf lines: about 150 to a shell line.
    EXPECT_LT(shellLines.size(), 40);
    for (const QString& s : shellLines) EXPECT_LT(encodeServerText(s).size() + 1, 4096);
    const QStringList written = fileLinesWritten(shellLines);
    ASSERT_EQ(written.size(), 5004);
    EXPECT_EQ(written.first(), "L lp");
    EXPECT_EQ(written.at(2), "5 0 O'Brien \"x\" !y");
    EXPECT_EQ(written.last(), "DE 120926");
    EXPECT_EQ(written, requestTexts(request));
    // Under the claim on the report's names, made first and released last.
    const auto claim =
        testsupport::reportClaimLines(server.lines(), "/usr/varnel/PC_DETAIL.rep.claim");
    EXPECT_EQ(server.lines().mid(0, 2), (QStringList{"cd '/usr/varnel'", claim.made}));
    EXPECT_EQ(server.lines().mid(2 + shellLines.size()),
              (QStringList{withExitStatus("rm -f 'PC_DETAIL.rep'"),
                           testsupport::programAsSent("./ORV_B1 2 PC_DETAIL.TMP",
                                                      "/usr/varnel/PC_DETAIL.rep.claim"),
                           "test -f 'PC_DETAIL.rep' && echo REPORT''_READY", claim.released}));
    EXPECT_FALSE(server.isShellOpen(0));
}

// A program that left no report: the work failed on the server, and the failure names the check
// that found it so.
// The request is packed a slice of 10,000 lines at a time: a request of a slice and one line
// more still reaches the file whole, its last line too, and in order.
TEST_F(ReportRunOverTheFake, ARequestPastOneSliceIsWrittenWhole) {
    constexpr int kLines = 10001;
    ReportRequest request(QStringLiteral("PC_DETAIL.TMP"));
    request.addHeader();
    for (int i = 0; i < kLines - 2; ++i) request.addItem(QStringLiteral("5"), QString::number(i));
    QStringList queue = request.lines() + QStringList{QStringLiteral("./ORV_B1 2 PC_DETAIL.TMP")};
    const Outcome r = ReportRun::run(queue, QStringLiteral("PC_DETAIL.rep"), 1, false);
    ASSERT_TRUE(r.ok()) << r.text.toStdString();
    EXPECT_EQ(fileLinesWritten(requestLines()), requestTexts(request.lines()));
}

TEST_F(ReportRunOverTheFake, AProgramThatLeftNoReportIsAFailureOfItsCheck) {
    FakeServer noReport;
    QStringList queue = detailQueue(1);
    const Outcome r = ReportRun::run(queue, QStringLiteral("PC_DETAIL.rep"), 1, false);
    EXPECT_EQ(r.kind, Outcome::Kind::Failed);
    EXPECT_EQ(r.code(), kSessionFailed);
    EXPECT_EQ(r.failure.line, "test -f 'PC_DETAIL.rep' && echo REPORT''_READY");
    EXPECT_EQ(r.text,
              "The report program finished without writing PC_DETAIL.rep. Nothing was fetched.");
}

// Keys long enough that every request line is near the limit: each still goes whole, and no
// shell line reaches 4,096 bytes.
TEST_F(ReportRunOverTheFake, LongKeysKeepEveryShellLineUnderTheLimit) {
    ReportRequest request(QStringLiteral("PC_DETAIL.TMP"));
    request.addHeader();
    // 4,054: the longest key whose line still fits alone with its status check.
    for (int n : {1000, 2030, 4040, 4054, 4054, 3, 2040, 2041, 2042})
        request.addItem(QStringLiteral("5"), QString(n, QLatin1Char('k')));
    QStringList queue = request.lines() + QStringList{QStringLiteral("./ORV_B1 2 PC_DETAIL.TMP")};
    const QStringList lines = request.lines();
    const Outcome r = ReportRun::run(queue, QStringLiteral("PC_DETAIL.rep"), 1, false);
    ASSERT_TRUE(r.ok()) << r.text.toStdString();
    QStringList joined;
    for (const QString& s : requestLines()) {
        EXPECT_LT(encodeServerText(s).size() + 1, 4096) << s.size();
        joined += withoutStatusCheck(s).split(QStringLiteral(" && "));
    }
    EXPECT_EQ(joined, lines);
    EXPECT_EQ(typedLineBytes(request.lines().at(5), LineCheck::Checked), kMaxTypedLineBytes);

    // One byte more, and the line could only go cut: it is refused unsent, and nothing after it
    // goes either.
    FakeServer longer;
    ReportRequest tooLong(QStringLiteral("PC_DETAIL.TMP"));
    tooLong.addHeader();
    tooLong.addItem(QStringLiteral("5"), QString(4055, QLatin1Char('k')));
    tooLong.addItem(QStringLiteral("5"), QStringLiteral("1"));
    QStringList refused = tooLong.lines() + QStringList{QStringLiteral("./ORV_B1 2 PC_DETAIL.TMP")};
    const Outcome stopped = ReportRun::run(refused, QStringLiteral("PC_DETAIL.rep"), 1, false);
    EXPECT_EQ(stopped.kind, Outcome::Kind::Failed);
    EXPECT_TRUE(
        stopped.text.contains("A shell line cannot be longer than 4094 bytes; this one "
                              "has 4095"))
        << stopped.text.toStdString();
    const auto claim =
        testsupport::reportClaimLines(longer.lines(), "/usr/varnel/PC_DETAIL.rep.claim");
    EXPECT_EQ(longer.lines(), (QStringList{"cd '/usr/varnel'", claim.made,
                                           withExitStatus(tooLong.lines().mid(0, 2).join(" && ")),
                                           claim.released}));
    EXPECT_EQ(refused.size(), 3);
}

// A Cancel while a shell line in the middle of the request waits: the report is cancelled, the
// program's line never goes out, and the request is not taken as written: its lines from that
// shell line on stay queued with the program's.
TEST_F(ReportRunOverTheFake, ACancelInTheMiddleOfTheRequestNeverRunsTheProgram) {
    struct Canceller : WaitCanceller {
        void offer(std::function<void()> c) override { cancel = std::move(c); }
        void withdraw() override { cancel = nullptr; }
        std::function<void()> cancel;
    } canceller;
    QStringList queue = detailQueue(5000);
    const QStringList before = queue;
    const QString held = queue.at(2600);
    const QString heldWord = echoAppend(held)->word;
    server.on(QRegularExpression(QRegularExpression::escape(heldWord)))
        .blocksUntilCancel()
        .then([&canceller](const QString&) {
            QTimer::singleShot(20, [&canceller] {
                if (canceller.cancel) canceller.cancel();
            });
        });
    RunCancel cancel(&canceller);
    const Outcome r = ReportRun::run(queue, QStringLiteral("PC_DETAIL.rep"), 1, false, &cancel);
    EXPECT_EQ(r.kind, Outcome::Kind::Cancelled);
    EXPECT_FALSE(server.lines().contains(
        testsupport::programAsSent("./ORV_B1 2 PC_DETAIL.TMP", "/usr/varnel/PC_DETAIL.rep.claim")));
    EXPECT_FALSE(server.lines().contains(withExitStatus("rm -f 'PC_DETAIL.rep'")));
    EXPECT_TRUE(server.linesOf(0).last().contains(heldWord));
    EXPECT_FALSE(server.isShellOpen(0));
    // What stays queued is the held shell line's lines and all after them.
    ASSERT_TRUE(queue.contains(held));
    EXPECT_EQ(queue, before.mid(before.size() - queue.size()));
    EXPECT_GT(queue.size(), before.size() - 2600 - 1);
    EXPECT_EQ(queue.last(), "./ORV_B1 2 PC_DETAIL.TMP");
}

}  // namespace
