// Time Sync and Unlock Tables over the fake server: the lines they send, in which folder and
// session, how each reply is judged, and what the user is told.
#include "MenuTestSupport.h"
#include "menu/ServerUtilities.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"

#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "menu/MenuButtons.h"
#include "menu/fMain.h"
#include "support/FakeServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <ostream>

using testsupport::control;

using quillon::fMain;
using quillon::G;
using quillon::withExitStatus;
using testsupport::FakeServer;

namespace {

// This fixed moment is used throughout; its stamp is 1209140508, with the 33 seconds dropped.
const QDateTime kDec9th1405(QDate(2008, 12, 9), QTime(14, 5, 33));

// --- the lines and the replies ------------------------------------------------------------

struct StampCase {
    QDateTime when;
    const char* stamp;
};

void PrintTo(const StampCase& c, std::ostream* os) {
    *os << c.stamp;
}

class ClockStamp : public ::testing::TestWithParam<StampCase> {};

// The stamp is ten zero-padded digits: 3 February 2001 at 04:06 gives 0203040601, and 23:59:59 on
// 31 December 1999 gives 1231235999, with no seconds.
TEST_P(ClockStamp, IsMonthDayHourMinuteYear) {
    EXPECT_EQ(quillon::clockStamp(GetParam().when), QLatin1String(GetParam().stamp));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClockStamp,
    ::testing::Values(StampCase{kDec9th1405, "1209140508"},
                      // Leading zeros everywhere, and the small hours.
                      StampCase{QDateTime(QDate(2001, 2, 3), QTime(4, 6)), "0203040601"},
                      StampCase{QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "1231235999"}));

// The hwclock line keeps its trailing blank, and the fourteen unlock lines run from ext.db to
// oa.db in the order of kTables.
TEST(ServerUtilityLines, AreTheServersOwnInOrder) {
    EXPECT_EQ(quillon::clockLines(kDec9th1405),
              (QStringList{"sudo date 1209140508", "sudo /sbin/hwclock --systohc "}));
    const QStringList lines = quillon::unlockLines();
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines.front(), QStringLiteral("sudo ./ORV_UNLOCK ext.db"));
    EXPECT_EQ(lines.back(), QStringLiteral("sudo ./ORV_UNLOCK oa.db"));
}

struct ReplyCase {
    const char* reply;
    // This is nullopt when no "rc=" with digits closes the reply.
    std::optional<int> status;
    const char* said;
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << '"' << c.reply << '"';
}

class ExitStatus : public ::testing::TestWithParam<ReplyCase> {};

// The status comes from the last "rc=" marker, and the text before it loses its line break:
// "rc=0\nfailed\nrc=2\n" gives 2 and "rc=0\nfailed".
TEST_P(ExitStatus, IsReadFromTheEndOfTheReply) {
    const QString reply = QString::fromUtf8(GetParam().reply);
    EXPECT_EQ(quillon::exitStatusOf(reply), GetParam().status);
    EXPECT_EQ(quillon::replyWithoutStatus(reply), QString::fromUtf8(GetParam().said));
}

// Where no status can be read ("rc=" with no digits, or "rc=0 and more"), the whole reply minus
// its final line break is kept as said.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatus,
    ::testing::Values(
        ReplyCase{"rc=0\n", 0, ""},
        ReplyCase{"date: cannot set date: Operation not permitted\nrc=1\n", 1,
                  "date: cannot set date: Operation not permitted"},
        // Output without a final line break runs into the status.
        ReplyCase{"partial outputrc=127", 127, "partial output"},
        // A program that prints "rc=0" itself is not taken for the status before it.
        ReplyCase{"rc=0\nfailed\nrc=2\n", 2, "rc=0\nfailed"}, ReplyCase{"", std::nullopt, ""},
        ReplyCase{"rc=\n", std::nullopt, "rc="},
        ReplyCase{"rc=0 and more\n", std::nullopt, "rc=0 and more"},
        // What the shell prints of its own after the status is not the line's.
        ReplyCase{"packed\nrc=0\nYou have new mail in /var/mail/varneltail\n", 0, "packed"},
        ReplyCase{"tar: gone\nrc=2\r\nYou have new mail in /var/mail/varneltail", 2, "tar: gone"}));

// --- the utilities over the fake server -----------------------------------------------------

QStringList checked(const QStringList& lines) {
    // The expected lines are written as plain commands and wrapped here the same way the utilities
    // send them.
    QStringList out;
    for (const QString& l : lines) out << withExitStatus(l);
    return out;
}

// These are the tables in the order the unlock sends them.
const QStringList kTables{"ext.db",  "line.db",  "dpt.db", "div.db", "account.db",
                          "lt.db",   "trunk.db", "ld.db",  "lc.db",  "rate.db",
                          "calc.db", "cc.db",    "ac.db",  "oa.db"};

class UtilityLogic : public ::testing::Test {
protected:
    void SetUp() override { testsupport::configureFakeSite(1); }

    testsupport::TempHome home;
    // The utilities are not handed this server, yet the tests read back from it every session
    // request and line.
    FakeServer server;
};

TEST_F(UtilityLogic, TimeSyncSetsBothClocksInTheLoginsStartFolder) {
    const quillon::Outcome told = quillon::setServerClock(1, kDec9th1405);

    ASSERT_EQ(server.shellRequests().size(), 1u);
    const quillon::ShellRequest& r = server.shellRequests()[0];
    // No folder means no cd line, so the commands run in the login's start folder.
    EXPECT_FALSE(r.folder.has_value());
    // Time sync opens its session under SSHTIMESYNC; the unlock uses SSHUNLOCK.
    EXPECT_EQ(r.control, "SSHTIMESYNC");
    EXPECT_EQ(r.target.host, "10.0.0.9");
    EXPECT_EQ(r.target.login, "varneltail");
    EXPECT_EQ(server.lines(), checked({"sudo date 1209140508", "sudo /sbin/hwclock --systohc "}));
    // The session is closed once the lines are done.
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_EQ(told.text, "Varnel Call Accounting Server Time changed");
    // Success carries no icon, while every failure below carries Exclamation.
    EXPECT_EQ(told.icon, platform::Icon::None);
}

struct ClockFailure {
    const char* name;
    const char* line;
    const char* serverSaid;
    const char* failedLine;
};

void PrintTo(const ClockFailure& c, std::ostream* os) {
    *os << c.name;
}

class TimeSyncFailure : public UtilityLogic, public ::testing::WithParamInterface<ClockFailure> {};

TEST_P(TimeSyncFailure, SaysWhichCommandFailedAndStillSendsBoth) {
    // Only the line under test fails, with the reply and status 1; the other line is still sent,
    // so there are two lines in all.
    server.on(QString::fromLatin1(GetParam().line))
        .reply(QString::fromLatin1(GetParam().serverSaid) + "\n")
        .status(1);
    const quillon::Outcome told = quillon::setServerClock(1, kDec9th1405);

    EXPECT_EQ(server.lines().size(), 2);
    // The failed line is shown without its trailing blank, followed by ": " and the reply without
    // its line break.
    EXPECT_EQ(told.text,
              "The Varnel Call Accounting Server Time may not have been changed. These commands "
              "failed:\r\n\r\n" +
                  QString::fromLatin1(GetParam().failedLine) + ": " +
                  QString::fromLatin1(GetParam().serverSaid));
    EXPECT_EQ(told.icon, platform::Icon::Exclamation);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeSyncFailure,
    ::testing::Values(
        ClockFailure{"date", "sudo date 1209140508",
                     "date: cannot set date: Operation not permitted", "sudo date 1209140508"},
        // The line's trailing blank is not part of how the user sees it.
        ClockFailure{"hwclock", "sudo /sbin/hwclock --systohc ",
                     "hwclock: Cannot access the Hardware Clock via any known method.",
                     "sudo /sbin/hwclock --systohc"}),
    [](const auto& info) { return std::string(info.param.name); });

// One cd line is followed by the fourteen unlock lines, all in one session.
TEST_F(UtilityLogic, UnlockFreesTheFourteenTablesInTheSiteFolder) {
    const quillon::Outcome told = quillon::unlockServerTables(1);

    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].folder, QString("/usr/varnel"));
    EXPECT_EQ(server.shellRequests()[0].control, "SSHUNLOCK");
    QStringList expected{"cd '/usr/varnel'"};
    for (const QString& t : kTables) expected << withExitStatus("sudo ./ORV_UNLOCK " + t);
    EXPECT_EQ(server.lines(), expected);
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_EQ(told.text, "Varnel Call Accounting Tables unlocked");
    EXPECT_EQ(told.icon, platform::Icon::None);
}

TEST_F(UtilityLogic, UnlockGoesOnPastFailuresAndNamesThem) {
    for (const char* t : {"ext.db", "lt.db", "oa.db"})
        server.on("sudo ./ORV_UNLOCK " + QString::fromLatin1(t))
            .reply("ORV_UNLOCK: " + QString::fromLatin1(t) + ": table is in use\n")
            .status(1);
    // A failure with no output is told as "exit status 2".
    server.on("sudo ./ORV_UNLOCK ac.db").status(2);  // no words, only a status
    const quillon::Outcome told = quillon::unlockServerTables(1);

    // All fifteen lines are still sent after failures.
    EXPECT_EQ(server.lines().size(), 15);
    // Failures are listed in table order, not in the order they were set up: ac.db comes before
    // oa.db.
    EXPECT_EQ(told.text,
              "These Varnel Call Accounting Tables could not be unlocked:\r\n"
              "\r\next.db: ORV_UNLOCK: ext.db: table is in use"
              "\r\nlt.db: ORV_UNLOCK: lt.db: table is in use"
              "\r\nac.db: exit status 2"
              "\r\noa.db: ORV_UNLOCK: oa.db: table is in use");
    EXPECT_EQ(told.icon, platform::Icon::Exclamation);
}

TEST_F(UtilityLogic, UnlockInAFolderTheShellCannotReachRunsNoProgram) {
    // The cd reply carries the shell's error, so the unlock sends no program line after it.
    server.on(QRegularExpression("^cd "))
        .reply("bash: cd: /usr/varnel: No such file or directory\n");
    const quillon::Outcome told = quillon::unlockServerTables(1);
    EXPECT_EQ(server.lines(), QStringList{"cd '/usr/varnel'"});
    EXPECT_TRUE(
        told.text.startsWith("The Varnel Call Accounting Tables were not unlocked.\r\n\r\n"
                             "Could not change to the folder /usr/varnel"))
        << told.text.toStdString();
    EXPECT_EQ(told.icon, platform::Icon::Exclamation);
}

TEST_F(UtilityLogic, UnlockWithoutAServerFolderOpensNothing) {
    // With site 1's server folder cleared, the unlock stops before any session is opened.
    G().g_SiteHomedir[1].clear();
    const quillon::Outcome told = quillon::unlockServerTables(1);
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_EQ(told.text,
              "The Varnel Call Accounting Tables were not unlocked.\r\n\r\n"
              "No server folder is configured for this site.");
}

struct UnreachableCase {
    const char* name;
    // A std::function lets one test run either utility against the refused connection.
    std::function<quillon::Outcome()> run;
    const char* told;
};

void PrintTo(const UnreachableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnreachableServer : public UtilityLogic,
                          public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(UnreachableServer, IsToldWithTheReasonNotReportedAsDone) {
    server.failOpen(quillon::kSessionUnreachable,
                    "Could not connect to the server 10.0.0.9: Connection refused");
    const quillon::Outcome told = GetParam().run();
    // The told text is the utility's own heading, then a blank line, then the reason the
    // connection failed.
    EXPECT_EQ(told.text, QString::fromLatin1(GetParam().told) +
                             "\r\n\r\nCould not connect to the server 10.0.0.9: Connection "
                             "refused");
    EXPECT_EQ(told.icon, platform::Icon::Exclamation);
    // A session that cannot open sends no line at all.
    EXPECT_TRUE(server.lines().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreachableServer,
    ::testing::Values(UnreachableCase{"TimeSync",
                                      [] { return quillon::setServerClock(1, kDec9th1405); },
                                      "Varnel Call Accounting Server Time has not been changed"},
                      UnreachableCase{"Unlock", [] { return quillon::unlockServerTables(1); },
                                      "The Varnel Call Accounting Tables were not unlocked."}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the buttons --------------------------------------------------------------------------

// The main window on site 1, the clock fixed at 14:05 on 9 December 2008.
class UtilityWindow : public menutest::MainWindowOnSite {
public:
    // Both buttons are enabled here before the tab is opened, so the clicks reach the handlers.
    UtilityWindow() : MainWindowOnSite(QStringLiteral("Site1")) {
        control<QPushButton>(w, "cmdsynch")->setEnabled(true);
        control<QPushButton>(w, "cmdunlock")->setEnabled(true);
        // The buttons stand on the Utilities tab, which the user opens first.
        w->show();
        QTabBar* tabs = control<QTabWidget>(w, "SSTab1")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(quillon::kUtilitiesTab).center());
    }

private:
    // The fixed clock makes the date line that is sent read "sudo date 1209140508".
    quillon::SettableClock m_clock{kDec9th1405};
};

class ServerUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::configureFakeSite(1); }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    FakeServer server;
    // Declared last, the window is built after the server and prompter and destroyed before them.
    UtilityWindow window;
};

TEST_F(ServerUtilityTest, DecliningTheClockQuestionSendsNothing) {
    // No answers the question, and OK closes the message that follows, so there are two prompts
    // and no session.
    prompter.no().ok();
    testsupport::click(*window.w, "cmdsynch");

    EXPECT_TRUE(server.shellRequests().empty());
    ASSERT_EQ(prompter.prompts().size(), 2u);
    const auto& question = prompter.prompts()[0];
    EXPECT_EQ(question.text,
              QStringLiteral("Are you sure you want to change the date and time on the Varnel "
                             "Call Accounting Server?\r\n"));
    // The question has a title, while the outcome message after it has none.
    EXPECT_EQ(question.title, QStringLiteral("Configure Sites"));
    EXPECT_EQ(question.icon, platform::Icon::Question);
    EXPECT_EQ(question.buttons, platform::Buttons::YesNo);
    const auto& told = prompter.prompts()[1];
    EXPECT_EQ(told.text, QStringLiteral("Varnel Call Accounting Server Time has not been changed"));
    EXPECT_EQ(told.icon, platform::Icon::None);
    EXPECT_TRUE(told.title.isEmpty());
}

// The buttons run the utility on the selected site and tell its outcome; while the first still
// waits for the server the buttons are greyed, and a second click is dropped.
TEST_F(ServerUtilityTest, ButtonsTellTheOutcomeAndRefuseASecondClickMeanwhile) {
    // This runs from the server's hook while a utility waits on a line: the button must be greyed,
    // and it is clicked anyway.
    const auto clickMeanwhile = [&](const char* name) {
        auto* b = control<QPushButton>(window.w, name);
        EXPECT_FALSE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    };
    server.on("sudo date 1209140508").then([&](const QString&) { clickMeanwhile("cmdsynch"); });
    server.on("sudo ./ORV_UNLOCK ext.db").then([&](const QString&) {
        clickMeanwhile("cmdunlock");
        EXPECT_EQ(window.w->cursor().shape(), Qt::WaitCursor);
    });
    // The answers are yes to the question, then OK for each outcome message; exhausted() shows
    // that the extra clicks raised no further prompt.
    prompter.yes().ok().ok();
    testsupport::click(*window.w, "cmdsynch");
    testsupport::click(*window.w, "cmdunlock");

    EXPECT_TRUE(prompter.exhausted());
    // mid(1) skips the question, leaving the two outcome messages.
    EXPECT_EQ(prompter.messages().mid(1), (QStringList{"Varnel Call Accounting Server Time changed",
                                                       "Varnel Call Accounting Tables unlocked"}));
    EXPECT_EQ(server.shellRequests().size(), 2u);
    // Two clock lines, one cd line and fourteen unlock lines: the clicks made meanwhile added
    // none.
    EXPECT_EQ(server.lines().size(), 2 + 15);
    EXPECT_EQ(window.w->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
