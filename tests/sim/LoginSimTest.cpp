// The logins as the program meets them through sshd: a bare "$ " prompt with nothing before
// it, the site folder as start folder, every typed line in the journal, the stand-in sudo
// without a password. Driven with the OpenSSH client, which takes the password from an askpass
// program.
#include "OpenSshClient.h"
#include "support/SimServer.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSysInfo>

using testsupport::OpenSshClient;
using testsupport::SimServer;

namespace {

class LoginTest : public testsupport::SimTest {};

TEST_F(LoginTest, ShellShowsBarePromptAndJournalsEveryTypedLine) {
    OpenSshClient ssh("ssh", SimServer::shellUser(), SimServer::shellPassword());
    const auto first = ssh.until("$ ");
    ASSERT_TRUE(first.has_value()) << ssh.errors().constData();
    // No message of the day, last-login line, title or paste escapes before the prompt.
    EXPECT_EQ(first->toStdString(), "$ ");
    EXPECT_TRUE(SimServer::journal().isEmpty()) << SimServer::journal().join('\n').toStdString();

    EXPECT_EQ(ssh.line("pwd"), "pwd\r\n/usr/varnel\r\n$ ");
    EXPECT_EQ(ssh.line(""), "\r\n$ ");
    EXPECT_EQ(ssh.line("echo 'one", "\r\n> "), "echo 'one\r\n> ");
    EXPECT_EQ(ssh.line("two'"), "two'\r\none\r\ntwo\r\n$ ");
    EXPECT_EQ(ssh.line("  echo  'a!b'  "), "  echo  'a!b'  \r\na!b\r\n$ ");
    // History expansion is on, as in a real server's interactive bash: a ! outside single quotes
    // is expanded, and a line whose event is not found neither runs nor is journalled.
    EXPECT_EQ(ssh.line("echo \"a!b\""), "echo \"a!b\"\r\n-bash: !b: event not found\r\n$ ");
    EXPECT_EQ(ssh.line("pwd"), "pwd\r\n/usr/varnel\r\n$ ");
    EXPECT_EQ(ssh.line("umask"), "umask\r\n0002\r\n$ ");
    EXPECT_EQ(ssh.line("./do_csv.sh"), "./do_csv.sh\r\n$ ");
    // sudo asks for nothing, runs as the login, marks what it runs and finds the stand-ins for
    // system commands first.
    EXPECT_EQ(ssh.line("sudo -n sh -c 'id -un; echo $SIM_SUDO $PATH'"),
              "sudo -n sh -c 'id -un; echo $SIM_SUDO $PATH'\r\nvarneltail\r\nvarneltail "
              "/var/lib/quillon-sim/bin:/var/lib/quillon-sim/login-bin:/usr/local/sbin:"
              "/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin\r\n$ ");
    ssh.send("exit\n");
    ssh.finish();

    EXPECT_EQ(SimServer::journal().join('\n').toStdString(),
              QStringList({"SHELL pwd", "SHELL echo 'one", "SHELL two'", "SHELL   echo  'a!b'  ",
                           "SHELL pwd", "SHELL umask", "SHELL ./do_csv.sh", "CALL do_csv.sh",
                           "SHELL sudo -n sh -c 'id -un; echo $SIM_SUDO $PATH'",
                           "SUDO sh -c id -un; echo $SIM_SUDO $PATH", "SHELL exit"})
                  .join('\n')
                  .toStdString());
}

// The knob prompt gives the login a distribution's prompt, which shows the folder; the knob mail
// has the shell tell of new mail before the prompt that follows a line holding its text.
TEST_F(LoginTest, PromptAndMailKnobsShowWhatADistributionsLoginShows) {
    const QByteArray host = QSysInfo::machineHostName().section('.', 0, 0).toUtf8();
    struct {
        const char* knob;
        QByteArray home;    // the first prompt (bash's own: read below)
        QByteArray backup;  // after cd backup; bash's own shows no folder
    } const prompts[] = {
        {"debian", "varneltail@" + host + ":~$ ", "varneltail@" + host + ":~/backup$ "},
        {"redhat", "[varneltail@" + host + " ~]$ ", "[varneltail@" + host + " backup]$ "},
        {"bash", {}, {}},
    };
    for (const auto& p : prompts) {
        SCOPED_TRACE(p.knob);
        SimServer::setKnob("prompt", p.knob);
        SimServer::setKnob("mail", "tell-me");
        OpenSshClient ssh("ssh", SimServer::shellUser(), SimServer::shellPassword());
        const auto first = ssh.until("$ ");
        ASSERT_TRUE(first.has_value()) << ssh.errors().constData();
        if (p.backup.isEmpty()) {
            // bash's own prompt names its version: bash-5.2$
            EXPECT_TRUE(QRegularExpression("^bash-[0-9]+\\.[0-9]+\\$ $")
                            .match(QString::fromUtf8(*first))
                            .hasMatch())
                << first->constData();
        } else {
            EXPECT_EQ(first->toStdString(), p.home.toStdString());
            EXPECT_EQ(ssh.line("cd backup", "\r\n" + p.backup),
                      ("cd backup\r\n" + p.backup).toStdString());
        }
        EXPECT_EQ(ssh.line("echo tell-me", "$ "),
                  "echo tell-me\r\ntell-me\r\nYou have new mail in /var/mail/varneltail\r\n" +
                      (p.backup.isEmpty() ? first->toStdString() : p.backup.toStdString()));
        ssh.send("exit\n");
        ssh.finish();
    }
}

TEST_F(LoginTest, FileLoginStartsInTheSiteFolder) {
    SimServer::writeSiteFile("sim-login-probe.txt", "x\n");
    OpenSshClient sftp("sftp", SimServer::sftpUser(), SimServer::sftpPassword());
    sftp.send("pwd\nls sim-login-probe.txt\nbye\n");
    const QByteArray out = sftp.finish();
    SimServer::removeSiteFile("sim-login-probe.txt");
    EXPECT_TRUE(out.contains("Remote working directory: /usr/varnel\n"))
        << out.constData() << sftp.errors().constData();
    EXPECT_TRUE(out.contains("\nsim-login-probe.txt")) << out.constData();
}

TEST_F(LoginTest, WrongPasswordIsRefused) {
    OpenSshClient ssh("ssh", SimServer::shellUser(), "not-the-password");
    EXPECT_FALSE(ssh.until("$ ", 10000).has_value());
    EXPECT_TRUE(ssh.errors().contains("Permission denied"));
}

}  // namespace
