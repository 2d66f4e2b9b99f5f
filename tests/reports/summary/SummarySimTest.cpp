// The summary reports end to end on the stand-in server: the main window's button opens the
// window, Run writes the request on the server and runs the report program, and report
// retrieval fetches the report and offers it under its dated name. A report slower than its
// deadline, a Cancel and a report that never comes all end with nothing fetched.
#include "reports/summary/FAreacode.h"
#include "reports/summary/fAuditReport.h"
#include "reports/summary/fTrunk.h"
#include "reports/summary/fcrono.h"
#include "reports/summary/fstatsreport.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"
#include "support/ReportSimTest.h"

#include "SummaryTestSupport.h"
#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "menu/fMain.h"
#include "platform/SystemInfo.h"
#include "reports/common/ReportRun.h"
#include "reports/common/ReportTable.h"
#include "support/RecordingViewer.h"
#include "support/SimServer.h"
#include "widgets/LongWaitCancel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <ostream>

using testsupport::control;

using namespace quillon;
using testsupport::SimServer;

namespace {

// Builds a computer name from this process's id, so each test process has its own request and
// report files on the shared server. For example, pid 1234567 gives 1234567 % 100000 = 34567, so
// the name is "SUM34567". The same name goes to the base fixture and prefixes every file that
// removeServerFiles deletes.
QString pc() {
    return QStringLiteral("SUM%1").arg(QCoreApplication::applicationPid() % 100000);
}
// Replaces every "<pc>" marker in an expected text with pc(). For example, "ORV_B4 2
// <pc>_STATS.TMP" becomes "ORV_B4 2 SUM34567_STATS.TMP" under the pid above.
QString withPc(QString text) {
    return text.replace(QStringLiteral("<pc>"), pc());
}

using Drive = std::function<void(ReportWindow&)>;

// One window's whole path: the main window's button that opens it, the choices made before Run,
// and the three texts the run is checked against.
struct EndToEnd {
    const char* name;
    const char* button;
    Drive choose;
    // Compared byte for byte with the file the run leaves on the server, and also appended to the
    // expected report, because the report program copies its request into its answer.
    const char* request;   // the request file on the server, "" for none
    const char* report;    // the report the program left, as fetched
    const char* proposed;  // the dated name report retrieval offers
};
void PrintTo(const EndToEnd& c, std::ostream* os) {
    *os << c.name;
}

// Wraps a driver for one window class as a Drive. If the button opened some other window, the test
// fails with that window's class name instead of casting to the wrong type.
template <class W>
Drive as(std::function<void(W&)> f) {
    return [f](ReportWindow& w) {
        W* window = dynamic_cast<W*>(&w);
        ASSERT_NE(window, nullptr) << w.metaObject()->className();
        f(*window);
    };
}

// Audit reads no request file, so its request is empty and its report has no "Request:" line.
// Every other window's report ends with its request.
const EndToEnd kWindows[] = {
    {"Audit", "cmdAudit",
     as<fAuditReport>([](fAuditReport& w) { w.Optaudit[1]->setChecked(true); }), "",
     "Audit Report\nProgram: ORV_B3 2c\n", "12-09_14-30_sum.rtf"},
    {"Stats", "cmdstats", as<fstatsreport>([](fstatsreport& w) {
         // Index 3 is "Calls with duration over", as SummaryWindowTest shows, so txtValue holds
         // minutes here rather than a count of calls.
         w.cboReportType->setCurrentIndex(3);
         w.txtValue->setText("30");
     }),
     "L lp\nDS 120126\nDE 120926\nTS 0001\nTE 2359\n2 30\nY\nS\nZ\nl-0000\n",
     "Statistics Report\nProgram: ORV_B4 2 <pc>_STATS.TMP\nRequest:\n", "12-09_14-30_stats.rtf"},
    {"Crono", "cmdcrono", as<fcrono>([](fcrono& w) { w.chksendprinter->setChecked(true); }),
     "L lp\nS\nDS 120126\nDE 120926\n",
     "Crono Report\nProgram: ORV_BD 2 <pc>_CRONO.TMP\nRequest:\n", "12-09_14-30_24hour.rtf"},
    {"Trunk", "cmdtrunk", as<fTrunk>([](fTrunk& w) {
         // The second kind enables Combotime, which is greyed for the group summary, so its hour
         // choice is only taken with this kind.
         w.Optreporttype[1]->setChecked(true);
         w.Combotime->setCurrentIndex(1);
         // The groups are picked out of key order, and the expected request still lists 0003
         // before 0010.
         summarytest::pick(*w.lists, {"0010 Hotel", "0003 Toll Free"});
         summarytest::chooseInterval(w, "30");
     }),
     "L lp\nS\nZ\nH 2\n4 0003\n4 0010\nRT 4\nI 30\n",
     "Trunk Report\nProgram: ORV_B2 2 <pc>_TRUNK.TMP\nRequest:\n", "12-09_14-30_trunk.rtf"},
    {"Area", "cmdAreaCode", as<FAreacode>([](FAreacode& w) {
         // Each code goes through the add button, and the request lists them in the order they
         // were added.
         for (const char* code : {"212", "718"}) {
             w.txtarea->setText(code);
             w.cmdadd1->click();
         }
         summarytest::pick(*w.lists, {"0005 North A"});
         w.chksendprinter->setChecked(true);
     }),
     "L lp\nS\nA 212\nA 718\nG 0005\nDS 120126\nDE 120926\nTS 0001\nTE 2359\n",
     "Area Code Report\nProgram: ORV_B9 2 <pc>_AREA.TMP\nRequest:\n", "12-09_14-30_area.rtf"},
};

// Tables are written and old server files removed before each test. If the base SetUp skipped the
// test, nothing further is set up.
class SummarySimTest : public testsupport::ReportSimTest {
protected:
    SummarySimTest() : ReportSimTest(pc()) {}
    void SetUp() override {
        ReportSimTest::SetUp();
        if (IsSkipped()) return;
        summarytest::writeTables(home);
        // Removed before the run so that a report left by an earlier test can never pass as this
        // run's.
        removeServerFiles();
    }
    void TearDown() override {
        // Cleanup runs only when main is set, so a test whose setup did not get that far leaves
        // the server untouched.
        if (main) removeServerFiles();
        ReportSimTest::TearDown();
    }
    static void removeServerFiles() {
        // Covers the live folder and backup/: per folder, sum.rep plus four tags times two
        // extensions, 9 files, so 18 in all.
        for (const char* folder : {"", "backup/"}) {
            SimServer::removeSiteFile(QLatin1String(folder) + QStringLiteral("sum.rep"));
            for (const char* tag : {"STATS", "CRONO", "TRUNK", "AREA"})
                for (const char* ext : {".TMP", ".rep"})
                    SimServer::removeSiteFile(QLatin1String(folder) + pc() + QLatin1Char('_') +
                                              QLatin1String(tag) + QLatin1String(ext));
        }
    }

    // Clicks the main window's button (granted, as after a login); `drive` gets the window it
    // opened, once it shows. A window left open afterwards is closed.
    void clickAndDrive(const char* button, const Drive& drive) {
        // Enabled by hand, as a login would leave it; the button starts out unusable.
        QPushButton* b = main->commandButton(QLatin1String(button));
        ASSERT_NE(b, nullptr);
        b->setEnabled(true);
        bool driven = false;
        // Queued before the click, because the click opens a modal window whose event loop blocks
        // until the window closes. The zero-delay timer fires inside that loop, once the window is
        // active.
        QTimer::singleShot(0, main, [&] {
            auto* w = qobject_cast<ReportWindow*>(QApplication::activeModalWidget());
            if (!w) {
                ADD_FAILURE() << "no report window opened";
                // Whatever other modal opened is closed so the click can return and the test can
                // end.
                if (QWidget* other = QApplication::activeModalWidget()) other->close();
                return;
            }
            driven = true;
            // Only windows with date controls have a startdate; they all get the same December
            // range, which fixes the dates in the expected requests.
            if (w->startdate) summarytest::pickDecember(*w);
            drive(*w);
            // A window still open after the driver is rejected, which ends its modal loop and lets
            // click() return.
            if (w->isVisible()) w->reject();
        });
        b->click();
        // Fails when the timer never found a report window.
        EXPECT_TRUE(driven);
    }
    // A run that ends with `said` and nothing fetched.
    void expectNothingFetched(const QString& said, platform::Icon icon, qsizetype before = 0) {
        // `before` drops messages said in earlier rounds of the same test, so only this run's
        // message is compared.
        EXPECT_EQ(prompter.messages().mid(before), QStringList{said});
        ASSERT_FALSE(prompter.prompts().empty());
        EXPECT_EQ(prompter.prompts().back().icon, icon);
        EXPECT_TRUE(viewer.opened.isEmpty());
        // An empty download folder shows that nothing was written locally, not just that no viewer
        // was opened.
        EXPECT_TRUE(QDir(home.file("North/Download/reports")).isEmpty());
    }
};

class SummaryEndToEnd : public SummarySimTest, public ::testing::WithParamInterface<EndToEnd> {};

TEST_P(SummaryEndToEnd, ButtonRunFetchAndOffer) {
    const EndToEnd& c = GetParam();
    // The path the scripted prompter hands back as the user's choice in the save prompt.
    const QString chosen = reportsFile(QString::fromLatin1(c.proposed));
    prompter.filePath(chosen);
    clickAndDrive(c.button, [&](ReportWindow& w) {
        c.choose(w);
        testsupport::click(w.Command1);
        // Checked inside the driver, before the window closes and its result is lost.
        EXPECT_EQ(w.result(), QDialog::Accepted);
    });

    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    // Exactly one prompt, the save prompt; a message box would have added another.
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].file.proposedName, c.proposed);
    EXPECT_EQ(viewer.opened, QStringList{chosen});
    const QByteArray request(c.request);
    // g_ParamFileName is read after the run, which set it to this run's request file.
    if (!request.isEmpty()) EXPECT_EQ(SimServer::readSiteFile(G().g_ParamFileName), request);
    // The report program's answer names how it was called and holds the request word for word.
    EXPECT_EQ(fileBytes(chosen), withPc(QString::fromLatin1(c.report)).toLatin1() + request);
}

INSTANTIATE_TEST_SUITE_P(Windows, SummaryEndToEnd, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SummarySimTest, BackupModeRunsAndFetchesInTheBackupFolder) {
    G().g_BackupReportsMode = true;
    // A report planted in the live folder must survive unread: the backup run may neither fetch
    // nor remove it.
    SimServer::writeSiteFile("sum.rep", "the live folder's audit\n");
    const QString chosen = reportsFile("backup-audit.rtf");
    prompter.filePath(chosen);
    // Run is clicked with the Audit window's defaults; the program's arguments show which audit
    // ran.
    clickAndDrive("cmdAudit", [](ReportWindow& w) { testsupport::click(w.Command1); });

    EXPECT_EQ(fileBytes(chosen), "Audit Report\nProgram: ORV_B3 1c\n");
    EXPECT_TRUE(SimServer::siteFileExists("backup/sum.rep"));
    EXPECT_EQ(SimServer::readSiteFile("sum.rep"), "the live folder's audit\n");
    EXPECT_TRUE(SimServer::shellLines().contains("cd '" + SimServer::siteDir() + "/backup'"));

    // A report with a request file: the request, the report and the fetch all in the backup.
    const QString crono = reportsFile("backup-crono.rtf");
    prompter.filePath(crono);
    clickAndDrive("cmdcrono", [](ReportWindow& w) { testsupport::click(w.Command1); });
    // Without the printer box checked this request differs from the Crono line in kWindows.
    const QByteArray request = "L lp\nS\nZ\nDS 120126\nDE 120926\n";
    EXPECT_EQ(SimServer::readSiteFile("backup/" + pc() + "_CRONO.TMP"), request);
    // The request is written only in the backup folder.
    EXPECT_FALSE(SimServer::siteFileExists(pc() + "_CRONO.TMP"));
    EXPECT_EQ(
        fileBytes(crono),
        withPc("Crono Report\nProgram: ORV_BD 2 <pc>_CRONO.TMP\nRequest:\n").toLatin1() + request);
    // Both runs opened their reports, in the order they ran.
    EXPECT_EQ(viewer.opened, (QStringList{chosen, crono}));
}

TEST_F(SummarySimTest, AReportSlowerThanItsDeadlineIsToldAndNothingFetched) {
    // The program sleeps 5 seconds while the site timeout is 2, so the deadline passes first.
    SimServer::setKnob("ORV_BD.delay", "5");
    home.write("KTReports.ini", "[Sites]\r\nReportTimeout=2\r\n");
    prompter.ok();
    clickAndDrive("cmdcrono", [](ReportWindow& w) {
        testsupport::click(w.Command1);
        // A run that times out neither accepts the window nor hides Run.
        EXPECT_NE(w.result(), QDialog::Accepted);
        EXPECT_TRUE(w.Command1->isVisible());
    });
    expectNothingFetched(
        "The report did not finish within 2 seconds. Nothing was fetched; please run it again "
        "later.",
        platform::Icon::Critical);
    // The program was started exactly once, with its usual arguments; the timeout does not retry
    // it.
    EXPECT_EQ(SimServer::calls("ORV_BD"), QStringList{"2 " + pc() + "_CRONO.TMP"});
}

TEST_F(SummarySimTest, CancelDuringARunEndsItAndFetchesNothing) {
    // The program takes 5 seconds; Cancel is clicked after 1.
    SimServer::setKnob("ORV_B2.delay", "5");
    prompter.ok();
    clickAndDrive("cmdtrunk", [](ReportWindow& w) {
        summarytest::pick(*dynamic_cast<fTrunk&>(w).lists, {"0005 North A"});
        // Scheduled before Run is clicked, because click() does not return until the run ends; the
        // timer fires while the window waits.
        QTimer::singleShot(1000, &w, [&w] {
            EXPECT_TRUE(w.cmdcancelwait->isVisible());
            QTest::mouseClick(w.cmdcancelwait, Qt::LeftButton);
        });
        QElapsedTimer clock;
        clock.start();
        testsupport::click(w.Command1);
        // Returning in under 4 seconds shows that Cancel ended the wait without waiting for the
        // 5-second program.
        EXPECT_LT(clock.elapsed(), 4000);
        EXPECT_TRUE(w.Command1->isVisible());
    });
    expectNothingFetched(
        "The report was cancelled. The server may still finish the work. Nothing was fetched.",
        platform::Icon::Information);
}

// A program that fails, or finishes without its report: told, and an old report of the same
// name is never fetched in its place.
TEST_F(SummarySimTest, AReportThatDoesNotComeIsToldAndNothingFetched) {
    // Once for a program that writes nothing and once for a program that fails; each round gets
    // the same message.
    for (const char* knob : {"ORV_B9.no_report", "ORV_B9.fail"}) {
        SCOPED_TRACE(knob);
        // Knobs from the previous round are cleared so that only this round's fault applies.
        SimServer::clearKnobs();
        SimServer::setKnob(knob);
        // A stale report with this run's name; the run must remove it and not fetch it.
        SimServer::writeSiteFile(pc() + "_AREA.rep", "an earlier run's report\n");
        const qsizetype before = prompter.messages().size();
        prompter.ok();
        clickAndDrive("cmdAreaCode", [](ReportWindow& w) {
            summarytest::pick(*dynamic_cast<FAreacode&>(w).lists, {"0005 North A"});
            testsupport::click(w.Command1);
        });
        expectNothingFetched("The report program finished without writing " + pc() +
                                 "_AREA.rep. Nothing was fetched.",
                             platform::Icon::Critical, before);
        // Gone afterwards, because the run deletes the old report before it starts the program.
        EXPECT_FALSE(SimServer::siteFileExists(pc() + "_AREA.rep"));
    }
}

}  // namespace
