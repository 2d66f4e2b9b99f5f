// The live call-log monitor end to end, on the stand-in server: what the server logs shows in
// the main window, and the tail command's own echo does not.
#include "MenuTestSupport.h"
#include "menu/MonitorPane.h"
#include "menu/fMain.h"
#include "remote/LiveTailSession.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"
#include "widgets/WindowRegistry.h"

#include "common/Globals.h"
#include "support/ChosenSite.h"
#include "support/ScriptedPrompter.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using testsupport::control;

using quillon::fMain;
using quillon::G;

namespace {

using menutest::OpenedWindows;

class MonitorSimTest : public testsupport::SimTest {
protected:
    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    OpenedWindows opened;
};

using testsupport::waitFor;

TEST_F(MonitorSimTest, CallLogShowsWhatTheServerLogsAfterTheEcho) {
    testsupport::SimServer::configureSite(1);
    testsupport::ChosenSite site(1, QStringLiteral("Site1"));
    testsupport::SimServer::writeSiteFile(QStringLiteral("COLL.LOG"), QByteArray());
    fMain* w = fMain::instance();
    control<QComboBox>(w, "cboSites")->addItems({"Default", "Site1"});
    control<QComboBox>(w, "cboSites")->setCurrentIndex(1);

    w->callLogPane().reconnect();
    ASSERT_TRUE(waitFor([] { return G().g_CallLogState == QStringLiteral("PRINT"); }, 20000))
        << "the echo of the tail command never came; state " << G().g_CallLogState.toStdString();

    {
        QFile log(testsupport::SimServer::siteDir() + QStringLiteral("/COLL.LOG"));
        ASSERT_TRUE(log.open(QIODevice::Append));
        log.write("0912 1405 201 5551234 00:01:10\n");
    }
    const bool arrived = waitFor(
        [w] {
            return control<QPlainTextEdit>(w, "txtCOLL")
                ->toPlainText()
                .contains(QStringLiteral("5551234 00:01:10"));
        },
        20000);
    const QString text = control<QPlainTextEdit>(w, "txtCOLL")->toPlainText();
    fMain::unloadInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(arrived) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("cd "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("tail -f"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QLatin1Char('\n'))) << text.toStdString();
    EXPECT_TRUE(prompter.prompts().empty());
    testsupport::SimServer::undoWrites();  // the demo's call log as it was
}

// On real time: with the log there, the tail's echo comes back before the start deadline (five
// seconds here, room for a busy machine) has passed on its own timer, and once the monitor
// prints, that deadline passing neither cuts it nor tells the user anything.
TEST_F(MonitorSimTest, AReconnectThatEchoesInTimeIsNotToldOverdue) {
    home.write("KTReports.ini", "[Sites]\r\nLineTimeout=5\r\n");
    testsupport::SimServer::configureSite(1);
    testsupport::ChosenSite site(1, QStringLiteral("Site1"));
    testsupport::SimServer::writeSiteFile(QStringLiteral("COLL.LOG"), QByteArray("0912 1400\n"));
    fMain* w = fMain::instance();
    control<QComboBox>(w, "cboSites")->addItems({"Default", "Site1"});
    control<QComboBox>(w, "cboSites")->setCurrentIndex(1);
    auto* deadline = control<QTimer>(w, "tmrCOLLStart");
    QSignalSpy deadlinePassed(deadline, &QTimer::timeout);

    w->callLogPane().reconnect();
    const bool printing =
        waitFor([] { return G().g_CallLogState == QStringLiteral("PRINT"); }, 30000);
    const bool beforeDeadline = deadline->isActive() && deadlinePassed.isEmpty();
    const bool passed = waitFor([&] { return !deadlinePassed.isEmpty(); }, 30000);
    const QString state = G().g_CallLogState;
    const bool connected = w->callLogPane().session()->isConnected();
    fMain::unloadInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::SimServer::undoWrites();  // the demo's call log as it was

    ASSERT_TRUE(printing) << "the echo of the tail command never came";
    EXPECT_TRUE(beforeDeadline) << "the echo came after the start deadline";
    ASSERT_TRUE(passed) << "the start deadline never passed";
    EXPECT_EQ(state, QStringLiteral("PRINT"));
    EXPECT_TRUE(connected);
    EXPECT_TRUE(prompter.prompts().empty());
}

}  // namespace
