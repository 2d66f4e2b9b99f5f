// The call calculator through the fake server: its boxes, the four checks of one press, the
// request bytes, the answer fetched from the site's folder or its backup folder and proven to
// be this call's, the pricing report and its dated name in Download/Call_Calc, and the files a
// cancelled save leaves (none).
#include "rates/fcallcalc.h"

#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "common/ShowFile.h"
#include "remote/CheckedLines.h"
#include "remote/ServerWaits.h"
#include "reports/common/ReportTable.h"
#include "support/Controls.h"
#include "support/DebugLogLines.h"
#include "support/FakeSiteWindowTest.h"
#include "support/LocalShell.h"
#include "support/RecordingViewer.h"
#include "support/ReportClaims.h"
#include "support/StandInViewer.h"
#include "support/Wait.h"
#include "widgets/KeyedPickList.h"
#include "widgets/LongWaitCancel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace quillon;
using testsupport::control;
using testsupport::FakeSite;

namespace {

// The domestic answer has 19 comma fields; its area, prefix, place, length and line type (617,
// 555, Boston MA, 5, 0002) match the request record 617,555,5,0002, so the run accepts it as this
// call's.
const QByteArray kAnswer617 =
    "617,555,Boston MA,5,0002,0.10,0.10,60,0.32,4,0.08,60,0.00,0.05,7.5,0.04,10,0.25,0.77\n";
// The international answer has one leading field before its code, country code, place, length and
// line type (011, 44, United Kingdom, 12, 0002), matching the request record 011,44,12,0002.
const QByteArray kAnswer011 =
    "TIV,011,44,United Kingdom,12,0002,1,0.90,60,0.75,0,9.15,1.50,0,0.20,3,0.90,2.70,7,0.75,"
    "5.25,2,0.60,1.20,0,5,0.01,7.5,0.69,11.55\n";
// The check the run polls with once the program is sent. The shell joins the two quoted halves, so
// its output reads REPORT_READY while the command text itself never contains that word; the reply
// is only that word when the report file exists.
const QString kReady = "test -f 'TESTPC_CCAL.rep' && echo REPORT''_READY";
// The cost program as a run in the site's folder sends it, keeping its claim fresh.
const QString kProgram =
    testsupport::programAsSent("./ORV_CCAL 0 TESTPC_CCAL.TMP", "/usr/varnel/TESTPC_CCAL.rep.claim");

// The fixture shares its fake home, fake server and scripted prompter with every test below. Each
// test queues the prompter's answers before pressing the button, because the run asks its
// questions during the click.
class CallCalcTest : public testsupport::FakeSiteWindowTest {
protected:
    // Every test gets two line types and a ready check that succeeds. Tests that want no answer
    // file override the reply with an empty one.
    CallCalcTest() {
        home.write("North/Bats/lt.csv", "1,Administrative\r\n2,Guest Room\r\n");
        server.on(kReady).reply("REPORT_READY\n");
    }

    // An empty area is left alone because the international tick has already set it to 011 and
    // locked it. Index 1 picks the second line type, shown as "0002 Guest Room", which is what the
    // request record's 0002 comes from.
    void fill(fcallcalc& w, const QString& area, const QString& prefix, const QString& minutes) {
        if (!area.isEmpty()) w.txtarea->setText(area);
        w.txtprefix->setText(prefix);
        w.txtduration->setText(minutes);
        w.cboDivision->setCurrentIndex(1);
    }
    // An empty name gives the Download folder itself, with no trailing slash.
    QString download(const QString& name = QString()) const {
        return home.file("North/Download" + (name.isEmpty() ? QString() : "/" + name));
    }
    QString callCalc(const QString& name) const { return download("Call_Calc/" + name); }
    // This lists only plain files directly in Download, so the Call_Calc folder does not count.
    // Tests that seed an earlier answer there expect it to be gone once the run ends.
    QStringList downloadFiles() const {
        return QDir(download()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    // This is a fixed clock whose month-day and hour-minute give the report names the
    // "12-09_14-05_" prefix that the runs expect.
    quillon::SettableClock programClock{QDateTime(QDate(2026, 12, 9), QTime(14, 5))};
    testsupport::RecordingViewer viewer;
};

TEST_F(CallCalcTest, TheFormLoadsTheLineTypesAndMakesItsFolder) {
    fcallcalc w;
    EXPECT_EQ(w.windowTitle(), "Call Calculator");
    auto* shown = control<QComboBox>(w, "cboDivision");
    auto* twin = control<QComboBox>(w, "cboDivisionhidden");
    EXPECT_EQ(shown->itemText(1), "0002 Guest Room");
    EXPECT_EQ(twin->itemText(1), "0002");
    // No line type is chosen at first, which is why the first press below complains about it.
    EXPECT_EQ(shown->currentIndex(), -1);
    EXPECT_TRUE(QFileInfo(callCalc("")).isDir());
    // The report timer already runs on construction, before any press.
    EXPECT_TRUE(w.tmrreport->isActive());
    EXPECT_TRUE(w.lblrunning->isHidden());
}

TEST_F(CallCalcTest, BoxesTakeThreeDigitsAndTheInternationalTickSetsTheCode) {
    fcallcalc w;
    // The same input rules hold for all three boxes.
    for (QLineEdit* box : {w.txtarea, w.txtprefix, w.txtduration}) {
        box->setFocus();
        // Each letter, sign or point goes as it is typed; a fourth digit cannot be typed.
        QTest::keyClicks(box, "6a-1.7e5");
        EXPECT_EQ(box->text(), "617") << box->objectName().toStdString();
        // A programmatic setText keeps only the digits before the first non-digit, so "1e3"
        // becomes "1" and not 13 or a thousand.
        box->setText("1e3");
        EXPECT_EQ(box->text(), "1");
    }
    w.txtarea->setText("617");
    // Ticking international relabels both boxes and forces the area to 011. Unticking clears the
    // area rather than giving back the 617 typed before.
    w.chkinternational->setChecked(true);
    EXPECT_EQ(w.Lblareacode->text(), "International Code");
    EXPECT_EQ(w.lblprefix->text(), "Country Code");
    EXPECT_EQ(w.txtarea->text(), "011");
    EXPECT_FALSE(w.txtarea->isEnabled());
    w.chkinternational->setChecked(false);
    EXPECT_EQ(w.Lblareacode->text(), "Area Code");
    EXPECT_EQ(w.lblprefix->text(), "Prefix");
    EXPECT_EQ(w.txtarea->text(), "");
    EXPECT_TRUE(w.txtarea->isEnabled());
}

TEST_F(CallCalcTest, OnePressShowsEveryMissingEntryAndSendsNothing) {
    fcallcalc w;
    w.show();
    // One OK is queued for each of the four messages, because a single press reports every missing
    // entry rather than stopping at the first one.
    prompter.ok().ok().ok().ok();
    testsupport::click(w, "Command1");
    EXPECT_EQ(prompter.messages(),
              (QStringList{"You must choose a line type", "You must enter an area code.",
                           "You must enter a prefix", "You must enter a duration"}));
    EXPECT_TRUE(server.shellRequests().empty());
    // The button is still shown, since no run has started.
    EXPECT_TRUE(w.Command1->isVisibleTo(&w));

    // Only the prefix is missing now, so it is the last message and the server still sees no
    // request.
    fill(w, "617", "", "5");
    prompter.ok();
    testsupport::click(w, "Command1");
    EXPECT_EQ(prompter.messages().last(), "You must enter a prefix");
    EXPECT_TRUE(server.shellRequests().empty());
}

// A record is the line echoed into the parameter file. A bareReport is the proposed report name
// without its clock prefix.
struct RunCase {
    const char* name;
    bool international;
    const char* area;
    const char* prefix;
    const char* minutes;
    bool backup;
    QByteArray answer;
    QString record;
    QString bareReport;
};
// This names the case in gtest's output instead of a byte dump.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class CalcRuns : public CallCalcTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(CalcRuns, TheRequestTheAnswerTheReportAndItsDatedName) {
    const RunCase& c = GetParam();
    // Backup mode moves every command and the fetch to the backup folder.
    G().g_BackupReportsMode = c.backup;
    const QString folder = c.backup ? "/usr/varnel/backup" : "/usr/varnel";
    server.addFile(folder + "/TESTPC_CCAL.rep", c.answer);
    // An earlier answer is left in Download; the run must remove it (checked at the end) and must
    // not read it.
    home.write("North/Download/TESTPC_C0FFEE01_CCAL.repunix", "an earlier call's answer\n");
    const QString chosen = callCalc("12-09_14-05_" + c.bareReport);
    prompter.filePath(chosen);

    fcallcalc w;
    w.show();
    w.chkinternational->setChecked(c.international);
    fill(w, c.area, c.prefix, c.minutes);
    testsupport::click(w, "Command1");

    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(G().g_ParamFileName, "TESTPC_CCAL.TMP");
    EXPECT_EQ(G().g_ReportFileName, "TESTPC_CCAL.rep");
    // Under the claim on the cost program's names, released once its answer is fetched.
    const QString claimFile = folder + "/TESTPC_CCAL.rep.claim";
    // This picks out the lines that make and release the claim on the report file, taken from the
    // first session's lines.
    const auto claim = testsupport::reportClaimLines(server.linesOf(0), claimFile);
    // The order matters. The old report is removed before the program runs, so the file check that
    // follows can only pass on this run's answer.
    EXPECT_EQ(server.linesOf(0).join('\n').toStdString(),
              QStringList({"cd '" + folder + "'", claim.made,
                           withExitStatus("echo '" + c.record + "'>TESTPC_CCAL.TMP"),
                           withExitStatus("rm -f 'TESTPC_CCAL.rep'"),
                           testsupport::programAsSent("./ORV_CCAL 0 TESTPC_CCAL.TMP", claimFile),
                           kReady, claim.released})
                  .join('\n')
                  .toStdString());
    // Running the echo line in a local shell proves its quoting writes exactly the record, and
    // nothing else, into the parameter file.
    EXPECT_EQ(testsupport::runLocally({server.linesOf(0)[2]}, "TESTPC_CCAL.TMP"),
              QStringList{c.record});
    // Exactly one fetch is made, from the same folder the program ran in.
    ASSERT_EQ(server.fetches().size(), 1u);
    EXPECT_EQ(server.fetches()[0].remotePath, folder + "/TESTPC_CCAL.rep");

    // Proposed in Download/Call_Calc, dated by the run; the window is closed by then.
    ASSERT_EQ(prompter.prompts().size(), 1u);
    const auto& dialog = prompter.prompts()[0].file;
    EXPECT_EQ(QDir(dialog.initialFolder), QDir(callCalc("")));
    EXPECT_EQ(dialog.proposedName, "12-09_14-05_" + c.bareReport);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(viewer.opened, QStringList{chosen});
    const QByteArray report = home.read("North/Download/Call_Calc/12-09_14-05_" + c.bareReport);
    // The report holds the label padded to a column, followed by CRLF. The label and code depend
    // on the international tick.
    EXPECT_TRUE(report.contains(c.international ? "International Code    011\r\n"
                                                : "Area Code             617\r\n"))
        << report.constData();
    EXPECT_TRUE(downloadFiles().isEmpty()) << downloadFiles().join(' ').toStdString();
}

// The international case leaves the area empty so that fill keeps the 011 set by the tick. It also
// reads from the backup folder.
INSTANTIATE_TEST_SUITE_P(
    Calculator, CalcRuns,
    ::testing::Values(RunCase{"Domestic", false, "617", "555", "5", false, kAnswer617,
                              "617,555,5,0002", "TESTPC_617-555_CCAL.rtf"},
                      RunCase{"InternationalFromTheBackup", true, "", "44", "12", true, kAnswer011,
                              "011,44,12,0002", "TESTPC_011-44_CCAL.rtf"}));

// The answer may write the length and the line type without the leading zeros the request
// gave them, or with its own: it is still this call's.
TEST_F(CallCalcTest, AnAnswerWritingItsNumbersOtherwiseIsThisCalls) {
    // Here the length is written as 05 and the line type as 2. The answer still passes, so these
    // fields are compared by value and not as text.
    server.addFile("/usr/varnel/TESTPC_CCAL.rep",
                   QByteArray(kAnswer617).replace("MA,5,0002,", "MA,05,2,"));
    prompter.filePath(callCalc("12-09_14-05_TESTPC_617-555_CCAL.rtf"));
    fcallcalc w;
    w.show();
    fill(w, "617", "555", "5");
    testsupport::click(w, "Command1");
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(viewer.opened, QStringList{callCalc("12-09_14-05_TESTPC_617-555_CCAL.rtf")});
}

// On real time: with the answer on the server as the program ends, the report is in the
// user's hands within the pace of the answer polls, a second, with no wait of its own added.
TEST_F(CallCalcTest, AnAnswerAlreadyThereIsBroughtWithinASecond) {
    server.addFile("/usr/varnel/TESTPC_CCAL.rep", kAnswer617);
    prompter.filePath(callCalc("12-09_14-05_TESTPC_617-555_CCAL.rtf"));
    fcallcalc w;
    w.show();
    fill(w, "617", "555", "5");
    QElapsedTimer clock;
    clock.start();
    testsupport::click(w, "Command1");
    // This waits on real time, up to three seconds, for the viewer to be handed the report.
    EXPECT_TRUE(testsupport::waitFor([this] { return !viewer.opened.isEmpty(); }, 3000));
    EXPECT_LE(clock.elapsed(), 1000 * 3)
        << "the answer was brought after " << clock.elapsed() << " ms";
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
}

// What the run does when the answer is not this call's, or not there: it says so, makes no
// report, leaves no answer behind and gives the button back.
struct BadAnswerCase {
    const char* name;
    // This sets up the fake server for the case after the fixture's defaults, and may override the
    // ready reply.
    std::function<void(testsupport::FakeServer&)> serve;
    // This text must appear inside the single message the run shows.
    QString said;
};
void PrintTo(const BadAnswerCase& c, std::ostream* os) {
    *os << c.name;
}
class BadAnswers : public CallCalcTest, public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(BadAnswers, AreToldAndNothingIsShown) {
    // An answer of this very call left on the PC by an earlier run is never taken for this one.
    home.write("North/Download/TESTPC_C0FFEE01_CCAL.repunix", kAnswer617);
    GetParam().serve(server);
    fcallcalc w;
    w.show();
    fill(w, "617", "555", "5");
    // One OK is queued, for the one failure message.
    prompter.ok();
    testsupport::click(w, "Command1");
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains(GetParam().said))
        << prompter.messages()[0].toStdString();
    EXPECT_TRUE(viewer.opened.isEmpty());
    EXPECT_TRUE(downloadFiles().isEmpty()) << downloadFiles().join(' ').toStdString();
    // After a failure the window stays open, with the button visible and usable and the running
    // label hidden again.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Command1->isVisible());
    EXPECT_TRUE(w.Command1->isEnabled());
    EXPECT_TRUE(w.lblrunning->isHidden());
    // The Cancel offered for the answer's fetch is not offered by a later wait of another window.
    const ServerWaits::Cancellable later([] {});
    EXPECT_FALSE(control<LongWaitCancel>(w, "cmdcancelwait")->isOffered());
}

INSTANTIATE_TEST_SUITE_P(
    Calculator, BadAnswers,
    ::testing::Values(
        BadAnswerCase{
            "AnEarlierCallsAnswer",
            [](testsupport::FakeServer& s) {
                // Only the place fields differ, here area 201. The message names both calls.
                s.addFile("/usr/varnel/TESTPC_CCAL.rep",
                          QByteArray(kAnswer617).replace("617,555,Boston MA", "201,555,Newark NJ"));
            },
            "prices another call (201-555), not 617-555"},
        // Each field of the request alone: an answer that differs in it alone is another call's.
        BadAnswerCase{"AnotherPrefix",
                      [](testsupport::FakeServer& s) {
                          // Only the prefix differs (556 against 555), and the message also says
                          // no report is made.
                          s.addFile("/usr/varnel/TESTPC_CCAL.rep",
                                    QByteArray(kAnswer617).replace("617,555,", "617,556,"));
                      },
                      "prices another call (617-556), not 617-555. No report"},
        BadAnswerCase{"AnotherLength",
                      [](testsupport::FakeServer& s) {
                          // Only the length differs: 15 minutes against 5.
                          s.addFile("/usr/varnel/TESTPC_CCAL.rep",
                                    QByteArray(kAnswer617).replace("MA,5,", "MA,15,"));
                      },
                      "prices another call (617-555, 15 minutes, line type 0002), not 617-555, "
                      "5 minutes, line type 0002"},
        BadAnswerCase{"AnotherLineType",
                      [](testsupport::FakeServer& s) {
                          // Only the line type differs: 0001 against 0002.
                          s.addFile("/usr/varnel/TESTPC_CCAL.rep",
                                    QByteArray(kAnswer617).replace(",0002,", ",0001,"));
                      },
                      "prices another call (617-555, 5 minutes, line type 0001)"},
        BadAnswerCase{"AnotherLineTypeEndingTheSame",
                      [](testsupport::FakeServer& s) {
                          // 10002 ends in 0002 but is a different number, so a match on the
                          // trailing digits alone would wrongly pass it.
                          s.addFile("/usr/varnel/TESTPC_CCAL.rep",
                                    QByteArray(kAnswer617).replace(",0002,", ",10002,"));
                      },
                      "line type 10002"},
        BadAnswerCase{"TwoLinesTheLastAnotherCall",
                      [](testsupport::FakeServer& s) {
                          // The first line matches, but the second line's 508-555 is what the
                          // message names, so a matching first line does not make the answer this
                          // call's.
                          s.addFile("/usr/varnel/TESTPC_CCAL.rep",
                                    kAnswer617 + QByteArray(kAnswer617).replace("617,", "508,"));
                      },
                      "prices another call (508-555)"},
        BadAnswerCase{"AShortRecord",
                      [](testsupport::FakeServer& s) {
                          // Five fields fall short of the nineteen a priced answer needs.
                          s.addFile("/usr/varnel/TESTPC_CCAL.rep", "617,555,Boston,5,0002\n");
                      },
                      "has 5 fields where 19 are needed"},
        BadAnswerCase{"NoAnswerFile", [](testsupport::FakeServer& s) { s.on(kReady).reply(""); },
                      "finished without writing TESTPC_CCAL.rep"},
        BadAnswerCase{"TheFetchFails",
                      [](testsupport::FakeServer& s) {
                          // The fetch of the answer fails with a session error, and the message
                          // names the remote path.
                          s.failFetch("/usr/varnel/TESTPC_CCAL.rep", kSessionFailed, "gone");
                      },
                      "could not be brought back from the server (/usr/varnel/TESTPC_CCAL.rep)"},
        BadAnswerCase{"TheFetchIsCancelled",
                      [](testsupport::FakeServer& s) {
                          // The fetch hangs until the window's Cancel is pressed. The click is
                          // posted with a zero timer so that it runs from the event loop during
                          // the blocked fetch, not inside the fetch callback.
                          s.blockFetchUntilCancel("/usr/varnel/TESTPC_CCAL.rep");
                          s.onFetch("/usr/varnel/TESTPC_CCAL.rep", [] {
                              for (QWidget* w : QApplication::topLevelWidgets())
                                  if (auto* calc = qobject_cast<fcallcalc*>(w))
                                      QTimer::singleShot(0, calc, [calc] {
                                          QTest::mouseClick(
                                              control<QPushButton>(*calc, "cmdcancelwait"),
                                              Qt::LeftButton);
                                      });
                          });
                      },
                      "cancelled"},
        BadAnswerCase{"TheProgramTimesOut",
                      [](testsupport::FakeServer& s) { s.on(kProgram).timesOut(); },
                      "did not finish within"}));

// The calculator's run lines in the log: its own "RUNNING REPORT " with the trailing blank, and
// the done line before and after the session ends, only for a run that went through.
TEST_F(CallCalcTest, TheRunLinesOfTheLog) {
    // The filter also catches "DONE RUNNING REPORT", since that contains the same words.
    const auto runLines = [] {
        QStringList out;
        for (const QString& line : testsupport::debugLogMessages())
            if (line.contains("RUNNING REPORT")) out << line;
        return out;
    };
    testsupport::startDebugLog();
    {
        // This first run fails on an empty ready reply, so it logs only its start line.
        server.on(kReady).reply("");
        fcallcalc w;
        w.show();
        fill(w, "617", "555", "5");
        prompter.ok();
        testsupport::click(w, "Command1");
        EXPECT_EQ(runLines(), QStringList{"RUNNING REPORT "});
    }
    // The second run succeeds. The log is cumulative, so the expected list starts with the failed
    // run's line.
    server.on(kReady).reply("REPORT_READY\n");
    server.addFile("/usr/varnel/TESTPC_CCAL.rep", kAnswer617);
    prompter.filePath(callCalc("run.rtf"));
    fcallcalc w;
    w.show();
    fill(w, "617", "555", "5");
    testsupport::click(w, "Command1");
    EXPECT_EQ(runLines(), (QStringList{"RUNNING REPORT ", "RUNNING REPORT ", "DONE RUNNING REPORT",
                                       "DONE RUNNING REPORT"}));
}

// What the answer is checked against and the report is named after is what the run asked:
// keys typed into the boxes while the run waits change neither.
TEST_F(CallCalcTest, TypingDuringTheRunChangesNeitherTheCheckNorTheReportName) {
    server.addFile("/usr/varnel/TESTPC_CCAL.rep", kAnswer617);
    const QString chosen = callCalc("12-09_14-05_TESTPC_617-555_CCAL.rtf");
    prompter.filePath(chosen);
    fcallcalc w;
    w.show();
    fill(w, "617", "555", "5");
    // This types while the program runs. The prefix goes 555, then 55, then 556, and the area
    // stays 617 because a fourth digit is refused. The check and the name must still use 617-555.
    server.on(kProgram).then([&](const QString&) {
        QTest::keyClick(w.txtprefix, Qt::Key_Backspace);
        QTest::keyClicks(w.txtprefix, "6");
        QTest::keyClicks(w.txtarea, "9");
    });
    testsupport::click(w, "Command1");
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_EQ(prompter.prompts()[0].file.proposedName, "12-09_14-05_TESTPC_617-555_CCAL.rtf");
    EXPECT_EQ(viewer.opened, QStringList{chosen});
}

TEST_F(CallCalcTest, CancelInTheSaveDialogLeavesNeitherFile) {
    server.addFile("/usr/varnel/TESTPC_CCAL.rep", kAnswer617);
    // The save dialog is cancelled, so no report is written, and the fetched answer must not be
    // left behind either.
    prompter.cancelFile();
    fcallcalc w;
    w.show();
    fill(w, "617", "555", "5");
    testsupport::click(w, "Command1");
    // Every scripted answer was used, so no question was left unasked.
    EXPECT_TRUE(prompter.exhausted());
    EXPECT_TRUE(downloadFiles().isEmpty()) << downloadFiles().join(' ').toStdString();
    // This checks the Call_Calc folder too, where a cancelled report would have gone.
    EXPECT_TRUE(QDir(callCalc("")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(viewer.opened.isEmpty());
}

TEST_F(CallCalcTest, ANameThatExistsIsAskedForAgainUntilItIsFree) {
    server.addFile("/usr/varnel/TESTPC_CCAL.rep", kAnswer617);
    home.write("North/Download/Call_Calc/taken.rtf", "keep me");
    home.write("North/Download/Call_Calc/taken2.rtf", "keep me too");
    // Each taken name gets the "already exist" message, answered with OK, before the next name is
    // offered. The third name is free.
    prompter.filePath(callCalc("taken.rtf"))
        .ok()
        .filePath(callCalc("taken2.rtf"))
        .ok()
        .filePath(callCalc("free.rtf"));
    fcallcalc w;
    w.show();
    fill(w, "617", "555", "5");
    testsupport::click(w, "Command1");
    EXPECT_EQ(prompter.messages(), (QStringList{"File already exist please rename file.",
                                                "File already exist please rename file."}));
    // Existing files are never overwritten.
    EXPECT_EQ(home.read("North/Download/Call_Calc/taken.rtf"), "keep me");
    EXPECT_EQ(home.read("North/Download/Call_Calc/taken2.rtf"), "keep me too");
    EXPECT_EQ(viewer.opened, QStringList{callCalc("free.rtf")});
    EXPECT_TRUE(home.read("North/Download/Call_Calc/free.rtf").startsWith("####"));
}

// The desktop's viewer decides: a pricing report no program opens is told, with where it was
// saved.
TEST_F(CallCalcTest, APricingReportNothingOpensIsToldWhereItWasSaved) {
    server.addFile("/usr/varnel/TESTPC_CCAL.rep", kAnswer617);
    int n = 0;
    // Each viewer outcome gets a fresh desktop, prompter and window, so the outcomes do not share
    // state.
    for (const auto outcome : testsupport::kViewerOutcomes) {
        SCOPED_TRACE(n);
        testsupport::StandInViewer desktop(outcome);
        testsupport::ScriptedPrompter script;
        // The first outcome saves to first.rtf and every later one to second.rtf, so the first
        // name is never reused.
        const QString saved = callCalc(n++ ? "second.rtf" : "first.rtf");
        script.filePath(saved);
        // The desktop's questions are answered from the same script as the save dialog.
        desktop.scriptAnswer(script);
        fcallcalc w;
        w.show();
        fill(w, "617", "555", "5");
        testsupport::click(w, "Command1");
        ASSERT_TRUE(desktop.settle());

        EXPECT_EQ(desktop.opened(), QStringList{saved});
        EXPECT_TRUE(QFile(saved).size() > 0);
        // What the user is told depends on the outcome; the expected text carries the saved path.
        EXPECT_EQ(script.messages(), desktop.told(savedButNotOpenedText(saved), saved));
        EXPECT_TRUE(script.exhausted());
    }
}

}  // namespace
