// A server's login shows its distribution's prompt (the login, the host, the folder), and its
// shell may tell of new mail before a prompt: a reply holds only what the line printed, and a
// checked line its own status, under every prompt.
#include "remote/ServerWork.h"
#include "remote/ShellControl.h"
#include "remote/ssh/ShellChannel.h"

#include "SessionTestSupport.h"
#include "support/SimServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

#include <memory>
#include <ostream>
#include <string>

using namespace quillon;
using namespace remotetest;

namespace {

struct Prompt {
    const char* name;
    const char* knob;  // the stand-in's knob prompt; empty: its bare "$ "
    // The start file's read-only settings (the knob readonly), so that the login's prompt and
    // prompt command stay as the server has them, whatever the session sets.
    const char* readonly = "";
};

void PrintTo(const Prompt& p, std::ostream* os) {
    *os << p.name;
}

class LoginPrompt : public SiteTest, public ::testing::WithParamInterface<Prompt> {
protected:
    void SetUp() override {
        SiteTest::SetUp();
        if (IsSkipped()) return;
        if (GetParam().knob[0]) SimServer::setKnob(QStringLiteral("prompt"), GetParam().knob);
        if (GetParam().readonly[0])
            SimServer::setKnob(QStringLiteral("readonly"), GetParam().readonly);
    }

    std::unique_ptr<ServerShell> open() {
        ServerFailure failure;
        auto shell = ServerWork::instance().openShell(
            shellRequestForSite(0, SiteFolder::Home, kShellControl), failure);
        EXPECT_TRUE(shell) << failure.text.toStdString();
        return shell;
    }
};

// Under a read-only prompt that shows the folder, the prompt changes with every cd (with a
// read-only prompt command too, no mark comes before it): replies are still exactly what each
// line printed, and cd printed nothing.
TEST_P(LoginPrompt, AnEmptyLineRepliesNothingAndAFolderInThePromptIsReached) {
    const QString name = QStringLiteral("PROMPT") + token().left(6).toUpper();
    const QString folder = SimServer::siteDir() + QLatin1Char('/') + name;
    SimServer::writeSiteFile(name + QStringLiteral("/kept.txt"), "x\n");
    auto shell = open();
    ASSERT_TRUE(shell);
    for (const QString& line : {QString(), QStringLiteral("cd ") + folder, QString()}) {
        const LineResult r = shell->run(line);
        ASSERT_TRUE(r.ok()) << line.toStdString() << ": " << r.failure.text.toStdString();
        EXPECT_EQ(r.reply, QString()) << line.toStdString();
    }
    EXPECT_TRUE(shell->changeFolder(folder).ok());
    EXPECT_EQ(shell->run(QStringLiteral("pwd")).reply, folder + QLatin1Char('\n'));
    EXPECT_EQ(shell->run(QStringLiteral("ls")).reply, QStringLiteral("kept.txt\n"));
    EXPECT_EQ(shell->run(QStringLiteral("printf abc")).reply, QStringLiteral("abc"));
    const LineResult checked = shell->runChecked(QStringLiteral("test -f kept.txt"));
    EXPECT_TRUE(checked.ok()) << checked.failure.text.toStdString();
    EXPECT_EQ(checked.status, 0);
    shell->close();
    SimServer::removeSiteFile(name + QStringLiteral("/kept.txt"));
    QDir().rmdir(folder);
}

// New mail told before every prompt: each line still reports its own output and status.
TEST_P(LoginPrompt, AMailNoticeReachesNoReplyAndFailsNoLine) {
    SimServer::setKnob(QStringLiteral("mail"), QString());
    auto shell = open();
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->run(QStringLiteral("echo one")).reply, QStringLiteral("one\n"));
    EXPECT_EQ(shell->run(QString()).reply, QString());
    const LineResult ok = shell->runChecked(QStringLiteral("echo packed"));
    EXPECT_TRUE(ok.ok()) << ok.failure.text.toStdString();
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.reply, QStringLiteral("packed\n"));
    const LineResult failed = shell->runChecked(QStringLiteral("ls no-such-file-here"));
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.failure.text,
              QStringLiteral("ls: cannot access 'no-such-file-here': No such file or directory"));
    EXPECT_TRUE(shell->changeFolder(SimServer::siteDir()).ok());
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, LoginPrompt,
    ::testing::Values(Prompt{"Bare", ""}, Prompt{"Debian", "debian"}, Prompt{"RedHat", "redhat"},
                      Prompt{"Bash", "bash"}, Prompt{"ReadOnlyDebian", "", "PS1=\\u@\\h:\\w\\$ "},
                      Prompt{"ReadOnlyRedHatAndPromptCommand", "", "PS1\nPROMPT_COMMAND"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A hardened login's own settings stay the login's: its prompt command, alone or held read-only,
// runs before the session's own shell starts and never between the lines that shell runs, and
// a PS0 that prints before each command's output reaches no reply.
struct OwnSetting {
    const char* name;
    const char* readonly;  // the knob readonly; empty: none
};

void PrintTo(const OwnSetting& s, std::ostream* os) {
    *os << s.name;
}

class LoginsOwnSettings : public SiteTest, public ::testing::WithParamInterface<OwnSetting> {};

TEST_P(LoginsOwnSettings, SeeTheRealStatusAndPrintIntoNoReply) {
    SimServer::setKnob(QStringLiteral("prompt_status"));
    SimServer::setKnob(QStringLiteral("ps0"));
    if (GetParam().readonly[0])
        SimServer::setKnob(QStringLiteral("readonly"), QString::fromLatin1(GetParam().readonly));
    ServerFailure failure;
    auto shell = ServerWork::instance().openShell(
        shellRequestForSite(0, SiteFolder::Home, kShellControl), failure);
    ASSERT_TRUE(shell) << failure.text.toStdString();
    journal.startHere();
    const QStringList before = SimServer::entries(QStringLiteral("PROMPT-STATUS"));
    EXPECT_FALSE(before.isEmpty()) << "the login's prompt command never ran";
    EXPECT_EQ(shell->run(QStringLiteral("echo one")).reply, QStringLiteral("one\n"));
    EXPECT_EQ(shell->run(QStringLiteral("ls no-such-file-here")).reply,
              QStringLiteral("ls: cannot access 'no-such-file-here': No such file or directory\n"));
    EXPECT_EQ(shell->run(QStringLiteral("(exit 7)")).reply, QString());
    EXPECT_EQ(shell->run(QStringLiteral("true")).reply, QString());
    EXPECT_EQ(SimServer::entries(QStringLiteral("PROMPT-STATUS")), before)
        << SimServer::journal().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Hardened, LoginsOwnSettings,
                         ::testing::Values(OwnSetting{"PromptCommand", ""},
                                           OwnSetting{"ReadOnlyPromptCommand", "PROMPT_COMMAND"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A login that stops before its shell (a banner that waits for Enter, zsh's menu for a login
// without start files) is told within seconds of going quiet, with the last line it printed:
// nothing is typed into it, and no shell line runs. A limited shell refuses the program's line
// and shows its prompt again: told a second after, with its refusal and its prompt.
struct Stop {
    const char* name;
    const char* setting;  // SimServer::harden
    const char* lastLine;
};

void PrintTo(const Stop& s, std::ostream* os) {
    *os << s.name;
}

class LoginStops : public SiteTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(LoginStops, IsToldWithItsLastLineWithinSeconds) {
    ASSERT_TRUE(SimServer::harden(QString::fromLatin1(GetParam().setting)));
    ShellRequest request = shellRequestForSite(0, SiteFolder::Home, kShellControl);
    request.connectTimeoutSec = 60;
    ServerFailure failure;
    QElapsedTimer clock;
    clock.start();
    auto shell = ServerWork::instance().openShell(request, failure);
    EXPECT_FALSE(shell);
    EXPECT_LT(clock.elapsed(), kLoginQuietMs + 4000);
    EXPECT_EQ(failure.code, kSessionFailed);
    EXPECT_EQ(failure.text,
              QStringLiteral("The server's login stopped at: ") +
                  QString::fromLatin1(GetParam().lastLine) +
                  QStringLiteral(" (the login at 127.0.0.1 port %1 must go straight to a shell "
                                 "prompt; the program answers no banner, menu or question of a "
                                 "login)")
                      .arg(SimServer::port()));
    EXPECT_TRUE(SimServer::shellLines().isEmpty()) << SimServer::journal().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Logins, LoginStops,
                         ::testing::Values(Stop{"PressEnter", "press-enter",
                                                "Press Enter to continue..."},
                                           Stop{"ZshNewUserMenu", "login-zsh-bare",
                                                "--- Type one of the keys in parentheses ---"},
                                           Stop{"LimitedShell", "login-limited",
                                                "*** forbidden command: sh / varneltail:~$"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A login that keeps printing and comes to no prompt within the connect time (a long banner
// over a slow line) has not stopped: it is told as showing no prompt in time, whichever of the
// login's wait and the deadline's watchdog ends it.
TEST_F(SiteTest, ALoginStillPrintingAtItsDeadlineIsToldAsShowingNoPrompt) {
    QString motd;
    for (int i = 1; i <= 80; ++i) motd += QStringLiteral("Notice %1 of 80\n").arg(i);
    SimServer::setKnob(QStringLiteral("motd"), motd);
    ShellRequest request = shellRequestForSite(0, SiteFolder::Home, kShellControl);
    request.connectTimeoutSec = 6;
    ServerFailure failure;
    QElapsedTimer clock;
    clock.start();
    auto shell = ServerWork::instance().openShell(request, failure);
    EXPECT_FALSE(shell);
    EXPECT_LT(clock.elapsed(), 6000 + 2000);
    EXPECT_EQ(failure.code, kSessionTimedOut);
    EXPECT_EQ(
        failure.text,
        QStringLiteral("The server 127.0.0.1 port %1 showed no shell prompt within 6 seconds.")
            .arg(SimServer::port()));
}

}  // namespace
