// Time Sync and Unlock Tables end to end, on the stand-in server: the buttons reach the
// server's clock stand-ins and its unlock program.
#include "MenuTestSupport.h"
#include "menu/ServerUtilities.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"

#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "menu/MenuButtons.h"
#include "menu/fMain.h"
#include "support/ChosenSite.h"
#include "support/ScriptedPrompter.h"
#include "support/SimServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using testsupport::control;

using quillon::fMain;
using quillon::G;
using testsupport::SimServer;

namespace {

class ServerUtilitySimTest : public testsupport::SimTest {
protected:
    void SetUp() override {
        testsupport::SimTest::SetUp();
        // When the base fixture skips the test, nothing below runs and `w` stays null, so TearDown
        // unloads no window.
        if (IsSkipped()) return;
        SimServer::configureSite(1);
        // The combo box and ChosenSite both name site 1, so the buttons act on the site that
        // SimServer::configureSite(1) set up.
        w = fMain::instance();
        control<QComboBox>(w, "cboSites")->addItems({"Default", "Site1"});
        control<QComboBox>(w, "cboSites")->setCurrentIndex(1);
        site.choose(1, QStringLiteral("Site1"));
        // The utilities stand on their tab, which the user opens first.
        w->show();
        QTabBar* tabs = control<QTabWidget>(w, "SSTab1")->tabBar();
        // The tab is clicked at its centre as the user would; the buttons are reached only once
        // the Utilities tab is showing.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(quillon::kUtilitiesTab).center());
    }
    void TearDown() override {
        // Only a window that SetUp made is unloaded, and the deferred deletes are flushed so no
        // widget outlives the test.
        if (w) fMain::unloadInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::SimTest::TearDown();
    }

    testsupport::TempHome home;
    testsupport::ChosenSite site;
    // The clock is fixed at 14:05:33 on 9 December 2008, which gives the date stamp 1209140508
    // (month, day, hour, minute, two-digit year; the seconds are dropped).
    quillon::SettableClock programClock{QDateTime(QDate(2008, 12, 9), QTime(14, 5, 33))};
    testsupport::ScriptedPrompter prompter;
    fMain* w = nullptr;
};

TEST_F(ServerUtilitySimTest, TimeSyncSetsBothClocksInTheStartFolder) {
    // Yes answers the question before the change, and OK closes the message that tells the
    // outcome.
    prompter.yes().ok();
    testsupport::click(*w, "cmdsynch");

    // There is no cd line because the clock lines run in the login's start folder, and each line
    // is wrapped so its exit status comes back.
    EXPECT_EQ(SimServer::shellLines(),
              (QStringList{quillon::withExitStatus("sudo date 1209140508"),
                           quillon::withExitStatus("sudo /sbin/hwclock --systohc ")}));
    // calls() gives the arguments that each program received; hwclock gets "--systohc" without the
    // trailing blank of the line that was sent.
    EXPECT_EQ(SimServer::calls("date"), QStringList{"1209140508"});
    EXPECT_EQ(SimServer::calls("hwclock"), QStringList{"--systohc"});
    EXPECT_EQ(prompter.messages().back(),
              QStringLiteral("Varnel Call Accounting Server Time changed"));
}

TEST_F(ServerUtilitySimTest, UnlockNamesTheTablesTheServerRefused) {
    // The knob names tables that the unlock program refuses; the checks below expect ext.db, lt.db
    // and oa.db to be the ones named.
    SimServer::setKnob(QStringLiteral("unlock_fail"), QStringLiteral("ext lt.db\noa"));
    prompter.ok();
    testsupport::click(*w, "cmdunlock");

    const QStringList files{"ext.db",  "line.db",  "dpt.db", "div.db", "account.db",
                            "lt.db",   "trunk.db", "ld.db",  "lc.db",  "rate.db",
                            "calc.db", "cc.db",    "ac.db",  "oa.db"};
    // Unlike the time sync, the unlock first changes to the site folder.
    EXPECT_EQ(SimServer::shellLines().value(0), "cd '/usr/varnel'");
    // All fourteen tables are tried, in order, even though three of them fail.
    EXPECT_EQ(SimServer::calls("ORV_UNLOCK"), files);
    ASSERT_EQ(prompter.messages().size(), 1);
    const QString said = prompter.messages().front();
    EXPECT_TRUE(said.startsWith(
        QStringLiteral("These Varnel Call Accounting Tables could not be unlocked:")));
    for (const char* failed : {"ext.db: ", "lt.db: ", "oa.db: "})
        EXPECT_TRUE(said.contains(QLatin1String(failed))) << failed << "\n" << said.toStdString();
    // The refusing program's own reason is passed on in the message.
    EXPECT_TRUE(said.contains(QStringLiteral("table is in use"))) << said.toStdString();
    // Tables that were unlocked are not named.
    for (const char* fine : {"line.db", "ac.db", "ld.db"})
        EXPECT_FALSE(said.contains(QLatin1String(fine))) << fine;
    // The wait cursor is gone once the work ends.
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
