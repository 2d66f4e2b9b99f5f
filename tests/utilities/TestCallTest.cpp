// The test call without a server: the record and its lines, the checks that keep the unquoted
// record to its fields, and the window's send through the fake server.
#include "utilities/TestCall.h"
#include "utilities/TestCallWork.h"
#include "utilities/fhobiccall.h"

#include "common/Globals.h"
#include "remote/CheckedLines.h"
#include "remote/ServerWaits.h"
#include "support/Controls.h"
#include "support/FakeSiteWindowTest.h"
#include "widgets/KeyedPickList.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <ostream>

using namespace quillon;
using testsupport::FakeSite;

namespace {

// The base call that every other case changes. With it, the date 9 Dec 2026 becomes 120926 (month,
// day, two-digit year) and 14:04 becomes 1404, as the first record case shows.
const TestCall kCall{"0101", "LOCAL", QDate(2026, 12, 9), QTime(14, 4), "3", "1.00", "411"};

// Pairs a call with the exact record it must give; name becomes the test's name through the
// suite's naming lambda.
struct RecordCase {
    const char* name;
    TestCall call;
    QString record;
};
// gtest uses this overload when printing a failing parameter, so a failure names the case rather
// than dumping the struct's bytes.
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

// Copies kCall and applies one change, so each case differs from the base only in the fields it
// sets.
TestCall with(std::function<void(TestCall&)> change) {
    TestCall c = kCall;
    change(c);
    return c;
}

class Record : public ::testing::TestWithParam<RecordCase> {};

// Every case in the table is an accepted call. The record must match, and testCallProblem must
// report nothing.
TEST_P(Record, HoldsTheSevenFields) {
    EXPECT_EQ(testCallRecord(GetParam().call), GetParam().record);
    EXPECT_EQ(testCallProblem(GetParam().call), "");
}

// Each type text maps to one letter: LOCAL L, LONG DISTANCE B, INTERSTATE A, FOREIGN F. Lower-case
// "local" matches none and leaves the type field empty, yet it is still accepted.
INSTANTIATE_TEST_SUITE_P(
    TestCall, Record,
    ::testing::Values(RecordCase{"ALocalCall", kCall, "0101,L,120926,1404,3,1.00,411"},
                      RecordCase{"LongDistance",
                                 with([](TestCall& c) { c.typeText = "LONG DISTANCE"; }),
                                 "0101,B,120926,1404,3,1.00,411"},
                      RecordCase{"Interstate", with([](TestCall& c) { c.typeText = "INTERSTATE"; }),
                                 "0101,A,120926,1404,3,1.00,411"},
                      RecordCase{"ForeignInTheMorning", with([](TestCall& c) {
                                     c.typeText = "FOREIGN";
                                     // 08:05 keeps its leading zero as 0805, so the time field is
                                     // always four digits.
                                     c.time = QTime(8, 5);
                                 }),
                                 "0101,F,120926,0805,3,1.00,411"},
                      RecordCase{"LocalTypedInLowerCaseHasNoType",
                                 with([](TestCall& c) { c.typeText = "local"; }),
                                 "0101,,120926,1404,3,1.00,411"},
                      RecordCase{"AnEmptyNumber", with([](TestCall& c) {
                                     // An empty number is accepted and leaves the record ending in
                                     // a comma: "...,10,0.01,".
                                     c.number = "";
                                     c.duration = "10";
                                     c.charge = "0.01";
                                 }),
                                 "0101,L,120926,1404,10,0.01,"}),
    [](const auto& info) { return std::string(info.param.name); });

// The record goes unquoted into an echo line (see TestCallLines). So a comma would add a field,
// and a blank, ';' or '>' would change that shell line. An exponent or a minus sign is also
// refused. Each bad call must give a problem text; on failure the record it would have made is
// printed.
TEST(TestCallChecks, KeepCommasBlanksAndExponentsOutOfTheRecord) {
    for (const TestCall& bad :
         {with([](TestCall& c) { c.number = "411,1"; }),
          with([](TestCall& c) { c.number = "4 11"; }), with([](TestCall& c) { c.charge = "1e3"; }),
          with([](TestCall& c) { c.charge = "1.00;ls"; }),
          with([](TestCall& c) { c.duration = "-3"; }), with([](TestCall& c) { c.extension = ""; }),
          with([](TestCall& c) { c.extension = "01>x"; })})
        EXPECT_NE(testCallProblem(bad), "") << testCallRecord(bad).toStdString();
}

// Two lines: the echo of the record redirected into the named file, then the program run on that
// same file. The program line keeps its leading blank, and the server is matched against it
// exactly.
TEST(TestCallLines, WriteTheFileAndRunTheProgramOnIt) {
    EXPECT_EQ(testCallLines(kCall, "DESK7_HOBIC.TMP"),
              (QStringList{"echo 0101,L,120926,1404,3,1.00,411>DESK7_HOBIC.TMP",
                           " sudo ./ORV_RHOBIC 0 DESK7_HOBIC.TMP"}));
}

// ---- the send, without the window -------------------------------------------------------------

// The lines as checked steps in the site's server folder; which failures leave the call maybe
// sent, and a Cancel told as the test call's wait. The record file goes afterwards while the
// session stands, whatever the run came to, but not while a timed-out line may still read it.
TEST(TestCallSend, RunsTheLinesAndSaysWhetherTheCallMayBeOnTheServer) {
    testsupport::TempHome home;
    FakeSite site;
    // The expected lines are built from testCallLines, so this test follows its format. Only echo
    // and the program are wrapped by withExitStatus, so the removal's own status does not decide
    // the outcome.
    const QStringList lines = testCallLines(kCall, "DESK7_HOBIC.TMP");
    const QString program = lines.last();
    const QString removal = "rm -f DESK7_HOBIC.TMP";
    const QString cd = "cd '/usr/varnel'";
    const QString echo = withExitStatus(lines.first());
    const QString run = withExitStatus(program);
    // arrange sets faults on a fresh server. sent is every line the server got, in order.
    struct Case {
        const char* what;
        std::function<void(testsupport::FakeServer&)> arrange;
        Outcome::Kind kind;
        const char* words;  // their start
        QStringList sent;
    };
    // The cases trace the removal rule. If the record is refused, the program is never run but the
    // file is still removed. If the program's status never comes, the line has ended, so removal
    // still goes. On a timeout, a lost session or a cancel, no rm follows: the timed-out program
    // may still read the file, or the session is gone.
    const Case cases[] = {
        {"sent",
         [](testsupport::FakeServer&) {},
         Outcome::Kind::Done,
         "The test call was sent.",
         {cd, echo, run, removal}},
        {"record refused",
         [](testsupport::FakeServer& s) {
             // Any echo line gets a non-zero status, so the send stops before the program line.
             s.on(QRegularExpression("^echo ")).reply("Permission denied\n").status(1);
         },
         Outcome::Kind::Failed,
         "The test call was not sent: ",
         {cd, echo, removal}},
        {"program fails",
         [&](testsupport::FakeServer& s) {
             s.on(program).reply("ORV_RHOBIC: call program not running\n").status(1);
         },
         Outcome::Kind::Failed,
         "The test call was not sent: ",
         {cd, echo, run, removal}},
        {"program's status never comes",
         [&](testsupport::FakeServer& s) { s.on(program).withoutStatus(); },
         Outcome::Kind::Failed,
         "The test call may have been sent: ",
         {cd, echo, run, removal}},
        {"program times out",
         [&](testsupport::FakeServer& s) { s.on(program).timesOut(); },
         Outcome::Kind::Failed,
         "The test call may have been sent: ",
         {cd, echo, run}},
        {"session lost",
         [&](testsupport::FakeServer& s) { s.on(program).dropsSession(); },
         Outcome::Kind::Failed,
         "The test call may have been sent: ",
         {cd, echo, run}},
        {"cancelled",
         [&](testsupport::FakeServer& s) {
             // blocksUntilCancel holds the program line. The callback then queues cancelCurrent 20
             // ms later, so the cancel reaches the wait while it is running, as a user's Cancel
             // would.
             s.on(program).blocksUntilCancel().then([](const QString&) {
                 QTimer::singleShot(20, [] { ServerWaits::instance().cancelCurrent(); });
             });
         },
         Outcome::Kind::Cancelled,
         "The test call",
         {cd, echo, run}},
    };
    for (const Case& c : cases) {
        // A new server per case, so one case's faults and recorded lines never reach the next.
        testsupport::FakeServer server;
        c.arrange(server);
        const Outcome sent = sendTestCall(FakeSite::kIndex, kCall, "DESK7_HOBIC.TMP");
        EXPECT_EQ(sent.kind, c.kind) << c.what;
        EXPECT_TRUE(sent.words().startsWith(QString::fromUtf8(c.words)))
            << c.what << ": " << sent.words().toStdString();
        // Every outcome, failures included, uses a single shell request in the site folder and
        // leaves that shell closed.
        ASSERT_EQ(server.shellRequests().size(), 1u) << c.what;
        EXPECT_EQ(server.shellRequests()[0].folder, FakeSite::folder()) << c.what;
        EXPECT_EQ(server.lines(), c.sent) << c.what;
        EXPECT_FALSE(server.isShellOpen(0)) << c.what;
    }
}

// ---- the window ------------------------------------------------------------------------------

class TestCallWindow : public testsupport::FakeSiteWindowTest {
protected:
    void SetUp() override {
        // Two extensions in file order: 101 first, then 7. The window shows keys padded to four
        // digits, so index 1 is "0007 Room 7".
        home.write("North/Bats/ext.csv", "101,Room 101,200,0,0,0,0,\r\n7,Room 7,200,0,0,0,0,\r\n");
    }
    // Shows the window with a call of extension 0007 of that type to 411, 9 December at 08:05.
    static void fillIn(fhobiccall& w, const QString& type) {
        // Shown first because clickSendCall expects a visible window.
        w.show();
        w.extensions->setCurrentIndex(1);
        w.cbotype->setCurrentText(type);
        w.startdate->setDate(QDate(2026, 12, 9));
        w.starttime->setTime(QTime(8, 5));
        w.txtnumber->setText("411");
    }
    // The user's click on Send Call; the window is to be shown.
    static void clickSendCall(fhobiccall& w) { testsupport::click(w, "cmdrun"); }
};

// The first entry is selected on open, with the defaults LOCAL, 1 minute and 0.00. The hidden box
// holds the bare key "0101" behind each shown "0101 Room 101".
TEST_F(TestCallWindow, OpensWithTheExtensionsInFileOrderAndTheFirstEntries) {
    fhobiccall w;
    EXPECT_EQ(w.windowTitle(), "Test Call");
    ASSERT_EQ(w.cboext->count(), 2);
    EXPECT_EQ(w.cboext->itemText(1), "0007 Room 7");
    EXPECT_EQ(w.cboexthidden->itemText(1), "0007");
    EXPECT_EQ(w.cboext->currentIndex(), 0);
    EXPECT_EQ(w.cboexthidden->currentText(), "0101");
    EXPECT_EQ(w.cbotype->currentText(), "LOCAL");
    EXPECT_EQ(w.cbotime->currentText(), "1");
    EXPECT_EQ(w.cbocharge->currentText(), "0.00");
    EXPECT_EQ(w.startdate->date(), QDate::currentDate());
    EXPECT_EQ(w.startdate->displayFormat(), "MM-dd-yy");
}

TEST_F(TestCallWindow, ThePhoneNumberTakesFifteenDigits) {
    fhobiccall w;
    // Typing drops only the rejected key. setText("1e5") keeps just "1", so everything after the
    // first non-digit is lost. Sixteen typed digits keep fifteen.
    QTest::keyClicks(w.txtnumber, "41x1");
    EXPECT_EQ(w.txtnumber->text(), "411");
    w.txtnumber->setText("1e5");
    EXPECT_EQ(w.txtnumber->text(), "1");
    w.txtnumber->clear();
    QTest::keyClicks(w.txtnumber, "1234567890123456");
    EXPECT_EQ(w.txtnumber->text(), "123456789012345");
}

TEST_F(TestCallWindow, SendsTheRecordInTheSiteFolderAndSaysSo) {
    fhobiccall w;
    // LONG DISTANCE gives B in the record, and the 08:05 from fillIn gives 0805.
    fillIn(w, "LONG DISTANCE");
    w.cbotime->setCurrentText("3");
    w.cbocharge->setCurrentText("1.00");
    // Answers the single message the send shows.
    prompter.ok();
    clickSendCall(w);
    // The file name joins the computer name and the run token; the send keeps it in
    // G().g_ParamFileName.
    EXPECT_EQ(G().g_ParamFileName, "TESTPC_C0FFEE01_HOBIC.TMP");
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].folder, FakeSite::folder());
    EXPECT_EQ(
        server.linesOf(0),
        (QStringList{"cd '/usr/varnel'",
                     withExitStatus("echo 0007,B,120926,0805,3,1.00,411>TESTPC_C0FFEE01_HOBIC.TMP"),
                     withExitStatus(" sudo ./ORV_RHOBIC 0 TESTPC_C0FFEE01_HOBIC.TMP"),
                     "rm -f TESTPC_C0FFEE01_HOBIC.TMP"}));
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_EQ(prompter.messages(), QStringList{"The test call was sent."});
    // Success closes the window.
    EXPECT_FALSE(w.isVisible());
}

// Another running copy of the program on this computer name writes a file of its own: neither
// sends the other's call.
TEST_F(TestCallWindow, AnotherCopyOnThisComputerWritesAFileOfItsOwn) {
    // Changing the run token changes the file name. The token is set back to C0FFEE01 after the
    // click, the value the other window tests expect.
    quillon::setRunTokenOverride("BEEF0002");
    fhobiccall w;
    fillIn(w, "LONG DISTANCE");
    prompter.ok();
    clickSendCall(w);
    quillon::setRunTokenOverride("C0FFEE01");
    EXPECT_EQ(G().g_ParamFileName, "TESTPC_BEEF0002_HOBIC.TMP");
    ASSERT_EQ(server.linesOf(0).size(), 4);
    // The ';' after the file name shows that withExitStatus appends to the echo line after the
    // redirect.
    EXPECT_TRUE(server.linesOf(0)[1].contains(">TESTPC_BEEF0002_HOBIC.TMP;"));
    EXPECT_EQ(server.linesOf(0)[2],
              withExitStatus(" sudo ./ORV_RHOBIC 0 TESTPC_BEEF0002_HOBIC.TMP"));
    EXPECT_EQ(server.linesOf(0)[3], "rm -f TESTPC_BEEF0002_HOBIC.TMP");
}

// Reports on a restored backup change nothing here: the call goes to the live site folder.
TEST_F(TestCallWindow, InBackupReportsModeTheCallStillGoesToTheSiteFolder) {
    // INTERSTATE gives A, and the untouched boxes keep their defaults, so the record carries 1 and
    // 0.00.
    G().g_BackupReportsMode = true;
    fhobiccall w;
    fillIn(w, "INTERSTATE");
    prompter.ok();
    clickSendCall(w);
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].folder, FakeSite::folder());
    EXPECT_EQ(server.linesOf(0).value(0), "cd '/usr/varnel'");
    EXPECT_EQ(server.linesOf(0).value(1),
              withExitStatus("echo 0007,A,120926,0805,1,0.00,411>TESTPC_C0FFEE01_HOBIC.TMP"));
}

TEST_F(TestCallWindow, AFailureIsToldAndTheWindowStays) {
    fhobiccall w;
    w.show();
    // This must match the program line for the default run token exactly, or the fault is never
    // applied.
    server.on(" sudo ./ORV_RHOBIC 0 TESTPC_C0FFEE01_HOBIC.TMP")
        .reply("ORV_RHOBIC: no such file\n")
        .status(1);
    prompter.ok();
    clickSendCall(w);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith("The test call was not sent: "));
    EXPECT_TRUE(w.isVisible());
    // Send Call is enabled again after a failure so the user can retry.
    EXPECT_TRUE(w.cmdrun->isEnabled());
}

// Once the program's line went out without a status back, the call may be on the server: a
// second Send Call would charge it twice. Failures before it, or the program's own failure,
// leave nothing sent.
struct SendFault {
    const char* name;
    std::function<void(testsupport::FakeServer&)> arrange;
    // Chooses which message the fault must give: "may have been sent" once the program line may
    // have run, otherwise "was not sent".
    bool maybeSent;
};

class SendFaults : public TestCallWindow, public ::testing::WithParamInterface<SendFault> {};

// Every fault gives exactly one message and leaves the window open with Send Call enabled.
TEST_P(SendFaults, SayWhetherTheCallMayHaveBeenSent) {
    fhobiccall w;
    w.show();
    GetParam().arrange(server);
    prompter.ok();
    clickSendCall(w);
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString told = prompter.messages()[0];
    if (GetParam().maybeSent) {
        EXPECT_TRUE(told.startsWith("The test call may have been sent: ")) << told.toStdString();
        EXPECT_TRUE(told.endsWith("\r\nCheck the server's calls before you send it again."));
    } else {
        EXPECT_TRUE(told.startsWith("The test call was not sent: ")) << told.toStdString();
        EXPECT_FALSE(told.contains("may have been sent")) << told.toStdString();
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.cmdrun->isEnabled());
}

using testsupport::FakeServer;
// The program line for the default run token; each fault entry below matches it exactly.
const QString kProgramLine = " sudo ./ORV_RHOBIC 0 TESTPC_C0FFEE01_HOBIC.TMP";
// Faults up to and including the echo line, or the program's own non-zero status, mean nothing was
// sent. A timeout, a lost session or a missing status on the program line mean it may have been.
INSTANTIATE_TEST_SUITE_P(
    Window, SendFaults,
    ::testing::Values(
        SendFault{"NoSession",
                  [](FakeServer& s) { s.failOpen(kSessionUnreachable, "Connection refused"); },
                  false},
        SendFault{"TheRecordTimesOut",
                  [](FakeServer& s) { s.on(QRegularExpression("^echo ")).timesOut(); }, false},
        SendFault{"TheRecordLosesTheSession",
                  [](FakeServer& s) { s.on(QRegularExpression("^echo ")).dropsSession(); }, false},
        SendFault{
            "TheProgramFails",
            [](FakeServer& s) { s.on(kProgramLine).reply("ORV_RHOBIC: no such file\n").status(1); },
            false},
        SendFault{"TheProgramTimesOut", [](FakeServer& s) { s.on(kProgramLine).timesOut(); }, true},
        SendFault{"TheProgramLosesTheSession",
                  [](FakeServer& s) { s.on(kProgramLine).dropsSession(); }, true},
        SendFault{"TheProgramsStatusNeverComes",
                  [](FakeServer& s) { s.on(kProgramLine).withoutStatus(); }, true},
        // Interrupted at sudo's question: the command was not run, so nothing was sent.
        SendFault{"TheProgramsSudoAsksAPassword",
                  [](FakeServer& s) { s.on(kProgramLine).asksPassword(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestCallWindow, ASiteWithoutAServerFolderSendsNothing) {
    // With the site's folder empty, the send stops before opening any session, so the server
    // records no line.
    G().g_SiteHomedir[FakeSite::kIndex] = "";
    fhobiccall w;
    w.show();
    prompter.ok();
    clickSendCall(w);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith("The test call was not sent: "));
    EXPECT_TRUE(prompter.messages()[0].contains("No server folder is configured for this site."));
    EXPECT_TRUE(server.lines().isEmpty());
}

TEST_F(TestCallWindow, ASecondClickWhileSendingIsRefused) {
    fhobiccall w;
    w.show();
    // Runs while the echo line is being handled, in the middle of the send. The button is already
    // off, and the direct click and the close must not start a second send or break off the first
    // one.
    server.on(QRegularExpression("^echo ")).then([&w](const QString&) {
        EXPECT_FALSE(w.cmdrun->isEnabled());
        // Called directly: Send Call is off, so its handler's own guard is tested.
        w.cmdrun_Click();
        w.close();
    });
    prompter.ok();
    clickSendCall(w);
    EXPECT_EQ(server.shellRequests().size(), 1u);
    // Still a single request of four lines and one message, so the handler's guard ignored the
    // second click.
    EXPECT_EQ(server.lines().size(), 4);  // cd, echo, the program, the record's removal
    EXPECT_EQ(prompter.messages(), QStringList{"The test call was sent."});
}

TEST_F(TestCallWindow, AnEmptyExtensionTableRefusesToSend) {
    // With an empty table, the box has no entry and the send must refuse before asking the server
    // for anything.
    home.write("North/Bats/ext.csv", "");
    fhobiccall w;
    EXPECT_EQ(w.cboext->count(), 0);
    w.show();
    prompter.ok();
    clickSendCall(w);
    EXPECT_TRUE(prompter.messages().last().startsWith("There is no extension"));
    EXPECT_TRUE(server.shellRequests().empty());
}

}  // namespace
