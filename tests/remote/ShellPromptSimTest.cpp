// A server's login shows its distribution's prompt (the login, the host, the folder), and its
// shell may tell of new mail before a prompt: a reply holds only what the line printed, and a
// checked line its own status, under every prompt.
#include "remote/ServerWork.h"
#include "remote/ShellControl.h"

#include "SessionTestSupport.h"
#include "support/SimServer.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>
#include <ostream>
#include <string>

using namespace quillon;
using namespace remotetest;

namespace {

struct Prompt {
    const char* name;
    const char* knob;  // the stand-in's knob prompt; empty: its bare "$ "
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
    }

    std::unique_ptr<ServerShell> open() {
        ServerFailure failure;
        auto shell = ServerWork::instance().openShell(
            shellRequestForSite(0, SiteFolder::Home, kShellControl), failure);
        EXPECT_TRUE(shell) << failure.text.toStdString();
        return shell;
    }
};

// The folder's name is in the prompt once the shell is there, and cd printed nothing.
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

INSTANTIATE_TEST_SUITE_P(Prompts, LoginPrompt,
                         ::testing::Values(Prompt{"Bare", ""}, Prompt{"Debian", "debian"},
                                           Prompt{"RedHat", "redhat"}, Prompt{"Bash", "bash"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
