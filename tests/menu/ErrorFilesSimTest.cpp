// The error files end to end, on the stand-in server: the pull brings the server's files as
// they stand, and the window's removal sends only the known files, in the login's start folder.
#include "MenuTestSupport.h"
#include "menu/ErrorFiles.h"
#include "menu/ErrorIndicator.h"
#include "menu/MonitorPane.h"
#include "menu/fErrors.h"
#include "support/ProgramWindows.h"

#include "common/Globals.h"
#include "menu/fMain.h"
#include "remote/CheckedLines.h"
#include "support/ChosenSite.h"
#include "support/Connections.h"
#include "support/ScriptedPrompter.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

using quillon::G;
using testsupport::SimServer;

namespace {

class ErrorFilesSimTest : public testsupport::SimTest {
protected:
    void SetUp() override {
        testsupport::SimTest::SetUp();
        if (IsSkipped()) return;
        SimServer::configureSite(1);
        site.choose(1);
        clearServer();
        folder = home.file("Site1/Download/ERRORS");
        QDir().mkpath(folder);
    }
    void TearDown() override {
        clearServer();
        testsupport::SimTest::TearDown();
    }
    static void clearServer() {
        for (const QString& f : quillon::serverErrorFiles()) SimServer::removeSiteFile(f);
    }
    static QStringList onServer() {
        QStringList out;
        for (const QString& f : quillon::serverErrorFiles())
            if (SimServer::siteFileExists(f)) out << f;
        return out;
    }
    QStringList local() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    testsupport::TempHome home;
    QString folder;
    testsupport::ChosenSite site;
};

TEST_F(ErrorFilesSimTest, ThePullFetchesWhatTheServerHasAsItStands) {
    SimServer::writeSiteFile(QStringLiteral("ERROR.COM"), "line 1\nline 2\n");
    SimServer::writeSiteFile(QStringLiteral("ERROR.911"), "911\r\nraw\n");
    home.write(QStringLiteral("Site1/Download/ERRORS/ERROR.LOG.RTF"), "old");

    const quillon::ErrorPullResult r =
        quillon::pullErrorFiles(quillon::filesRequestForSite(1), folder);

    EXPECT_TRUE(r.completed) << r.outcome.text.toStdString();
    EXPECT_EQ(r.fetched, (QStringList{"ERROR.COM", "ERROR.911"}));
    EXPECT_EQ(local(), (QStringList{"ERROR.911.RTF", "ERROR.COM.RTF"}));
    EXPECT_EQ(home.read("Site1/Download/ERRORS/ERROR.COM.RTF"), QByteArray("line 1\nline 2\n"));
    EXPECT_EQ(home.read("Site1/Download/ERRORS/ERROR.911.RTF"), QByteArray("911\r\nraw\n"));
}

TEST_F(ErrorFilesSimTest, RemovalSendsOnlyTheListedServerFilesAndNoLocalName) {
    testsupport::ScriptedPrompter prompter;
    menutest::MainWindowOnSite main(QStringLiteral("Site1"));
    SimServer::writeSiteFile(QStringLiteral("ERROR.COM"), "com\n");
    SimServer::writeSiteFile(QStringLiteral("ERROR.PMS"), "pms\n");
    home.write(QStringLiteral("Site1/Download/ERRORS/error x; rm -rf ~"), "mine");
    // Would go if the hostile name ever reached the shell: rm -rf ~ is the site folder.
    SimServer::writeSiteFile(QStringLiteral("canary.txt"), "alive");
    G().g_PullErrors = false;
    {
        quillon::fErrors window(main.w);
        window.show();
        SimServer::writeSiteFile(QStringLiteral("ERROR.911"), "late\n");
        window.chksave->setChecked(false);
        prompter.yes();
        testsupport::click(window.cmdrmerror);
    }

    EXPECT_EQ(SimServer::shellLines(),
              (QStringList{quillon::withExitStatus("sudo rm -f ERROR.COM"),
                           quillon::withExitStatus("sudo rm -f ERROR.PMS")}));
    const QString journal = SimServer::journal().join('\n');
    EXPECT_FALSE(journal.contains(QStringLiteral("rm -rf"))) << journal.toStdString();
    EXPECT_EQ(onServer(), QStringList{"ERROR.911"});
    EXPECT_EQ(SimServer::readSiteFile(QStringLiteral("canary.txt")), QByteArray("alive"));
    SimServer::removeSiteFile(QStringLiteral("canary.txt"));
    EXPECT_EQ(local(), QStringList{"error x; rm -rf ~"});
}

// The main window left logged in polls the error files once a minute all day: each poll's
// session goes with its connection, and so does a monitor's old session when it reconnects.
TEST_F(ErrorFilesSimTest, TheMainWindowHoldsNoMoreConnectionsPollAfterPoll) {
    testsupport::ScriptedPrompter prompter;
    menutest::MainWindowOnSite main(QStringLiteral("Site1"));
    SimServer::writeSiteFile(QStringLiteral("ERROR.COM"), "com\n");
    G().g_PullErrors = true;
    const int port = SimServer::port();
    quillon::ErrorIndicator& errors = main.w->errorIndicator();
    // The minute's pull, ticked at once: a test cannot wait a minute per poll.
    const auto pullNow = [&errors] { errors.tmrGetErrors_Timer(); };

    pullNow();
    ASSERT_EQ(local(), QStringList{"ERROR.COM.RTF"});
    const int afterFirst = testsupport::connectionsTo(port);
    for (int poll = 2; poll <= 10; ++poll) {
        pullNow();
        EXPECT_LE(testsupport::connectionsTo(port), afterFirst) << "after poll " << poll;
    }

    quillon::MonitorPane& monitor = main.w->callLogPane();
    const auto printing = [] { return G().g_CallLogState == QStringLiteral("PRINT"); };
    monitor.reconnect();
    ASSERT_TRUE(testsupport::waitFor(printing, 20000));
    pullNow();
    const int withMonitor = testsupport::connectionsTo(port);
    EXPECT_LE(withMonitor, afterFirst + 1);
    for (int again = 1; again <= 3; ++again) {
        monitor.reconnect();
        ASSERT_TRUE(testsupport::waitFor(printing, 20000));
        pullNow();
        // The dropped session's socket may take a moment to go on the monitor's own thread.
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return testsupport::connectionsTo(port) <= withMonitor; }, 5000))
            << "after reconnect " << again << ": " << testsupport::connectionsTo(port);
    }
    monitor.drop();
}

}  // namespace
