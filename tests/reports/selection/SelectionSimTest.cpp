// The report run end to end, on the stand-in server: Run writes the request file on the server,
// the report program runs on it, and the main window fetches, names and opens the report.
#include "reports/selection/fDetailReport.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"
#include "support/ReportClaims.h"
#include "support/ReportSimTest.h"

#include "SelectionTestSupport.h"
#include "common/ConfigFile.h"
#include "common/ConfigNames.h"
#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "common/ThisComputer.h"
#include "menu/fMain.h"
#include "platform/ProfileFile.h"
#include "platform/SystemInfo.h"
#include "remote/CheckedLines.h"
#include "reports/common/ReportRun.h"
#include "reports/common/ReportTable.h"
#include "support/RecordingViewer.h"
#include "support/SimServer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <QTimer>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QListWidget>

#include <memory>

using testsupport::control;

using namespace quillon;
using testsupport::SimServer;

namespace {

class SelectionSimTest : public testsupport::ReportSimTest {
protected:
    SelectionSimTest() : ReportSimTest(pc()) {}
    void SetUp() override {
        ReportSimTest::SetUp();
        if (IsSkipped()) return;
        selectiontest::writeTables(home);
        for (const char* tag : {"DETAIL", "COST", "UNUSED", "WDOG", "AUTH"})
            for (const char* ext : {".TMP", ".rep"}) SimServer::removeSiteFile(file(tag, ext));
    }
    static QString pc() {
        return QStringLiteral("SEL%1").arg(QCoreApplication::applicationPid() % 100000);
    }
    static QString file(const char* tag, const char* ext) {
        return pc() + QLatin1Char('_') + QLatin1String(tag) + QLatin1String(ext);
    }
    // This process's calls of the program.
    static QStringList calls(const QString& program) {
        return SimServer::calls(program).filter(pc());
    }
};

TEST_F(SelectionSimTest, DetailRunEndsWithTheReportOpened) {
    fDetailReport w;
    w.show();
    selectiontest::selectShown(w, {"0014 Bar", "0012 Front Desk"});
    w.startdate->setDate(QDate(2026, 12, 9));
    w.enddate->setDate(QDate(2026, 12, 9));
    const QStringList queued = w.buildRequest().lines();
    const QString chosen = reportsFile("12-09_14-30_detail.rtf");
    prompter.filePath(chosen);
    testsupport::click(w.Command1);

    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(SimServer::readSiteFile(file("DETAIL", ".TMP")),
              "L lp\nS\nO\nA\nZ\nV\n5 0012\n5 0014\nDS 120926\nDE 120926\nTS 0001\nTE 2359\n");
    EXPECT_EQ(calls("ORV_B1"), QStringList{"2 " + file("DETAIL", ".TMP")});
    // The whole request in one checked shell line, then the old report goes, then the program.
    const QStringList shell = SimServer::shellLines();
    const int run = shell.indexOf(
        testsupport::programAsSent("./ORV_B1 2 " + file("DETAIL", ".TMP"),
                                   SimServer::siteDir() + "/" + file("DETAIL", ".rep.claim")));
    ASSERT_GE(run, 2) << shell.join('\n').toStdString();
    EXPECT_EQ(shell[run - 2], withExitStatus(queued.join(" && ")));
    EXPECT_EQ(shell[run - 1], withExitStatus("rm -f '" + file("DETAIL", ".rep") + "'"));
    EXPECT_TRUE(w.queuedCommands().isEmpty());

    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].file.proposedName, "12-09_14-30_detail.rtf");
    EXPECT_EQ(viewer.opened, QStringList{chosen});
    EXPECT_TRUE(fileBytes(chosen).startsWith(
        ("Detail Report\nProgram: ORV_B1 2 " + file("DETAIL", ".TMP") + "\n").toUtf8()));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(G().g_ReportFileName, file("DETAIL", ".rep"));
}

// Two copies of the program on one computer name (a terminal server's users) each run a Detail
// report: the second clicks Run while the first one's program runs. The request and report
// names are the server program's, so the second is told to wait; the first saves the report of
// its own request, and no claim is left.
TEST_F(SelectionSimTest, TwoCopiesOnOneComputerNeverTakeEachOthersReport) {
    SimServer::setKnob("ORV_B1.delay", "2");
    setRunTokenOverride("AAAA0001");
    fDetailReport first;
    first.show();
    selectiontest::selectShown(first, {"0012 Front Desk"});
    fDetailReport second;
    second.show();
    selectiontest::selectShown(second, {"0014 Bar"});
    bool clicked = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (calls("ORV_B1").isEmpty()) return;
        look.stop();
        clicked = true;
        setRunTokenOverride("BBBB0002");
        // Called directly: it is the other copy's click, which this copy's wait would swallow.
        second.Command1_Click();
        setRunTokenOverride("AAAA0001");
    });
    look.start();
    const QString chosen = reportsFile("12-09_14-30_detail.rtf");
    prompter.ok().filePath(chosen);
    testsupport::click(first.Command1);
    setRunTokenOverride("C0FFEE01");

    ASSERT_TRUE(clicked);
    EXPECT_EQ(prompter.messages(),
              QStringList{"Another copy of the program on this computer is running a report; try "
                          "again when it has finished"});
    EXPECT_EQ(calls("ORV_B1").size(), 1);
    const QByteArray saved = fileBytes(chosen);
    EXPECT_TRUE(saved.contains("\n5 0012\n")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("5 0014"));
    EXPECT_TRUE(second.Command1->isVisibleTo(&second));
    EXPECT_FALSE(SimServer::siteFileExists(pc() + "_DETAIL.rep.claim"));
}

TEST_F(SelectionSimTest, KeysHoldingQuotesReachTheFileLiterallyAndRunNothing) {
    home.write("North/Bats/ext.csv",
               "O'Brien,Quote Room\r\nx'; touch PWNED; echo ',Trap\r\n$(touch PWNED2),Trap 2\r\n");
    SimServer::removeSiteFile("PWNED");
    SimServer::removeSiteFile("PWNED2");
    fDetailReport w;
    w.show();
    w.allBoxes[1]->setChecked(true);
    w.optionBox("chkpostcalls")->setChecked(false);
    prompter.filePath(reportsFile("quotes.rtf"));
    testsupport::click(w.Command1);

    EXPECT_EQ(SimServer::readSiteFile(file("DETAIL", ".TMP")),
              "L lp\nS\nZ\nV\n5 $(touch PWNED2)\n5 O'Brien\n5 x'; touch PWNED; echo '\n");
    EXPECT_FALSE(SimServer::siteFileExists("PWNED"));
    EXPECT_FALSE(SimServer::siteFileExists("PWNED2"));
    EXPECT_EQ(calls("ORV_B1"), QStringList{"2 " + file("DETAIL", ".TMP")});
    EXPECT_EQ(viewer.opened, QStringList{reportsFile("quotes.rtf")});
}

}  // namespace

// ---- a report held at its save dialog --------------------------------------------------------

class HeldReportSimTest : public SelectionSimTest {
protected:
    void SetUp() override {
        SelectionSimTest::SetUp();
        if (IsSkipped()) return;
        // The claims' stale age stands in for the hour a user may leave the dialog open.
        const platform::ProfileFile ini(configurationFilePath());
        ASSERT_TRUE(ini.write(config::kSites, config::kClaimStale, "3"));
        ASSERT_TRUE(ini.write(config::kSites, config::kClaimRefresh, "1"));
        setRunTokenOverride("AAAA0001");
        first = std::make_unique<fDetailReport>();
        second = std::make_unique<fDetailReport>();
        first->show();
        second->show();
        selectiontest::selectShown(*first, {"0012 Front Desk"});
        selectiontest::selectShown(*second, {"0014 Bar"});
    }
    void TearDown() override {
        ReportClaim::setRefreshStopped(false);
        first.reset();
        second.reset();
        setRunTokenOverride("C0FFEE01");
        SelectionSimTest::TearDown();
    }
    // The second copy (another run token, the same program folder) runs its report.
    void secondRuns() {
        setRunTokenOverride("BBBB0002");
        testsupport::click(second->Command1);
        setRunTokenOverride("AAAA0001");
    }
    // A saved report holds exactly the request of `key` and nothing of `other`'s.
    void expectOwnRequest(const QString& saved, const char* key, const char* other) {
        const QByteArray bytes = fileBytes(saved);
        EXPECT_TRUE(bytes.contains(QByteArray("\n5 ") + key + "\n")) << bytes.toStdString();
        EXPECT_FALSE(bytes.contains(QByteArray("5 ") + other)) << bytes.toStdString();
    }

    std::unique_ptr<fDetailReport> first;
    std::unique_ptr<fDetailReport> second;
    const QString firstSaved = reportsFile("first.rtf");
    const QString secondSaved = reportsFile("second.rtf");
};

// The first copy's user leaves the save dialog open past the stale age: its claim is kept fresh,
// so the second copy's report is told at once that another copy here is running one, and runs
// once the first has saved. Each saves exactly its own request, and neither save fails.
TEST_F(HeldReportSimTest, AReportAtItsSaveDialogKeepsItsClaimAndEachCopySavesItsOwn) {
    prompter.onNextSaveFile([this] {
        QTest::qWait(4500);
        prompter.ok();
        secondRuns();
        prompter.filePath(firstSaved);
    });
    testsupport::click(first->Command1);
    setRunTokenOverride("BBBB0002");
    prompter.filePath(secondSaved);
    testsupport::click(second->Command1);

    EXPECT_EQ(prompter.messages(),
              QStringList{"Another copy of the program on this computer is running a report; try "
                          "again when it has finished"});
    expectOwnRequest(firstSaved, "0012", "0014");
    expectOwnRequest(secondSaved, "0014", "0012");
    EXPECT_EQ(calls("ORV_B1").size(), 2);
    EXPECT_FALSE(SimServer::siteFileExists(pc() + "_DETAIL.rep.claim"));
}

// The first copy stops at its save dialog (nothing of it runs, as under SIGSTOP) past the stale
// age: the second copy's report takes the claim over and saves its own. The first, going on, is
// told its place was taken, and what it saves is its own report, fetched before.
TEST_F(HeldReportSimTest, AStoppedCopysClaimIsTakenOverAndItIsToldAndSavesOnlyItsOwn) {
    prompter.onNextSaveFile([this] {
        ReportClaim::setRefreshStopped(true);
        QThread::msleep(4500);
        prompter.filePath(secondSaved);
        secondRuns();
        ReportClaim::setRefreshStopped(false);
        prompter.filePath(firstSaved);
        prompter.ok();
    });
    testsupport::click(first->Command1);

    EXPECT_EQ(prompter.messages(), QStringList{ReportRun::claimLostText(false)});
    expectOwnRequest(firstSaved, "0012", "0014");
    expectOwnRequest(secondSaved, "0014", "0012");
    EXPECT_EQ(calls("ORV_B1").size(), 2);
    EXPECT_FALSE(SimServer::siteFileExists(pc() + "_DETAIL.rep.claim"));
}
