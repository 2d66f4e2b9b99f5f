// A session's own shell on the stand-in: the one line a session types at the login's prompt
// starts a POSIX shell found by PATH (the logins' journalling sh) that reads every later line
// and runs it as `command eval "$__ql"` between marks. That shell journals each line once, in
// order, before anything the line runs, and the line knobs act on it; every login shell, bash
// or another, gets there with the stand-in sudo and the logins' umask. Driven with the OpenSSH
// client.
#include "OpenSshClient.h"
#include "support/SimServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSysInfo>

using testsupport::OpenSshClient;
using testsupport::SimServer;

namespace {

std::string joined(const QStringList& lines) {
    return lines.join('\n').toStdString();
}

// The line, as a session types it (with its token): a first stage finds a POSIX shell, `sh`
// first, and execs it on the loop, which marks each line's start (S<n>) and end
// (E<n>:<status>:<1 when interrupted>).
const char kStartLine[] =
    R"sh(sh -c 't=${TMOUT-}; unset TMOUT CDPATH ENV BASH_ENV MAIL MAILPATH GREP_OPTIONS; )sh"
    R"sh(TERM=dumb; export TERM; for s in sh /usr/xpg4/bin/sh ksh bash; do if $s -c )sh"
    R"sh("x=\$(echo 1); test \$((x+1)) = 2" 2>/dev/null; then exec $s -c "$1" "$s" "$t"; fi; )sh"
    R"sh(done; echo "No POSIX shell was found."' sh 'set +e +u +x +v +f +a +C 2>/dev/null; )sh"
    R"sh(stty -echo 2>/dev/null; __qi=; trap "__qi=1" INT; __qn=0; __qq() { trap "__qi=1; )sh"
    R"sh(return 130" INT; command eval "$__ql"; }; printf "\036Q0123456789abR%s:%s\036\n" )sh"
    R"sh("$1" "$0"; while :; do if IFS= read -r __ql; then :; elif [ -n "$__qi" ]; then )sh"
    R"sh(__qi=; continue; else exit; fi; __qn=$((__qn+1)); printf )sh"
    R"sh("\036Q0123456789abS%s\036\n" "$__qn"; __qi=; __qq; __qr=$?; trap "__qi=1" INT; )sh"
    R"sh(printf "\036Q0123456789abE%s:%s:%s\036\n" "$__qn" "$__qr" "$__qi"; done'; exit)sh"
    "\n";

struct Reply {
    QByteArray output;  // between the line's marks
    int status = -1;
    bool interrupted = false;
};

// A login over ssh, and the session's own shell started in it.
class OwnShell {
public:
    OpenSshClient ssh{"ssh", SimServer::shellUser(), SimServer::shellPassword()};

    // Types the line at the login's prompt; false when the shell's ready mark never came.
    bool start() {
        ssh.send(kStartLine);
        return ssh.until(QRegularExpression("\x1eQ0123456789abR[^\x1e]*:sh\x1e\r\n")).has_value();
    }
    void send(const QByteArray& line) { ssh.send(line + "\n"); }
    // What the line sent last printed, once its end mark came; none when it never came.
    std::optional<Reply> reply(int ms = 15000) {
        static const QRegularExpression end("\x1eQ0123456789abE[0-9]+:([0-9]+):(1?)\x1e\r\n");
        const auto got = ssh.until(end, ms);
        if (!got) return std::nullopt;
        static const QRegularExpression start("\x1eQ0123456789abS[0-9]+\x1e\r\n");
        const QString text = QString::fromLatin1(*got);
        const QRegularExpressionMatch e = end.match(text);
        const QRegularExpressionMatch s = start.match(text);
        // The start mark may have been read already, by a caller waiting for the line to start.
        const qsizetype body = s.hasMatch() ? s.capturedEnd() : 0;
        return Reply{got->mid(body, e.capturedStart() - body), e.captured(1).toInt(),
                     !e.captured(2).isEmpty()};
    }
    std::optional<Reply> run(const QByteArray& line) {
        send(line);
        return reply();
    }
};

class OwnShellTest : public testsupport::SimTest {};

// Each line comes once, as read (blanks, quotes and an empty line as they are), before the
// programs and sudo it runs; a plain `sh -c` of a line is dash, unjournalled, named sh. The
// line that started the shell is the session's own: journal() leaves it out.
TEST_F(OwnShellTest, JournalsEachLineOnceInOrderBeforeWhatItRuns) {
    OwnShell shell;
    ASSERT_TRUE(shell.ssh.until("$ ").has_value()) << shell.ssh.errors().constData();
    ASSERT_TRUE(shell.start());
    const struct {
        const char* line;
        const char* output;
        int status;
    } lines[] = {
        {"echo one", "one\r\n", 0},
        {"  printf '%s|' \"a  b\" 'c$d'", "a  b|c$d|", 0},
        {"", "", 0},
        {"./do_csv.sh; echo rc=$?", "rc=0\r\n", 0},
        {"sudo ./ORV_UNLOCK ext.db", "", 0},
        {"sh -c 'echo \"$0\"'", "sh\r\n", 0},
        {"false", "", 1},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.line);
        const auto r = shell.run(l.line);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->output.toStdString(), l.output);
        EXPECT_EQ(r->status, l.status);
    }
    shell.send("exit");
    shell.ssh.finish();
    EXPECT_EQ(
        joined(SimServer::journal()),
        joined({"SHELL echo one", "SHELL   printf '%s|' \"a  b\" 'c$d'", "SHELL ",
                "SHELL ./do_csv.sh; echo rc=$?", "CALL do_csv.sh", "SHELL sudo ./ORV_UNLOCK ext.db",
                "SUDO ./ORV_UNLOCK ext.db", "CALL ORV_UNLOCK ext.db", "SHELL sh -c 'echo \"$0\"'",
                "SHELL false", "SHELL exit"}));
}

// drop_line ends the session once the line is journalled, before it runs: nothing of it reaches
// sudo or the program, and no end mark comes.
TEST_F(OwnShellTest, DropLineEndsTheSessionBeforeTheLineRuns) {
    SimServer::setKnob("drop_line", "ORV_UNLOCK");
    OwnShell shell;
    ASSERT_TRUE(shell.ssh.until("$ ").has_value()) << shell.ssh.errors().constData();
    ASSERT_TRUE(shell.start());
    ASSERT_TRUE(shell.run("echo first").has_value());
    shell.send("sudo ./ORV_UNLOCK ext.db");
    EXPECT_FALSE(shell.reply(5000).has_value());
    EXPECT_TRUE(shell.ssh.endsWithin(5000));
    EXPECT_EQ(joined(SimServer::journal()),
              joined({"SHELL echo first", "SHELL sudo ./ORV_UNLOCK ext.db",
                      "DROP sudo ./ORV_UNLOCK ext.db"}));
}

// line.delay holds a line holding line.delay_on's text after its journal entry, before it runs;
// the others run at once. A Ctrl-C while it waits interrupts the line, which then never runs.
TEST_F(OwnShellTest, LineDelayHoldsOnlyTheLinesHoldingItsText) {
    SimServer::setKnob("line.delay", "2");
    SimServer::setKnob("line.delay_on", "slow");
    OwnShell shell;
    ASSERT_TRUE(shell.ssh.until("$ ").has_value()) << shell.ssh.errors().constData();
    ASSERT_TRUE(shell.start());
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(shell.run("echo quick").has_value());
    EXPECT_LT(took.restart(), 1500);
    const auto slow = shell.run("echo slow");
    ASSERT_TRUE(slow.has_value());
    EXPECT_GE(took.elapsed(), 1900);
    EXPECT_EQ(slow->output.toStdString(), "slow\r\n");

    shell.send("echo slow; ./do_csv.sh");
    ASSERT_TRUE(shell.ssh.until(QByteArray("\x1eQ0123456789abS3\x1e\r\n")).has_value());
    shell.ssh.send("\x03");
    const auto cut = shell.reply();
    ASSERT_TRUE(cut.has_value());
    EXPECT_TRUE(cut->interrupted);
    EXPECT_EQ(cut->status, 130);
    EXPECT_EQ(cut->output.toStdString(), "");
    shell.send("exit");
    shell.ssh.finish();
    EXPECT_EQ(joined(SimServer::journal()), joined({"SHELL echo quick", "SHELL echo slow",
                                                    "SHELL echo slow; ./do_csv.sh", "SHELL exit"}));
}

struct LandingCase {
    const char* name;
    const char* setting;  // SimServer::harden; none: the shipped bash login
    const char* prompt;   // how the login's first output ends (a pattern; HOST: the host's name)
    const char* key;      // typed to get past what the login shows first, if anything
    const char* after;    // how the output ends after that key
    const char* shell;    // the login shell's process name
};

void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << c.name;
}

class LoginLanding : public OwnShellTest, public ::testing::WithParamInterface<LandingCase> {};

// Every login shell shows what it shows and its prompt, and the session's own shell starts from
// it, journals its lines and finds the stand-in sudo first on PATH with the umask 002 the login
// gave it.
TEST_P(LoginLanding, StartsTheSessionsShellFromTheLoginsPrompt) {
    const LandingCase& c = GetParam();
    if (*c.setting) ASSERT_TRUE(SimServer::harden(c.setting));
    const QString host = QRegularExpression::escape(QSysInfo::machineHostName().section('.', 0, 0));
    const auto pattern = [&](const char* p) {
        return QRegularExpression(QString::fromUtf8(p).replace("HOST", host));
    };
    OwnShell shell;
    const auto first = shell.ssh.until(pattern(c.prompt));
    ASSERT_TRUE(first.has_value()) << shell.ssh.errors().constData();
    if (*c.key) {
        shell.ssh.send(c.key);
        ASSERT_TRUE(shell.ssh.until(pattern(c.after)).has_value());
    }
    ASSERT_TRUE(shell.start());
    const auto r =
        shell.run("ps -o comm= -p $PPID; umask; command -v sudo; sudo ./ORV_UNLOCK x.db");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->output.toStdString(),
              std::string(c.shell) + "\r\n0002\r\n/var/lib/quillon-sim/login-bin/sudo\r\n");
    shell.send("exit");
    shell.ssh.finish();
    EXPECT_EQ(joined(SimServer::journal()),
              joined({"SHELL ps -o comm= -p $PPID; umask; command -v sudo; sudo ./ORV_UNLOCK x.db",
                      "SUDO ./ORV_UNLOCK x.db", "CALL ORV_UNLOCK x.db", "SHELL exit"}));
}

INSTANTIATE_TEST_SUITE_P(
    Shells, LoginLanding,
    ::testing::Values(
        LandingCase{"Bash", "", "^\\$ $", "", "", "bash"},
        LandingCase{"DashAfterAMessageOfTheDay", "login-sh", "from 10\\.1\\.4\\.20\r\n\\$ $", "",
                    "", "dash"},
        LandingCase{"Mksh", "login-ksh", "^\\$ $", "", "", "mksh"},
        LandingCase{"Ksh93", "login-ksh93", "^\\$ $", "", "", "ksh93"},
        // BusyBox's ash shows its banner, and asks where the cursor is after its prompt.
        LandingCase{"BusyBox", "login-busybox",
                    "^\r\n\r\nBusyBox v[^\r]* built-in shell \\(ash\\)\r\nEnter 'help' for a "
                    "list of built-in commands\\.\r\n\r\n\\$ \x1b\\[6n$",
                    "", "", "busybox"},
        // zsh's line editor marks the end of the previous output and turns bracketed paste on.
        LandingCase{"Zsh", "login-zsh", "\r \r\rvarneltail@HOST:~% \x1b\\[\\?2004h$", "", "",
                    "zsh"},
        // Without start files zsh's new-user menu waits for a key; q leaves it for zsh's own
        // prompt.
        LandingCase{"ZshWithoutStartFiles", "login-zsh-bare",
                    "zsh-newuser-install\\.\r\n[\\s\\S]*\r\n--- Type one of the keys in "
                    "parentheses --- $",
                    "q", "\r \r\rHOST% \x1b\\[\\?2004h$", "zsh"},
        LandingCase{"Tcsh", "login-tcsh", "^varneltail@HOST:~> $", "", "", "tcsh"}),
    [](const ::testing::TestParamInfo<LandingCase>& info) { return std::string(info.param.name); });

}  // namespace
