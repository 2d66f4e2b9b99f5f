// The login's check without a window, on the fake server holding the stand-in server's user and
// button files: who may log in and with which grants, why not, what it costs, and what is sent.
#include "LoginTestSupport.h"
#include "access/LoginCheck.h"
#include "common/Globals.h"
#include "remote/ServerWaits.h"
#include "support/FakeServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <memory>

using namespace quillon;
using testsupport::FakeServer;

namespace {

class LoginCheckOnFake : public ::testing::Test {
protected:
    void SetUp() override {
        restock();
        QDir().mkpath(local());
    }
    // A fresh fake server holding the stand-in's files; test's status tells which are there.
    void restock() {
        fake.reset();
        fake = std::make_unique<FakeServer>();
        FakeServer& s = *fake;
        logintest::configureLoginSite(s);
        logintest::forEachTestUserFile([&s](const QString& path, const QByteArray& bytes) {
            s.addFile(path, bytes);
            if (!path.endsWith(QLatin1String(".USE"))) return;
            s.on(lookup(path.section(QLatin1Char('/'), -1))).status(0);
        });
    }
    FakeServer& server() { return *fake; }
    QString local() const { return home.file(QStringLiteral("Sim/download")); }
    LoginCheck check(const QString& user, const QString& password) {
        return checkLogin(1, QStringLiteral("Sim"), user, password);
    }
    static QString lookup(const QString& file) { return logintest::userLookup(file); }
    static QStringList checkLines(const QString& file) { return logintest::userCheckLines(file); }

    testsupport::TempHome home;
    std::unique_ptr<FakeServer> fake;
};

// Who gets in and with which grant lines; the local copies are gone afterwards.
TEST_F(LoginCheckOnFake, AGoodLoginGivesTheButtonFilesGrants) {
    struct Case {
        const char* user;
        const char* password;
        QStringList grants;
    };
    const Case cases[] = {
        {"alice", "secret1", {"cmddetail", "cmdedit", "CMDPASSWD", "cmdnosuch", "cmdexitbackup"}},
        {"nobut", "secret1", {}},  // no button file: in, with nothing
        {"cafe", "caf\u00e9", {"cmdcallcalc"}},
    };
    for (const Case& c : cases) {
        const LoginCheck got = check(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        ASSERT_EQ(got.kind, LoginCheck::Kind::Granted) << c.user;
        for (const QString& g : c.grants)
            EXPECT_TRUE(got.grants.join('|').contains(g)) << c.user << " " << g.toStdString();
        if (c.grants.isEmpty()) EXPECT_TRUE(got.grants.isEmpty()) << c.user;
        EXPECT_TRUE(QDir(local()).entryList(QDir::Files).isEmpty())
            << QDir(local()).entryList(QDir::Files).join(',').toStdString();
    }
    EXPECT_EQ(server().linesOf(0), checkLines(QStringLiteral("ALICE.USE")));
    EXPECT_EQ(server().fetches().front().remotePath,
              QStringLiteral("/usr/varnel/ACL/USERS/ALICE.USE"));
    for (size_t i = 0; i < server().shellRequests().size(); ++i)
        EXPECT_FALSE(server().isShellOpen(int(i)));
}

// Why not, and what was asked of the server before the answer.
TEST_F(LoginCheckOnFake, EachRefusalIsItsOwnKind) {
    using Kind = LoginCheck::Kind;
    struct Case {
        const char* what;
        std::function<void(FakeServer&)> arrange;
        const char* user;
        const char* password;
        Kind kind;
        bool asked;          // a shell was opened
        const char* failed;  // Unreachable: the failure's text begins so
    };
    const Case cases[] = {
        {"unknown user", nullptr, "nobody", "secret1", Kind::Refused, true, ""},
        {"no users folder",
         [](FakeServer& s) {
             s.on("cd /usr/varnel/ACL/USERS/")
                 .reply("bash: cd: /usr/varnel/ACL/USERS/: No such file or directory\n");
         },
         "alice", "secret1", Kind::Refused, true, ""},
        {"wrong password", nullptr, "alice", "secret2", Kind::WrongPassword, true, ""},
        {"lower-case digest", nullptr, "lower", "secret1", Kind::WrongPassword, true, ""},
        {"name that steers the shell", nullptr, "a;reboot", "secret1", Kind::NameRefused, false,
         ""},
        {"password without Windows-1252", nullptr, "alice", "\u0101", Kind::PasswordRefused, false,
         ""},
        {"shell unreachable",
         [](FakeServer& s) {
             s.failOpen(kSessionUnreachable, "Connection refused.", FakeServer::Times::Next,
                        FakeServer::Kind::Shell);
         },
         "alice", "secret1", Kind::Unreachable, true, "Connection refused."},
        {"dropped at the folder change",
         [](FakeServer& s) { s.on("cd /usr/varnel/ACL/USERS/").dropsSession(); }, "alice",
         "secret1", Kind::Unreachable, true, "The server closed the session"},
        // A status test cannot give (2) says nothing of the user: told as the failure it is.
        {"user check cannot tell",
         [](FakeServer& s) {
             s.on(lookup("ALICE.USE")).reply("test: zu viele Argumente\n").status(2);
         },
         "alice", "secret1", Kind::Unreachable, true, "test: zu viele Argumente"},
        {"user check outlives its deadline",
         [](FakeServer& s) { s.on(lookup("ALICE.USE")).timesOut(); }, "alice", "secret1",
         Kind::Unreachable, true, "No answer from the server"},
        {"button transfer cut off",
         [](FakeServer& s) { s.failFetch("/usr/varnel/ACL/BUTTONS/ALICE.BUT", kSessionTimedOut); },
         "alice", "secret1", Kind::Unreachable, true,
         "The connection was lost while the user's buttons were read."},
    };
    for (const Case& c : cases) {
        restock();
        FakeServer& fresh = server();
        if (c.arrange) c.arrange(fresh);
        const LoginCheck got = check(QString::fromUtf8(c.user), QString::fromUtf8(c.password));
        EXPECT_EQ(got.kind, c.kind) << c.what;
        EXPECT_TRUE(got.grants.isEmpty()) << c.what;
        EXPECT_EQ(!fresh.shellRequests().empty(), c.asked) << c.what;
        // The file session is begun with the shell's check, never for a login refused unasked.
        EXPECT_EQ(fresh.filesAhead().size(), c.asked ? 1u : 0u) << c.what;
        if (c.kind == Kind::Unreachable) {
            EXPECT_TRUE(got.outcome.isFailed()) << c.what;
            EXPECT_EQ(got.outcome.work, QStringLiteral("The login")) << c.what;
            EXPECT_TRUE(got.outcome.failure.text.startsWith(QString::fromUtf8(c.failed)))
                << c.what << ": " << got.outcome.failure.text.toStdString();
            EXPECT_EQ(got.outcome.words(),
                      QStringLiteral("Could not reach the server of site Sim: ") +
                          got.outcome.failure.text)
                << c.what;
        } else {
            EXPECT_TRUE(got.outcome.isRefused()) << c.what;
            EXPECT_FALSE(got.outcome.words().isEmpty()) << c.what;
        }
        for (size_t i = 0; i < fresh.shellRequests().size(); ++i)
            EXPECT_FALSE(fresh.isShellOpen(int(i))) << c.what;
        // Whatever was fetched to check the password or the buttons is gone again.
        EXPECT_EQ(QDir(local()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(), "")
            << c.what;
    }
}

// The file session connects while the shell looks for the user: it is begun before the shell
// opens, and opened for the password only once the user's file was found.
TEST_F(LoginCheckOnFake, TheFileSessionConnectsWhileTheShellLooksForTheUser) {
    const LoginCheck got = check(QStringLiteral("alice"), QStringLiteral("secret1"));
    ASSERT_EQ(got.kind, LoginCheck::Kind::Granted);
    ASSERT_EQ(server().filesAhead().size(), 1u);
    EXPECT_EQ(server().filesAhead()[0].shellsBefore, 0u);
    EXPECT_EQ(server().filesAhead()[0].linesBefore, 0u);
    EXPECT_EQ(server().filesRequests().size(), 1u);

    restock();
    const LoginCheck nobody = check(QStringLiteral("nobody"), QStringLiteral("secret1"));
    EXPECT_EQ(nobody.kind, LoginCheck::Kind::Refused);
    EXPECT_EQ(server().filesAhead().size(), 1u);
    EXPECT_TRUE(server().filesRequests().empty()) << "no session for a user that has no file";
}

// The user's Cancel during the check: the login's wait ended, nothing claimed, no try spent.
TEST_F(LoginCheckOnFake, ACancelEndsTheCheckAsTheLoginsWait) {
    server().on(lookup(QStringLiteral("ALICE.USE"))).blocksUntilCancel().then([](const QString&) {
        QTimer::singleShot(20, [] { ServerWaits::instance().cancelCurrent(); });
    });
    const LoginCheck got = check(QStringLiteral("alice"), QStringLiteral("secret1"));
    EXPECT_EQ(got.kind, LoginCheck::Kind::Unreachable);
    EXPECT_TRUE(got.outcome.isCancelled());
    EXPECT_EQ(got.outcome.work, QStringLiteral("The login"));
    EXPECT_TRUE(server().filesRequests().empty());
}

// A site without a server folder: nothing connects.
TEST_F(LoginCheckOnFake, ASiteWithoutAServerFolderAsksNothing) {
    G().g_SiteHomedir[1].clear();
    EXPECT_EQ(check(QStringLiteral("alice"), QStringLiteral("secret1")).kind,
              LoginCheck::Kind::NoServerFolder);
    EXPECT_TRUE(server().shellRequests().empty());
    EXPECT_TRUE(server().filesRequests().empty());
}

// The regeneration a good login starts: its own shell, the server folder as written, sudo.
TEST_F(LoginCheckOnFake, AGoodLoginHasTheServerWriteItsTables) {
    startTablesAfterLogin(1);
    ASSERT_EQ(server().shellRequests().size(), 1u);
    EXPECT_EQ(server().linesOf(0), (QStringList{QString(), QStringLiteral("cd /usr/varnel"),
                                                QStringLiteral("sudo ./do_csv.sh")}));
    EXPECT_FALSE(server().isShellOpen(0));
}

}  // namespace
