// Report retrieval at the ends of the report table and against reports that are not the run's:
// every report number a window asks for is brought back under its own local name and dated
// name, the first and last entries included; a report that lies anywhere but where the run
// wrote it (another folder, another site, another spelling) is refused, never shown.
#include "reports/common/ReportRetrieval.h"

#include "FakeServer.h"
#include "RecordingViewer.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "reports/common/ReportTable.h"
#include "support/ChosenSite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <ostream>

using namespace quillon;
using testsupport::FakeServer;
using testsupport::Prompt;

namespace {

const QDateTime kDecember9th(QDate(2026, 12, 9), QTime(14, 30));

// Site 1 "Sim" (server folder /usr/varnel) chosen; the run left EDGE.rep.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::configureFakeSite(1);
        reportTable().clear();
        G().g_ReportFileName = QStringLiteral("EDGE.rep");
        reports = home.file(QStringLiteral("Sim/Download/reports"));
    }
    QStringList fetched() const {
        QStringList out;
        for (const auto& f : server.fetches()) out << f.remotePath;
        return out;
    }

    testsupport::TempHome home;
    quillon::SettableClock programClock{kDecember9th};
    testsupport::ScriptedPrompter prompter;
    testsupport::RecordingViewer viewer;
    FakeServer server;
    testsupport::ChosenSite site{1, QStringLiteral("Sim")};
    QString reports;
};

struct EntryCase {
    int number;
    const char* local;     // the name it is fetched under in the site folder
    const char* proposed;  // the dated name the save dialog proposes
};
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << "report " << c.number;
}

class ReportEntry : public CatalogueTest, public ::testing::WithParamInterface<EntryCase> {};

// Each number a window asks for: the first one fetched (2), the middle, the numbers whose
// windows are the account-code and unused-station reports, and the last entry (16).
TEST_P(ReportEntry, BringsBackTheRunsReportUnderItsOwnNames) {
    const EntryCase& c = GetParam();
    server.addFile(QStringLiteral("/usr/varnel/EDGE.rep"), "this run's report\n");
    const QString chosen = reports + QLatin1Char('/') + QLatin1String(c.proposed);
    prompter.filePath(chosen);

    executeBatFileForReport(c.number, nullptr);

    EXPECT_EQ(fetched(), QStringList{"/usr/varnel/EDGE.rep"});
    ASSERT_EQ(server.fetches().size(), 1u);
    EXPECT_EQ(server.fetches()[0].localPath, home.file(QStringLiteral("Sim/") + c.local));
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].file.proposedName, QLatin1String(c.proposed));
    EXPECT_EQ(home.read(QStringLiteral("Sim/Download/reports/") + c.proposed),
              QByteArray("this run's report\n"));
    EXPECT_EQ(viewer.opened, QStringList{chosen});
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ReportEntry,
    ::testing::Values(EntryCase{2, "detail.rep", "12-09_14-30_detail.rtf"},
                      EntryCase{3, "sum.rep", "12-09_14-30_sum.rtf"},
                      EntryCase{9, "area.rep", "12-09_14-30_area.rtf"},
                      EntryCase{14, "auth.rep", "12-09_14-30_auth.rtf"},
                      EntryCase{16, "unused.rep", "12-09_14-30_unused.rtf"}),
    [](const auto& info) { return "Report" + std::to_string(info.param.number); });

// The first entry is the telnet one: configured, so nothing is told, and it fetches nothing.
TEST_F(CatalogueTest, TheFirstEntryFetchesNothingAndTellsNothing) {
    server.addFile(QStringLiteral("/usr/varnel/EDGE.rep"), "this run's report\n");
    executeBatFileForReport(1, nullptr);
    EXPECT_TRUE(server.filesRequests().empty());
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_TRUE(viewer.opened.isEmpty());
}

// One past each end of the table is refused; the table's own ends are not.
TEST_F(CatalogueTest, TheNumbersJustOutsideTheTableHaveNoEntry) {
    ReportTable table;
    table.fillAll();
    EXPECT_EQ(table.getReportName(ReportTable::kLast), QStringLiteral("unused.rep"));
    EXPECT_EQ(table.reportNames(ReportTable::kLast), QStringList{QStringLiteral("unused.rep")});
    EXPECT_TRUE(table.reportNames(ReportTable::kFirst).isEmpty());
    EXPECT_EQ(table.reportNames(2), QStringList{QStringLiteral("detail.rep")});
    for (const int n : {ReportTable::kFirst - 1, ReportTable::kLast + 1}) {
        EXPECT_FALSE(table.isConfigured(n)) << n;
        EXPECT_TRUE(table.getReportName(n).isEmpty()) << n;
        EXPECT_TRUE(table.reportNames(n).isEmpty()) << n;
        EXPECT_FALSE(table.fill(n)) << n;
    }
    // Filling the last entry alone fills it.
    ReportTable last;
    EXPECT_TRUE(last.fill(ReportTable::kLast));
    EXPECT_TRUE(last.isFilled());
    EXPECT_TRUE(last.isConfigured(ReportTable::kLast));
    EXPECT_FALSE(last.isConfigured(ReportTable::kLast - 1));
}

// The report is the run's only where the run wrote it: the site's server folder (its backup
// folder in backup-reports mode) and the exact file name. A report of that name anywhere else
// is another run's; with an older copy of the report on this computer too, nothing is shown.
struct ElsewhereCase {
    const char* what;
    std::function<void(FakeServer&)> place;
    bool backupMode;
};
void PrintTo(const ElsewhereCase& c, std::ostream* os) {
    *os << c.what;
}

class ReportElsewhere : public CatalogueTest,
                        public ::testing::WithParamInterface<ElsewhereCase> {};

TEST_P(ReportElsewhere, IsRefusedAndNoOldCopyIsShown) {
    GetParam().place(server);
    G().g_BackupReportsMode = GetParam().backupMode;
    testsupport::configureFakeSite(2, QStringLiteral("/usr/other"));
    home.write(QStringLiteral("Sim/detail.rep"), "an older copy\n");
    home.write(QStringLiteral("Sim/Detail.Rep"), "an older copy\n");
    prompter.ok();

    executeBatFileForReport(2, nullptr);

    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].kind, Prompt::Kind::Message);
    EXPECT_TRUE(prompter.messages()[0].contains(QStringLiteral("could not be brought back")));
    EXPECT_EQ(QDir(home.file(QStringLiteral("Sim"))).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(viewer.opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, ReportElsewhere,
    ::testing::Values(
        ElsewhereCase{"StartFolderOfTheLogin",
                      [](FakeServer& s) { s.addFile(QStringLiteral("EDGE.rep"), "x"); }, false},
        ElsewhereCase{"BackupFolderOutsideBackupMode",
                      [](FakeServer& s) { s.addFile(QStringLiteral("/usr/varnel/backup/EDGE.rep"), "x"); },
                      false},
        ElsewhereCase{"SiteFolderInBackupMode",
                      [](FakeServer& s) { s.addFile(QStringLiteral("/usr/varnel/EDGE.rep"), "x"); },
                      true},
        ElsewhereCase{"AnotherSitesFolder",
                      [](FakeServer& s) { s.addFile(QStringLiteral("/usr/other/EDGE.rep"), "x"); },
                      false},
        ElsewhereCase{"AnotherSpelling",
                      [](FakeServer& s) { s.addFile(QStringLiteral("/usr/varnel/edge.rep"), "x"); },
                      false},
        ElsewhereCase{"AnotherExtension",
                      [](FakeServer& s) { s.addFile(QStringLiteral("/usr/varnel/EDGE.rep.old"), "x"); },
                      false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
