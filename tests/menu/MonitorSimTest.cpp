// The live call-log monitor end to end, on the stand-in server: what the server logs shows in
// the main window, and nothing else does: no set-up line, no tail command, no blank line before.
#include "MenuTestSupport.h"
#include "menu/MonitorPane.h"
#include "menu/fMain.h"
#include "remote/ssh/LiveTailSession.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"
#include "widgets/WindowRegistry.h"

#include "common/Globals.h"
#include "common/ShellQuote.h"
#include "support/ChosenSite.h"
#include "support/ScriptedPrompter.h"
#include "support/ServerFaults.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <ostream>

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

TEST_F(MonitorSimTest, CallLogShowsWhatTheServerLogsAndNothingElse) {
    testsupport::SimServer::configureSite(1);
    testsupport::ChosenSite site(1, QStringLiteral("Site1"));
    testsupport::SimServer::writeSiteFile(QStringLiteral("COLL.LOG"), QByteArray());
    fMain* w = fMain::instance();
    control<QComboBox>(w, "cboSites")->addItems({"Default", "Site1"});
    control<QComboBox>(w, "cboSites")->setCurrentIndex(1);

    w->callLogPane().reconnect();
    ASSERT_TRUE(waitFor([] { return G().g_CallLogState == QStringLiteral("PRINT"); }, 20000))
        << "the tail never started; state " << G().g_CallLogState.toStdString();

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
    // The log's last lines as tail shows them, the new record last, and nothing before.
    const QByteArray log = testsupport::SimServer::readSiteFile(QStringLiteral("COLL.LOG"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("0912 1405 201 5551234 00:01:10\n")))
        << text.toStdString();
    EXPECT_TRUE(QString::fromLatin1(log).endsWith(text)) << text.toStdString();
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

// --- the keep-alive ------------------------------------------------------------------------

// A monitor on a followed file of the test's own, reached through a relay that can lose the
// link, with a keep-alive of a short pace (the program's own is checked on the fake level).
class KeepAliveSimTest : public MonitorSimTest {
protected:
    static constexpr int kKeyMs = 500;
    static constexpr int kPatienceSec = 3;
    // The patience, and room for a busy machine.
    static constexpr int kGoneWithinMs = (kPatienceSec + 15) * 1000;

    void TearDown() override {
        fMain::unloadInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testsupport::SimServer::undoWrites();
        MonitorSimTest::TearDown();
    }
    // Starts the call-log monitor on `followed` ("{}" stands for the file's name, "{w}" for the
    // test's word) and waits until it prints.
    quillon::MonitorPane& start(const QString& followed) {
        testsupport::SimServer::writeSiteFile(file,
                                              QByteArray("0912 1400 " + word.toLatin1() + "\n"));
        testsupport::SimServer::configureSite(1);
        G().g_SiteSSHPort[1] = QString::number(relay.port());
        G().g_SiteTailPbxFile[1] = QString(followed)
                                       .replace(QStringLiteral("{}"), file)
                                       .replace(QStringLiteral("{w}"), word);
        site.choose(1, QStringLiteral("Site1"));
        fMain* w = fMain::instance();
        control<QComboBox>(w, "cboSites")->addItems({"Default", "Site1"});
        control<QComboBox>(w, "cboSites")->setCurrentIndex(1);
        quillon::MonitorPane& pane = w->callLogPane();
        pane.setKeepAlivePace(kKeyMs, kPatienceSec);
        pane.reconnect();
        EXPECT_TRUE(waitFor([] { return G().g_CallLogState == QStringLiteral("PRINT"); }, 30000))
            << "the echo of the tail command never came";
        return pane;
    }
    // Whether the server runs a process whose command line holds `text`, as its own pgrep
    // sees it.
    static bool serverRuns(const QString& text) {
        // The bracket keeps the pattern from finding the shell that runs it.
        const QString pattern =
            QStringLiteral("[") + text.left(1) + QStringLiteral("]") + text.mid(1);
        return testsupport::SimServer::runAs(
                   testsupport::SimServer::shellUser(),
                   QStringLiteral("pgrep -f -- ") + quillon::shellQuote(pattern)) == 0;
    }
    QString tailOfFile() const { return QStringLiteral("tail -f ") + file; }

    const QString word =
        QStringLiteral("KA") + QString::number(QRandomGenerator::global()->generate(), 36);
    const QString file = word + QStringLiteral(".LOG");
    testsupport::ChosenSite site;
    testsupport::StallProxy relay{testsupport::SimServer::port()};
};

struct DropCase {
    const char* name;
    const char* followed;  // "{}" is the followed file, "{w}" the test's word
    bool closed;           // the connection is closed (a killed program) or just goes silent
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class KeepAliveDropSimTest : public KeepAliveSimTest,
                             public ::testing::WithParamInterface<DropCase> {};

// The PC vanishes without ending the session: the server's tail, and the rest of its pipeline,
// end once the patience has passed without a key.
TEST_P(KeepAliveDropSimTest, LeavesNoTailRunningOnTheServer) {
    const DropCase& c = GetParam();
    start(QString::fromLatin1(c.followed));
    const QString grep = QStringLiteral("grep --line-buffered ") + word;
    const bool pipeline = QString::fromLatin1(c.followed).contains(QLatin1Char('|'));
    ASSERT_TRUE(serverRuns(tailOfFile())) << "the tail does not run";
    if (pipeline) ASSERT_TRUE(serverRuns(grep));

    // No byte more reaches the server: the monitor's own close included.
    relay.stall();
    fMain::instance()->callLogPane().drop();
    if (c.closed) relay.cut();

    EXPECT_TRUE(
        waitFor([&] { return !serverRuns(tailOfFile()) && !(pipeline && serverRuns(grep)); },
                kGoneWithinMs))
        << "a tail of " << file.toStdString() << " still runs";
    EXPECT_TRUE(prompter.prompts().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, KeepAliveDropSimTest,
                         ::testing::Values(DropCase{"LinkLost", "{}", false},
                                           DropCase{"LinkLostPipeline",
                                                    "{} | grep --line-buffered {w}", false},
                                           DropCase{"ProgramKilled", "{}", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With its keys coming the tail is followed past the patience, and none of them shows.
TEST_F(KeepAliveSimTest, KeysKeepTheTailPastThePatience) {
    quillon::MonitorPane& pane = start(QStringLiteral("{}"));
    // The wait is the thing tested: twice the patience of real time with keys flowing.
    QTest::qWait(2 * kPatienceSec * 1000 + 1000);
    EXPECT_TRUE(serverRuns(tailOfFile())) << "the tail ended while keys came";
    {
        QFile log(testsupport::SimServer::siteDir() + QLatin1Char('/') + file);
        ASSERT_TRUE(log.open(QIODevice::Append));
        log.write("0912 1405 201 5551234 00:01:10\n");
    }
    auto* box = control<QPlainTextEdit>(fMain::instance(), "txtCOLL");
    EXPECT_TRUE(
        waitFor([box] { return box->toPlainText().contains(QStringLiteral("5551234")); }, 30000));
    EXPECT_EQ(box->toPlainText().toStdString(),
              ("0912 1400 " + word + "\n0912 1405 201 5551234 00:01:10\n").toStdString());
    EXPECT_TRUE(pane.session()->isConnected());
    EXPECT_TRUE(prompter.prompts().empty());
}

}  // namespace
