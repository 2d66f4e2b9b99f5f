// The early exits of the work functions, one table: a check made before anything is sent is a
// refusal and sends nothing; a failure found on this side after the server's part (a file not
// written, a folder not made) is Failed, and a Failed outcome always carries its failure, so
// its code() never reads kSessionOk.
#include "menu/ErrorFiles.h"
#include "remote/Outcome.h"
#include "remote/TablePull.h"
#include "utilities/PrintQueue.h"
#include "utilities/PrintQueueWork.h"

#include "common/Globals.h"
#include "common/SiteContext.h"
#include "common/TableMirror.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <ostream>
#include <utility>

using namespace quillon;
using testsupport::FakeServer;
using testsupport::FakeSite;

namespace {

struct Fixture {
    testsupport::TempHome home;
    FakeServer server;
    FakeSite site;
};

// The pull of site North's tables over the fake.
Outcome pullTables(const QString& siteName = FakeSite::name(),
                   const QString& serverFolder = FakeSite::folder()) {
    return RefreshSiteTables(siteName, filesRequestForSite(FakeSite::kIndex), serverFolder).outcome;
}

struct ExitCase {
    const char* name;
    std::function<Outcome(Fixture&)> run;
    Outcome::Kind kind;
    QString words;            // what the outcome's words begin with
    size_t othersOpened = 0;  // file sessions of other work in the case (the running pull)
};
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class EarlyExits : public ::testing::TestWithParam<ExitCase> {};

TEST_P(EarlyExits, AFailureCarriesItsCodeAndACheckBeforeSendingSendsNothing) {
    const ExitCase& c = GetParam();
    Fixture f;
    const Outcome o = c.run(f);
    EXPECT_EQ(o.kind, c.kind) << o.words().toStdString();
    EXPECT_TRUE(o.words().startsWith(c.words)) << o.words().toStdString();
    if (o.isFailed()) {
        EXPECT_NE(o.code(), kSessionOk);
        EXPECT_FALSE(o.failure.text.isEmpty());
    }
    if (o.isRefused()) {
        EXPECT_TRUE(f.server.shellRequests().empty());
        EXPECT_EQ(f.server.filesRequests().size(), c.othersOpened);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WorkFunctions, EarlyExits,
    ::testing::Values(
        ExitCase{"TablePullAlreadyRunning",
                 [](Fixture& f) {
                     FakeSite::addServerTables(f.server);
                     Outcome second;
                     bool once = false;
                     f.server.onFetch(FakeSite::folder() + "/ext.csv", [&] {
                         if (std::exchange(once, true)) return;
                         second = pullTables();
                     });
                     pullTables();
                     return second;
                 },
                 Outcome::Kind::Refused, "A table pull is already running", 1},
        ExitCase{"TablePullUnusableSite", [](Fixture&) { return pullTables("../x"); },
                 Outcome::Kind::Refused, "This site cannot be used"},
        ExitCase{"TablePullNoServerFolder",
                 [](Fixture&) { return pullTables(FakeSite::name(), QString()); },
                 Outcome::Kind::Refused, noServerFolderText()},
        ExitCase{"TablePullConversionFailed",
                 [](Fixture& f) {
                     FakeSite::addServerTables(f.server);
                     // A folder where the working table goes: the fetched copy is not written.
                     QDir().mkpath(siteTableFolder(FakeSite::name()) + "/ext.csv");
                     return pullTables();
                 },
                 Outcome::Kind::Failed, "The server did not send the table(s) ext."},
        ExitCase{"ErrorFilesFolderNotMade",
                 [](Fixture& f) {
                     f.home.write("blocked", "a file where the folder goes");
                     return pullErrorFiles(filesRequestForSite(FakeSite::kIndex),
                                           f.home.path() + "/blocked/errors")
                         .outcome;
                 },
                 Outcome::Kind::Failed, "The folder "},
        ExitCase{"PrintQueueLoginNotAnAccountName",
                 [](Fixture&) {
                     G().g_SiteSSHUser[FakeSite::kIndex] = "tail user";
                     return readPrintQueue(FakeSite::kIndex, FakeSite::name()).outcome;
                 },
                 Outcome::Kind::Refused,
                 "The print queue could not be read: The site's shell login \"tail user\""},
        // No site chosen: the login is read through the checked accessor, never at index -1.
        ExitCase{"PrintQueueNoSiteChosen",
                 [](Fixture&) { return readPrintQueue(-1, FakeSite::name()).outcome; },
                 Outcome::Kind::Refused,
                 "The print queue could not be read: The site's shell login \"\""},
        ExitCase{"PrintQueueUnusableSite",
                 [](Fixture&) { return readPrintQueue(FakeSite::kIndex, "../x").outcome; },
                 Outcome::Kind::Refused,
                 "The print queue could not be read: This site cannot be used"},
        ExitCase{"PrintQueueCopyNotWritten",
                 [](Fixture& f) {
                     f.server.addFile(kPrintListing, "1 job\n");
                     // A folder where the converted copy goes.
                     QDir().mkpath(siteDownloadFolder(FakeSite::name()) + "/printjobs.rtf");
                     return readPrintQueue(FakeSite::kIndex, FakeSite::name()).outcome;
                 },
                 Outcome::Kind::Failed, "The print queue could not be read: the copy "}),
    [](const auto& info) { return std::string(info.param.name); });

// The one rule behind the table: a failure given no session failure records one.
TEST(FailedOutcome, GivenNoFailureRecordsOne) {
    const Outcome o = Outcome::failed("The copy", ServerFailure{}, "The copy was not written.");
    EXPECT_EQ(o.code(), kSessionFailed);
    EXPECT_EQ(o.failure.text, "The copy was not written.");
    EXPECT_EQ(o.words(), "The copy was not written.");
    EXPECT_EQ(Outcome::failed("The copy", ServerFailure{}).code(), kSessionFailed);
    const ServerFailure timedOut{kSessionTimedOut, "Timed out.", "ls"};
    EXPECT_EQ(Outcome::failed("The list", timedOut).failure.line, "ls");
    EXPECT_EQ(Outcome::failed("The list", timedOut).code(), kSessionTimedOut);
}

}  // namespace
