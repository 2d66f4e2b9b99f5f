// The connecting window against the stand-in server, with the main window and its monitors:
// a whole connect, and a table the server does not write.
#include "startup/fgetdata.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"

#include "relay/DelayRelay.h"
#include "remote/ssh/LinkKeeper.h"

#include "common/ConfigFile.h"
#include "common/ConfigNames.h"
#include "common/Globals.h"
#include "common/TableMirror.h"
#include "menu/fMain.h"
#include "platform/ProfileFile.h"
#include "support/ChosenSite.h"
#include "support/DebugLogLines.h"
#include "support/ScriptedPrompter.h"
#include "support/SimServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>

using testsupport::control;

using quillon::fgetdata;
using quillon::fMain;
using quillon::G;
using testsupport::SimServer;

namespace {

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

class ConnectingToSim : public testsupport::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        if (IsSkipped()) return;
        {
            fMain* main = fMain::instance();
            const QSignalBlocker quiet(control<QComboBox>(main, "cboSites"));
            control<QComboBox>(main, "cboSites")->clear();
            control<QComboBox>(main, "cboSites")->addItems({"Default", "North"});
            control<QComboBox>(main, "cboSites")->setCurrentIndex(1);
        }
        SimServer::configureSite(1);
        chosen.choose(1, "North");
        testsupport::startDebugLog();
        home.write("North/Bats/detail.shp", "old script\r\n");
    }
    void TearDown() override {
        window.reset();
        if (fMain::isLoaded()) fMain::unloadInstance();
        SimTest::TearDown();
    }
    void connectNow() {
        window = std::make_unique<fgetdata>();
        window->tmrNowLoad->stop();
        // The held timer's tick, given when the test is ready for the connect.
        window->tmrNowLoad_Timer();
    }
    QString bats() const { return home.file("North/Bats"); }

    testsupport::TempHome home;
    testsupport::ChosenSite chosen;
    testsupport::ScriptedPrompter prompter;
    std::unique_ptr<fgetdata> window;
};

TEST_F(ConnectingToSim, LeavesExactlyTheMirrorAndLogsEachStepInOrder) {
    connectNow();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();

    QStringList expected;
    for (const QString& t : quillon::mirrorTables()) expected << t + ".csv" << t + "unix.csv";
    expected.sort();
    EXPECT_EQ(filesIn(bats()), expected);

    const QStringList shell = SimServer::shellLines();
    const qsizetype cd = shell.indexOf("cd /usr/varnel");
    ASSERT_GE(cd, 0) << shell.join("|").toStdString();
    EXPECT_EQ(shell.indexOf("./do_csv.sh; echo \"rc=$?\""), cd + 1)
        << shell.join("|").toStdString();

    const QStringList order = {
        "tmrNowLoad_Timer fired",
        "wodSSHDOCSV connected",
        "STARTING Getting CSV FILES",
        "DONE Getting CSV FILES",
        " About To Reconnect CALL Log",
        "Done Connecting CALL LOG",
        " About To Reconnect PMS",
        "Done Connecting PMS",
        "Done getting data Unloading connecting form and starting main form"};
    // The table pull's and the monitors' connection lines (what each negotiated) come as their
    // sessions connect, the monitors' whenever their connect ends.
    QStringList log = testsupport::debugLogMessages();
    log.removeIf([](const QString& line) {
        return line.startsWith("wodSFTP1 Connected to ") ||
               line.startsWith("sshCOLL Connected to ") || line.startsWith("sshPMS Connected to ");
    });
    qsizetype at = -1;
    for (const QString& line : order) {
        const qsizetype found = log.indexOf(line, at + 1);
        ASSERT_GT(found, at) << "missing or out of order: " << line.toStdString() << "\n"
                             << log.join("\n").toStdString();
        at = found;
    }
    EXPECT_EQ(log.last(), order.last());
    // Between them only what the session said, under its control's name, and never an empty
    // line (the cd and ./do_csv.sh replies are empty).
    for (const QString& line : log) {
        if (order.contains(line)) continue;
        EXPECT_TRUE(line.startsWith("wodSSHDOCSV ") && !line.mid(12).trimmed().isEmpty())
            << "[" << line.toStdString() << "]";
    }
    EXPECT_EQ(control<QLabel>(fMain::instance(), "Label33")->text(), "Connected to: North");
}

TEST_F(ConnectingToSim, AMissingTableIsToldAndLeavesNoWorkingFile) {
    home.write("North/Bats/rate.csv", "stale\r\n");
    SimServer::setKnob("missing_table", "rate");
    prompter.ok();
    connectNow();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains("rate")) << prompter.messages()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(bats() + "/rate.csv"));
    EXPECT_FALSE(QFileInfo::exists(bats() + "/rateunix.csv"));
    EXPECT_TRUE(QFileInfo::exists(bats() + "/ext.csv"));
    EXPECT_TRUE(QFileInfo::exists(bats() + "/ld.csv"));
    EXPECT_EQ(filesIn(bats()).size(), 24);
}

// A hardened server drops a client that answers none of its keep-alive probes (sshd's
// ClientAliveInterval), and a firewall forgets a connection that carried nothing for a while.
// The file session opened ahead waits, idle, while ./do_csv.sh runs several times that long:
// all 13 tables still come, and nothing is told.
struct QuietLink {
    const char* name;
    bool throughRelay;  // else straight to the stand-in's sshd that probes its clients
};

void PrintTo(const QuietLink& c, std::ostream* os) {
    *os << c.name;
}

class ConnectingOverAQuietLink : public ConnectingToSim,
                                 public ::testing::WithParamInterface<QuietLink> {
protected:
    void TearDown() override {
        quillon::setQuietLinkMs(0);
        ConnectingToSim::TearDown();
    }
};

TEST_P(ConnectingOverAQuietLink, BringsEveryTableWhileTheWriterRunsLong) {
    // A link that went quiet under the writer ends this test in seconds, not the writer's ten
    // minutes.
    ASSERT_TRUE(platform::ProfileFile(quillon::configurationFilePath())
                    .write(quillon::config::kSites, quillon::config::kTableWriteTimeout, 30));
    std::unique_ptr<quillon::bench::DelayRelay> relay;
    if (GetParam().throughRelay) {
        // A link quiet for 2 seconds is forgotten; the sessions speak up every half second.
        relay = std::make_unique<quillon::bench::DelayRelay>(
            "127.0.0.1", SimServer::port(),
            quillon::bench::LinkShape{.oneWayDelayMs = 0, .idleDropMs = 2000});
        ASSERT_GT(relay->port(), 0) << relay->error();
        G().g_SiteSSHPort[1] = QString::number(relay->port());
        quillon::setQuietLinkMs(500);
        SimServer::setKnob("do_csv.sh.delay", "5");
    } else {
        // A client silent for 2 seconds is probed, and one that answers none is dropped within
        // 10.
        G().g_SiteSSHPort[1] = QString::number(SimServer::keepAlivePort());
        SimServer::setKnob("do_csv.sh.delay", "12");
    }
    connectNow();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join("|").toStdString();
    for (const QString& t : quillon::mirrorTables())
        EXPECT_TRUE(QFileInfo::exists(bats() + "/" + t + ".csv")) << t.toStdString();
    if (relay) EXPECT_EQ(relay->dropped(), 0);
    // Kept alive, not found dead and replaced.
    const QStringList log = testsupport::debugLogMessages();
    EXPECT_FALSE(log.join('\n').contains("no longer answered")) << log.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Links, ConnectingOverAQuietLink,
                         ::testing::Values(QuietLink{"ServerThatProbes", false},
                                           QuietLink{"FirewallThatForgets", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
