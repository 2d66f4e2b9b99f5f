// The user and button files round-tripped through the stand-in server: written with the shell
// lines of the add-user window, read back as the login reads them.
#include "access/AccessFiles.h"
#include "common/Globals.h"
#include "remote/ServerWork.h"
#include "support/ChosenSite.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include <functional>
#include <ostream>
#include <string>

using namespace quillon;
using testsupport::SimServer;

namespace {

class AccessFilesOnServer : public testsupport::SimTest {
protected:
    void SetUp() override {
        testsupport::SimTest::SetUp();
        if (IsSkipped()) return;
        SimServer::configureSite(1);
        site.choose(1);
    }
    void TearDown() override {
        for (const char* f : {"ACL/USERS/ZED_T.USE", "ACL/BUTTONS/ZED_T.BUT"})
            SimServer::removeSiteFile(QLatin1String(f));
        testsupport::SimTest::TearDown();
    }
    testsupport::TempHome home;
    testsupport::ChosenSite site;
};

TEST_F(AccessFilesOnServer, WrittenFilesReadBack) {
    const QString digest = UserFile::digestOf(QStringLiteral("pass2"));
    ServerFailure failure;
    const auto ssh = ServerWork::instance().openShell(
        shellRequestForSite(1, SiteFolder::Login, QString()), failure);
    ASSERT_TRUE(ssh) << failure.text.toStdString();
    ASSERT_TRUE(ssh->changeFolder(UserFile::folder(1) + "/").ok());
    ServerFailure written =
        runFileWrite(*ssh, UserFile::writeLines(QStringLiteral("zed_t"), digest,
                                                UserFile::Writer::AddUser, SimServer::shellUser()));
    ASSERT_TRUE(written.ok()) << written.text.toStdString();
    ASSERT_TRUE(ssh->changeFolder(ButtonFile::folder(1) + "/").ok());
    written = runFileWrite(
        *ssh, ButtonFile::writeLines(1, QStringLiteral("Zed_T"),
                                     {QStringLiteral("01.cmddetail"), QStringLiteral("18.cmdEdit")},
                                     true, SimServer::shellUser()));
    ASSERT_TRUE(written.ok()) << written.text.toStdString();
    ssh->close();

    EXPECT_EQ(SimServer::readSiteFile(QStringLiteral("ACL/USERS/ZED_T.USE")),
              digest.toLatin1() + "\n");
    EXPECT_EQ(SimServer::readSiteFile(QStringLiteral("ACL/BUTTONS/ZED_T.BUT")),
              QByteArray("ENABLED BUTTONS DO NOT REMOVE THIS LINE\n01.cmddetail\n18.cmdEdit\n"));
    const auto perms = QFile::permissions(SimServer::siteDir() + "/ACL/USERS/ZED_T.USE");
    EXPECT_TRUE(perms.testFlag(QFileDevice::WriteOther) && perms.testFlag(QFileDevice::ReadOther));

    const QString local = siteDownloadFolder(QStringLiteral("Sim"));
    const auto sftp = ServerWork::instance().openFiles(filesRequestForSite(1), failure);
    ASSERT_TRUE(sftp) << failure.text.toStdString();
    const auto stored = UserFile::fetchDigest(*sftp, 1, local, QStringLiteral("ZED_t"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(UserFile::passwordMatches(QStringLiteral("pass2"), *stored));
    const auto entries = ButtonFile::fetchEntries(*sftp, 1, local, QStringLiteral("zed_t"));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(ButtonFile::grantedNames(*entries),
              (QStringList{QStringLiteral("cmddetail"), QStringLiteral("cmdEdit")}));
    EXPECT_TRUE(QFile::exists(local + "/ZED_T.LICU"));
    EXPECT_TRUE(QFile::exists(local + "/ZED_T.BUT"));
}

// A login whose start file sets noclobber: the files are still written, also over the old ones
// (a new password, new grants), and no temporary file is left.
TEST_F(AccessFilesOnServer, ALoginWithNoclobberStillWritesOverTheOldFiles) {
    SimServer::setKnob(QStringLiteral("noclobber"));
    ServerFailure failure;
    const auto ssh = ServerWork::instance().openShell(
        shellRequestForSite(1, SiteFolder::Login, QString()), failure);
    ASSERT_TRUE(ssh) << failure.text.toStdString();
    for (const char* pass : {"pass1", "pass2"}) {
        const QString digest = UserFile::digestOf(QLatin1String(pass));
        ASSERT_TRUE(ssh->changeFolder(UserFile::folder(1) + "/").ok());
        ServerFailure written = runFileWrite(
            *ssh, UserFile::writeLines(QStringLiteral("zed_t"), digest, UserFile::Writer::AddUser,
                                       SimServer::shellUser()));
        ASSERT_TRUE(written.ok()) << pass << ": " << written.text.toStdString();
        EXPECT_EQ(SimServer::readSiteFile(QStringLiteral("ACL/USERS/ZED_T.USE")),
                  digest.toLatin1() + "\n");
        ASSERT_TRUE(ssh->changeFolder(ButtonFile::folder(1) + "/").ok());
        written = runFileWrite(
            *ssh, ButtonFile::writeLines(1, QStringLiteral("Zed_T"), {QStringLiteral("01.") + pass},
                                         true, SimServer::shellUser()));
        ASSERT_TRUE(written.ok()) << pass << ": " << written.text.toStdString();
        EXPECT_EQ(SimServer::readSiteFile(QStringLiteral("ACL/BUTTONS/ZED_T.BUT")),
                  QByteArray("ENABLED BUTTONS DO NOT REMOVE THIS LINE\n01.") + pass + "\n");
    }
    ssh->close();
}

// A write that stops between the temporary file's making and its move leaves no temporary file:
// a sudo that asks for a password is answered by nothing and the file removed on the same shell;
// after a time-out or a Cancel the shell removes it when its session ends. A login that set an
// EXIT trap of its own still has it run then, after the removal.
struct Stop {
    const char* name;
    std::function<void()> knobs;
    int lineDeadlineSec;
    bool cancel;  // the user's Cancel during the slow line
    int code;
    bool loginsExitTrap = false;  // the login's start file sets one (the knob login_exit)
};

void PrintTo(const Stop& s, std::ostream* os) {
    *os << s.name;
}

class StoppedWrite : public AccessFilesOnServer, public ::testing::WithParamInterface<Stop> {};

QStringList temporaries() {
    return QDir(SimServer::siteDir() + QStringLiteral("/ACL/USERS"))
        .entryList({QStringLiteral(".ZED_T.*")}, QDir::Files | QDir::Hidden);
}

TEST_P(StoppedWrite, LeavesNoTemporaryFileOnTheServer) {
    const Stop& c = GetParam();
    // The login's exit trap is a bash start file's: a run whose login lands in another shell
    // has none.
    if (c.loginsExitTrap && qEnvironmentVariable("QUILLON_SIM_HARDEN").startsWith("login-"))
        GTEST_SKIP() << "the login's own exit trap is bash's";
    const QStringList before = temporaries();  // another run's, not this write's
    c.knobs();
    if (c.loginsExitTrap) SimServer::setKnob(QStringLiteral("login_exit"));
    ShellRequest request = shellRequestForSite(1, SiteFolder::Login, QString());
    request.lineTimeoutSec = c.lineDeadlineSec;
    ServerFailure failure;
    auto ssh = ServerWork::instance().openShell(request, failure);
    ASSERT_TRUE(ssh) << failure.text.toStdString();
    ASSERT_TRUE(ssh->changeFolder(UserFile::folder(1) + "/").ok());
    if (c.cancel) QTimer::singleShot(1500, [&] { ssh->cancel(); });
    const ServerFailure written = runFileWrite(
        *ssh, UserFile::writeLines(QStringLiteral("zed_t"), UserFile::digestOf("pass1"),
                                   UserFile::Writer::AddUser, SimServer::shellUser()));
    EXPECT_EQ(written.code, c.code) << written.text.toStdString();
    EXPECT_FALSE(SimServer::siteFileExists(QStringLiteral("ACL/USERS/ZED_T.USE")));
    ssh->close();
    SimServer::clearKnobs();
    // The next session of the kind, to its end.
    auto next = ServerWork::instance().openShell(request, failure);
    ASSERT_TRUE(next) << failure.text.toStdString();
    next->close();
    EXPECT_TRUE(testsupport::waitFor([&] { return temporaries() == before; }, 5000))
        << temporaries().join(' ').toStdString();
    if (c.loginsExitTrap)
        EXPECT_TRUE(testsupport::waitFor(
            [] { return SimServer::journal().contains(QStringLiteral("LOGIN-EXIT")); }, 5000))
            << SimServer::journal().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StoppedWrite,
    ::testing::Values(
        Stop{"SudoAsks", [] { SimServer::setKnob(QStringLiteral("sudo_asks")); }, 30, false,
             kSessionPasswordAsked},
        Stop{"TimeOut",
             [] {
                 SimServer::setKnob(QStringLiteral("line.delay"), QStringLiteral("6"));
                 SimServer::setKnob(QStringLiteral("line.delay_on"), QStringLiteral("chmod"));
             },
             2, false, kSessionTimedOut},
        Stop{"Cancel",
             [] {
                 SimServer::setKnob(QStringLiteral("line.delay"), QStringLiteral("6"));
                 SimServer::setKnob(QStringLiteral("line.delay_on"), QStringLiteral("chmod"));
             },
             30, true, kSessionCancelled},
        Stop{"TimeOutUnderTheLoginsExitTrap",
             [] {
                 SimServer::setKnob(QStringLiteral("line.delay"), QStringLiteral("6"));
                 SimServer::setKnob(QStringLiteral("line.delay_on"), QStringLiteral("chmod"));
             },
             2, false, kSessionTimedOut, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
