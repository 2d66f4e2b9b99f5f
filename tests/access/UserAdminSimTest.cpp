// The user administration against the stand-in server: a user added, logged in with exactly
// the granted buttons, given a new password, logged in with it and deleted; a session lost in
// the middle of a write; a site without users.
#include "support/ProgramWindows.h"

#include "LoginTestSupport.h"
#include "access/PasswordWindows.h"
#include "access/UserAdmin.h"
#include "access/frmPermissions.h"
#include "access/frmdeluser.h"
#include "access/frmmodusers.h"
#include "common/ButtonCatalogue.h"
#include "common/Globals.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "remote/ServerWork.h"
#include "support/ChosenSite.h"
#include "support/Controls.h"
#include "support/ScriptedPrompter.h"
#include "support/SimServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace quillon;
using testsupport::SimServer;

namespace {

const QString kUserFile = QStringLiteral("ACL/USERS/ZED_E2E.USE");
const QString kButtonFile = QStringLiteral("ACL/BUTTONS/ZED_E2E.BUT");
const QString kStrictUser = QStringLiteral("ACL/USERS/ZED_UMASK.USE");
const QString kStrictButtons = QStringLiteral("ACL/BUTTONS/ZED_UMASK.BUT");
const QString kKeptButtons = QStringLiteral("ACL/BUTTONS/ZED_KEPT.BUT");
const QString kPlantUser = QStringLiteral("ACL/USERS/PLANT_T.USE");
const QString kPlantButtons = QStringLiteral("ACL/BUTTONS/PLANT_T.BUT");
const QString kRefusedButtons = QStringLiteral("ACL/BUTTONS/REFUSE_T.BUT");
const QString kKeepButtons = QStringLiteral("ACL/BUTTONS/KEEP_T.BUT");

// The mode of a site file in octal, as the file-transfer login sees it.
QString modeOf(const QString& relative) {
    QByteArray out;
    testsupport::SimServer::runAs(testsupport::SimServer::sftpUser(),
                                  QStringLiteral("stat -c %a ") + relative,
                                  testsupport::SimServer::siteDir(), &out);
    return QString::fromLatin1(out).trimmed();
}

// The entries with the name mktemp gave each temporary file written as its template,
// ".<STEM>.XXXXXX".
QStringList withTemplates(QStringList entries) {
    static const QRegularExpression temp(QStringLiteral(R"((\.[A-Z0-9_.-]+\.)[A-Za-z0-9]{6}\b)"));
    for (QString& e : entries) e.replace(temp, QStringLiteral("\\1XXXXXX"));
    return entries;
}

class AdminOnServer : public testsupport::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        if (IsSkipped()) return;
        SimServer::configureSite(1);
        fillButtonCatalogue();
    }
    void TearDown() override {
        for (const QString& f :
             {kUserFile, kButtonFile, QStringLiteral("ACL/USERS/DROP_T.USE"),
              QStringLiteral("ACL/BUTTONS/DROP_T.BUT"), kStrictUser, kStrictButtons, kKeptButtons,
              kPlantUser, kPlantButtons, kRefusedButtons, QStringLiteral("ACL/USERS/REFUSE_N.USE"),
              QStringLiteral("ACL/BUTTONS/REFUSE_N.BUT"), kKeepButtons,
              QStringLiteral("linkvictim.txt"), QStringLiteral("ACL/BUTTONS/.DROP_T.*"),
              QStringLiteral("ACL/USERS/.DROP_T.*"), QStringLiteral("f19_nousers")})
            SimServer::removeSiteFile(f);
        SimTest::TearDown();
    }
    static void pick(QComboBox* box, const QString& name) {
        const int i = box->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    // Logs in on a fresh login window; the buttons it turned on, or nothing when refused.
    QStringList login(const QString& user, const QString& password) {
        logintest::LoginScene scene;
        scene.start();
        scene.open({QStringLiteral("Default"), QStringLiteral("Sim")}, 1);
        scene.attempt(user, password);
        logintest::flushDeletes();
        const bool in = scene.login.isNull();
        const QStringList on = scene.enabledMenuButtons();
        scene.finish();
        site.choose(1, QStringLiteral("Sim"));
        return in ? on : QStringList{QStringLiteral("refused")};
    }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    testsupport::ChosenSite site{1, QStringLiteral("Sim")};
};

TEST_F(AdminOnServer, AddLogInChangePasswordLogInAgainDelete) {
    {
        frmPermissions w;
        w.txtadduser->setText(QStringLiteral("zed_e2e"));
        w.txtaddpasswd->setText(QStringLiteral("first1"));
        w.txtconfirmpasswd->setText(QStringLiteral("first1"));
        for (const char* label : {"03.RPT Cost Report", "01.RPT Detail Report"}) {
            w.picker->lstDivision->setCurrentItem(
                w.picker->lstDivision->findItems(QLatin1String(label), Qt::MatchExactly).first());
            QTest::mouseClick(w.picker->cmdadd, Qt::LeftButton);
        }
        prompter.ok();
        QTest::mouseClick(w.cmdadduser, Qt::LeftButton);
        EXPECT_EQ(prompter.messages().last(), QStringLiteral("User zed_e2eadded."));
    }
    EXPECT_EQ(SimServer::readSiteFile(kUserFile),
              UserFile::digestOf(QStringLiteral("first1")).toLatin1() + "\n");
    EXPECT_EQ(SimServer::readSiteFile(kButtonFile),
              QByteArray("ENABLED BUTTONS DO NOT REMOVE THIS LINE\n01.cmddetail\n03.cmdcost\n"));

    EXPECT_EQ(login(QStringLiteral("Zed_E2E"), QStringLiteral("first1")),
              (QStringList{QStringLiteral("cmddetail"), QStringLiteral("cmdcost")}));

    G().g_UserName = QStringLiteral("Zed_E2E");
    SimServer::clearJournal();
    {
        frmpasswd w;
        w.txtoldpasswd->setText(QStringLiteral("first1"));
        w.txtnewpasswd->setText(QStringLiteral("second2"));
        w.txtconfirmpasswd->setText(QStringLiteral("second2"));
        prompter.ok();
        QTest::mouseClick(w.cmdmodpasswd, Qt::LeftButton);
        EXPECT_EQ(prompter.messages().last(), QStringLiteral("Password Changed"));
    }
    // The stand-in sudo cannot give the file to root or the users group; it says it skipped.
    const QStringList skipped = SimServer::entries(QStringLiteral("SUDO-SKIPPED"));
    EXPECT_TRUE(withTemplates(skipped).contains(QStringLiteral("chown root .ZED_E2E.XXXXXX")))
        << skipped.join('|').toStdString();
    prompter.ok();
    EXPECT_EQ(login(QStringLiteral("zed_e2e"), QStringLiteral("first1")),
              QStringList{QStringLiteral("refused")});
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Invalid Login or Password, try again!"));
    // A mistyped name has no user file: told as any invalid login, in any server language.
    prompter.ok();
    EXPECT_EQ(login(QStringLiteral("zed_e2x"), QStringLiteral("second2")),
              QStringList{QStringLiteral("refused")});
    EXPECT_EQ(prompter.messages().last(), QStringLiteral("Invalid Login or Password, try again!"));
    EXPECT_EQ(login(QStringLiteral("zed_e2e"), QStringLiteral("second2")),
              (QStringList{QStringLiteral("cmddetail"), QStringLiteral("cmdcost")}));

    G().g_UserName = QStringLiteral("alice");
    {
        frmdeluser w;
        w.show();
        pick(w.cbousers, QStringLiteral("ZED_E2E"));
        EXPECT_GE(w.cbousers->findText(QStringLiteral("ALICE")), 0);
        prompter.yes().ok();
        testsupport::click(w.cmddeleteuser);
        EXPECT_EQ(prompter.messages().last(), QStringLiteral("User ZED_E2E has been deleted"));
    }
    EXPECT_FALSE(SimServer::siteFileExists(kUserFile));
    EXPECT_FALSE(SimServer::siteFileExists(kButtonFile));
}

// A strict server: the shell login's umask is 077 and the file-transfer login is another login.
// Every writer gives the new file its mode before the move, so the transfer login reads what
// was written: the login sees the new grants and the new password, a rewrite keeps the mode of
// the file it replaces, and root's owner and group are asked of sudo.
TEST_F(AdminOnServer, FilesKeepTheirModesUnderAStrictUmask) {
    ASSERT_NE(SimServer::shellUser(), SimServer::sftpUser());
    SimServer::setKnob(QStringLiteral("shell.umask"), QStringLiteral("077"));
    {
        ServerFailure failure;
        const auto shell = ServerWork::instance().openShell(
            shellRequestForSite(1, SiteFolder::Login, QString()), failure);
        ASSERT_TRUE(shell) << failure.text.toStdString();
        const LineResult umask = shell->run(QStringLiteral("umask"));
        shell->close();
        // The login's 077 as the program's shell has it: reading let through, writing not.
        if (umask.reply.trimmed() != QStringLiteral("0022"))
            GTEST_SKIP() << "the stand-in server has no shell.umask knob (sim/start it)";
    }
    const QString local = home.file(QStringLiteral("Sim/download"));
    ASSERT_TRUE(QDir().mkpath(local));

    Outcome outcome = addUser(1, QStringLiteral("zed_umask"), QStringLiteral("first1"),
                              {QStringLiteral("01.cmddetail")});
    ASSERT_TRUE(outcome.ok()) << outcome.text.toStdString();
    EXPECT_EQ(modeOf(kStrictUser), QStringLiteral("666"));
    EXPECT_EQ(modeOf(kStrictButtons), QStringLiteral("666"));
    EXPECT_EQ(login(QStringLiteral("zed_umask"), QStringLiteral("first1")),
              QStringList{QStringLiteral("cmddetail")});

    outcome = writeGrants(1, QStringLiteral("ZED_UMASK"),
                          {QStringLiteral("01.cmddetail"), QStringLiteral("03.cmdcost")});
    ASSERT_TRUE(outcome.ok()) << outcome.text.toStdString();
    EXPECT_EQ(modeOf(kStrictButtons), QStringLiteral("666"));
    EXPECT_EQ(login(QStringLiteral("zed_umask"), QStringLiteral("first1")),
              (QStringList{QStringLiteral("cmddetail"), QStringLiteral("cmdcost")}));

    outcome = setUserPassword(1, local, QStringLiteral("ZED_UMASK"), QStringLiteral("second2"));
    EXPECT_EQ(outcome.text, QStringLiteral("Password Changed"));
    EXPECT_EQ(modeOf(kStrictUser), QStringLiteral("666"));
    EXPECT_EQ(login(QStringLiteral("zed_umask"), QStringLiteral("second2")),
              (QStringList{QStringLiteral("cmddetail"), QStringLiteral("cmdcost")}));

    SimServer::clearJournal();
    outcome = changeOwnPassword(1, local, QStringLiteral("zed_umask"), QStringLiteral("second2"),
                                QStringLiteral("third3"));
    EXPECT_EQ(outcome.text, QStringLiteral("Password Changed"));
    EXPECT_EQ(modeOf(kStrictUser), QStringLiteral("666"));
    const QStringList skipped = SimServer::entries(QStringLiteral("SUDO-SKIPPED"));
    EXPECT_EQ(withTemplates(skipped),
              (QStringList{QStringLiteral("chown root .ZED_UMASK.XXXXXX"),
                           QStringLiteral("chgrp users .ZED_UMASK.XXXXXX")}));

    // A button file of the transfer login's, mode 640: the rewrite keeps the mode, and asks
    // sudo for its owner.
    SimServer::writeSiteFile(kKeptButtons, "ENABLED BUTTONS DO NOT REMOVE THIS LINE\n");
    ASSERT_EQ(SimServer::runAs(SimServer::sftpUser(), QStringLiteral("chmod 640 ") + kKeptButtons),
              0);
    SimServer::clearJournal();
    outcome = writeGrants(1, QStringLiteral("ZED_KEPT"), {QStringLiteral("02.cmdAudit")});
    ASSERT_TRUE(outcome.ok()) << outcome.text.toStdString();
    EXPECT_EQ(modeOf(kKeptButtons), QStringLiteral("640"));
    EXPECT_EQ(SimServer::readSiteFile(kKeptButtons),
              QByteArray("ENABLED BUTTONS DO NOT REMOVE THIS LINE\n02.cmdAudit\n"));
    EXPECT_EQ(withTemplates(SimServer::entries(QStringLiteral("SUDO-SKIPPED"))),
              QStringList{QStringLiteral("chown --reference=ZED_KEPT.BUT .ZED_KEPT.XXXXXX")});
}

// The real transfer tells a button file the server does not have apart from any other failed
// fetch: such a user has no grants, and nothing is told.
TEST_F(AdminOnServer, AUserWithoutAButtonFileHasNoGrants) {
    const QString local = home.file(QStringLiteral("Sim/download"));
    ASSERT_TRUE(QDir().mkpath(local));
    ASSERT_FALSE(SimServer::siteFileExists(QStringLiteral("ACL/BUTTONS/NOBUT.BUT")));
    const GrantsRead read = readGrants(1, local, QStringLiteral("NOBUT"));
    EXPECT_EQ(read.outcome.text, QString());
    EXPECT_TRUE(read.grants.isEmpty());
}

// The session ends while the new content is being written (knob drop_line): the old files
// stay whole, and nothing is claimed done.
TEST_F(AdminOnServer, ASessionLostInAWriteLeavesTheOldFilesWhole) {
    const QByteArray buttons = "ENABLED BUTTONS DO NOT REMOVE THIS LINE\n01.cmddetail\n";
    const QByteArray digest = UserFile::digestOf(QStringLiteral("old")).toLatin1() + "\n";
    SimServer::writeSiteFile(QStringLiteral("ACL/BUTTONS/DROP_T.BUT"), buttons);
    SimServer::writeSiteFile(QStringLiteral("ACL/USERS/DROP_T.USE"), digest);
    const auto dropped = [] {
        const QStringList journal = SimServer::journal();
        return std::any_of(journal.begin(), journal.end(),
                           [](const QString& l) { return l.startsWith(QLatin1String("DROP ")); });
    };
    {
        frmmodusers w;
        pick(w.cbousers, QStringLiteral("DROP_T"));
        w.picker->lstDivision->setCurrentRow(0);  // 02.RPT Audit Report
        QTest::mouseClick(w.picker->cmdadd, Qt::LeftButton);
        SimServer::setKnob(QStringLiteral("drop_line"), QStringLiteral("02.cmdAudit"));
        prompter.ok();
        QTest::mouseClick(w.cmdmoduser, Qt::LeftButton);
        if (!dropped()) GTEST_SKIP() << "the stand-in server has no drop_line knob (sim/start it)";
        EXPECT_TRUE(prompter.messages().last().startsWith(
            QStringLiteral("The functions of DROP_T were not changed.")))
            << prompter.messages().last().toStdString();
        EXPECT_NE(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(SimServer::readSiteFile(QStringLiteral("ACL/BUTTONS/DROP_T.BUT")), buttons);

    SimServer::setKnob(QStringLiteral("drop_line"), QStringLiteral("\"$qtmp\" DROP_T.USE"));
    {
        frmchangepasswd w;
        pick(w.cbousers, QStringLiteral("DROP_T"));
        w.txtnewpasswd->setText(QStringLiteral("new"));
        w.txtconfirmpasswd->setText(QStringLiteral("new"));
        prompter.ok();
        QTest::mouseClick(w.cmdchgpasswd, Qt::LeftButton);
        EXPECT_TRUE(prompter.messages().last().startsWith(
            QStringLiteral("The password may not have been changed.")))
            << prompter.messages().last().toStdString();
    }
    EXPECT_EQ(SimServer::readSiteFile(QStringLiteral("ACL/USERS/DROP_T.USE")), digest);
    SimServer::clearKnobs();
    SimServer::runAs(SimServer::shellUser(),
                     QStringLiteral("rm -f ACL/BUTTONS/.DROP_T.?????? ACL/USERS/.DROP_T.??????"));
}

// A site whose users folder holds no user, on a plain server and on one whose shells drop a
// glob that matches nothing (nullglob) or fail its line (failglob): UNAME.TXT is empty, and the
// windows that list users show none without a message. A UNAME.TXT an earlier run left at mode
// 600 is replaced and read, and the new one is readable by every login.
TEST_F(AdminOnServer, ASiteWithoutUsersListsNone) {
    const QString folder = SimServer::siteDir() + QStringLiteral("/f19_nousers");
    const QString list = QStringLiteral("f19_nousers/ACL/USERS/UNAME.TXT");
    for (const char* glob : {"", "nullglob", "failglob"}) {
        SCOPED_TRACE(glob);
        if (*glob) SimServer::setKnob(QStringLiteral("glob"), QLatin1String(glob));
        ASSERT_EQ(SimServer::runAs(SimServer::shellUser(),
                                   QStringLiteral("mkdir -p f19_nousers/ACL/USERS "
                                                  "f19_nousers/ACL/BUTTONS && touch "
                                                  "f19_nousers/ACL/USERS/other.txt && echo "
                                                  "OLD.USE >%1 && chmod 600 %1")
                                       .arg(list)),
                  0);
        SimServer::configureSite(2, folder);
        site.choose(2, QStringLiteral("Empty"));
        {
            frmdeluser w;
            EXPECT_EQ(w.cbousers->count(), 0);
            EXPECT_TRUE(prompter.messages().isEmpty())
                << prompter.messages().join('|').toStdString();
        }
        EXPECT_EQ(SimServer::readSiteFile(list), QByteArray());
        EXPECT_EQ(QFileInfo(SimServer::siteDir() + QLatin1Char('/') + list).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::ReadGroup | QFile::ReadOther);
        site.choose(1, QStringLiteral("Sim"));
        SimServer::runAs(SimServer::shellUser(), QStringLiteral("rm -rf f19_nousers"));
        SimServer::clearKnobs();
    }
}

// The user and button folders are open to every login. A link planted under a name known
// beforehand (the temporary name earlier versions wrote through) and a root-owned temporary
// file a lost session left are neither written through nor in the way: the linked file stays
// as it was and both writes are done.
TEST_F(AdminOnServer, PlantedLinksAndLeftoversAreNeitherFollowedNorInTheWay) {
    const QString local = home.file(QStringLiteral("Sim/download"));
    ASSERT_TRUE(QDir().mkpath(local));
    const QByteArray victim = "not the server's to write\n";
    SimServer::writeSiteFile(QStringLiteral("linkvictim.txt"), victim);
    SimServer::writeSiteFile(kPlantButtons, "ENABLED BUTTONS DO NOT REMOVE THIS LINE\n");
    SimServer::writeSiteFile(kPlantUser,
                             UserFile::digestOf(QStringLiteral("old")).toLatin1() + "\n");
    const QString userMode = modeOf(kPlantUser);
    const QString dir = SimServer::siteDir();
    const QString link = dir + QStringLiteral("/ACL/BUTTONS/.PLANT_T.BUT.tmp");
    const QString leftover = dir + QStringLiteral("/ACL/USERS/.PLANT_T.USE.tmp");
    QFile::remove(link);
    QFile::remove(leftover);
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/linkvictim.txt"), link));
    {
        // This test's own login (root where the tests run as root), mode 600: no login of the
        // site's may write it.
        QFile f(leftover);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("lost\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    Outcome outcome = writeGrants(1, QStringLiteral("PLANT_T"),
                                  {QStringLiteral("01.cmddetail"), QStringLiteral("03.cmdcost")});
    EXPECT_TRUE(outcome.ok()) << outcome.text.toStdString();
    outcome = setUserPassword(1, local, QStringLiteral("PLANT_T"), QStringLiteral("new1"));
    EXPECT_EQ(outcome.text, QStringLiteral("Password Changed"));

    EXPECT_EQ(SimServer::readSiteFile(QStringLiteral("linkvictim.txt")), victim);
    EXPECT_EQ(SimServer::readSiteFile(kPlantButtons),
              QByteArray("ENABLED BUTTONS DO NOT REMOVE THIS LINE\n01.cmddetail\n03.cmdcost\n"));
    EXPECT_EQ(SimServer::readSiteFile(kPlantUser),
              UserFile::digestOf(QStringLiteral("new1")).toLatin1() + "\n");
    EXPECT_EQ(modeOf(kPlantUser), userMode);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile::remove(link);
    QFile::remove(leftover);
}

// A server whose sudo refuses chmod (knob chmod_refused): the new file is never moved in with
// mktemp's mode 600, which the transfer login could not read. The old file stays, no
// temporary file is left, and the user is told nothing changed.
TEST_F(AdminOnServer, ARefusedModeLineMovesNothing) {
    const QByteArray buttons = "ENABLED BUTTONS DO NOT REMOVE THIS LINE\n01.cmddetail\n";
    SimServer::writeSiteFile(kRefusedButtons, buttons);
    SimServer::setKnob(QStringLiteral("chmod_refused"));
    if (SimServer::runAs(SimServer::shellUser(),
                         QStringLiteral("sudo chmod 664 ") + kRefusedButtons) == 0)
        GTEST_SKIP() << "the stand-in sudo has no chmod_refused knob (sim/start it)";
    SimServer::clearJournal();

    Outcome outcome = writeGrants(1, QStringLiteral("REFUSE_T"), {QStringLiteral("03.cmdcost")});
    EXPECT_TRUE(
        outcome.text.startsWith(QStringLiteral("The functions of REFUSE_T were not changed.")))
        << outcome.text.toStdString();
    EXPECT_EQ(SimServer::readSiteFile(kRefusedButtons), buttons);

    outcome = addUser(1, QStringLiteral("refuse_n"), QStringLiteral("pw"),
                      {QStringLiteral("01.cmddetail")});
    EXPECT_TRUE(outcome.text.startsWith(QStringLiteral("The user refuse_n was not added.")))
        << outcome.text.toStdString();
    EXPECT_FALSE(SimServer::siteFileExists(QStringLiteral("ACL/BUTTONS/REFUSE_N.BUT")));
    EXPECT_FALSE(SimServer::siteFileExists(QStringLiteral("ACL/USERS/REFUSE_N.USE")));

    const QStringList shell = SimServer::shellLines();
    EXPECT_TRUE(shell.filter(QRegularExpression(QStringLiteral("^mv "))).isEmpty())
        << shell.join('\n').toStdString();
    const QStringList left =
        QDir(SimServer::siteDir() + QStringLiteral("/ACL/BUTTONS"))
            .entryList({QStringLiteral(".REFUSE_*")}, QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

// The rights editor writes back the lines it does not show byte for byte: lines echo would
// take for options, backslashes, a tab and a byte Windows-1252 has no letter for.
TEST_F(AdminOnServer, KeptLinesGoBackByteForByte) {
    const QString local = home.file(QStringLiteral("Sim/download"));
    ASSERT_TRUE(QDir().mkpath(local));
    const QByteArray content =
        "ENABLED BUTTONS DO NOT REMOVE THIS LINE\n01.cmddetail\n-n\n-e\n"
        "-E\n99.a\\tb\\c %s\n\n99.tab\there\n-x\tz'\x81\n";
    SimServer::writeSiteFile(kKeepButtons, content);
    const GrantsRead read = readGrants(1, local, QStringLiteral("KEEP_T"));
    ASSERT_TRUE(read.outcome.text.isEmpty()) << read.outcome.text.toStdString();
    QStringList shown;
    for (const ButtonFile::Grant& g : read.grants) shown << g.line;
    const Outcome outcome = writeGrants(1, QStringLiteral("KEEP_T"), shown, read.unshown);
    EXPECT_TRUE(outcome.ok()) << outcome.text.toStdString();
    EXPECT_EQ(SimServer::readSiteFile(kKeepButtons), content);
}

}  // namespace
