#pragma once
// The stand-in call-accounting server (sim/start): where it listens, its logins, and access to
// its journal, knobs and site folder, for tests that talk to it. The server runs on this
// machine, so the test reads and writes its files directly.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

struct SimServer {
    static bool isUp();  // TCP connect to host():port() works (short time-out)
    static QString host();
    static int port();  // 2222 or $QUILLON_SIM_PORT
    // The legacy sshd of the same logins and site (sim/start): ssh-rsa host key, SHA-1 key
    // exchanges, hmac-sha1, CBC ciphers, keyboard-interactive logins only.
    static bool isLegacyUp();
    static int legacyPort();  // 2223 or $QUILLON_SIM_LEGACY_PORT
    // The sshd of both kinds (sim/start): today's algorithms and the legacy ones beside them, as
    // an OpenSSH 6.x/7.x offered; only the RSA host key; CTR and CBC ciphers; password logins.
    static bool isBothUp();
    static int bothPort();  // 2224 or $QUILLON_SIM_BOTH_PORT
    // The keep-alive sshd (sim/start): the current sshd's logins, site, shell and algorithms,
    // with ClientAliveInterval 2 and ClientAliveCountMax 2: a client that answers none of its
    // probes is dropped after about 10 seconds of silence.
    static bool isKeepAliveUp();
    static int keepAlivePort();  // 2225 or $QUILLON_SIM_KEEPALIVE_PORT
    static QString shellUser();
    static QString shellPassword();
    static QString sftpUser();
    static QString sftpPassword();
    static QString siteDir();
    static QString stateDir();

    // Journal lines, in order: "SHELL <line>", "CALL <program> <args>", "SUDO <command> <args>"
    // and "SUDO-SKIPPED <command> <args>" (and the sudo_asks knob's lines). The line a shell
    // session types at the login's prompt to start its own shell (it holds
    // `command eval "$__ql"`), and the marker line an older session typed to find its first
    // prompt (`echo QUILLON-READY-<n>`, quoted), are left out: they are the session's own, not
    // the work's.
    static QStringList journal();
    // Whether a typed line (a SHELL entry's text) is one of those lines.
    static bool isReadyLine(const QString& typed);
    static void clearJournal();
    // The text after "<tag> " of each line with that tag ("SHELL", "SUDO", "SUDO-SKIPPED").
    static QStringList entries(const QString& tag);
    // The text of the SHELL lines.
    static QStringList shellLines();
    // The argument text of each CALL line of that program ("" for a call without arguments).
    static QStringList calls(const QString& program);

    static void setKnob(const QString& name, const QString& value = QStringLiteral("1"));
    // Removes every knob; under $QUILLON_SIM_PROMPT (debian, redhat, bash or a PS1) the knob
    // prompt is set again, so a whole run sees that login prompt, and under
    // $QUILLON_SIM_HARDEN the knobs of that hardening setting (harden()).
    static void clearKnobs();
    // Sets the knobs that make the login one of a hardened server, by the setting's name:
    // "readonly-prompt-command" (a read-only PROMPT_COMMAND='history -a', the audit snippet),
    // "readonly-ps1" (a read-only PS1='[\u@\h \W]\$ '), "readonly-ps0" (a read-only
    // PS0='$(date)'), "bracketed-paste" (the login's inputrc turns bracketed paste on), "cdpath"
    // (CDPATH=.:$HOME exported), "colour-term" (TERM=xterm, dircolors and Debian's colour
    // aliases), "errexit" (set -o errexit), "debug-trap" (extdebug and trap 'history -a' DEBUG:
    // no typed line of the login journalled), "slow-prompt" (a prompt command that sleeps a
    // second), "press-enter" (a 40-line banner waiting at "Press Enter to continue..."),
    // "login-sh" (the login lands in dash, after a message of the day), "login-ksh" (in mksh),
    // "login-ksh93", "login-busybox", "login-zsh" (with a .zshrc), "login-zsh-bare" (no start
    // file: zsh's new-user menu waits for a key), "login-tcsh"; what a server's own settings
    // change: "german" (the logins' locale de_DE.UTF-8), "umask-077" (the shell login's umask),
    // "nullglob" and "failglob" (the logins' shells, sh included, have that option). False, and
    // nothing set, for any other name.
    static bool harden(const QString& setting);
    // Whether the installed answerer reads that knob: a test whose point is the knob fails
    // rather than pass on an older answerer (run sim/start to install this one).
    static bool answererKnows(const QString& knob);

    // Files below siteDir(); written ones are owned by varnel and group-writable.
    static void writeSiteFile(const QString& relative, const QByteArray& bytes);
    static QByteArray readSiteFile(const QString& relative);
    static bool siteFileExists(const QString& relative);
    // A name with `*` or `?` removes the files it matches.
    static void removeSiteFile(const QString& relative);

    // What this test left in the site folder (the demo's folder, shared by every test and by
    // `./quillon run`): each file or folder writeSiteFile made that is still there, each file
    // it replaced that does not hold its old bytes again ("<name> (changed)"), and each name
    // that came into the demo's user and backup folders (ACL/USERS, ACL/BUTTONS, backup) since
    // the test took the server, besides the server's own user listing. Counted from
    // lockForTest(); SimTest's TearDown fails on any.
    static QStringList leftovers();
    // Puts back what writeSiteFile changed since the test took the server: the files it replaced
    // get their old bytes, the files and folders it made go.
    static void undoWrites();

    // A further site folder at an absolute path (any characters), holding the server's
    // programs, owned by varnel. Needs root. The caller removes it.
    static bool makeSite(const QString& path);

    // Backup records a careless hand left in the backup folder of a site folder made by
    // makeSite, as a real site may hold them: broken.info (a line cut short) and hostile.info
    // (it names the archive "*"). False when they cannot be written.
    static bool writeStrayBackupRecords(const QString& siteFolder);

    // Runs a command line with a login shell of the login (not through sshd, no journal SHELL
    // line; its sudo is the stand-in's) in `folder`; returns the exit code, -1 when it could not
    // run. Output and errors go to `output` when given.
    static int runAs(const QString& user, const QString& command, const QString& folder = siteDir(),
                     QByteArray* output = nullptr);

    // Makes this test the server's only user until it ends: other test processes (another
    // helper's run, a second ctest) wait at their SetUp, since the journal and the knobs are
    // shared. SimTest and QUILLON_REQUIRE_SIM take it; it is held until the process ends, so
    // nothing the process does on its way out reaches the server while another test holds it.
    static void lockForTest();

    // Fills entry `index` of the site table in quillon::G() for this server: IP, SSHPort=port(),
    // SSHUser=varneltail, Username=varnel, Password=v, Homedir=homedir, tail files COLL.LOG and
    // pms_trn, time-outs "0", TelnetPort "23"; raises G().g_SiteCount to index+1 when lower.
    static void configureSite(int index, const QString& homedir = siteDir());
    // The same, reached through the legacy sshd (legacyPort()).
    static void configureLegacySite(int index, const QString& homedir = siteDir());
};

inline constexpr const char* kSimDownMessage =
    "stand-in server not running (run sim/start as root)";

// Fixture base for tests against the server: skips when it is down, else starts each test with
// an empty journal and no knobs; knobs are cleared again afterwards, and the test fails when it
// left a fixture in the site folder (SimServer::leftovers(); a subclass cleans up before it
// calls this TearDown). What writeSiteFile changed is put back even then, so the demo's folder
// stays as shipped.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace testsupport

#define QUILLON_REQUIRE_SIM()                                                                  \
    do {                                                                                       \
        if (!::testsupport::SimServer::isUp()) GTEST_SKIP() << ::testsupport::kSimDownMessage; \
        ::testsupport::SimServer::lockForTest();                                               \
    } while (0)
