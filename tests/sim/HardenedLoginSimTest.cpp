// The stand-in as a hardened server's login, each knob alone: read-only settings and an idle
// limit from the login's start file, a prompt command of the server's own that records the
// status it sees, the start file's EXIT trap, a PS0 that prints, bracketed paste, a login that
// lands in a POSIX or Korn shell, a sudo that asks for a second factor, a server program that
// prints a password-worded progress text. The journal keeps every typed line under them, and
// under a client's own PS0 and prompt command. Driven with the OpenSSH client.
#include "OpenSshClient.h"
#include "support/SimServer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

using testsupport::OpenSshClient;
using testsupport::SimServer;

namespace {

QByteArray hostName() {
    return QSysInfo::machineHostName().section('.', 0, 0).toUtf8();
}

std::string joined(const QStringList& lines) {
    return lines.join('\n').toStdString();
}

class HardenedLoginTest : public testsupport::SimTest {
protected:
    static OpenSshClient shell() {
        return OpenSshClient("ssh", SimServer::shellUser(), SimServer::shellPassword());
    }
};

struct ReadOnlyCase {
    const char* name;
    const char* knob;      // the knob readonly
    const char* variable;  // what it makes read-only
    const char* value;     // its value, as echo prints it
    const char* prompt;    // the first prompt; %1: the host's name
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlySetting : public HardenedLoginTest,
                        public ::testing::WithParamInterface<ReadOnlyCase> {};

// An assignment to a read-only setting is refused and ends the line, as bash does: what follows
// it on the line never runs. The journal still takes every line, also one that sets PS0 or runs
// no command of the shell.
TEST_P(ReadOnlySetting, RefusesAnAssignmentAndTheRestOfItsLine) {
    const ReadOnlyCase& c = GetParam();
    SimServer::setKnob("readonly", c.knob);
    const QByteArray prompt = QString::fromUtf8(c.prompt).arg(hostName()).toUtf8();
    const QByteArray variable = c.variable;
    auto ssh = shell();
    const auto first = ssh.until(prompt);
    ASSERT_TRUE(first.has_value()) << ssh.errors().constData();
    EXPECT_EQ(first->toStdString(), prompt.toStdString());

    const QByteArray assignment = variable + "='$ '; echo after";
    EXPECT_EQ(
        ssh.line(assignment, "\r\n" + prompt),
        (assignment + "\r\n-bash: " + variable + ": readonly variable\r\n" + prompt).toStdString());
    const QByteArray show = "echo \"$" + variable + "\"";
    EXPECT_EQ(ssh.line(show, "\r\n" + prompt),
              (show + "\r\n" + c.value + "\r\n" + prompt).toStdString());
    EXPECT_EQ(ssh.line("(echo sub)", "\r\n" + prompt),
              ("(echo sub)\r\nsub\r\n" + prompt).toStdString());
    EXPECT_EQ(ssh.line("PS0=; echo y", "\r\n" + prompt),
              ("PS0=; echo y\r\ny\r\n" + prompt).toStdString());
    ssh.send("exit\n");
    ssh.finish();
    EXPECT_EQ(joined(SimServer::journal()),
              joined({"SHELL " + assignment, "SHELL " + show, "SHELL (echo sub)",
                      "SHELL PS0=; echo y", "SHELL exit"}));
}

INSTANTIATE_TEST_SUITE_P(Knobs, ReadOnlySetting,
                         ::testing::Values(ReadOnlyCase{"AuditPromptCommand", "PROMPT_COMMAND",
                                                        "PROMPT_COMMAND", "history -a", "$ "},
                                           ReadOnlyCase{"GuidesPs1", "PS1", "PS1",
                                                        "[\\u@\\h \\W]\\$ ", "[varneltail@%1 ~]$ "},
                                           ReadOnlyCase{"GuidesPs2", "PS2", "PS2", "> ", "$ "},
                                           ReadOnlyCase{"GivenPs1", "PS1=srv> ", "PS1", "srv> ",
                                                        "srv> "},
                                           ReadOnlyCase{"TwoAtOnce", "PROMPT_COMMAND\nPS1=srv> ",
                                                        "PROMPT_COMMAND", "history -a", "srv> "}),
                         [](const ::testing::TestParamInfo<ReadOnlyCase>& info) {
                             return std::string(info.param.name);
                         });

// The journal needs neither PS0 nor the prompt command: a client may set both to nothing, and a
// line that runs no command of the shell still comes, in its place.
TEST_F(HardenedLoginTest, JournalTakesEveryLineWhatTheClientSets) {
    auto ssh = shell();
    ASSERT_TRUE(ssh.until("$ ").has_value()) << ssh.errors().constData();
    // PS0="": the program's own "PS0=" is a set-up line that SimServer::journal() leaves out.
    const char* const lines[] = {"PS0=\"\"",   "echo a", "PROMPT_COMMAND=", "(echo sub)",
                                 "f() { :; }", "echo b", "(echo last)"};
    QStringList expected;
    for (const char* l : lines) {
        ssh.line(l);
        expected << QStringLiteral("SHELL ") + l;
    }
    ssh.send("exit\n");
    ssh.finish();
    expected << "SHELL exit";
    EXPECT_EQ(joined(SimServer::journal()), joined(expected));
}

class PromptStatus : public HardenedLoginTest, public ::testing::WithParamInterface<const char*> {};

// The server's own prompt command records the status of each line before the next prompt, also
// where it is the read-only audit snippet.
TEST_P(PromptStatus, TheLoginsPromptCommandRecordsTheStatusItSees) {
    SimServer::setKnob("prompt_status");
    if (*GetParam()) SimServer::setKnob("readonly", GetParam());
    auto ssh = shell();
    ASSERT_TRUE(ssh.until("$ ").has_value()) << ssh.errors().constData();
    for (const char* l : {"false", "true", "(exit 3)"}) ssh.line(l);
    ssh.send("exit\n");
    ssh.finish();
    EXPECT_EQ(joined(SimServer::journal()),
              joined({"PROMPT-STATUS 0", "SHELL false", "PROMPT-STATUS 1", "SHELL true",
                      "PROMPT-STATUS 0", "SHELL (exit 3)", "PROMPT-STATUS 3", "SHELL exit"}));
}

INSTANTIATE_TEST_SUITE_P(Knobs, PromptStatus, ::testing::Values("", "PROMPT_COMMAND"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? "ReadOnly" : "StandIns");
                         });

class LoginExit : public HardenedLoginTest, public ::testing::WithParamInterface<bool> {};

// The start file's EXIT trap runs when the session ends, by exit or by a lost connection, after a
// client set traps of its own; the stand-in's own clean-up (its history file) is done as well.
TEST_P(LoginExit, TheStartFilesExitTrapRunsWhenTheSessionEnds) {
    const bool byExit = GetParam();
    SimServer::setKnob("login_exit");
    auto ssh = shell();
    ASSERT_TRUE(ssh.until("$ ").has_value()) << ssh.errors().constData();
    ssh.line("trap 'echo caught' INT TERM");
    const QString pid = QString::fromStdString(ssh.line("echo $$")).section("\r\n", 1, 1);
    const QString entryFile = "/dev/shm/quillon-sim-entry." + pid;
    EXPECT_TRUE(QFileInfo::exists(entryFile)) << entryFile.toStdString();
    if (byExit) {
        ssh.send("exit\n");
        ssh.finish();
    } else {
        ssh.kill();
    }
    ASSERT_TRUE(
        testsupport::waitFor([] { return SimServer::journal().contains("LOGIN-EXIT"); }, 5000))
        << joined(SimServer::journal());
    EXPECT_EQ(SimServer::journal().last().toStdString(), "LOGIN-EXIT");
    EXPECT_TRUE(testsupport::waitFor([&] { return !QFileInfo::exists(entryFile); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Ends, LoginExit, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ByExit" : "ByLostConnection");
                         });

// An idle limit: a read-only TMOUT logs out a shell left at its prompt.
TEST_F(HardenedLoginTest, IdleShellLogsItselfOut) {
    SimServer::setKnob("tmout", "1");
    auto ssh = shell();
    ASSERT_TRUE(ssh.until("$ ").has_value()) << ssh.errors().constData();
    EXPECT_EQ(ssh.line("TMOUT=0; echo after"),
              "TMOUT=0; echo after\r\n-bash: TMOUT: readonly variable\r\n$ ");
    QElapsedTimer idle;
    idle.start();
    const auto out = ssh.until("timed out waiting for input: auto-logout\r\n", 5000);
    ASSERT_TRUE(out.has_value());
    EXPECT_GE(idle.elapsed(), 900);
    EXPECT_TRUE(ssh.endsWithin(5000));
    EXPECT_EQ(joined(SimServer::journal()), "SHELL TMOUT=0; echo after");
}

// A PS0 that prints comes after a line's echo, before its output.
TEST_F(HardenedLoginTest, Ps0PrintsBetweenTheEchoAndTheOutput) {
    const struct {
        const char* knob;
        const char* printed;
    } cases[] = {{"", "PS0 of the server\r\r\n"}, {"<ps0>", "<ps0>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.knob);
        SimServer::clearJournal();
        SimServer::setKnob("ps0", c.knob);
        auto ssh = shell();
        ASSERT_TRUE(ssh.until("$ ").has_value()) << ssh.errors().constData();
        EXPECT_EQ(ssh.line("echo hi"), std::string("echo hi\r\n") + c.printed + "hi\r\n$ ");
        ssh.send("exit\n");
        ssh.finish();
        EXPECT_EQ(joined(SimServer::journal()), joined({"SHELL echo hi", "SHELL exit"}));
    }
}

// Bracketed paste on: readline marks each prompt and the end of each echo.
TEST_F(HardenedLoginTest, BracketedPasteMarksThePromptAndTheEcho) {
    SimServer::setKnob("bracketed_paste");
    auto ssh = shell();
    const auto first = ssh.until("$ ");
    ASSERT_TRUE(first.has_value()) << ssh.errors().constData();
    EXPECT_EQ(first->toStdString(), "\x1b[?2004h$ ");
    EXPECT_EQ(ssh.line("echo hi", "\x1b[?2004h$ "), "echo hi\r\n\x1b[?2004l\rhi\r\n\x1b[?2004h$ ");
    ssh.send("exit\n");
    ssh.finish();
    EXPECT_EQ(joined(SimServer::journal()), joined({"SHELL echo hi", "SHELL exit"}));
}

struct ShellCase {
    const char* name;
    const char* knob;  // login_shell
    bool motd;
};

void PrintTo(const ShellCase& c, std::ostream* os) {
    *os << c.name;
}

class LoginShell : public HardenedLoginTest, public ::testing::WithParamInterface<ShellCase> {};

// A login that lands in dash or mksh: their own "$ " prompt (after a message of the day whose
// lines end as prompts do), the stand-in sudo found; the programs' and sudo's entries are
// journalled, the typed lines are not.
TEST_P(LoginShell, PromptsRunsTheServersLinesAndJournalsNoTypedLine) {
    const ShellCase& c = GetParam();
    if (QString(c.knob) == "mksh" && !QFileInfo::exists("/bin/mksh"))
        GTEST_SKIP() << "no mksh (sim/start installs it)";
    SimServer::setKnob("login_shell", c.knob);
    if (c.motd) SimServer::setKnob("motd");
    auto ssh = shell();
    const auto first = ssh.until(c.motd ? "2015 from 10.1.4.20\r\n$ " : "$ ");
    ASSERT_TRUE(first.has_value()) << ssh.errors().constData();
    if (!c.motd) EXPECT_EQ(first->toStdString(), "$ ");
    ssh.send("echo \"${BASH_VERSION-none}\"\n");
    const auto version = ssh.until("\r\n$ ");
    ASSERT_TRUE(version.has_value());
    EXPECT_TRUE(version->contains("\nnone\r\n")) << version->constData();
    ssh.send("sudo ./ORV_UNLOCK ext.db; echo rc=$?\n");
    const auto unlocked = ssh.until("\r\n$ ");
    ASSERT_TRUE(unlocked.has_value());
    EXPECT_TRUE(unlocked->contains("\nrc=0\r\n")) << unlocked->constData();
    ssh.send("exit\n");
    ssh.finish();
    EXPECT_EQ(joined(SimServer::journal()),
              joined({"SUDO ./ORV_UNLOCK ext.db", "CALL ORV_UNLOCK ext.db"}));
}

INSTANTIATE_TEST_SUITE_P(Knobs, LoginShell,
                         ::testing::Values(ShellCase{"Dash", "dash", false},
                                           ShellCase{"DashAfterAMessageOfTheDay", "dash", true},
                                           ShellCase{"Mksh", "mksh", false}),
                         [](const ::testing::TestParamInfo<ShellCase>& info) {
                             return std::string(info.param.name);
                         });

class SecondFactor : public HardenedLoginTest, public ::testing::WithParamInterface<const char*> {};

// The knob sudo_asks takes a second factor's question as it is: asked on the terminal, every
// answer refused, a Ctrl-C ends it; the command never runs.
TEST_P(SecondFactor, SudoAsksItsQuestionAndRunsNothing) {
    const QByteArray question = GetParam();
    SimServer::setKnob("sudo_asks", QString::fromUtf8(question));
    auto ssh = shell();
    ASSERT_TRUE(ssh.until("$ ").has_value()) << ssh.errors().constData();
    ssh.send("sudo ./ORV_UNLOCK ext.db\n");
    const auto asked = ssh.until(question);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->toStdString(), ("sudo ./ORV_UNLOCK ext.db\r\n" + question).toStdString());
    ssh.send("123456\n");
    const auto again = ssh.until(question);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->toStdString(), ("\r\nSorry, try again.\r\n" + question).toStdString());
    ssh.send("\x03");
    EXPECT_TRUE(ssh.until("\r\n$ ").has_value());
    ssh.send("exit\n");
    ssh.finish();
    EXPECT_EQ(joined(SimServer::journal()),
              joined({"SHELL sudo ./ORV_UNLOCK ext.db", "SUDO-ASKED ./ORV_UNLOCK ext.db",
                      "SUDO-ANSWER 123456", "SUDO-INTERRUPTED ./ORV_UNLOCK ext.db", "SHELL exit"}));
}

INSTANTIATE_TEST_SUITE_P(Questions, SecondFactor,
                         ::testing::Values("Verification code: ",
                                           "Enter PIN for 'PIV Card Holder pin': "),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "OneTimeCode" : "SmartCardPin");
                         });

// do_csv.sh first prints a password-worded progress text without a line end, pauses, says done
// and writes its tables as usual.
TEST_F(HardenedLoginTest, TableWriterPrintsAPasswordWordedProgressAndGoesOn) {
    SimServer::setKnob("do_csv.sh.checking_passwords", "0.5");
    auto ssh = shell();
    ASSERT_TRUE(ssh.until("$ ").has_value()) << ssh.errors().constData();
    ssh.send("./do_csv.sh; echo rc=$?\n");
    const auto progress = ssh.until("Checking passwords: ");
    ASSERT_TRUE(progress.has_value());
    EXPECT_EQ(progress->toStdString(), "./do_csv.sh; echo rc=$?\r\nChecking passwords: ");
    QElapsedTimer paused;
    paused.start();
    const auto rest = ssh.until("\r\n$ ");
    ASSERT_TRUE(rest.has_value());
    EXPECT_GE(paused.elapsed(), 400);
    EXPECT_EQ(rest->toStdString(), "done\r\nrc=0\r\n$ ");
    ssh.send("exit\n");
    ssh.finish();
    EXPECT_EQ(SimServer::calls("do_csv.sh"), QStringList{""});
    EXPECT_TRUE(SimServer::readSiteFile("ext.csv").startsWith("1001,"));
}

struct StartFileCase {
    const char* setting;  // SimServer::harden
    const char* line;     // typed after the first prompt
    const char* reply;    // a pattern of all that comes back for it
    bool journalled;      // the line is in the journal
    bool ends;            // the session ends after the line
    int waitsMs;          // the reply takes at least that long
};

void PrintTo(const StartFileCase& c, std::ostream* os) {
    *os << c.setting;
}

class StartFileSetting : public HardenedLoginTest,
                         public ::testing::WithParamInterface<StartFileCase> {};

// What a site's start files add to the login, each alone, as the line typed at its prompt shows
// it.
TEST_P(StartFileSetting, ShowsInTheLinesReply) {
    const StartFileCase& c = GetParam();
    ASSERT_TRUE(SimServer::harden(c.setting));
    auto ssh = shell();
    ASSERT_TRUE(ssh.until("$ ").has_value()) << ssh.errors().constData();
    QElapsedTimer took;
    took.start();
    ssh.send(QByteArray(c.line) + "\n");
    const QRegularExpression reply(QStringLiteral("^%1$").arg(QString::fromUtf8(c.reply)));
    const auto got = ssh.until(reply);
    ASSERT_TRUE(got.has_value()) << ssh.finish().constData();
    EXPECT_GE(took.elapsed(), c.waitsMs);
    if (c.ends) {
        EXPECT_TRUE(ssh.endsWithin(5000));
    } else {
        ssh.send("exit\n");
    }
    const QByteArray rest = ssh.finish();
    if (c.ends) EXPECT_EQ(rest.toStdString(), "");
    QStringList typed;
    if (c.journalled) typed << c.line;
    if (c.journalled && !c.ends) typed << "exit";
    EXPECT_EQ(joined(SimServer::shellLines()), joined(typed));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StartFileSetting,
    ::testing::Values(
        // The date, with no line end, between the echo and the output.
        StartFileCase{"readonly-ps0", "PS0=; echo hi",
                      "PS0=; echo hi\r\n\\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\w+ "
                      "\\d{4}-bash: PS0: readonly variable\r\n\\$ ",
                      true, false, 0},
        StartFileCase{"cdpath", "cd backup", "cd backup\r\n/usr/varnel/backup\r\n\\$ ", true, false,
                      0},
        StartFileCase{
            "colour-term", "echo $TERM; ls -d backup",
            "echo \\$TERM; ls -d backup\r\nxterm\r\n\x1b\\[0m\x1b\\[01;34mbackup\x1b\\[0m\r\n"
            "\\$ ",
            true, false, 0},
        StartFileCase{"errexit", "false; echo never", "false; echo never\r\n", true, true, 0},
        // The audit snippet's trap replaces the journal's, and lets every command run.
        StartFileCase{"debug-trap", "trap -p DEBUG",
                      "trap -p DEBUG\r\ntrap -- 'history -a' DEBUG\r\n\\$ ", false, false, 0},
        StartFileCase{"slow-prompt", "echo hi", "echo hi\r\nhi\r\n\\$ ", true, false, 900}),
    [](const ::testing::TestParamInfo<StartFileCase>& info) {
        return QString::fromUtf8(info.param.setting).remove('-').toStdString();
    });

// A banner that waits for Enter before the shell starts: 40 lines, the last one
// "Press Enter to continue..." without a line end, and no prompt until a line end comes.
TEST_F(HardenedLoginTest, PressEnterBannerWaitsBeforeThePrompt) {
    ASSERT_TRUE(SimServer::harden("press-enter"));
    auto ssh = shell();
    const auto banner = ssh.until("Press Enter to continue...");
    ASSERT_TRUE(banner.has_value()) << ssh.errors().constData();
    EXPECT_EQ(banner->count("\r\n"), 39);
    EXPECT_FALSE(ssh.until("$ ", 1500).has_value());
    ssh.send("\n");
    EXPECT_EQ(ssh.until("$ ").value_or("").toStdString(), "\r\n$ ");
    EXPECT_EQ(ssh.line("echo hi"), "echo hi\r\nhi\r\n$ ");
    ssh.send("exit\n");
    ssh.finish();
    EXPECT_EQ(joined(SimServer::journal()), joined({"SHELL echo hi", "SHELL exit"}));
}

struct HardeningCase {
    const char* setting;
    const char* line;      // typed after the first prompt
    const char* prompt;    // how the prompt ends
    const char* expected;  // the line's reply, up to the next prompt; %1: the host's name
};

// A run under $QUILLON_SIM_HARDEN: each setting, applied again whenever the knobs are cleared,
// makes the login as that setting says.
TEST_F(HardenedLoginTest, EachHardeningSettingHoldsForTheWholeTest) {
    const HardeningCase cases[] = {
        {"readonly-prompt-command", "echo \"$PROMPT_COMMAND\"", "\r\n$ ",
         "echo \"$PROMPT_COMMAND\"\r\nhistory -a\r\n$ "},
        {"readonly-ps1", "PS1='$ '", " ~]$ ",
         "PS1='$ '\r\n-bash: PS1: readonly variable\r\n[varneltail@%1 ~]$ "},
        {"bracketed-paste", "echo hi", "\x1b[?2004h$ ",
         "echo hi\r\n\x1b[?2004l\rhi\r\n\x1b[?2004h$ "},
    };
    for (const HardeningCase& c : cases) {
        SCOPED_TRACE(c.setting);
        qputenv("QUILLON_SIM_HARDEN", c.setting);
        SimServer::clearKnobs();
        qunsetenv("QUILLON_SIM_HARDEN");
        auto ssh = shell();
        ASSERT_TRUE(ssh.until("$ ").has_value()) << ssh.errors().constData();
        const std::string expected = QString::fromUtf8(c.expected).arg(hostName()).toStdString();
        EXPECT_EQ(ssh.line(c.line, c.prompt), expected);
        ssh.send("exit\n");
        ssh.finish();
    }
    EXPECT_FALSE(SimServer::harden("readonly-everything"));
}

}  // namespace
