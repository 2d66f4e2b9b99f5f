// The new site's checks, configuration keys and server set-up lines, without a server.
#include "common/ButtonCatalogue.h"
#include "common/Globals.h"
#include "common/MD5.h"
#include "fSitesTestSupport.h"
#include "platform/ProfileFile.h"
#include "remote/CheckedLines.h"
#include "remote/ServerWaits.h"
#include "remote/ServerWork.h"
#include "startup/SiteSetup.h"
#include "support/FakeServer.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

using namespace quillon;
using sitestest::fileMode;

namespace {

// An entry that passes every check: each test changes only the fields it probes, so any refusal
// can be laid on those fields alone. The field order matches the keys written for a new site:
// name, address, SSH port, telnet port, user name, password, HomeDir, SSH login.
NewSiteEntry validEntry() {
    return {QStringLiteral("North"),       QStringLiteral("10.0.0.5"),  QStringLiteral("22"),
            QStringLiteral("23"),          QStringLiteral("varnel"),    QStringLiteral("v"),
            QStringLiteral("/usr/varnel"), QStringLiteral("varneltail")};
}

TEST(NewSiteName, BlanksBecomeUnderscoresAndUnsafeNamesAreRefused) {
    // Only the ends are trimmed. Each inner blank becomes its own underscore, so "a  b" keeps two
    // and becomes "a__b".
    EXPECT_EQ(newSiteName(QStringLiteral("  North Wing  ")), QStringLiteral("North_Wing"));
    EXPECT_EQ(newSiteName(QStringLiteral("a  b")), QStringLiteral("a__b"));

    struct Case {
        const char* name;
        bool safe;
    };
    // A name stays inside the sites folder only without separators of either kind, dot names, an
    // end dot, a leading blank, control characters such as a trailing CR or LF, or the characters
    // ':', '*', '"' and '|'. An inner blank, as in "Site 2", and an inner dot are allowed.
    const Case cases[] = {
        {"North_Wing", true}, {"Site 2", true},     {"Wing.B", true},   {"", false},
        {".", false},         {"..", false},        {"a/b", false},     {"..\\x", false},
        {"a:b", false},       {"a*b", false},       {"a\"b", false},    {"a|b", false},
        {"ends.", false},     {" lead", false},     {"a\tb", false},    {"a\nb", false},
        {"North\n", false},   {"North\r\n", false}, {"North\r", false},
    };
    // The case's text goes into the failure output, so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(isSafeSiteFolderName(QString::fromUtf8(c.name)), c.safe) << c.name;

    // Reserved names are matched after trimming and in any case. A longer name that only begins
    // with Default, such as Default2, is not reserved.
    for (const char* name : {"Default", "DEFAULT", "default", " Default "})
        EXPECT_TRUE(isReservedSiteName(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(isReservedSiteName(QStringLiteral("Default2")));
}

// Each hostile value is refused by a message that names its box; the rest of the entry is valid.
struct FieldCase {
    const char* field;
    const char* value;
    // When this is set, the problem's text must begin with it. Later lines of the message are not
    // compared.
    const char* messageStart;  // nullptr: accepted
};

class NewSiteFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NewSiteFields, RefusedWithTheFieldsName) {
    const FieldCase& c = GetParam();
    NewSiteEntry e = validEntry();
    const QString value = QString::fromUtf8(c.value);
    const std::string field = c.field;
    // Only the named field is replaced. A field name outside these four leaves the entry fully
    // valid.
    if (field == "login") e.login = value;
    if (field == "homedir") e.homedir = value;
    if (field == "port") e.sshPort = value;
    if (field == "ip") e.ipAddress = value;
    // newSiteFieldProblem gives no value for an acceptable entry and the first problem's message
    // otherwise.
    const auto problem = newSiteFieldProblem(e);
    if (!c.messageStart) {
        // If a problem turns up where none is expected, its message is printed.
        EXPECT_FALSE(problem.has_value()) << problem.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(problem->startsWith(QString::fromUtf8(c.messageStart))) << problem->toStdString();
}

// Logins take lower-case letters, digits, '_', '.' and '-'. They are refused with capitals, a
// leading '-' or blank, shell characters, when empty, or at 33 characters. HomeDirs must be
// absolute without "..", blanks, ';', '`' or quotes. A non-ASCII HomeDir gets a second explaining
// line. Ports may carry blanks around the digits but must lie in 1 to 65535. An address of blanks
// only is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, NewSiteFields,
    ::testing::Values(
        FieldCase{"login", "varneltail", nullptr}, FieldCase{"login", "_svc.x-1", nullptr},
        FieldCase{"login", "root; rm -rf /", "Invalid SSH Login."},
        FieldCase{"login", "$(id)", "Invalid SSH Login."},
        FieldCase{"login", "Varnel", "Invalid SSH Login."},
        FieldCase{"login", "-rf", "Invalid SSH Login."},
        FieldCase{"login", " varneltail", "Invalid SSH Login."},
        FieldCase{"login", "", "Invalid SSH Login."},
        FieldCase{"login", "abcdefghijklmnopqrstuvwxyz0123456", "Invalid SSH Login."},
        FieldCase{"homedir", "/usr/varnel-sites/a_b.c", nullptr},
        FieldCase{"homedir", "usr/varnel", "Invalid HomeDir."},
        FieldCase{"homedir", "/usr/varnel/../../etc", "Invalid HomeDir."},
        FieldCase{"homedir", "/usr/var nel", "Invalid HomeDir."},
        FieldCase{"homedir", "/usr/varnel;reboot", "Invalid HomeDir."},
        FieldCase{"homedir", "/tmp/`id`", "Invalid HomeDir."},
        FieldCase{"homedir", "/usr/varnel'", "Invalid HomeDir."},
        FieldCase{"homedir", "", "Invalid HomeDir."},
        FieldCase{"homedir", "/usr/v\u00e4rnel", "Invalid HomeDir.\r\nThe HomeDir may not hold"},
        FieldCase{"port", " 2222 ", nullptr}, FieldCase{"port", "0", "Invalid SSH Port."},
        FieldCase{"port", "65536", "Invalid SSH Port."},
        FieldCase{"port", "22;id", "Invalid SSH Port."}, FieldCase{"port", "", "Invalid SSH Port."},
        FieldCase{"ip", "   ", "Invalid IP Address."}));

// Every check of a new site, in the order they are told: the typed entry before the question,
// the configured sites after it.
TEST(NewSiteChecks, FirstRefusalAndWhenItIsTold) {
    // afterQuestion tells whether the refusal comes only once the user has answered yes. failure
    // marks the refusals reported as failures. existingFolder is the folder already found for the
    // name, empty when there is none.
    struct Case {
        const char* what;
        const char* name;
        const char* ip;
        const char* port;
        int siteCount;
        const char* existingFolder;
        const char* textStart;  // nullptr: the site can be added
        bool afterQuestion;
        bool failure;
    };
    // The configured sites that the name is compared with. Both the reserved name and the
    // case-blind clash are checked against this list.
    const QStringList sites{"Default", "North", "South_Wing"};
    // The cases also fix the order of the checks. "entry before list" has a clashing name and port
    // 0, and the port is told. "clash before a full list" has count 51 and a clash, and the clash
    // wins. At 50 sites a site can still be added, while 51 is full. Each message quotes the name
    // as it becomes a folder: trimmed, with blanks turned to underscores, and in the typed case.
    const Case cases[] = {
        {"blank name", "   ", "10.0.0.5", "22", 3, "", "Invalid Site Name.", false, false},
        {"blank address", "East", " ", "22", 3, "", "Invalid IP Address.", false, false},
        {"name that leaves the folder", "../x", "10.0.0.5", "22", 3, "",
         "Invalid Site Name.\r\nA site name becomes a folder name", false, false},
        {"entry before list", "North", "10.0.0.5", "0", 3, "", "Invalid SSH Port.", false, false},
        {"reserved name", " default ", "10.0.0.5", "22", 3, "", "Site 'default' already exists.",
         true, false},
        {"name in another case", "north", "10.0.0.5", "22", 3, "", "Site 'north' already exists.",
         true, false},
        {"blanks become underscores", "south wing", "10.0.0.5", "22", 3, "",
         "Site 'south_wing' already exists.\r\nPlease choose a different name.", true, false},
        {"clash before a full list", "North", "10.0.0.5", "22", 51, "/p/North", "Site 'North'",
         true, false},
        {"full list", "East", "10.0.0.5", "22", 51, "",
         "The site list is full: at most 51 sites can be configured.", true, true},
        {"folder of that name", "East", "10.0.0.5", "22", 50, "/p/east",
         "The folder '/p/east' already exists.", true, true},
        {"new site", "East Wing", "10.0.0.5", "22", 50, "", nullptr, false, false},
    };
    for (const Case& c : cases) {
        NewSiteEntry e = validEntry();
        e.siteName = QString::fromUtf8(c.name);
        e.ipAddress = QString::fromUtf8(c.ip);
        e.sshPort = QString::fromUtf8(c.port);
        // The fourth argument stands for a folder that already exists under the new name. An empty
        // string means none was found.
        const auto refusal =
            newSiteRefusal(e, sites, c.siteCount, QString::fromUtf8(c.existingFolder));
        if (!c.textStart) {
            EXPECT_FALSE(refusal.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(refusal.has_value()) << c.what;
        EXPECT_TRUE(refusal->text.startsWith(QString::fromUtf8(c.textStart)))
            << c.what << ": " << refusal->text.toStdString();
        // Checks of the typed entry are told before the question, and list checks only after it.
        // This is why the flag is compared for every row.
        EXPECT_EQ(refusal->afterQuestion, c.afterQuestion) << c.what;
        EXPECT_EQ(refusal->failure, c.failure) << c.what;
    }
}

TEST(DefaultButtons, TheEditionDecidesTheNames) {
    testsupport::TempHome home;
    fillButtonCatalogue();
    struct Case {
        bool express, unused;
        int count;
        const char* last;
    };
    // The unused-stations button is added to either edition: 23 names become 24, and 25 become 26.
    // Its name, 26.cmdunusedstations, is then last in both lists.
    for (const Case& c :
         {Case{false, false, 23, "23.cmddeluser"}, Case{true, false, 25, "25.cmdareacodes"},
          Case{false, true, 24, "26.cmdunusedstations"},
          Case{true, true, 26, "26.cmdunusedstations"}}) {
        const QStringList names = defaultButtonNames(G().g_ButtonNames, c.express, c.unused);
        EXPECT_EQ(names.size(), c.count);
        EXPECT_EQ(names.first(), QStringLiteral("01.cmddetail"));
        EXPECT_EQ(names.last(), QString::fromUtf8(c.last));
    }
}

TEST(DefaultUser, DigestOfAFourDigitPassword) {
    // The password is exactly four digits. The digest is the project's MD5 of that text, as 32
    // upper-case hex digits.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9]{4}$")).match(defaultUserPassword()).hasMatch());
    EXPECT_EQ(defaultUserDigest(), MD5().DigestStrToHexStr(defaultUserPassword()));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(defaultUserDigest()).hasMatch());
}

// The set-up over a shell of the fake server.
struct SetupRun {
    // queue is filled by runServerSetup with the button file's lines it did not get to run. sent
    // holds every line the fake server received, in order.
    Outcome outcome;
    QStringList sent;
    QStringList queue;
};

// Opens a login shell on site 1 under the control name wodSSH1 and runs the set-up on it. If the
// shell cannot be opened, the test fails and an empty run comes back.
SetupRun runSetup(testsupport::FakeServer& server, const QString& home, const QString& login,
                  const QStringList& names) {
    ServerFailure failure;
    const auto shell = ServerWork::instance().openShell(
        shellRequestForSite(1, SiteFolder::Login, QStringLiteral("wodSSH1")), failure);
    EXPECT_TRUE(shell) << failure.text.toStdString();
    if (!shell) return {};
    SetupRun run;
    run.outcome = runServerSetup(*shell, home, login, names, run.queue);
    run.sent = server.lines();
    return run;
}

class ServerSetup : public ::testing::Test {
protected:
    ServerSetup() {
        G().g_SiteIPAddress[1] = QStringLiteral("10.0.0.5");
        G().g_SiteSSHPort[1] = QStringLiteral("22");
    }
    testsupport::TempHome home;
    testsupport::FakeServer server;
};

TEST_F(ServerSetup, SendsTheLinesInOrder) {
    const QStringList names{QStringLiteral("01.cmddetail"), QStringLiteral("02.cmdAudit")};
    const SetupRun run =
        runSetup(server, QStringLiteral("/srv/site"), QStringLiteral("ops"), names);
    EXPECT_TRUE(run.outcome.ok()) << run.outcome.text.toStdString();
    // A bare line first waits for the shell, then the set-up lines.
    EXPECT_EQ(run.sent,
              QStringList{QString()} + sitestest::expectedSetupLines(QStringLiteral("/srv/site"),
                                                                     QStringLiteral("ops"), names));
    EXPECT_TRUE(run.queue.isEmpty());
}

// Whichever folder change fails, nothing after it is sent.
TEST_F(ServerSetup, AFolderThatIsNotReachedStopsTheSetUp) {
    const QString site = QStringLiteral("/srv/site");
    // The four cd lines of the set-up: the absolute site folder, the relative ACL, and the two
    // subfolders, which keep their trailing slash. Each round uses a fresh server that fails only
    // that one cd.
    for (const QString& folder :
         {site, QStringLiteral("ACL"), site + QStringLiteral("/ACL/BUTTONS/"),
          site + QStringLiteral("/ACL/USERS/")}) {
        testsupport::FakeServer fresh;
        fresh.on(QStringLiteral("cd ") + folder)
            .reply(QStringLiteral("bash: cd: %1: No such file or directory\n").arg(folder));
        const SetupRun run = runSetup(fresh, site, QStringLiteral("ops"), {});
        EXPECT_FALSE(run.outcome.ok());
        // The failing cd must be the last line sent. No sudo line may follow it into the wrong
        // folder.
        EXPECT_EQ(run.sent.last(), QStringLiteral("cd ") + folder);
        EXPECT_EQ(run.outcome.failure.line, QStringLiteral("cd ") + folder);
        EXPECT_TRUE(run.outcome.text.contains(folder)) << run.outcome.text.toStdString();
        EXPECT_TRUE(run.outcome.text.contains(QStringLiteral("No such file or directory")));
    }
}

// The button file's lines go as one checked shell line: a time-out or a failed status there
// stops the set-up, and the queue keeps every line of that shell line.
TEST_F(ServerSetup, AButtonShellLineThatFailsStopsAndKeepsTheRestOfTheQueue) {
    const QStringList names{QStringLiteral("01.cmddetail"), QStringLiteral("02.cmdAudit"),
                            QStringLiteral("03.cmdcost")};
    const QStringList queued{
        QStringLiteral("echo ENABLED BUTTONS DO NOT REMOVE THIS LINE >default_buttons"),
        QStringLiteral("echo 01.cmddetail >>default_buttons"),
        QStringLiteral("echo 02.cmdAudit >>default_buttons"),
        QStringLiteral("echo 03.cmdcost >>default_buttons")};
    // The four echo lines go joined by " && ". The failure line reports them as a range, "the 4
    // lines from ... to ...", not as the long joined text.
    const QString shellLine = queued.join(QStringLiteral(" && "));
    const QString named = QStringLiteral(
        "the 4 lines from echo ENABLED BUTTONS DO NOT REMOVE THIS LINE >default_buttons to echo "
        "03.cmdcost >>default_buttons");
    for (const bool timesOut : {true, false}) {
        SCOPED_TRACE(timesOut ? "time-out" : "failed status");
        testsupport::FakeServer local;
        // The rule matches the joined shell line, because it holds the audit echo.
        auto rule = local.on(QRegularExpression(QStringLiteral("02\\.cmdAudit")));
        if (timesOut)
            rule.timesOut();
        else
            rule.reply(QStringLiteral("bash: default_buttons: Permission denied\n")).status(1);
        const SetupRun run =
            runSetup(local, QStringLiteral("/srv/site"), QStringLiteral("ops"), names);
        EXPECT_FALSE(run.outcome.ok());
        EXPECT_EQ(run.sent.last(), withExitStatus(shellLine));
        EXPECT_EQ(run.outcome.failure.line, named);
        // A time-out is reported with the 60-second wait and the range. A failed status reports
        // the server's reply with the trailing newline dropped.
        EXPECT_EQ(run.outcome.text,
                  timesOut
                      ? QStringLiteral("No answer from the server within 60 seconds to: ") + named
                      : QStringLiteral("bash: default_buttons: Permission denied"));
        // All four lines stay queued, the first one included, because the shell line ran as a
        // whole.
        EXPECT_EQ(run.queue, queued);
    }
}

// A long list of names goes as several checked shell lines, each under 4,096 bytes as typed,
// together the button file's lines in order.
TEST_F(ServerSetup, ALongButtonListGoesAsFewShellLinesUnderTheLimit) {
    QStringList names;
    // Names run from 00.cmd0 to 99.cmd399, each echo line being 30 to 32 bytes plus 4 for " && ".
    // That is about 14,000 bytes in all, so at least four shell lines are needed.
    for (int i = 0; i < 400; ++i)
        names << QStringLiteral("%1.cmd%2").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i);
    const SetupRun run =
        runSetup(server, QStringLiteral("/srv/site"), QStringLiteral("ops"), names);
    ASSERT_TRUE(run.outcome.ok()) << run.outcome.text.toStdString();
    QStringList expected{
        QStringLiteral("echo ENABLED BUTTONS DO NOT REMOVE THIS LINE >default_buttons")};
    for (const QString& n : names) expected << QStringLiteral("echo ") + n + " >>default_buttons";
    const QStringList buttons =
        run.sent.filter(QRegularExpression(QStringLiteral("^echo .*default_buttons")));
    EXPECT_GT(buttons.size(), 1);
    EXPECT_LT(buttons.size(), 10);
    QStringList lines;
    for (const QString& b : buttons) {
        // The +1 counts the newline that ends the line as it is typed into the shell.
        EXPECT_LT(b.toLatin1().size() + 1, 4096);
        ASSERT_TRUE(b.endsWith(withExitStatus(QString())));
        // With the status check stripped, the pieces are split at " && ". Joined over all shell
        // lines, they must give the button file's lines in their order.
        lines += withoutStatusCheck(b).split(QStringLiteral(" && "));
    }
    EXPECT_EQ(lines, expected);
}

TEST_F(ServerSetup, RefusesUnsafeValuesWithoutSendingAnything) {
    // A ';' in the folder and "&&" in the login are both refused before any line is sent, even the
    // bare line.
    for (const auto& [site, login] :
         {std::pair{QStringLiteral("/srv/site;id"), QStringLiteral("ops")},
          std::pair{QStringLiteral("/srv/site"), QStringLiteral("ops && reboot")}}) {
        const SetupRun run = runSetup(server, site, login, {});
        EXPECT_FALSE(run.outcome.ok());
        EXPECT_TRUE(run.sent.isEmpty());
    }
}

// The new site's set-up as the editor runs it, on a shell of its own: the site's login without
// a folder, the lines, the shell closed, and what the set-up ended in with the button lines it
// did not run.
struct NewServerCase {
    const char* name;
    const char* login;
    void (*arrange)(testsupport::FakeServer&);
    Outcome::Kind kind;
    int code;
    const char* words;  // what the outcome's words begin with
    // This count includes the bare line that comes before the set-up lines.
    int sent;           // lines sent; -1: every line of the set-up
    int unsent;         // the button file's lines left: those of the shell line that failed
};
// GoogleTest uses this to show a failing parameter by its case name.
void PrintTo(const NewServerCase& c, std::ostream* os) {
    *os << c.name;
}

class NewServer : public ServerSetup, public ::testing::WithParamInterface<NewServerCase> {};

TEST_P(NewServer, RunsTheSetUpOnAShellOfItsOwn) {
    const NewServerCase& c = GetParam();
    const QStringList names{QStringLiteral("01.cmddetail"), QStringLiteral("02.cmdAudit"),
                            QStringLiteral("03.cmdcost")};
    const QString home = QStringLiteral("/srv/site");
    const QString login = QString::fromUtf8(c.login);
    if (c.arrange) c.arrange(server);
    // setUpNewServer opens and closes its own shell on site 1. The checks below see exactly one
    // shell request, made without a folder and under wodSSH1, and the shell closed afterwards.
    const NewServerSetup setUp = setUpNewServer(1, home, login, names);

    EXPECT_EQ(setUp.outcome.kind, c.kind);
    EXPECT_EQ(setUp.outcome.code(), c.code);
    // Words that begin as expected; none where none are expected.
    const QString start = QString::fromUtf8(c.words);
    EXPECT_TRUE(start.isEmpty() ? setUp.outcome.words().isEmpty()
                                : setUp.outcome.words().startsWith(start))
        << setUp.outcome.words().toStdString();
    const QStringList all =
        QStringList{QString()} + sitestest::expectedSetupLines(home, login, names);
    // 20 sent lines in the dropped case are the bare line plus the set-up lines, up to and
    // including the joined button line.
    EXPECT_EQ(server.lines(), all.mid(0, c.sent < 0 ? all.size() : c.sent));
    QStringList buttonFile{"echo ENABLED BUTTONS DO NOT REMOVE THIS LINE >default_buttons"};
    for (const QString& n : names) buttonFile << "echo " + n + " >>default_buttons";
    // unsent is the tail of the button file's lines. In the dropped case all four are left,
    // because the whole shell line failed.
    EXPECT_EQ(setUp.unsent, buttonFile.mid(buttonFile.size() - c.unsent));
    // This holds for every case: even the refused login and the open that fails each record one
    // request.
    ASSERT_EQ(server.shellRequests().size(), 1u);
    const ShellRequest& request = server.shellRequests()[0];
    EXPECT_EQ(request.target.host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(request.target.port, 22);
    EXPECT_EQ(request.control, QStringLiteral("wodSSH1"));
    EXPECT_FALSE(request.folder.has_value());
    EXPECT_FALSE(server.isShellOpen(0));
}

const QString kAuditLine = QStringLiteral("echo 02.cmdAudit >>default_buttons");

void refuseOpen(testsupport::FakeServer& s) {
    s.failOpen(kSessionUnreachable, QStringLiteral("Connection refused by 10.0.0.5:22."));
}
// The button lines go in one shell line: it is dropped where it holds the audit button's.
void dropAtAudit(testsupport::FakeServer& s) {
    // The escape makes the dots in the button name match only themselves.
    s.on(QRegularExpression(QRegularExpression::escape(kAuditLine))).dropsSession();
}
void cancelAtMkdir(testsupport::FakeServer& s) {
    // The mkdir line blocks until it is cancelled. Its callback queues the cancel 10 ms later, and
    // the timer runs while the wait spins its event loop. Three lines are then sent: the bare
    // line, the cd to the site, and this mkdir.
    s.on(QStringLiteral("sudo mkdir ACL ")).blocksUntilCancel().then([](const QString&) {
        QTimer::singleShot(10, [] { ServerWaits::instance().cancelCurrent(); });
    });
}

using K = Outcome::Kind;
INSTANTIATE_TEST_SUITE_P(
    Ends, NewServer,
    ::testing::Values(
        NewServerCase{"Done", "ops", nullptr, K::Done, kSessionOk, "", -1, 0},
        // A login that would not go into the sudo lines as one word is refused unsent.
        NewServerCase{"UnsafeLogin", "ops && reboot", nullptr, K::Refused, kSessionOk,
                      "The SSH Login or the HomeDir is not valid.", 0, 0},
        NewServerCase{"NotOpened", "ops", refuseOpen, K::Failed, kSessionUnreachable,
                      "Connection refused by 10.0.0.5:22.", 0, 0},
        NewServerCase{
            "DroppedAtAButtonLine", "ops", dropAtAudit, K::Failed, kSessionFailed,
            "The server closed the session while running: the 4 lines from echo "
            "ENABLED BUTTONS DO NOT REMOVE THIS LINE >default_buttons to echo "
            "03.cmdcost >>default_buttons. It ran in part: what it did before the session "
            "ended stays done.",
            20, 4},
        NewServerCase{"Cancelled", "ops", cancelAtMkdir, K::Cancelled, kSessionCancelled,
                      "The set-up was cancelled.", 3, 0}));

// The folder change the set-up lines are written with: plain where nothing in the folder is
// special to the shell, quoted otherwise; any output from cd is a failure.
TEST_F(ServerSetup, FolderChangesArePlainOnlyForCheckedFolders) {
    struct Case {
        const char* folder;
        const char* reply;
        const char* line;  // nullptr: nothing sent
        bool ok;
    };
    // Absolute folders and ACL go plain. Blanks, a quote and a relative path with a slash are
    // quoted, an embedded quote as '\''. An empty folder sends nothing and fails. Any reply from
    // cd, even one that ends cleanly, counts as a failure.
    const Case cases[] = {
        {"/srv/site", "", "cd /srv/site", true},
        {"ACL", "", "cd ACL", true},
        {"/srv/site/ACL/USERS/", "", "cd /srv/site/ACL/USERS/", true},
        {"/srv/my site", "", "cd '/srv/my site'", true},
        {"/srv/it's", "", "cd '/srv/it'\\''s'", true},
        {"relative/path", "", "cd 'relative/path'", true},
        {"/srv/gone", "bash: cd: /srv/gone: No such file or directory\n", "cd /srv/gone", false},
        {"", "", nullptr, false},
    };
    for (const Case& c : cases) {
        testsupport::FakeServer fresh;
        fresh.on(QRegularExpression(QStringLiteral("^cd "))).reply(QString::fromUtf8(c.reply));
        ServerFailure failure;
        const auto shell = ServerWork::instance().openShell(
            shellRequestForSite(1, SiteFolder::Login, QString()), failure);
        ASSERT_TRUE(shell);
        const LineResult r = changeFolderAsWritten(*shell, QString::fromUtf8(c.folder));
        EXPECT_EQ(r.ok(), c.ok) << c.folder;
        EXPECT_EQ(fresh.lines(), c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList())
            << c.folder;
        // Only the /srv/gone row has a reply and a sent line while failing. Its failure text is
        // the reply with the newline dropped.
        if (!c.ok && c.line)
            EXPECT_EQ(r.failure.text,
                      QStringLiteral("bash: cd: /srv/gone: No such file or directory"));
    }
}

TEST(NewSiteConfiguration, KeysInOrderWithTheEditionsTailCommands) {
    // The brevia flag picks the tail commands: the dated kvsn log filtered for IN and OUT instead
    // of COLL.LOG and pms_trn.
    for (const bool brevia : {false, true}) {
        testsupport::TempHome home;
        home.write(QStringLiteral("KTReports.ini"),
                   "[Sites]\r\nNum=1\r\n[Site1]\r\nName=Default\r\n");
        NewSiteEntry e = validEntry();
        e.sshPort = QStringLiteral(" 22 ");
        e.ipAddress = QStringLiteral(" 10.0.0.5 ");
        // Index 2 writes [Site2] and raises Num from 1 to 2. The address is trimmed, but the port
        // is kept as typed, with its blanks.
        ASSERT_TRUE(writeNewSiteConfiguration(2, QStringLiteral("North_Wing"), e, brevia));
        const QByteArray pbx =
            brevia ? "/usr/varnel/logs/kvsn_`date +%m%d`.txt|grep \"IN\"" : "COLL.LOG";
        const QByteArray pms =
            brevia ? "/usr/varnel/logs/kvsn_`date +%m%d`.txt|grep \"OUT\"" : "pms_trn";
        EXPECT_EQ(home.read(QStringLiteral("KTReports.ini")),
                  "[Sites]\r\nNum=2\r\n[Site1]\r\nName=Default\r\n[Site2]\r\nName=North_Wing\r\n"
                  "IPAddress=10.0.0.5\r\nSSHPort= 22 \r\nTelnetPort=23\r\nUserName=varnel\r\n"
                  "Password=v\r\nHomedir=/usr/varnel\r\nSSHUser=varneltail\r\nTailpbxfile=" +
                      pbx + "\r\nTailpmsfile=" + pms +
                      "\r\nTailpbxtimeout=0\r\nTailpmstimeout=0\r\n");
        // Only the owner may read the file, since it holds the site's password.
        EXPECT_EQ(fileMode(home.file(QStringLiteral("KTReports.ini"))), 0600);
    }
}

// The modify's save: the site's keys as typed in its own section, then its site-table entry
// trimmed; a file that cannot be written leaves the table as it was.
TEST(ModifiedSite, KeysAsTypedThenTheTableTrimmed) {
    testsupport::TempHome home;
    home.write(QStringLiteral("KTReports.ini"),
               "[Sites]\r\nNum=2\r\n[Site1]\r\nName=Default\r\n[Site2]\r\nName=North\r\n"
               "IPAddress=10.0.0.1\r\n");
    NewSiteEntry e = validEntry();
    e.siteName = QStringLiteral("North");
    e.ipAddress = QStringLiteral(" 10.0.0.5 ");
    // Table index 1 is section [Site2]. No tail keys are written on a modify, unlike a new site.
    ASSERT_TRUE(writeModifiedSite(1, e));
    EXPECT_EQ(home.read(QStringLiteral("KTReports.ini")),
              "[Sites]\r\nNum=2\r\n[Site1]\r\nName=Default\r\n[Site2]\r\nName=North\r\n"
              "IPAddress= 10.0.0.5 \r\nSSHPort=22\r\nTelnetPort=23\r\nUserName=varnel\r\n"
              "Password=v\r\nHomedir=/usr/varnel\r\nSSHUser=varneltail\r\n");
    // The key keeps the typed blanks, while the table entry holds the trimmed address.
    EXPECT_EQ(G().g_SiteIPAddress[1], QStringLiteral("10.0.0.5"));
    EXPECT_EQ(G().g_SiteHomedir[1], QStringLiteral("/usr/varnel"));
    EXPECT_EQ(fileMode(home.file(QStringLiteral("KTReports.ini"))), 0600);

    // A folder where the file should be: nothing is saved, the table keeps the old values.
    QFile::remove(home.file(QStringLiteral("KTReports.ini")));
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("KTReports.ini"))));
    e.ipAddress = QStringLiteral("10.0.0.9");
    // The failed write returns false and comes before the table is touched, so the address from
    // the first save stays.
    EXPECT_FALSE(writeModifiedSite(1, e));
    EXPECT_EQ(G().g_SiteIPAddress[1], QStringLiteral("10.0.0.5"));
}

}  // namespace
