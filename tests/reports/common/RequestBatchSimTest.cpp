// The request file written as few shell lines (runBatched, the items as printf lines as the
// report run sends them) on the stand-in server is byte for byte the file one line per item
// writes: for one item, for the counts at which a shell line
// just fills the terminal's limit and just overflows it, and for 5,000 items, keys holding
// single and double quotes, blanks and a "!" (the server's interactive bash expands history).
// Also the whole report run over 5,000 items, and the time the items take each way (logged,
// never checked).
#include "common/SiteTargets.h"
#include "remote/LineBatches.h"
#include "remote/ServerWork.h"
#include "reports/common/ReportRequest.h"
#include "reports/common/ReportRun.h"
#include "support/SimServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <iostream>
#include <memory>

using namespace quillon;
using testsupport::SimServer;

namespace {

class RequestBatchSimTest : public testsupport::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        if (IsSkipped()) return;
        SimServer::configureSite(1);
        removeFiles();
    }
    void TearDown() override {
        removeFiles();
        SimTest::TearDown();
    }
    static QString pc() {
        return QStringLiteral("BAT%1").arg(QCoreApplication::applicationPid() % 100000);
    }
    static QString oneByOne() { return pc() + QStringLiteral("_ONE.TMP"); }
    static QString batched() { return pc() + QStringLiteral("_DETAIL.TMP"); }
    static void removeFiles() {
        for (const QString& f : {oneByOne(), batched(), pc() + QStringLiteral("_DETAIL.rep")})
            SimServer::removeSiteFile(f);
    }

    // The detail request for `keys` into `file`: the header, the items, the dates.
    static QStringList requestLines(const QString& file, const QStringList& keys) {
        ReportRequest r(file);
        r.addHeader();
        for (const QString& key : keys) r.addItem(QStringLiteral("5"), key);
        r.addDates(QDate(2026, 12, 9), QDate(2026, 12, 9));
        return r.lines();
    }
    // What the file must hold: each line's text and a line feed.
    static QByteArray expectedFile(const QStringList& keys) {
        QByteArray bytes = "L lp\nS\n";
        for (const QString& key : keys) bytes += "5 " + key.toLatin1() + "\n";
        return bytes + "DS 120926\nDE 120926\n";
    }
    static QStringList keys(int count, int width = 0) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << QStringLiteral("%1 O'Brien \"x\" !y").arg(i, width, 10, QLatin1Char('0'));
        return out;
    }

    static constexpr BatchOptions kAsTheReportRunSends{.replyFails = true,
                                                       .appends = Appends::InPrintf};
    static QList<LineBatch> packed(const QStringList& lines) {
        return packLines(lines, LineCheck::Checked, kMaxTypedLineBytes, Appends::InPrintf);
    }

    std::unique_ptr<ServerShell> open() {
        ServerFailure failure;
        auto shell = ServerWork::instance().openShell(
            shellRequestForSite(1, SiteFolder::Home, QStringLiteral("wodSSH1")), failure);
        EXPECT_TRUE(shell) << failure.text.toStdString();
        return shell;
    }

    // How the file of one line per item is written: by the session's interactive shell, one
    // round trip each, or (for thousands of lines) as a script of the same lines run by the
    // login's shell on the server, in pieces an argument can hold.
    enum class OneByOne { Typed, Script };

    // Writes the request both ways and compares the files; returns the milliseconds each way
    // took (one line per item, batched).
    std::pair<qint64, qint64> writeBothWays(const QStringList& keys, int expectedShellLines = -1,
                                            OneByOne how = OneByOne::Typed) {
        const auto shell = open();
        if (!shell) return {};
        QElapsedTimer clock;
        clock.start();
        const QStringList single = requestLines(oneByOne(), keys);
        if (how == OneByOne::Script) {
            for (qsizetype at = 0; at < single.size(); at += 1000) {
                QByteArray said;
                EXPECT_EQ(SimServer::runAs(SimServer::shellUser(),
                                           single.mid(at, 1000).join(QLatin1Char('\n')),
                                           SimServer::siteDir(), &said),
                          0)
                    << said.toStdString();
            }
        } else {
            for (const QString& line : single) {
                const LineResult r = shell->runChecked(line);
                EXPECT_TRUE(r.ok() && r.reply.trimmed().isEmpty())
                    << line.toStdString() << ": " << r.failure.text.toStdString()
                    << r.reply.toStdString();
            }
        }
        const qint64 oneByOneMs = clock.restart();
        QStringList queue = requestLines(batched(), keys);
        const BatchedRun run = runBatched(*shell, queue, -1, kAsTheReportRunSends);
        const qint64 few = clock.elapsed();
        EXPECT_TRUE(run.ok()) << run.result.failure.text.left(300).toStdString();
        EXPECT_TRUE(queue.isEmpty());
        if (expectedShellLines >= 0) EXPECT_EQ(run.shellLines, expectedShellLines);
        shell->close();

        const QByteArray written = SimServer::readSiteFile(batched());
        EXPECT_EQ(written, SimServer::readSiteFile(oneByOne()));
        EXPECT_EQ(written, expectedFile(keys));
        // Every shell line the server read stayed under the terminal's limit.
        for (const QString& typed : SimServer::shellLines())
            EXPECT_LT(typed.toLatin1().size() + 1, 4096);
        return {oneByOneMs, few};
    }

    testsupport::TempHome home;
};

TEST_F(RequestBatchSimTest, OneItem) {
    writeBothWays(keys(1), 1);
}

// The keys grow until the request's shell line holds exactly 4,095 bytes as typed, and one
// byte more: the last line then goes in a second shell line.
TEST_F(RequestBatchSimTest, AShellLineThatJustFillsAndOneThatJustOverflows) {
    QStringList ks = keys(60, 4);
    QStringList lines = requestLines(batched(), ks);
    while (packed(lines).size() == 1) {
        ks << QStringLiteral("%1 O'Brien \"x\" !y").arg(ks.size(), 4, 10, QLatin1Char('0'));
        lines = requestLines(batched(), ks);
    }
    // Back to the last count that fit, then the last key made as long as the room left.
    ks.removeLast();
    lines = requestLines(batched(), ks);
    const QList<LineBatch> fit = packed(lines);
    ASSERT_EQ(fit.size(), 1);
    const qsizetype room = kMaxTypedLineBytes - typedLineBytes(fit[0].line, LineCheck::Checked);
    QStringList fills = ks;
    fills.last() += QString(room, QLatin1Char('f'));
    lines = requestLines(batched(), fills);
    ASSERT_EQ(packed(lines).size(), 1);
    ASSERT_EQ(typedLineBytes(packed(lines)[0].line, LineCheck::Checked), kMaxTypedLineBytes);
    SCOPED_TRACE("fills");
    writeBothWays(fills, 1);
    removeFiles();

    // One byte more: the line that no longer fits starts the next shell line.
    QStringList overflows = ks;
    overflows.last() += QString(room + 1, QLatin1Char('f'));
    ASSERT_EQ(packed(requestLines(batched(), overflows)).size(), 2);
    SCOPED_TRACE("overflows");
    writeBothWays(overflows, 2);
}

// The one-line-per-item file is the same lines run as a script: typed one by one, 5,000 round
// trips would hold the shared stand-in for most of a minute.
TEST_F(RequestBatchSimTest, FiveThousandItems) {
    const auto [script, few] = writeBothWays(keys(5000), -1, OneByOne::Script);
    std::cout << "[ timing ] 5000 request items on the stand-in: batched " << few << " ms\n";
    RecordProperty("batched_ms", int(few));
}

// The whole run: the request of 5,000 items as few shell lines, then the program on it.
TEST_F(RequestBatchSimTest, AReportRunOfFiveThousandItemsRunsItsProgramOnTheWholeRequest) {
    const QStringList ks = keys(5000);
    QStringList queue = requestLines(batched(), ks);
    queue << QStringLiteral("./ORV_B1 2 ") + batched();
    SimServer::clearJournal();
    QElapsedTimer clock;
    clock.start();
    const Outcome r = ReportRun::run(queue, pc() + QStringLiteral("_DETAIL.rep"), 1, false);
    std::cout << "[ timing ] report run of 5000 items on the stand-in: " << clock.elapsed()
              << " ms\n";
    ASSERT_TRUE(r.ok()) << r.text.left(300).toStdString();
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(SimServer::readSiteFile(batched()), expectedFile(ks));
    EXPECT_EQ(SimServer::calls("ORV_B1").filter(pc()), QStringList{"2 " + batched()});
    const QStringList typed = SimServer::shellLines();
    EXPECT_LT(typed.size(), 100);
    for (const QString& line : typed) EXPECT_LT(line.toLatin1().size() + 1, 4096);
}

}  // namespace
