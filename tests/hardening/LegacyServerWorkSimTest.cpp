// Every kind of work, end to end, on a server as old sites run it: the stand-in's legacy sshd
// (an ssh-rsa host key, SHA-1 key exchanges, hmac-sha1, CBC ciphers, the password asked as a
// keyboard-interactive question) with a message of the day whose lines end as prompts do, the
// login's prompt bare or as Debian gives it, and a start file that has the shell tell of new
// mail before every prompt and sets noclobber. One case per kind of work and login, each the work's
// main path as its family's own suite drives it.
#include "support/Controls.h"
#include "support/ProgramWindows.h"

#include "HardeningSite.h"
#include "access/LoginTestSupport.h"
#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "common/SiteTargets.h"
#include "common/TableMirror.h"
#include "maintenance/fbackup.h"
#include "menu/LiveMonitor.h"
#include "menu/MonitorPane.h"
#include "menu/fMain.h"
#include "remote/TablePull.h"
#include "reports/common/ReportRun.h"
#include "reports/selection/fDetailReport.h"
#include "support/RecordingViewer.h"
#include "support/SimServer.h"
#include "support/Wait.h"
#include "tables/DivisionForms.h"
#include "widgets/ListPair.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>

#include <functional>
#include <ostream>
#include <tuple>

using testsupport::control;

using namespace quillon;
using hardening::fileBytes;
using hardening::HardeningSite;
using testsupport::SimServer;

namespace {

class LegacyServerWorkSimTest;

struct Work {
    const char* name;
    std::function<void(LegacyServerWorkSimTest&)> run;
};

void PrintTo(const Work& w, std::ostream* os) {
    *os << w.name;
}

// The login's shell: its prompt (the stand-in's knob; empty: the bare "$ ") and whether it
// tells of new mail before every prompt and refuses to overwrite files (noclobber).
struct Login {
    const char* name;
    const char* prompt;
    bool mailAndNoclobber;
    const char* division;  // the division a change request adds: one per login, as the cases
                           // of a run share the site
};

void PrintTo(const Login& l, std::ostream* os) {
    *os << l.name;
}

class LegacyServerWorkSimTest : public hardening::HardeningTest,
                                public ::testing::WithParamInterface<std::tuple<Work, Login>> {
protected:
    // Runs the shared site set-up first and stops if it skipped or failed, so none of the legacy
    // server's knobs are set for a case that will not run.
    void SetUp() override {
        HardeningTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Fails the case at once when the legacy server is not reachable, instead of letting every
        // kind of work time out against it.
        ASSERT_TRUE(SimServer::isLegacyUp()) << "the legacy sshd is not listening on "
                                             << SimServer::legacyPort() << ": run sim/start";
        // Points the suites' site, at its index and folder, at the legacy server instead of the
        // current one.
        SimServer::configureLegacySite(HardeningSite::kIndex, HardeningSite::folder());
        // Set with no value: the message of the day is simply switched on.
        SimServer::setKnob(QStringLiteral("motd"));
        const Login& login = std::get<1>(GetParam());
        // An empty prompt leaves the knob unset, so the shell keeps its bare "$ "; "debian" asks
        // for the Debian-style prompt.
        if (login.prompt[0]) SimServer::setKnob(QStringLiteral("prompt"), login.prompt);
        // Both knobs go together: the mail notice comes before every prompt, and noclobber makes
        // any overwriting redirect fail.
        if (login.mailAndNoclobber) {
            SimServer::setKnob(QStringLiteral("mail"), QString());
            SimServer::setKnob(QStringLiteral("noclobber"));
        }
        // Holds the extension row that the selection report later looks for as "0012 Front Desk".
        home.write("North/Bats/ext.csv", "12,Front Desk\r\n");
    }
    // Unloads the main window when a case loaded it, then delivers pending deferred deletes. This
    // way windows scheduled for deletion are gone before the shared tear-down runs.
    void TearDown() override {
        if (fMain::isLoaded()) fMain::unloadInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        HardeningTest::TearDown();
    }

public:
    // The main window on the suites' site, as report retrieval and the monitors need it.
    static fMain* mainOnSite() {
        // Refills the site box with exactly two entries and selects kIndex. This relies on the
        // site's name standing at kIndex in that list; otherwise the work would run on "Default".
        fMain* main = fMain::instance();
        auto* sites = control<QComboBox>(main, "cboSites");
        sites->clear();
        sites->addItems({QStringLiteral("Default"), HardeningSite::name()});
        sites->setCurrentIndex(HardeningSite::kIndex);
        return main;
    }

    // Records each file handed to the viewer, so a case can check that only the expected report
    // was opened.
    testsupport::RecordingViewer viewer;
    // A fixed program clock, so any time the work takes from the program clock is the same in
    // every case.
    quillon::SettableClock programClock{QDateTime(QDate(2026, 12, 9), QTime(14, 30))};
};

// Only the part of the sshd log written after the earlier size is searched. A login logged by an
// earlier case cannot make this one pass.
TEST_P(LegacyServerWorkSimTest, IsDoneAsOnACurrentServer) {
    const QString sshdLog = SimServer::stateDir() + QStringLiteral("/sshd_legacy.log");
    const qsizetype before = fileBytes(sshdLog).size();
    std::get<0>(GetParam()).run(*this);
    // The work's sessions were the legacy sshd's, logged in by its question.
    EXPECT_TRUE(fileBytes(sshdLog).mid(before).contains("Accepted keyboard-interactive/pam for "));
}

// Logs in as a user through the login window on the suites' site. It expects no messages, the
// login window gone, the user name set, exactly three menu buttons enabled, and the data window
// opened.
Work login() {
    return {
        "Login", [](LegacyServerWorkSimTest& t) {
            logintest::LoginScene scene;
            scene.start();
            scene.open({QStringLiteral("Default"), HardeningSite::name()}, HardeningSite::kIndex);
            scene.attempt(QStringLiteral("alice"), QStringLiteral("secret1"));
            // Delivers the deferred deletes, so the closed login window is destroyed before
            // scene.login is checked for null.
            logintest::flushDeletes();
            EXPECT_TRUE(t.prompter.messages().isEmpty())
                << t.prompter.messages().join('|').toStdString();
            EXPECT_TRUE(scene.login.isNull());
            EXPECT_EQ(G().g_UserName, QStringLiteral("alice"));
            EXPECT_EQ(scene.enabledMenuButtons(),
                      (QStringList{QStringLiteral("cmddetail"), QStringLiteral("cmdEdit"),
                                   QStringLiteral("cmdpasswd")}));
            EXPECT_EQ(scene.opened, QStringList{QStringLiteral("fgetdata")});
            EXPECT_FALSE(SimServer::calls(QStringLiteral("do_csv.sh")).isEmpty());
            scene.finish();
        }};
}

// Runs the detail report for one division and saves it where the scripted save answer points. The
// report's text must name the server program and this computer's temporary file.
Work selectionReport() {
    return {"SelectionReport", [](LegacyServerWorkSimTest& t) {
                LegacyServerWorkSimTest::mainOnSite();
                fDetailReport w;
                w.show();
                const auto found = w.lstDivision->findItems("0012 Front Desk", Qt::MatchExactly);
                // Stops the case if the division is missing or listed twice, since nothing below
                // can run without it.
                ASSERT_EQ(found.size(), 1);
                w.lstDivision->setCurrentItem(found.first());
                w.cmdadd->click();
                const QString saved = t.home.file("North/Download/reports/legacy.rtf");
                // Scripted before the click, because the run asks where to save while Command1's
                // click is still being handled.
                t.prompter.filePath(saved);
                testsupport::click(w.Command1);
                EXPECT_TRUE(t.prompter.messages().isEmpty())
                    << t.prompter.messages().join('|').toStdString();
                ASSERT_EQ(t.viewer.opened, QStringList{saved});
                const QByteArray report = fileBytes(saved);
                EXPECT_TRUE(report.contains("Program: ORV_B1 2 " + HardeningSite::pc().toLatin1() +
                                            "_DETAIL.TMP"))
                    << report.toStdString();
                // Exactly one call shows the report was produced by a single run of the program,
                // not by a retry.
                EXPECT_EQ(SimServer::calls(QStringLiteral("ORV_B1")).size(), 1);
            }};
}

// Pulls the site's tables into the local mirror. Each mirrored table must equal the server's file
// with every LF turned into CR LF; for example, "12,Front Desk\n" becomes "12,Front Desk\r\n".
Work tablePull() {
    return {"TablePull", [](LegacyServerWorkSimTest&) {
                const TableMirrorResult r = RefreshSiteTables(
                    HardeningSite::name(), filesRequestForSite(HardeningSite::kIndex),
                    HardeningSite::folder());
                ASSERT_TRUE(r.ok) << r.outcome.text.toStdString();
                const QString folder = siteTableFolder(HardeningSite::name());
                for (const QString& table : mirrorTables()) {
                    QByteArray server = HardeningSite::read(table + ".csv");
                    server.replace("\n", "\r\n");
                    EXPECT_EQ(fileBytes(folder + "/" + table + ".csv"), server)
                        << table.toStdString();
                }
            }};
}

Work changeRequest() {
    return {"ChangeRequest", [](LegacyServerWorkSimTest& t) {
                // Each login brings its own division number (71, 72 or 73), so an earlier case's
                // added row cannot satisfy this case's check.
                const QString division = QString::fromLatin1(std::get<1>(t.GetParam()).division);
                fAddDiv f;
                f.txtdivnumber->setText(division);
                f.txtDivName->setText("Legacy Wing");
                // The answer to the "Div added OK" message is scripted before the save, which
                // tells it while the click is handled.
                t.prompter.ok();
                f.show();
                testsupport::click(f.cmdsave);
                // The exchange is asynchronous: it waits up to 30 seconds until it is neither busy
                // nor still sending or waiting for the server's answer.
                EXPECT_TRUE(testsupport::waitFor(
                    [&] {
                        return !f.exchange().busy() &&
                               f.exchange().state() != ChangeExchange::State::Waiting &&
                               f.exchange().state() != ChangeExchange::State::Sending;
                    },
                    30000));
                EXPECT_EQ(t.prompter.messages(), QStringList{QStringLiteral("Div added OK")});
                EXPECT_TRUE(
                    HardeningSite::read("div.csv").contains(division.toLatin1() + ",Legacy Wing"));
                // Reloaded: the mirror holds the server's table with the new row.
                QByteArray server = HardeningSite::read("div.csv");
                server.replace("\n", "\r\n");
                EXPECT_EQ(fileBytes(siteTableFolder(HardeningSite::name()) + "/div.csv"), server);
            }};
}

// Makes a backup with the first date option and checks that it reports completion. It then checks
// that exactly one archive of this computer's was left on the server, and that the downloaded copy
// matches it byte for byte.
Work backup() {
    return {"Backup", [](LegacyServerWorkSimTest& t) {
                fbackup f;
                f.show();
                f.Optdate[0]->setChecked(true);
                t.prompter.ok();
                testsupport::click(f.cmdbackup);
                EXPECT_EQ(t.prompter.messages(), QStringList{QStringLiteral("BACKUP COMPLETE")});
                // Matches only this computer's archives; for example, 120000_120908_ followed by
                // the pc name and .tar.gz matches, while another computer's archive does not.
                const QRegularExpression own(
                    QStringLiteral("^[0-9]{6}_[0-9]{6}_%1\\.tar\\.gz$").arg(HardeningSite::pc()));
                const QStringList made =
                    QDir(HardeningSite::file("backup")).entryList(QDir::Files).filter(own);
                // Requires exactly one match, so an archive left by an earlier case would make
                // this fail rather than be compared by mistake.
                ASSERT_EQ(made.size(), 1) << made.join(' ').toStdString();
                const QByteArray archive = HardeningSite::read("backup/" + made.first());
                EXPECT_FALSE(archive.isEmpty());
                EXPECT_EQ(t.home.read("North/Download/backups/" + made.first()), archive);
                // Removes the archive and its .info record from the server, so the next case's
                // backup again finds only its own.
                for (const QString& f : made) {
                    QFile::remove(HardeningSite::file("backup/" + f));
                    QFile::remove(HardeningSite::file("backup/" + f + ".info"));
                }
            }};
}

// Starts the call-log monitor and waits for it to reach the printing state. It then appends a call
// to the server's log and expects the line, with no login or shell noise, in the monitor's box.
Work liveMonitor() {
    return {"LiveMonitor", [](LegacyServerWorkSimTest& t) {
                fMain* main = LegacyServerWorkSimTest::mainOnSite();
                main->callLogPane().reconnect();
                ASSERT_TRUE(testsupport::waitFor(
                    [] { return G().g_CallLogState == LiveMonitor::kPrint; }, 30000))
                    << "state " << G().g_CallLogState.toStdString() << "; told "
                    << t.prompter.messages().join('|').toStdString();
                const QByteArray call = "1209 1431 301 5550142 00:02:05\n";
                {
                    QFile log(HardeningSite::file("COLL.LOG"));
                    ASSERT_TRUE(log.open(QIODevice::Append));
                    log.write(call);
                }
                auto* box = control<QPlainTextEdit>(main, "txtCOLL");
                EXPECT_TRUE(testsupport::waitFor(
                    [&] { return box->toPlainText().contains("5550142 00:02:05"); }, 30000))
                    << box->toPlainText().toStdString();
                // Nothing of the message of the day shows, nor anything of the shell's own: no
                // prompt, no complaint about a line it could not run.
                EXPECT_FALSE(box->toPlainText().contains(
                    QRegularExpression("Last login|\\$ |Illegal option|not found|readonly")))
                    << box->toPlainText().toStdString();
                // Ends the monitor's sessions here, before the message check and tear-down, so no
                // late output from them reaches a later case.
                main->dropMonitors();
                EXPECT_TRUE(t.prompter.messages().isEmpty())
                    << t.prompter.messages().join('|').toStdString();
            }};
}

// Every kind of work runs against every login, which gives 6 × 3 = 18 cases, each named by its
// work and login.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LegacyServerWorkSimTest,
    ::testing::Combine(::testing::Values(login(), selectionReport(), tablePull(), changeRequest(),
                                         backup(), liveMonitor()),
                       ::testing::Values(Login{"BarePrompt", "", false, "71"},
                                         Login{"DebianPrompt", "debian", false, "72"},
                                         Login{"DebianPromptMailNoclobber", "debian", true, "73"})),
    [](const ::testing::TestParamInfo<std::tuple<Work, Login>>& info) {
        // Joins the two names with an underscore, for example "Backup_DebianPromptMailNoclobber",
        // which gtest accepts as a case name.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
