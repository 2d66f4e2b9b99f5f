// The servers users run, on the stand-in server, its legacy sshd (ssh-rsa host key, SHA-1 key
// exchanges, hmac-sha1, CBC ciphers, keyboard-interactive logins) and its sshd of both kinds:
// what each kind of session negotiates and logs, the host-key check of an RSA key, a sudo that
// asks for a password and a message of the day before the first prompt.
#include "remote/CheckedLines.h"
#include "remote/ServerWork.h"
#include "remote/ShellControl.h"
#include "remote/ssh/FileTransferSession.h"
#include "remote/ssh/LiveTailSession.h"
#include "remote/ssh/RemoteShellSession.h"

#include "SessionTestSupport.h"
#include "common/SiteTargets.h"
#include "support/DebugLogLines.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace quillon;
using namespace remotetest;

namespace {

SessionTarget legacy(SessionTarget t) {
    t.port = SimServer::legacyPort();
    return t;
}

void requireLegacy() {
    ASSERT_TRUE(SimServer::isLegacyUp())
        << "the legacy sshd is not listening on " << SimServer::legacyPort() << ": run sim/start";
}

// --- what is negotiated, for each kind of session ---------------------------------------------

struct Negotiation {
    const char* name;
    int (*port)();
    bool (*up)();
    const char* kex;
    const char* hostKey;
    const char* cipher;
    const char* mac;
};

void PrintTo(const Negotiation& n, std::ostream* os) {
    *os << n.name;
}

class Negotiated : public testsupport::SimTest, public ::testing::WithParamInterface<Negotiation> {
protected:
    testsupport::TempHome home;
};

// A current server negotiates libssh's modern choices; an old one is reached with what it
// offers; one that offers both (an OpenSSH 6.x/7.x) negotiates today's key exchange, host-key
// signature, cipher and MAC, as the legacy algorithms come last in every list. Shell, file
// transfer and live tail alike.
TEST_P(Negotiated, EverySessionLogsWhatItsConnectionNegotiated) {
    const Negotiation& n = GetParam();
    const int port = n.port();
    ASSERT_TRUE(n.up()) << "no sshd listens on " << port << ": run sim/start";
    const QString expected =
        QStringLiteral(
            "Connected to 127.0.0.1 port %1: key exchange %2, host key %3, cipher %4, "
            "MAC %5")
            .arg(port)
            .arg(QLatin1String(n.kex), QLatin1String(n.hostKey), QLatin1String(n.cipher),
                 QLatin1String(n.mac));
    auto target = [&](SessionTarget t) {
        t.port = port;
        return t;
    };

    QStringList shellLog;
    RemoteShellSession shell;
    shell.log = [&](const QString& line) { shellLog << line; };
    ASSERT_TRUE(shell.connectToHost(target(simShell()), 30)) << shell.errorString().toStdString();
    EXPECT_EQ(shellLog.value(0), expected) << shellLog.join('\n').toStdString();
    const auto reply = shell.execute(QStringLiteral("echo reached"), 20);
    ASSERT_TRUE(reply.has_value()) << shell.errorString().toStdString();
    EXPECT_EQ(*reply, "reached\n");

    QStringList filesLog;
    FileTransferSession files;
    files.log = [&](const QString& line) { filesLog << line; };
    ASSERT_TRUE(files.connectToHost(target(simFiles()), 30)) << files.errorString().toStdString();
    EXPECT_EQ(filesLog, QStringList{expected}) << filesLog.join('\n').toStdString();
    const QString local = home.file(QStringLiteral("do_csv.sh"));
    EXPECT_TRUE(files.getFile(local, QStringLiteral("do_csv.sh")))
        << files.errorString().toStdString();

    QStringList tailLog;
    LiveTailSession tail;
    tail.log = [&](const QString& line) { tailLog << line; };
    int code = -1;
    QObject::connect(&tail, &LiveTailSession::connected, [&](int c, const QString&) { code = c; });
    tail.connectToHost(target(simShell()), 30);
    ASSERT_TRUE(testsupport::waitFor([&] { return code >= 0; }, 30000));
    EXPECT_EQ(code, kSessionOk);
    EXPECT_EQ(tailLog, QStringList{expected}) << tailLog.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, Negotiated,
    ::testing::Values(
        Negotiation{"Current", &SimServer::port, &SimServer::isUp, "curve25519-sha256",
                    "ssh-ed25519", "chacha20-poly1305@openssh.com", "aead-poly1305"},
        Negotiation{"Legacy", &SimServer::legacyPort, &SimServer::isLegacyUp,
                    "diffie-hellman-group14-sha1", "ssh-rsa", "aes256-cbc", "hmac-sha1"},
        Negotiation{"BothKinds", &SimServer::bothPort, &SimServer::isBothUp, "curve25519-sha256",
                    "rsa-sha2-512", "aes256-ctr", "hmac-sha2-256-etm@openssh.com"}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's debug log has the connection's line of the shell and of the file transfer,
// under the name of their session controls.
TEST_F(SiteTest, TheDebugLogNamesWhatEachConnectionNegotiated) {
    testsupport::startDebugLog();
    ServerFailure failure;
    auto shell = ServerWork::instance().openShell(
        shellRequestForSite(0, SiteFolder::Home, kShellControl), failure);
    ASSERT_TRUE(shell) << failure.text.toStdString();
    auto files = ServerWork::instance().openFiles(filesRequestForSite(0), failure);
    ASSERT_TRUE(files) << failure.text.toStdString();
    const QString line = QStringLiteral(
                             "Connected to 127.0.0.1 port %1: key exchange curve25519-sha256, host "
                             "key ssh-ed25519, cipher chacha20-poly1305@openssh.com, MAC "
                             "aead-poly1305")
                             .arg(SimServer::port());
    const QStringList log = testsupport::debugLogMessages();
    EXPECT_EQ(log.filter(QStringLiteral("Connected to")),
              (QStringList{QStringLiteral("wodSSH1 ") + line, QStringLiteral("wodSFTP1 ") + line}))
        << log.join('\n').toStdString();
    // And the shell the program's lines run in, the login's idle limit none here.
    EXPECT_EQ(log.filter(QStringLiteral("The program's shell:")),
              QStringList{QStringLiteral("wodSSH1 The program's shell: sh")})
        << log.join('\n').toStdString();
}

// --- the host-key check of an RSA key ---------------------------------------------------------

// A known_hosts line for the legacy sshd with an RSA key of its own, not the server's.
QByteArray foreignRsaKeyLine() {
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("other"));
    QProcess keygen;
    keygen.start(QStringLiteral("ssh-keygen"),
                 {"-q", "-t", "rsa", "-b", "2048", "-N", "", "-C", "other", "-f", key});
    if (!keygen.waitForFinished(30000) || keygen.exitCode() != 0) return {};
    QFile pub(key + QStringLiteral(".pub"));
    if (!pub.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> words = pub.readAll().split(' ');
    return "[127.0.0.1]:" + QByteArray::number(SimServer::legacyPort()) + " " + words.value(0) +
           " " + words.value(1) + "\n";
}

TEST_F(SiteTest, AnRsaHostKeyIsRecordedAndAChangedOneRefused) {
    requireLegacy();
    {
        RemoteShellSession shell;
        ASSERT_TRUE(shell.connectToHost(legacy(simShell()), 30))
            << shell.errorString().toStdString();
    }
    const QByteArray known = home.read(QStringLiteral("known_hosts"));
    EXPECT_TRUE(known.startsWith("[127.0.0.1]:" + QByteArray::number(SimServer::legacyPort()) +
                                 " ssh-rsa "))
        << known.toStdString();
    {
        FileTransferSession files;
        EXPECT_TRUE(files.connectToHost(legacy(simFiles()), 30))
            << files.errorString().toStdString();
    }
    EXPECT_EQ(home.read(QStringLiteral("known_hosts")), known);

    const QByteArray other = foreignRsaKeyLine();
    ASSERT_TRUE(other.contains(" ssh-rsa ")) << other.toStdString();
    home.write(QStringLiteral("known_hosts"), other);
    RemoteShellSession shell;
    EXPECT_FALSE(shell.connectToHost(legacy(simShell()), 30));
    EXPECT_EQ(shell.errorCode(), kSessionHostKeyChanged) << shell.errorString().toStdString();
    FileTransferSession files;
    EXPECT_FALSE(files.connectToHost(legacy(simFiles()), 30));
    EXPECT_EQ(files.errorCode(), kSessionHostKeyChanged) << files.errorString().toStdString();
    EXPECT_EQ(home.read(QStringLiteral("known_hosts")), other);
}

// --- a sudo that asks for a password ---------------------------------------------------------

struct Question {
    const char* name;
    const char* knob;         // the sudo_asks knob: its question
    const char* shown;        // the question as the message quotes it
    bool sudosOwn;            // sudo's own words: asked before the command, told in a moment
    const char* before = "";  // what the line runs first
};

void PrintTo(const Question& q, std::ostream* os) {
    *os << q.name;
}

class SudoAsks : public SiteTest, public ::testing::WithParamInterface<Question> {};

// The line ends at the question, long before its deadline, told as a question nobody answered
// and naming the line as written and the question; nothing is typed into the question, the
// command never runs, and the next line of the same shell runs as usual. sudo's own question
// is told as one asked before the command ran; any other, a second factor's too, once nothing
// more came for a while, as one the line may have stopped at after running in part. So is
// sudo's own after the line printed something: what printed it ran.
TEST_P(SudoAsks, TheLineIsInterruptedToldAndTheNextLineRuns) {
    SimServer::setKnob(QStringLiteral("sudo_asks"), QString::fromUtf8(GetParam().knob));
    ShellRequest request = shellRequestForSite(0, SiteFolder::Home, kShellControl);
    request.lineTimeoutSec = 30;
    ServerFailure failure;
    auto shell = ServerWork::instance().openShell(request, failure);
    ASSERT_TRUE(shell) << failure.text.toStdString();

    const QString line =
        QString::fromUtf8(GetParam().before) + QStringLiteral("sudo ./ORV_UNLOCK ext.db");
    QElapsedTimer clock;
    clock.start();
    const LineResult r = shell->runChecked(line);
    EXPECT_LT(clock.elapsed(), GetParam().sudosOwn ? 2000 : 5000);
    EXPECT_EQ(r.failure.code, kSessionPasswordAsked) << r.failure.text.toStdString();
    EXPECT_EQ(r.failure.line, line);
    const QString shown = QString::fromUtf8(GetParam().shown);
    EXPECT_EQ(r.failure.text,
              GetParam().sudosOwn
                  ? QStringLiteral("The server asked the shell login \"") + shown +
                        QStringLiteral("\" while running: ") + line +
                        QStringLiteral(". The command was not run; nothing was typed into the "
                                       "question. The shell login must be allowed to run it "
                                       "without a password or a code (sudo NOPASSWD).")
                  : QStringLiteral("The server stopped at what looked like a question: '") + shown +
                        QStringLiteral("'; it may have run in part. The line was interrupted and "
                                       "nothing was typed into the question: ") +
                        line);

    const QString next = QStringLiteral("echo next-") + token();
    const LineResult after = shell->run(next);
    ASSERT_TRUE(after.ok()) << after.failure.text.toStdString();
    EXPECT_EQ(after.reply, next.mid(5) + QLatin1Char('\n'));

    EXPECT_EQ(SimServer::entries(QStringLiteral("SUDO-ASKED")),
              QStringList{QStringLiteral("./ORV_UNLOCK ext.db")});
    EXPECT_EQ(SimServer::entries(QStringLiteral("SUDO-INTERRUPTED")),
              QStringList{QStringLiteral("./ORV_UNLOCK ext.db")});
    EXPECT_TRUE(SimServer::entries(QStringLiteral("SUDO-ANSWER")).isEmpty())
        << SimServer::journal().join('\n').toStdString();
    EXPECT_TRUE(SimServer::calls(QStringLiteral("ORV_UNLOCK")).isEmpty());
    // Typed: the line and the next one, nothing in between. The journal's watcher may still be
    // on its way to the last line on a busy machine.
    testsupport::waitFor([&] { return journal.lines().contains(next); }, 5000);
    EXPECT_EQ(journal.lines().mid(1), (QStringList{withExitStatus(line), next}))
        << journal.lines().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Questions, SudoAsks,
    ::testing::Values(Question{"SudoOfToday", "1", "[sudo] password for varneltail:", true},
                      Question{"SudoAfterOutput", "1", "[sudo] password for varneltail:", false,
                               "echo copied; "},
                      Question{"OlderSudo", "Password:", "Password:", false},
                      // A German sudo's question, in UTF-8, is told as it reads.
                      Question{"TranslatedSudo", "[sudo] Passwort f\xc3\xbcr varneltail:",
                               "[sudo] Passwort f\xc3\xbcr varneltail:", true},
                      Question{"LdapModule", "LDAP Password: ", "LDAP Password:", false},
                      Question{"KerberosRealm", "Password for varneltail@EXAMPLE.COM: ",
                               "Password for varneltail@EXAMPLE.COM:", false},
                      Question{"SecondFactor", "Verification code: ", "Verification code:", false},
                      Question{"SmartCardPin", "Enter PIN for 'PIV Card Holder pin': ",
                               "Enter PIN for 'PIV Card Holder pin':", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Work that prints a progress text naming a password word and ending in a colon, and goes on a
// while later on the same line, is left to finish: it is no question, however it reads. Its
// grace counts from when the text stood, not from the line's start: work that printed for a
// while first gets the whole grace too.
TEST_F(SiteTest, APasswordWordedProgressTextThatGoesOnIsNoQuestion) {
    ServerFailure failure;
    auto shell = ServerWork::instance().openShell(
        shellRequestForSite(0, SiteFolder::Home, kShellControl), failure);
    ASSERT_TRUE(shell) << failure.text.toStdString();
    const LineResult r = shell->runChecked(QStringLiteral(
        "echo working; sleep 1.5; printf 'Checking passwords: '; sleep 2; echo done"));
    ASSERT_TRUE(r.ok()) << r.failure.text.toStdString();
    EXPECT_EQ(r.reply, QStringLiteral("working\nChecking passwords: done\n"));
}

// The same text pausing past the grace looks like a question and is interrupted, but is told
// as a line that may have run in part (its first commands did), never as one that was not run;
// the next line runs.
TEST_F(SiteTest, AProgressTextPausingPastTheGraceIsToldAsMayHaveRunInPart) {
    ServerFailure failure;
    auto shell = ServerWork::instance().openShell(
        shellRequestForSite(0, SiteFolder::Home, kShellControl), failure);
    ASSERT_TRUE(shell) << failure.text.toStdString();
    const QString made = QStringLiteral("/tmp/quillon-progress-") + token();
    const QString line =
        "touch " + made + "; printf 'Checking passwords: '; sleep 6; echo done; rm -f " + made;
    QElapsedTimer clock;
    clock.start();
    const LineResult r = shell->runChecked(line);
    EXPECT_LT(clock.elapsed(), 5500);
    EXPECT_EQ(r.failure.code, kSessionPasswordAsked);
    EXPECT_EQ(r.failure.text,
              QStringLiteral("The server stopped at what looked like a question: 'Checking "
                             "passwords:'; it may have run in part. The line was interrupted and "
                             "nothing was typed into the question: ") +
                  line);
    EXPECT_FALSE(r.failure.text.contains(QStringLiteral("not run")));
    EXPECT_TRUE(QFile::exists(made)) << "its first command ran";
    QFile::remove(made);
    EXPECT_EQ(shell->run(QStringLiteral("echo next")).reply, QStringLiteral("next\n"));
}

// --- a message of the day --------------------------------------------------------------------

// A login that prints a message of the day whose lines end as prompts do, a piece at a time,
// and a last-login line: the same lines reach the shell and every reply is the same as without.
TEST_F(SiteTest, AMessageOfTheDayChangesNoLineAndNoReply) {
    const QString stem = QStringLiteral("MOTD") + token().left(6).toUpper();
    const QStringList lines = {
        QStringLiteral("echo 'L lp' >%1.TMP").arg(stem),
        QStringLiteral("./ORV_B1 2 %1.TMP").arg(stem),
        QStringLiteral("cat %1.rep").arg(stem),
        QStringLiteral("rm -f %1.TMP %1.rep; echo removed").arg(stem),
    };
    auto runAll = [&](QStringList& replies) {
        journal.startHere();
        ServerFailure failure;
        auto shell = ServerWork::instance().openShell(
            shellRequestForSite(0, SiteFolder::Home, kShellControl), failure);
        ASSERT_TRUE(shell) << failure.text.toStdString();
        for (const QString& line : lines) {
            const LineResult r = shell->run(line);
            ASSERT_TRUE(r.ok()) << line.toStdString() << ": " << r.failure.text.toStdString();
            replies << r.reply;
        }
    };
    QStringList plain;
    runAll(plain);
    const QStringList plainLines = journal.lines();
    ASSERT_TRUE(plain.value(2).contains(QStringLiteral("Program: ORV_B1 2 %1.TMP").arg(stem)))
        << plain.join('|').toStdString();

    SimServer::setKnob(QStringLiteral("motd"));
    QStringList withMotd;
    runAll(withMotd);
    EXPECT_EQ(withMotd, plain);
    EXPECT_EQ(journal.lines(), plainLines);
}

}  // namespace
