// The server's table writer and the pull after it, as a chosen site and a change form's answer
// both have them run, on the fake server: the one checked line with the one deadline, and that
// nothing is pulled from a server that did not write its tables.
#include "changes/ChangeExchange.h"
#include "changes/ChangeRequest.h"
#include "changes/SiteTables.h"
#include "common/SiteTargets.h"
#include "common/TableMirror.h"
#include "remote/CheckedLines.h"
#include "remote/ServerWaits.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>

#include <functional>

using namespace quillon;
using testsupport::FakeServer;
using testsupport::FakeSite;

namespace {

const QString kDoCsv = withExitStatus(QStringLiteral("./do_csv.sh"));

class SiteTablesOnFake : public ::testing::Test {
protected:
    QStringList mirrored() const {
        return QDir(siteTableFolder(FakeSite::name())).entryList(QDir::Files);
    }
    testsupport::TempHome home;
    FakeSite site;
};

TEST_F(SiteTablesOnFake, TheServerWritesItsTablesThenTheyArePulled) {
    FakeServer server;
    FakeSite::addServerTables(server);
    const Outcome done = writeAndPullSiteTables(FakeSite::kIndex, FakeSite::name());
    EXPECT_TRUE(done.ok()) << done.text.toStdString();
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].control, QStringLiteral("wodSSHDOCSV"));
    EXPECT_EQ(server.linesOf(0), (QStringList{QStringLiteral("cd /usr/varnel"), kDoCsv}));
    EXPECT_EQ(server.sent().back().deadlineSec, 10 * 60);
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_EQ(server.fetches().size(), size_t(mirrorTables().size()));
}

// Each way the writing does not end: what is told, and that no table is fetched.
TEST_F(SiteTablesOnFake, ATableWriterThatFailedPullsNothing) {
    struct Case {
        const char* what;
        std::function<void(FakeServer&)> arrange;
        const char* told;  // the start of the text
        const char* holds;
        int code;
    };
    const Case cases[] = {
        {"deadline", [](FakeServer& s) { s.on("./do_csv.sh").timesOut(); },
         "The server did not finish writing its tables (./do_csv.sh) within 10 minutes: ",
         "within 600 seconds", kSessionTimedOut},
        {"connect",
         [](FakeServer& s) {
             s.failOpen(kSessionUnreachable, "Connection refused", FakeServer::Times::Next,
                        FakeServer::Kind::Shell);
         },
         "Unable to connect to North: Connection refused",
         "The tables of this site were not fetched.", kSessionUnreachable},
        {"cancelled", [](FakeServer&) {}, "", "", kSessionCancelled},
    };
    for (const Case& c : cases) {
        FakeServer server;
        FakeSite::addServerTables(server);
        c.arrange(server);
        if (c.code == kSessionCancelled)
            server.on("./do_csv.sh").blocksUntilCancel().then([](const QString&) {
                QTimer::singleShot(20, [] { ServerWaits::instance().cancelCurrent(); });
            });
        const Outcome got = writeAndPullSiteTables(FakeSite::kIndex, FakeSite::name());
        EXPECT_EQ(got.code(), c.code) << c.what;
        EXPECT_EQ(got.isCancelled(), c.code == kSessionCancelled) << c.what;
        EXPECT_EQ(got.work, QStringLiteral("Connecting")) << c.what;
        if (!got.isCancelled()) {
            EXPECT_TRUE(got.words().startsWith(QString::fromUtf8(c.told)))
                << c.what << ": " << got.words().toStdString();
            EXPECT_TRUE(got.words().contains(QString::fromUtf8(c.holds)))
                << c.what << ": " << got.words().toStdString();
        }
        EXPECT_TRUE(server.fetches().empty()) << c.what;
        EXPECT_TRUE(server.filesRequests().empty()) << c.what;
    }
}

// A writer that ended with a failing status has still written tables: they are all fetched and
// the user is warned with the writer's words; a pull that then fails too is told with both.
TEST_F(SiteTablesOnFake, ATableWriterThatEndedBadlyStillHasItsTablesPulled) {
    const QString warning = QStringLiteral(
        "The server could not write its tables (./do_csv.sh): disk full\r\n\r\nThe tables it "
        "holds were fetched and may be out of date; choose the site again to retry.");
    {
        FakeServer server;
        FakeSite::addServerTables(server);
        server.on("./do_csv.sh").reply("disk full\n").status(1);
        const Outcome got = writeAndPullSiteTables(FakeSite::kIndex, FakeSite::name());
        EXPECT_TRUE(got.ok());
        EXPECT_EQ(got.text, warning);
        EXPECT_EQ(got.icon, platform::Icon::Exclamation);
        EXPECT_EQ(server.fetches().size(), size_t(mirrorTables().size()));
    }
    {
        FakeServer server;
        FakeSite::addServerTables(server);
        server.on("./do_csv.sh").reply("disk full\n").status(1);
        server.removeFile(QStringLiteral("/usr/varnel/rate.csv"));
        const Outcome got = writeAndPullSiteTables(FakeSite::kIndex, FakeSite::name());
        EXPECT_TRUE(got.isFailed());
        EXPECT_TRUE(got.text.startsWith(warning + QStringLiteral("\r\n\r\nNot every table of "
                                                                 "North could be fetched. Missing: "
                                                                 "rate.")))
            << got.text.toStdString();
    }
}

// [Sites] TableWriteTimeout sets the writer's deadline, and the message names it.
TEST_F(SiteTablesOnFake, TheConfiguredWriterDeadlineHoldsAndIsNamed) {
    home.write("KTReports.ini", "[Sites]\r\nTableWriteTimeout=90\r\n");
    FakeServer server;
    FakeSite::addServerTables(server);
    server.on("./do_csv.sh").timesOut();
    const Outcome told = writeAndPullSiteTables(FakeSite::kIndex, FakeSite::name());
    EXPECT_EQ(server.sent().back().deadlineSec, 90);
    EXPECT_TRUE(told.text.startsWith(QStringLiteral(
        "The server did not finish writing its tables (./do_csv.sh) within 90 seconds: ")))
        << told.text.toStdString();
    EXPECT_TRUE(server.fetches().empty());
}

// A change form's answer has the same writer run on the exchange's shell.
TEST_F(SiteTablesOnFake, TheChangeExchangeRunsTheSameWriter) {
    FakeServer server;
    ChangeExchange x{kRecordAddedOK};
    QStringList lines = x.prepare({QStringLiteral("1,add,div,7,Sales")});
    ASSERT_TRUE(x.send(lines).ok());
    ASSERT_TRUE(x.regenerateTables().ok());
    EXPECT_EQ(server.sent().back().line, kDoCsv);
    EXPECT_EQ(server.sent().back().deadlineSec, 10 * 60);
    x.close();
}

}  // namespace
