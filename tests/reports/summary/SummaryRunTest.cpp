// The summary reports' runs over the fake server: the folder, every line in order, the
// report each program leaves and the number handed to report retrieval.
#include "reports/summary/FAreacode.h"
#include "reports/summary/fAuditReport.h"
#include "reports/summary/fTrunk.h"
#include "reports/summary/fcrono.h"
#include "reports/summary/fstatsreport.h"

#include "SummaryTestSupport.h"
#include "common/Globals.h"
#include "remote/CheckedLines.h"
#include "support/Controls.h"
#include "support/DebugLogLines.h"
#include "support/FakeServer.h"
#include "support/ReportClaims.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <memory>
#include <ostream>

using namespace quillon;
using testsupport::FakeServer;

namespace {

QStringList checked(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines) out << withExitStatus(l);
    return out;
}
// A request of a few lines as the run sends it: one checked shell line, its lines joined.
QStringList inOneLine(const QStringList& lines) {
    if (lines.isEmpty()) return {};
    return {withExitStatus(lines.join(QStringLiteral(" && ")))};
}

struct RunCase {
    const char* name;
    std::function<std::unique_ptr<ReportWindow>()> open;
    std::function<void(ReportWindow&)> choose;
    const char* program;  // the program's line
    const char* report;   // what it leaves
    int reportNumber;
};
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

// Shown, as the user meets it: Run is clicked only where the user could click it.
template <class W>
std::unique_ptr<ReportWindow> make() {
    auto w = std::make_unique<W>();
    w->show();
    return w;
}

const RunCase kRuns[] = {
    {"Audit", make<fAuditReport>, [](ReportWindow&) {}, "./ORV_B3 1c", "sum.rep", 3},
    {"Stats", make<fstatsreport>,
     [](ReportWindow& w) { dynamic_cast<fstatsreport&>(w).txtValue->setText("10"); },
     "./ORV_B4 2 TESTPC_STATS.TMP", "TESTPC_STATS.rep", 5},
    {"Crono", make<fcrono>, [](ReportWindow&) {}, "./ORV_BD 2 TESTPC_CRONO.TMP", "TESTPC_CRONO.rep",
     7},
    {"Trunk", make<fTrunk>,
     [](ReportWindow& w) { summarytest::pick(*dynamic_cast<fTrunk&>(w).lists, {"0005 North A"}); },
     "./ORV_B2 2 TESTPC_TRUNK.TMP", "TESTPC_TRUNK.rep", 8},
    {"Area", make<FAreacode>,
     [](ReportWindow& w) { summarytest::pick(*dynamic_cast<FAreacode&>(w).lists, {"0012 South"}); },
     "./ORV_B9 2 TESTPC_AREA.TMP", "TESTPC_AREA.rep", 9},
};

// The site's tables and a server whose programs leave their reports.
template <class Param>
class SummaryScene : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        summarytest::writeTables(home);
        testsupport::configureFakeSite(1);
        // A value an earlier run of another window left.
        G().g_ParamFileName = QStringLiteral("TESTPC_DETAIL.TMP");
        server.on(QRegularExpression("^test -f ")).reply("REPORT_READY\n");
    }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    testsupport::FakeReportHost host;
    FakeServer server;
};

using SummaryRun = SummaryScene<RunCase>;

TEST_P(SummaryRun, RunsItsProgramInTheSiteFolderAndHandsItsReportOver) {
    const RunCase& c = GetParam();
    const auto w = c.open();
    c.choose(*w);
    const ReportRequest request = w->buildRequest();
    testsupport::click(w->Command1);

    EXPECT_TRUE(prompter.prompts().empty()) << prompter.messages().join('|').toStdString();
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].folder, QString("/usr/varnel"));
    const QString report = QString::fromLatin1(c.report);
    // The request in one checked shell line; the last report removed; the program with the
    // long deadline; then the proof that it left this run's report.
    // All of it under this copy's claim on the report's names (sum.rep is every computer's),
    // released once it is handed over.
    // The program keeps that claim fresh while it runs.
    const QString claimFile = "/usr/varnel/" + report + ".claim";
    const auto claim = testsupport::reportClaimLines(server.lines(), claimFile);
    const QString program = testsupport::programAsSent(QString::fromLatin1(c.program), claimFile);
    EXPECT_EQ(
        server.lines(),
        (QStringList{"cd '/usr/varnel'", claim.made} + inOneLine(request.lines()) +
         checked({"rm -f '" + report + "'"}) +
         QStringList{program, "test -f '" + report + "' && echo REPORT''_READY", claim.released}));
    for (const auto& sent : server.sent())
        if (sent.line == program) EXPECT_EQ(sent.deadlineSec, 30 * 60);
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_EQ(host.handOvers, QList<int>{c.reportNumber});
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(G().g_ReportFileName, report);
    // The audit program reads no request file: the name an earlier run left stays.
    EXPECT_EQ(G().g_ParamFileName,
              w->kind().hasRequestFile() ? request.paramFileName() : "TESTPC_DETAIL.TMP");
}

TEST_P(SummaryRun, InBackupModeRunsInTheBackupFolder) {
    const RunCase& c = GetParam();
    G().g_BackupReportsMode = true;
    const auto w = c.open();
    c.choose(*w);
    testsupport::click(w->Command1);
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].folder, QString("/usr/varnel/backup"));
    EXPECT_EQ(server.lines().first(), "cd '/usr/varnel/backup'");
    EXPECT_TRUE(server.lines().contains(testsupport::programAsSent(
        QString::fromLatin1(c.program),
        "/usr/varnel/backup/" + QString::fromLatin1(c.report) + ".claim")));
    EXPECT_EQ(host.handOvers, QList<int>{c.reportNumber});
}

INSTANTIATE_TEST_SUITE_P(Windows, SummaryRun, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

class SummaryRunTest : public SummaryRun {};

// A report that does not come is told and nothing is handed over: the old sum.rep was removed
// first, so another computer's earlier audit is never taken for this one.
TEST_F(SummaryRunTest, AnAuditThatLeavesNoReportIsToldAndNothingHandedOver) {
    server.on(QRegularExpression("^test -f ")).reply("");
    fAuditReport w;
    w.Optaudit[1]->setChecked(true);
    w.chkclear->setChecked(false);
    w.show();
    prompter.ok();
    testsupport::click(w.Command1);
    EXPECT_EQ(prompter.messages(),
              QStringList{"The report program finished without writing sum.rep. Nothing was "
                          "fetched."});
    const auto claim = testsupport::reportClaimLines(server.lines(), "/usr/varnel/sum.rep.claim");
    EXPECT_EQ(server.lines(),
              (QStringList{"cd '/usr/varnel'", claim.made, withExitStatus("rm -f 'sum.rep'"),
                           testsupport::programAsSent("./ORV_B3 2", "/usr/varnel/sum.rep.claim"),
                           "test -f 'sum.rep' && echo REPORT''_READY", claim.released}));
    EXPECT_TRUE(host.handOvers.isEmpty());
    EXPECT_TRUE(w.Command1->isVisibleTo(&w));
}

TEST_F(SummaryRunTest, ATrunkRunLogsItsSteps) {
    testsupport::startDebugLog();
    fTrunk w;
    w.show();
    summarytest::pick(*w.lists, {"0012 South", "0005 North A"});
    testsupport::click(w.Command1);
    EXPECT_EQ(testsupport::debugLogMessages(),
              (QStringList{"TRUNK REPORT", "RUNNING REPORT", "adding 0005  from lstItemHidden.Text",
                           "adding 0012  from lstItemHidden.Text", "Item in list",
                           "DONE RUNNING REPORT"}));
}

// A run that does not go through never says it is done: the log stops at the queue.
const QString kTrunkProgram =
    testsupport::programAsSent("./ORV_B2 2 TESTPC_TRUNK.TMP", "/usr/varnel/TESTPC_TRUNK.rep.claim");

struct UnfinishedRun {
    const char* name;
    std::function<void(FakeServer&)> fault;
};
void PrintTo(const UnfinishedRun& c, std::ostream* os) {
    *os << c.name;
}

using UnfinishedTrunkRun = SummaryScene<UnfinishedRun>;

TEST_P(UnfinishedTrunkRun, LogsNoDoneLine) {
    testsupport::startDebugLog();
    GetParam().fault(server);
    fTrunk w;
    summarytest::pick(*w.lists, {"0005 North A"});
    w.show();
    prompter.ok();
    testsupport::click(w.Command1);
    EXPECT_TRUE(host.handOvers.isEmpty());
    const QStringList log = testsupport::debugLogMessages();
    EXPECT_EQ(log.mid(0, 4), (QStringList{"TRUNK REPORT", "RUNNING REPORT",
                                          "adding 0005  from lstItemHidden.Text", "Item in list"}));
    EXPECT_FALSE(log.contains("DONE RUNNING REPORT")) << log.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnfinishedTrunkRun,
    ::testing::Values(
        UnfinishedRun{"NoReportLeft",
                      [](FakeServer& s) { s.on(QRegularExpression("^test -f ")).reply(""); }},
        UnfinishedRun{"SessionLost", [](FakeServer& s) { s.on(kTrunkProgram).dropsSession(); }},
        UnfinishedRun{"CancelledByTheUser",
                      [](FakeServer& s) {
                          s.on(kTrunkProgram).blocksUntilCancel().then([](const QString&) {
                              for (QWidget* top : QApplication::topLevelWidgets())
                                  if (auto* cancel = top->findChild<QPushButton*>(
                                          QStringLiteral("cmdcancelwait")))
                                      QTimer::singleShot(0, cancel, &QPushButton::click);
                          });
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// The running label of every report window: red, and its words before the dots.
TEST_P(SummaryRun, ShowsItsRunningLabelInRed) {
    const auto w = GetParam().open();
    const QLabel* label = w->lblrunning;
    EXPECT_EQ(label->text(), "Report Running");
    EXPECT_EQ(label->palette().color(label->foregroundRole()), QColor(Qt::red));
}

}  // namespace
