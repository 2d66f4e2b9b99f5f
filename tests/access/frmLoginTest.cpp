// The login window through the fake server: the lines and fetches of a login, who gets in,
// which menu buttons they get, how tries are counted, where each failure stops the check, and
// that a typed name never steers the server's shell. The user files are the stand-in server's.
#include "common/SiteContext.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"

#include "LoginTestSupport.h"
#include "common/Globals.h"
#include "platform/ProfileFile.h"
#include "support/FakeServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/VisibleCancel.h"
#include "widgets/AppControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using testsupport::control;

using namespace quillon;
using testsupport::FakeServer;
using testsupport::ScriptedPrompter;

namespace {

// The one refusal text for every wrong-credential case: an unknown user, a wrong or differently
// cased password, a malformed stored digest and a missing users folder all end in exactly this
// prompt. The tests compare it whole, so any change to the window's wording must be made here too.
const char* const kInvalid = "Invalid Login or Password, try again!";
// Expected only as the last prompt of a try sequence that ends the program; LoginTries also
// expects it with a Critical icon and an empty title, unlike the refusal prompt, whose title is
// Login.
const char* const kTooMany =
    "You have entered the wrong password too many times. The program will now terminate.";

using logintest::flushDeletes;

// Base fixture: SetUp starts the login scene and TearDown finishes it, so each test body runs
// between the two. Derived fixtures register their server files and site before calling SetUp, and
// tests choose their sites and index through open.
class LoginWindow : public ::testing::Test, protected logintest::LoginScene {
protected:
    void SetUp() override { start(); }
    void TearDown() override { finish(); }

    // Reads the LastLogin value of the profile section for a site. The section number is one above
    // the combo index: logging in on index 1 writes section Site2, as the good-login test shows.
    QString lastLogin(int section) const {
        // The key carries a trailing blank because the profile line is written as "LastLogin
        // =alice"; a key without the blank would not match.
        return platform::ProfileFile(home.file("KTReports.ini"))
            .read(QStringLiteral("Site%1").arg(section), QStringLiteral("LastLogin "));
    }

    // Temporary home folder: the profile file is read from it and downloads go under Sim/download
    // inside it, which is where the tests plant and look for local copies.
    testsupport::TempHome home;
    // Records every box shown, through prompts() and messages(); a test calls ok() once for each
    // box it expects the try to show.
    ScriptedPrompter prompter;
    // Records shell requests, the lines sent on each shell, file sessions and fetches, and answers
    // lines with the replies, statuses and failures the tests script on it.
    FakeServer server;
};

// Site 1 is a server holding the stand-in server's user and button files; `ls` answers as
// bash does for a file that is there and one that is not.
class LoginOnFake : public LoginWindow {
protected:
    // Order matters here: the site and every user file are on the server before the scene starts,
    // and open then shows the login with the site at index 1 selected, so the first attempt
    // already reaches them.
    void SetUp() override {
        logintest::configureLoginSite(server);
        // Every test file goes through addFile, so each user file also gets a lookup answer and
        // its user is known to the check.
        logintest::forEachTestUserFile(
            [this](const QString& path, const QByteArray& bytes) { addFile(path, bytes); });
        LoginWindow::SetUp();
        // Index 1 is the site named Sim; index 0 would be the Default site, which LoginDefaultSite
        // shows logs nobody in and contacts no server.
        open({QStringLiteral("Default"), QStringLiteral("Sim")}, 1);
    }
    // A server file; a user file makes its user known to the login's check.
    void addFile(const QString& path, const QByteArray& bytes) {
        server.addFile(path, bytes);
        // Only a user file makes a user known; a button file, such as ALICE.BUT, stops here and is
        // just a file to fetch.
        if (!path.endsWith(QLatin1String(".USE"))) return;
        // The lookup is keyed on the last path part, so /usr/varnel/ACL/USERS/GHOST.USE registers
        // a lookup of GHOST.USE answering status 0; a user file never added gets no such answer
        // and its name is refused as unknown.
        server.on(logintest::userLookup(path.section(QLatin1Char('/'), -1))).status(0);
    }
    // The default folder is the cd line the check sends for the site's users folder; a site folder
    // holding a blank needs the quoted form passed in instead.
    static QStringList userCheckLines(
        const QString& file, const QString& folder = QStringLiteral("cd /usr/varnel/ACL/USERS/")) {
        return logintest::userCheckLines(file, folder);
    }
};

// Each edition flag gives its own caption, the non-express one with a run of blanks between its
// words, and the site list holds each given name in order with Default first.
TEST(LoginCaption, FollowsEdition) {
    testsupport::TempHome home;
    for (const bool express : {false, true}) {
        G().g_Express = express;
        frmLogin w({QStringLiteral("Default"), QStringLiteral("A"), QStringLiteral("B")});
        EXPECT_EQ(w.windowTitle(), express ? QStringLiteral("Varnel Lumbrook Login")
                                           : QStringLiteral("Varnel                Login"));
        ASSERT_EQ(w.cboSites->count(), 3);
        EXPECT_EQ(w.cboSites->itemText(2), QStringLiteral("B"));
        // The window is a stack object destroyed at the end of each loop pass; clearing
        // delete-on-close keeps Qt from deleting it as well if it is closed.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
    }
}

// A good login: the user check in one shell, both files over one file session, the table
// regeneration in a second shell, then the hand-over to the main window.
TEST_F(LoginOnFake, GoodLoginChecksFetchesAndTurnsOnExactlyTheGrantedButtons) {
    // A stale local button copy is planted first; the later check that no ALICE file is left in
    // the download folder shows the login neither keeps nor reads it.
    home.write(QStringLiteral("Sim/download/ALICE.BUT"), "stale\r\n");
    attempt(QStringLiteral("alice"), QStringLiteral("secret1"));
    flushDeletes();

    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_TRUE(login.isNull());
    // Exactly two shells: the user check and then the table regeneration. Both go to the same
    // host, port and shell account under the same control name with a 30-second connect timeout
    // and no starting folder.
    ASSERT_EQ(server.shellRequests().size(), 2u);
    for (const ShellRequest& r : server.shellRequests()) {
        EXPECT_EQ(r.target.host, QStringLiteral("10.0.0.7"));
        EXPECT_EQ(r.target.port, 2200);
        EXPECT_EQ(r.target.login, QStringLiteral("varneltail"));
        EXPECT_EQ(r.target.password, QString::fromLatin1(kShellPassword));
        EXPECT_FALSE(r.folder.has_value());
        EXPECT_EQ(r.control, QStringLiteral("wodSSH1"));
        EXPECT_EQ(r.connectTimeoutSec, 30);
    }
    EXPECT_EQ(server.linesOf(0), userCheckLines(QStringLiteral("ALICE.USE")));
    // The regeneration shell begins with an empty line before changing to the site folder and
    // running the script under sudo.
    EXPECT_EQ(server.linesOf(1), (QStringList{QString(), QStringLiteral("cd /usr/varnel"),
                                              QStringLiteral("sudo ./do_csv.sh")}));
    // Both shells are closed once the login has handed over; a shell left open would show as still
    // open here.
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_FALSE(server.isShellOpen(1));
    // One file session serves both fetches, and it logs in under an account other than the
    // shell's.
    ASSERT_EQ(server.filesRequests().size(), 1u);
    EXPECT_EQ(server.filesRequests()[0].target.login, QStringLiteral("varnel"));
    EXPECT_EQ(server.filesRequests()[0].target.port, 2200);
    // Fetch order is fixed: the user file first, saved under a .LICU name, then the button file,
    // saved under a .BUTU name, both in the site's download folder.
    ASSERT_EQ(server.fetches().size(), 2u);
    const QString download = home.file(QStringLiteral("Sim/download"));
    EXPECT_EQ(server.fetches()[0].remotePath, QStringLiteral("/usr/varnel/ACL/USERS/ALICE.USE"));
    EXPECT_EQ(server.fetches()[0].localPath, download + QStringLiteral("/ALICE.LICU"));
    EXPECT_EQ(server.fetches()[1].remotePath, QStringLiteral("/usr/varnel/ACL/BUTTONS/ALICE.BUT"));
    EXPECT_EQ(server.fetches()[1].localPath, download + QStringLiteral("/ALICE.BUTU"));
    EXPECT_FALSE(server.isFilesOpen(0));

    // 18.cmdedit and 22.CMDPASSWD grant whatever the case; 27.cmdnosuch and a short line grant
    // nothing; 99.cmdexitbackup names a button outside the catalogue, which comes on too.
    EXPECT_EQ(enabledMenuButtons(),
              (QStringList{QStringLiteral("cmddetail"), QStringLiteral("cmdEdit"),
                           QStringLiteral("cmdpasswd")}));
    // This button is not among those enabledMenuButtons returns, so its state is checked on its
    // own: it is shown although the list stays at three.
    EXPECT_FALSE(control<QPushButton>(main, "cmdexitbackup")->isHidden());
    EXPECT_EQ(G().g_UserName, QStringLiteral("alice"));
    // The login switched the program's current site to index 1, the one chosen in the window.
    EXPECT_EQ(quillon::SiteContext::current().index(), 1);
    EXPECT_EQ(lastLogin(2), QStringLiteral("alice"));
    // The whole profile file: one section, one key, Windows line ends, and nothing from other
    // sites.
    EXPECT_EQ(home.read(QStringLiteral("KTReports.ini")), "[Site2]\r\nLastLogin =alice\r\n");
    // All four local copies, fetched and converted, are gone once the login ends.
    for (const char* f : {"ALICE.LICU", "ALICE.LIC", "ALICE.BUTU", "ALICE.BUT"})
        EXPECT_FALSE(QFile::exists(download + QLatin1Char('/') + QLatin1String(f))) << f;

    // Handed over: the main window holds the sites, shows site 1 and switched to it.
    ASSERT_EQ(control<QComboBox>(main, "cboSites")->count(), 2);
    EXPECT_EQ(control<QComboBox>(main, "cboSites")->currentIndex(), 1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("fgetdata")});
    EXPECT_TRUE(main->isVisible());
    // A good login must not ask for the program to end, though the login window itself is gone.
    EXPECT_FALSE(programEndRequested());
}

// One user with its password and the exact list of buttons its button file must turn on.
struct GrantCase {
    const char* user;
    const char* password;
    QStringList on;
};
// Lets gtest print a failing case as its user name instead of raw bytes.
void PrintTo(const GrantCase& c, std::ostream* os) {
    *os << c.user;
}

class LoginGrants : public LoginOnFake, public ::testing::WithParamInterface<GrantCase> {};

// Each case logs in without any box, records the user name and turns on exactly the listed
// buttons, in the order enabledMenuButtons gives them.
TEST_P(LoginGrants, ButtonFileDecides) {
    const GrantCase& c = GetParam();
    attempt(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(G().g_UserName, QString::fromUtf8(c.user));
    EXPECT_EQ(enabledMenuButtons(), c.on);
}

// Test names come from the user field, as in Users/LoginGrants.ButtonFileDecides/nohead, so each
// user must be unique and hold only letters, digits or '_', which gtest requires of parameter
// names.
INSTANTIATE_TEST_SUITE_P(Users, LoginGrants,
                         ::testing::Values(
                             // Without its header the first line is taken for it.
                             GrantCase{"nohead", "secret1", {"cmdAudit", "cmdcost"}},
                             GrantCase{"Dupe", "secret1", {"cmdstats", "cmdWatchdog"}},
                             GrantCase{"HEADONLY", "secret1", {}},
                             // No button file at all: in, with nothing turned on.
                             GrantCase{"nobut", "secret1", {}},
                             // Digested from its Windows-1252 bytes 63 61 66 E9.
                             GrantCase{"cafe", "caf\u00e9", {"cmdcallcalc"}}),
                         [](const auto& info) { return std::string(info.param.user); });

// One refused try: a label, the name and password typed, and the wrong-password count expected
// after it.
struct RefusedCase {
    const char* what;
    const char* user;
    const char* password;
    // 0 when the user is unknown, 1 when the user exists and the password fails; this single try
    // is the only one counted.
    int countsAs;  // wrong passwords after the try
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.what;
}

class LoginRefused : public LoginOnFake, public ::testing::WithParamInterface<RefusedCase> {};

// Whatever was wrong, the user sees the same text and title, the password box is emptied, the name
// stays, every control is enabled again, nothing is granted or saved, and the main window stays
// hidden.
TEST_P(LoginRefused, SaysTheSameWhateverWasWrong) {
    const RefusedCase& c = GetParam();
    prompter.ok();
    attempt(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
    ASSERT_EQ(prompter.prompts().size(), 1u) << c.what;
    EXPECT_EQ(prompter.prompts()[0].text, QLatin1String(kInvalid));
    EXPECT_EQ(prompter.prompts()[0].title, QStringLiteral("Login"));
    EXPECT_EQ(login->wrongPasswordCount(), c.countsAs) << c.what;
    EXPECT_TRUE(login->txtPassword->text().isEmpty());
    EXPECT_EQ(login->txtUserName->text(), QString::fromUtf8(c.user));
    for (QWidget* w :
         {static_cast<QWidget*>(login->cmdOK), static_cast<QWidget*>(login->cmdcancel),
          static_cast<QWidget*>(login->txtUserName), static_cast<QWidget*>(login->txtPassword),
          static_cast<QWidget*>(login->cboSites)})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(enabledMenuButtons().isEmpty());
    EXPECT_TRUE(G().g_UserName.isEmpty());
    EXPECT_TRUE(lastLogin(2).isEmpty());
    EXPECT_FALSE(main->isVisible());
    // A refused try opens only the check shell; a second shell request would be the table
    // regeneration, which only a good login runs.
    EXPECT_EQ(server.shellRequests().size(), 1u);  // no table regeneration
}

// The lower and blank users' stored digests are in lower case or end in a blank; both count as
// wrong passwords, so the compare neither folds case nor trims. Names are indexes because the
// labels hold blanks.
INSTANTIATE_TEST_SUITE_P(Cases, LoginRefused,
                         ::testing::Values(RefusedCase{"unknown user", "nobody", "secret1", 0},
                                           RefusedCase{"wrong password", "alice", "secret2", 1},
                                           RefusedCase{"password case", "alice", "Secret1", 1},
                                           RefusedCase{"empty password", "alice", "", 1},
                                           RefusedCase{"lower-case digest", "lower", "secret1", 1},
                                           RefusedCase{"digest with a trailing blank", "blank",
                                                       "secret1", 1}),
                         [](const auto& info) { return std::to_string(info.index); });

// A slow check shows one Cancel, the wait's, and it ends the check; the window's own Cancel is
// back once the check ended, and OK never moved.
TEST_F(LoginOnFake, ASlowCheckShowsOneCancel) {
    QStringList shown;
    // Lets the window's layout settle before the OK geometry is taken, so a later difference can
    // only come from the wait state.
    QApplication::processEvents();
    const QRect okBefore = login->cmdOK->geometry();
    QRect okDuring;
    // The lookup for ALICE.USE never answers until the wait is canceled, which holds the check in
    // its slow state.
    server.on(logintest::userLookup(QStringLiteral("ALICE.USE")))
        .blocksUntilCancel()
        .then([&](const QString&) {
            // Deferred by 20 ms so the capture runs from the event loop while the check is
            // waiting, not inside the server's reply handler.
            QTimer::singleShot(20, [&] {
                // Collects every visible push button whose text, with its '&' mnemonic removed,
                // reads Cancel; exactly one, the wait's own, is expected.
                for (QPushButton* b : login->findChildren<QPushButton*>())
                    if (b->isVisible() && b->text().remove(QLatin1Char('&')) == "Cancel")
                        shown << b->objectName();
                okDuring = login->cmdOK->geometry();
                // Ending the check through that button is what lets attempt return; the one box
                // shown afterwards takes the answer queued before the try.
                testsupport::clickTheVisibleCancel();
            });
        });
    prompter.ok();
    attempt(QStringLiteral("alice"), QStringLiteral("secret1"));
    // Only the wait's Cancel was visible while the check ran; the window's own cmdcancel was
    // hidden then and is back afterwards.
    EXPECT_EQ(shown, QStringList{QStringLiteral("cmdcancelwait")});
    EXPECT_EQ(okDuring, okBefore);
    EXPECT_EQ(prompter.prompts().size(), 1u);
    EXPECT_TRUE(login->cmdcancel->isVisible());
    EXPECT_TRUE(login->cmdcancel->isEnabled());
    EXPECT_TRUE(G().g_UserName.isEmpty());
}

// An unknown user is refused after the check's lines; nothing is fetched.
TEST_F(LoginOnFake, AnUnknownUserIsRefusedWithoutAFetch) {
    prompter.ok();
    attempt(QStringLiteral("nobody"), QStringLiteral("x"));
    // The check lines run in full for an unknown user, and the refusal comes after them with no
    // file session opened.
    EXPECT_EQ(server.lines(), userCheckLines(QStringLiteral("NOBODY.USE")));
    EXPECT_TRUE(server.filesRequests().empty());
}

// A sequence of tries and the try on which the program ends (0: it does not).
struct TriesCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> tries;
    // One-based; 0 means no try in the list ends the program.
    int endsOn;
};
void PrintTo(const TriesCase& c, std::ostream* os) {
    *os << c.what;
}

class LoginTries : public LoginOnFake, public ::testing::WithParamInterface<TriesCase> {};

TEST_P(LoginTries, ThirdWrongPasswordEndsTheProgram) {
    const TriesCase& c = GetParam();
    // One answer per try is queued up front, because every refused try shows one box.
    for (size_t i = 0; i < c.tries.size(); ++i) prompter.ok();
    for (size_t i = 0; i < c.tries.size(); ++i) {
        attempt(QString::fromUtf8(c.tries[i].first), QString::fromUtf8(c.tries[i].second));
        flushDeletes();
        // With endsOn 4, tries 1 to 3 must leave the program running and try 4 must end it; the
        // loop then stops, since no try can follow the end.
        const bool last = static_cast<int>(i) + 1 == c.endsOn;
        EXPECT_EQ(programEndRequested(), last) << c.what << ", try " << i + 1;
        if (last) break;
    }
    const auto& prompts = prompter.prompts();
    ASSERT_FALSE(prompts.empty());
    // An ending sequence leaves the too-many box last, the login window gone, the main window
    // hidden or gone and no user recorded; otherwise the last box is the plain refusal and the
    // login window stays.
    if (c.endsOn) {
        EXPECT_EQ(prompts.back().text, QLatin1String(kTooMany));
        EXPECT_EQ(prompts.back().icon, platform::Icon::Critical);
        EXPECT_TRUE(prompts.back().title.isEmpty());
        EXPECT_TRUE(login.isNull());
        EXPECT_TRUE(main.isNull() || !main->isVisible());
        EXPECT_TRUE(G().g_UserName.isEmpty());
    } else {
        EXPECT_EQ(prompts.back().text, QLatin1String(kInvalid));
        EXPECT_FALSE(login.isNull());
    }
}

// Traces: wrong passwords for alice count 1, 2, then an unknown user adds nothing, so her third
// wrong password, the fourth try, ends it. Refused names cost nothing, so alice's wrong passwords
// on tries 2, 4 and 6 reach three on try 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginTries,
    ::testing::Values(
        TriesCase{"three wrong passwords", {{"alice", "x"}, {"alice", "y"}, {"alice", "z"}}, 3},
        TriesCase{"three unknown users", {{"nobody", "x"}, {"nobody", "x"}, {"ghost", "x"}}, 0},
        TriesCase{"an unknown user in between does not reset the count",
                  {{"alice", "x"}, {"alice", "y"}, {"nobody", "x"}, {"alice", "z"}},
                  4},
        TriesCase{"wrong passwords for different users add up",
                  {{"alice", "x"}, {"nohead", "y"}, {"nohead", "z"}},
                  3},
        TriesCase{"names refused before the server cost no try",
                  {{"a;id", "x"},
                   {"alice", "y"},
                   {"$(id)", "z"},
                   {"alice", "z"},
                   {"-la", "x"},
                   {"alice", "w"}},
                  6}),
    [](const auto& info) { return std::to_string(info.index); });

// Names holding what a shell acts on never reach it: no session is even opened. The name's
// own message says what a name may hold, and no password was tried, so it costs no try.
class LoginHostileName : public LoginOnFake, public ::testing::WithParamInterface<const char*> {};

// A refused name shows its own rule text under the Login title, spends no try, leaves name and OK
// enabled, and no shell or file session is even requested.
TEST_P(LoginHostileName, IsRefusedBeforeAnyLine) {
    prompter.ok();
    attempt(QString::fromUtf8(GetParam()), QStringLiteral("secret1"));
    ASSERT_EQ(prompter.prompts().size(), 1u);
    // The 246-character limit in this text is the same one
    // ANameAsLongAsAFileNameMayHoldReachesTheServer checks at its edge.
    EXPECT_EQ(prompter.prompts()[0].text,
              QStringLiteral("The user name may hold only the letters A to Z, digits, '_', '-' "
                             "and '.', may not begin with '.' or '-', and may be at most 246 "
                             "characters long."));
    EXPECT_EQ(prompter.prompts()[0].title, QStringLiteral("Login"));
    EXPECT_EQ(login->wrongPasswordCount(), 0);
    EXPECT_TRUE(login->txtUserName->isEnabled());
    EXPECT_TRUE(login->cmdOK->isEnabled());
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_TRUE(server.filesRequests().empty());
}

// Cases cover shell command and quote characters, a path part, a leading dot or dash, a blank, a
// letter outside A to Z and a line feed. Names are indexes because these strings are not valid
// gtest names.
INSTANTIATE_TEST_SUITE_P(Names, LoginHostileName,
                         ::testing::Values("$(touch pwned)", "a;id", "`touch pwned`",
                                           "x|touch pwned", "../ALICE", "-la", ".ALICE", "alice'",
                                           "al ice", "caf\u00e9", "alice\n"),
                         [](const auto& info) { return std::to_string(info.index); });

// A password with a character that has no Windows-1252 code is refused at its box: its digest
// would be another password's. No session opens and no try is spent.
TEST_F(LoginOnFake, APasswordTheDigestCannotHoldIsRefusedBeforeTheServer) {
    prompter.ok();
    // U+0141 has no Windows-1252 code, so the password is refused before any digest is made.
    attempt(QStringLiteral("alice"), QString::fromUtf8("secret\u0141"));
    ASSERT_EQ(prompter.prompts().size(), 1u);
    // The box quotes the character itself and its code point, then gives the reason.
    EXPECT_EQ(prompter.prompts()[0].text,
              QString::fromUtf8("The password may not hold the character \"\u0141\" (U+0141): the "
                                "server's text is Windows-1252, which has no code for it."));
    EXPECT_EQ(prompter.prompts()[0].title, QStringLiteral("Login"));
    EXPECT_EQ(login->wrongPasswordCount(), 0);
    EXPECT_TRUE(login->cmdOK->isEnabled());
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_TRUE(server.filesRequests().empty());
}

// A site without a server folder has no users to check: the login names the missing folder
// (not a wrong password), sends nothing, spends no try, and a password is not asked again.
TEST_F(LoginOnFake, ASiteWithoutAServerFolderIsNamedNotRefused) {
    // An empty folder and one of blanks only count alike as no folder; each pass queues its own
    // answer and expects the same box.
    for (const char* homedir : {"", "  "}) {
        // Index 1 of the site folders is the site Sim, the one selected in the window.
        G().g_SiteHomedir[1] = QLatin1String(homedir);
        prompter.ok();
        attempt(QStringLiteral("alice"), QStringLiteral("secret1"));
        ASSERT_FALSE(prompter.prompts().empty());
        EXPECT_EQ(prompter.prompts().back().text,
                  QStringLiteral("No server folder is configured for this site."));
        EXPECT_EQ(prompter.prompts().back().title, QStringLiteral("Login"));
    }
    EXPECT_EQ(login->wrongPasswordCount(), 0);
    EXPECT_TRUE(login->cmdOK->isEnabled());
    // The password is still in its box after both passes, so the user need not type it again.
    EXPECT_EQ(login->txtPassword->text(), QStringLiteral("secret1"));
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_TRUE(server.filesRequests().empty());
}

// A name is as long as a file name may hold it: its longest name, .<USER>.USE.tmp (once the
// temporary name of a new user file), fits in 255.
TEST_F(LoginOnFake, ANameAsLongAsAFileNameMayHoldReachesTheServer) {
    // 33 is an ordinary long name, 246 the longest allowed and 247 one over: a dot, 246 letters,
    // .USE and .tmp make 1 + 246 + 4 + 4 = 255, so 247 letters would need 256.
    for (const int length : {33, 246, 247}) {
        SCOPED_TRACE(length);
        // Each pass makes its own prompter and server and reads its results from them, so earlier
        // passes leave nothing behind in what is checked.
        testsupport::ScriptedPrompter answers;
        FakeServer fresh;
        // Every line starting with test -e answers status 1, read as no such user, so an allowed
        // length is refused as a wrong login without costing a try.
        fresh.on(QRegularExpression(QStringLiteral("^test -e "))).status(1);
        answers.ok();
        attempt(QString(length, QLatin1Char('a')), QStringLiteral("x"));
        ASSERT_EQ(answers.prompts().size(), 1u);
        // At 246 or fewer letters the box is the plain refusal; at 247 it is the name rule's box
        // instead.
        EXPECT_EQ(answers.prompts()[0].text == QLatin1String(kInvalid), length <= 246);
        // The last check line, built for the upper-cased name, is sent only when the name was
        // allowed to reach the server.
        EXPECT_EQ(
            fresh.lines().contains(logintest::userCheckLines(QString(length, 'A') + ".USE").last()),
            length <= 246);
        EXPECT_EQ(login->wrongPasswordCount(), 0);
    }
}

// A name that passed its check and a plain folder go as the system writes them; a folder with
// a character the shell reads specially goes quoted.
TEST_F(LoginOnFake, CheckedNamesGoBareOtherFoldersQuoted) {
    // Answers are queued for up to two boxes, one for each attempt.
    prompter.ok().ok();
    attempt(QStringLiteral("a.b-c_d"), QStringLiteral("x"));
    // Dots, dashes and underscores pass the name check, so the upper-cased name A.B-C_D goes
    // unquoted.
    EXPECT_EQ(server.lines(), userCheckLines(QStringLiteral("A.B-C_D.USE")));
    EXPECT_EQ(login->wrongPasswordCount(), 0);  // no such user

    // A blank in the site folder makes the cd line quote the whole path in single quotes, trailing
    // slash included.
    G().g_SiteHomedir[1] = QStringLiteral("/usr/var nel");
    attempt(QStringLiteral("alice"), QStringLiteral("secret1"));
    // The second attempt opens the second shell, so its lines are those of shell 1, not shell 0.
    EXPECT_EQ(server.linesOf(1), userCheckLines(QStringLiteral("ALICE.USE"),
                                                QStringLiteral("cd '/usr/var nel/ACL/USERS/'")));
}

// A user file that cannot be fetched checked no password: it is told as a connection failure,
// costs no try, and an old local copy holding the right digest never stands in for it. A
// button file that cannot be fetched grants nothing, whatever an old copy says.
TEST_F(LoginOnFake, OldLocalCopiesAreNeverRead) {
    const QByteArray digest = "E5E7446966619E5DF23DF17C0E146570";  // "secret1"
    const QByteArray header = "ENABLED BUTTONS DO NOT REMOVE THIS LINE";
    // The user is known to the lookup, so only the failing fetch stands between the check and the
    // right digest.
    addFile(QStringLiteral("/usr/varnel/ACL/USERS/GHOST.USE"), digest + "\n");
    server.failFetch(QStringLiteral("/usr/varnel/ACL/USERS/GHOST.USE"), kSessionFailed,
                     QStringLiteral("Could not fetch /usr/varnel/ACL/USERS/GHOST.USE: Permission "
                                    "denied"));
    // Local copies in both the downloaded and the converted form already hold the right digest;
    // the login must still refuse to decide from them.
    home.write(QStringLiteral("Sim/download/GHOST.LICU"), digest + "\n");
    home.write(QStringLiteral("Sim/download/GHOST.LIC"), digest + "\r\n");
    // Old copies granting cmddetail are planted for the user that has no button file on the
    // server; they must grant nothing.
    home.write(QStringLiteral("Sim/download/NOBUT.BUTU"), header + "\n01.cmddetail\n");
    home.write(QStringLiteral("Sim/download/NOBUT.BUT"), header + "\r\n01.cmddetail\r\n");

    prompter.ok();
    attempt(QStringLiteral("ghost"), QStringLiteral("secret1"));
    // A failed fetch is told as an unreachable server: the site's prefix followed by the fetch's
    // own error text.
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("Could not reach the server of site Sim: Could not fetch "
                                         "/usr/varnel/ACL/USERS/GHOST.USE: Permission denied")});
    EXPECT_EQ(login->wrongPasswordCount(), 0);
    EXPECT_TRUE(G().g_UserName.isEmpty());
    // The converted local copy is removed, so it cannot serve a later try either.
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("Sim/download/GHOST.LIC"))));

    // No answer is queued because this login is expected to show no box: it succeeds with nothing
    // turned on.
    attempt(QStringLiteral("nobut"), QStringLiteral("secret1"));
    EXPECT_EQ(G().g_UserName, QStringLiteral("nobut"));
    EXPECT_TRUE(enabledMenuButtons().isEmpty());
}

// Where each failure of the server work stops the check, what is told, and whether it costs a
// try.
struct StepFailureCase {
    const char* what;
    // Scripts the failure on the fixture's server before the try.
    std::function<void(FakeServer&)> arrange;
    // Empty when no box is expected; otherwise the box's text must begin with it.
    const char* told;  // the message's start
    int countsAs;
    // True when the login still succeeds despite the failure.
    bool loggedIn;
};
void PrintTo(const StepFailureCase& c, std::ostream* os) {
    *os << c.what;
}

class LoginStepFailure : public LoginOnFake,
                         public ::testing::WithParamInterface<StepFailureCase> {};

TEST_P(LoginStepFailure, IsToldAsItsOwnKind) {
    const StepFailureCase& c = GetParam();
    c.arrange(server);
    // An answer is queued only when a box is expected, since an unused answer would not show up as
    // a box.
    if (*c.told) prompter.ok();
    attempt(QStringLiteral("alice"), QStringLiteral("secret1"));
    flushDeletes();
    if (*c.told) {
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(prompter.messages()[0].startsWith(QString::fromUtf8(c.told)))
            << prompter.messages()[0].toStdString();
    } else {
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    }
    // The login window is gone exactly when the user got in.
    EXPECT_EQ(login.isNull(), c.loggedIn);
    if (c.loggedIn) {
        EXPECT_EQ(G().g_UserName, QStringLiteral("alice"));
        return;
    }
    // On failure no try is spent, the OK button is back and the main window is still hidden.
    EXPECT_EQ(login->wrongPasswordCount(), c.countsAs);
    EXPECT_TRUE(login->cmdOK->isEnabled());
    EXPECT_FALSE(main->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LoginStepFailure,
    ::testing::Values(
        StepFailureCase{"shell unreachable",
                        [](FakeServer& s) {
                            // Fails the next shell open, which is the user check, so nothing else
                            // is sent.
                            s.failOpen(kSessionUnreachable, "Connection refused.",
                                       FakeServer::Times::Next, FakeServer::Kind::Shell);
                        },
                        "Could not reach the server of site Sim: Connection refused.", 0, false},
        StepFailureCase{"no users folder",
                        [](FakeServer& s) {
                            // The folder change fails as bash reports it; that is told as the
                            // plain refusal with no try, like an unknown user.
                            s.on("cd /usr/varnel/ACL/USERS/")
                                .reply(
                                    "bash: cd: /usr/varnel/ACL/USERS/: No such file or "
                                    "directory\n");
                        },
                        kInvalid, 0, false},
        StepFailureCase{"session dropped at the folder change",
                        [](FakeServer& s) { s.on("cd /usr/varnel/ACL/USERS/").dropsSession(); },
                        "Could not reach the server of site Sim: The server closed the session", 0,
                        false},
        StepFailureCase{"user check outlives its deadline",
                        [](FakeServer& s) { s.on(logintest::userLookup("ALICE.USE")).timesOut(); },
                        "Could not reach the server of site Sim: No answer from the server", 0,
                        false},
        StepFailureCase{"file transfer unreachable",
                        [](FakeServer& s) {
                            // Fails the next file session, which comes after a passing user check.
                            s.failOpen(kSessionUnreachable, "Connection refused.",
                                       FakeServer::Times::Next, FakeServer::Kind::Files);
                        },
                        "Could not reach the server of site Sim: Connection refused.", 0, false},
        StepFailureCase{
            "user file fetch outlives its deadline",
            [](FakeServer& s) { s.failFetch("/usr/varnel/ACL/USERS/ALICE.USE", kSessionTimedOut); },
            "Could not reach the server of site Sim: No data from the server within "
            "30 seconds",
            0, false},
        StepFailureCase{"button file not fetched",
                        [](FakeServer& s) {
                            // A missing button file does not stop the login: the user gets in with
                            // no box.
                            s.failFetch("/usr/varnel/ACL/BUTTONS/ALICE.BUT", kSessionFailed,
                                        "No such file");
                        },
                        "", 0, true},
        StepFailureCase{"button file transfer cut off",
                        [](FakeServer& s) {
                            // A button file cut off by a timeout, unlike a missing one, fails the
                            // login with its own message.
                            s.failFetch("/usr/varnel/ACL/BUTTONS/ALICE.BUT", kSessionTimedOut);
                        },
                        "Could not reach the server of site Sim: The connection was lost while "
                        "the user's buttons were read.",
                        0, false},
        StepFailureCase{"table regeneration unreachable",
                        [](FakeServer& s) {
                            // The shell after the user check's does not open.
                            s.on(logintest::userLookup("ALICE.USE"))
                                .status(0)
                                .then([&s, armed = std::make_shared<bool>(false)](const QString&) {
                                    // Later lookups leave the server alone, so only one shell open
                                    // fails.
                                    if (*armed) return;
                                    *armed = true;
                                    // Captures the server by reference; it is the fixture's member
                                    // and lives longer than the try.
                                    s.failOpen(kSessionUnreachable, "Connection refused.",
                                               FakeServer::Times::Next, FakeServer::Kind::Shell);
                                });
                        },
                        "", 0, true}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- the default site and the window's own handling ----------------------------------------

struct DefaultCase {
    // A label plus whatever name and password are typed on the Default site.
    const char* what;
    const char* user;
    const char* password;
};
void PrintTo(const DefaultCase& c, std::ostream* os) {
    *os << c.what;
}

class LoginDefaultSite : public LoginWindow, public ::testing::WithParamInterface<DefaultCase> {};

// On the Default site any input logs nobody in: the main window shows Default with only the site
// editor on, nothing is opened or saved, and no server is contacted.
TEST_P(LoginDefaultSite, LogsNobodyInAndLeavesOnlyTheSiteEditor) {
    const DefaultCase& c = GetParam();
    open({QStringLiteral("Default"), QStringLiteral("Sim")}, 0);
    attempt(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
    flushDeletes();

    EXPECT_TRUE(prompter.prompts().empty()) << c.what;
    EXPECT_TRUE(login.isNull());
    EXPECT_EQ(control<QLabel>(main, "Label33")->text(), QStringLiteral("Connected to: Default"));
    EXPECT_EQ(enabledMenuButtons(), QStringList{QStringLiteral("cmdEdit")});
    EXPECT_FALSE(control<QPushButton>(main, "cmdEdit")->isHidden());
    EXPECT_FALSE(control<QLabel>(main, "lblsites")->isHidden());
    EXPECT_TRUE(control<QLabel>(main, "lblsites")->isEnabled());
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(control<QComboBox>(main, "cboSites")->count(), 2);
    EXPECT_EQ(control<QComboBox>(main, "cboSites")->currentIndex(), 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(G().g_UserName.isEmpty());
    EXPECT_FALSE(home.read(QStringLiteral("KTReports.ini")).contains("LastLogin"));
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_TRUE(server.filesRequests().empty());
    EXPECT_FALSE(programEndRequested());
}

// The cases show that neither an empty name nor a name the name check would refuse shows a box on
// the Default site.
INSTANTIATE_TEST_SUITE_P(Cases, LoginDefaultSite,
                         ::testing::Values(DefaultCase{"no name", "", ""},
                                           DefaultCase{"any name and password", "alice", "x"},
                                           DefaultCase{"a name no user may have", "$(id)", ""}),
                         [](const auto& info) { return std::to_string(info.index); });

// With no sites at all and index -1, the login still opens the main window, with no site selected
// and the site editor off; the empty password is not asked for.
TEST_F(LoginWindow, EmptySiteListTakesTheDefaultPathWithoutSiteEditor) {
    open({}, -1);
    attempt(QStringLiteral("alice"), QString());
    flushDeletes();
    EXPECT_TRUE(login.isNull());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(control<QComboBox>(main, "cboSites")->currentIndex(), -1);
    EXPECT_FALSE(control<QPushButton>(main, "cmdEdit")->isEnabled());
    EXPECT_TRUE(opened.isEmpty());
}

// A site whose name cannot name its folder is never chosen: the login says why, and nothing
// reaches a server or the site's folder.
TEST_F(LoginWindow, ASiteThatCannotBeUsedIsNotChosen) {
    // One site name holding a path part and a lower-case default, each inserted into the list at
    // the index it is then opened on.
    for (const auto& [name, index] : {std::pair{"../x", 1}, std::pair{"default", 2}}) {
        SCOPED_TRACE(name);
        // A fresh prompter for each pass, so the count of one box applies to this site alone.
        testsupport::ScriptedPrompter answers;
        QStringList sites{QStringLiteral("Default"), QStringLiteral("Sim")};
        sites.insert(index, QString::fromLatin1(name));
        open(sites, index);
        answers.ok();
        attempt(QStringLiteral("alice"), QStringLiteral("secret1"));
        ASSERT_EQ(answers.prompts().size(), 1u);
        EXPECT_TRUE(answers.prompts()[0].text.startsWith(
            QStringLiteral("This site cannot be used: the name \"") + QLatin1String(name)))
            << answers.prompts()[0].text.toStdString();
        EXPECT_EQ(answers.prompts()[0].title, QStringLiteral("Login"));
        EXPECT_TRUE(login->cmdOK->isEnabled());
        EXPECT_TRUE(login->cboSites->isEnabled());
        EXPECT_EQ(login->wrongPasswordCount(), 0);
        EXPECT_TRUE(server.shellRequests().empty());
        EXPECT_FALSE(main->isVisible());
        // No folder at all was created in the home, so the unusable name never became a path.
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        // The window is deleted by hand at the end of each pass so the next open builds a fresh
        // one.
        delete login.data();
    }
}

// The empty-name box has no title, unlike the Login-titled refusals, and keeps the password.
TEST_F(LoginWindow, EmptyNameIsAskedForOnARealSite) {
    open({QStringLiteral("Default"), QStringLiteral("Sim")}, 1);
    prompter.ok();
    attempt(QString(), QStringLiteral("secret1"));
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("Please enter a User Name.")});
    EXPECT_TRUE(prompter.prompts()[0].title.isEmpty());
    EXPECT_TRUE(login->cmdOK->isEnabled());
    EXPECT_EQ(login->txtPassword->text(), QStringLiteral("secret1"));
    EXPECT_EQ(login->wrongPasswordCount(), 0);
    EXPECT_TRUE(server.shellRequests().empty());
}

// Typed before any click, as a user who knows the window does: the name goes to User Name,
// Tab takes the user to Password, and the site list, which has no focus, keeps its site.
TEST_F(LoginWindow, KeysTypedBeforeAnyClickFillNameAndPasswordNotTheSite) {
    open({QStringLiteral("Default"), QStringLiteral("Sim"), QStringLiteral("Salem")}, 1);
    login->activateWindow();
    // Keys go to the window's focus widget, which only takes them once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(login));
    const auto type = [this](const QString& keys) {
        // Each character goes through its Latin-1 byte, enough for the plain ASCII typed here.
        for (const QChar c : keys) QTest::keyClick(login->focusWidget(), c.toLatin1());
    };
    type(QStringLiteral("dave"));
    QTest::keyClick(login->focusWidget(), Qt::Key_Tab);
    type(QStringLiteral("secret1"));

    EXPECT_EQ(login->txtUserName->text(), QStringLiteral("dave"));
    EXPECT_EQ(login->txtPassword->text(), QStringLiteral("secret1"));
    EXPECT_EQ(login->txtPassword->echoMode(), QLineEdit::Password);
    // The site list must keep Sim, so no keystroke reached it.
    EXPECT_EQ(login->cboSites->currentText(), QStringLiteral("Sim"));
}

// A blank typed anywhere or pasted is refused by itself: the rest of the name and the caret
// stay as they were.
struct BlankCase {
    // A name before the blank arrives, where it arrives, what is typed or pasted, and the name and
    // caret expected after.
    const char* what;
    const char* before;
    int caret;           // where the blank comes in
    const char* typed;   // typed at the caret, or nullptr
    const char* pasted;  // pasted at the caret, or nullptr
    const char* after;
    // Expected caret position; e.g. pasting "bo b" at 1 into "x" keeps "bob", giving "xbob" with
    // the caret at 4.
    int caretAfter;
};
void PrintTo(const BlankCase& c, std::ostream* os) {
    *os << c.what;
}

class LoginNameBlank : public LoginWindow, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(LoginNameBlank, IsRefusedAndNothingElseIsLost) {
    const BlankCase& c = GetParam();
    open({QStringLiteral("Default"), QStringLiteral("Sim")}, 1);
    login->txtUserName->setText(QString::fromUtf8(c.before));
    login->txtUserName->setCursorPosition(c.caret);
    login->txtUserName->setFocus();
    prompter.ok();
    // Exactly one of typed or pasted is set in each case.
    if (c.typed) QTest::keyClicks(login->txtUserName, QString::fromUtf8(c.typed));
    if (c.pasted) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        login->txtUserName->paste();
    }
    EXPECT_EQ(login->txtUserName->text(), QString::fromUtf8(c.after));
    EXPECT_EQ(login->txtUserName->cursorPosition(), c.caretAfter);
    // One box however many blanks arrive: the pasted " \t " holds three, the tab counting as a
    // blank too, and still shows a single box.
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("You can not have Spaces in the User Name")});
    EXPECT_TRUE(prompter.prompts()[0].title.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginNameBlank,
    ::testing::Values(BlankCase{"typed at the end", "alice", 5, " ", nullptr, "alice", 5},
                      BlankCase{"typed inside", "alice", 2, " ", nullptr, "alice", 2},
                      BlankCase{"typed first", "alice", 0, " ", nullptr, "alice", 0},
                      BlankCase{"pasted with a name", "x", 1, nullptr, "bo b", "xbob", 4},
                      BlankCase{"pasted inside", "alice", 2, nullptr, " \t ", "alice", 2}),
    [](const auto& info) { return std::to_string(info.index); });

// The bool chooses a title-bar close when true and a click on the window's Cancel when false.
class LoginEnd : public LoginWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(LoginEnd, CancelAndTitleBarCloseEndTheProgram) {
    const bool titleBar = GetParam();
    open({QStringLiteral("Default"), QStringLiteral("Sim")}, 1);
    if (titleBar)
        login->close();
    else
        QTest::mouseClick(login->cmdcancel, Qt::LeftButton);
    EXPECT_TRUE(programEndRequested());
    // The main window may already be gone; if it is still there it must be hidden and hold no
    // sites.
    EXPECT_TRUE(main.isNull() ||
                (!main->isVisible() && control<QComboBox>(main, "cboSites")->count() == 0));
    // Only after flushDeletes is the login window expected gone; before it, the test checks only
    // the end request and the main window.
    flushDeletes();
    EXPECT_TRUE(login.isNull());
}

// The bool gives the test names TitleBar and Cancel.
INSTANTIATE_TEST_SUITE_P(Ways, LoginEnd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TitleBar" : "Cancel"; });

}  // namespace
