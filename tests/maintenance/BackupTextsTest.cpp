// What the backup windows say, text by text: the two menus with their picture buttons'
// captions, the backup window, the restore list and the two tick lists with their column
// headers and hints, the list of reports to pull back, and the words and dots of each progress
// label while the server is slow.
#include "maintenance/BackupLists.h"
#include "maintenance/BackupMenus.h"
#include "maintenance/fbackup.h"
#include "menu/Reports.h"

#include "BackupTextRows.h"
#include "common/Globals.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/Modal.h"
#include "support/ProgramWindows.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/WindowTexts.h"
#include "widgets/SortableGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace quillon;
using testsupport::FakeServer;
using testsupport::FakeSite;
using testsupport::Shown;
using testsupport::TextRow;

namespace {

// The backup folder on the fake server. The fixture puts the listing, the disk figures and the
// archive here.
const QString kBackups = "/usr/varnel/backup";
// The one backup named in kListing. The bring-back case holds the fetch of this file.
const QString kArchive = "143005_120908_OFFICE1.tar.gz";
// One record of six comma-separated fields: file name, created date, type, start date, end date
// and machine. This record becomes row 1 of each list, which the restore case chooses and the tick
// cases tick.
const QByteArray kListing = "143005_120908_OFFICE1.tar.gz,12/9/2008,P,11/09/08,12/09/08,OFFICE1\n";

// A function-local static, made on first use and shared by both suites. Each entry makes a window
// by its name.
const testsupport::WindowMakers& makers() {
    static const testsupport::WindowMakers m{
        testsupport::byName("Fbackuprestore"), testsupport::byName("fmanagebackups"),
        testsupport::byName("fbackup"),        testsupport::byName("frestore"),
        testsupport::byName("fdeletebackups"), testsupport::byName("fbringbackbackups"),
        testsupport::byName("Reports"),
    };
    return m;
}

// Members are built in declaration order before the constructor body runs, so server exists when
// its replies are registered.
class BackupWindows : public ::testing::Test {
protected:
    BackupWindows() {
        // Whatever shell line lists the *.info records in kBackups writes kListing, so every list
        // window that opens finds one backup.
        testsupport::writesByRedirection(
            server, "(set -- *.info; test -e \"$1\" || exit 0; cat \"$@\")", kBackups, kListing);
        // Disk figures for the delete list to read when it opens.
        server.addFile(kBackups + "/diskspace.txt", "40G  12G  28G  30% /dev/sda1\n");
        // Gives the bring-back fetch a file to copy.
        server.addFile(kBackups + "/" + kArchive, "ARCHIVE");
        // One .rep file in the site folder, so the Reports window has a report to list.
        testsupport::writesByRedirection(server, "sudo ls -1 *.rep", FakeSite::folder(),
                                         "TESTPC_DETAIL.rep\n");
    }
    // g_BackupReportsMode is global, so a restore case that turns it on would otherwise carry it
    // into later tests.
    ~BackupWindows() override { G().g_BackupReportsMode = false; }

    testsupport::TempHome home;
    FakeSite site;
    FakeServer server;
    testsupport::ScriptedPrompter prompter;
};

class BackupTexts : public BackupWindows, public ::testing::WithParamInterface<TextRow> {};

// Each TextRow is one test, checked on a window made by makers().
TEST_P(BackupTexts, StandAsTheUserMustSeeThem) {
    testsupport::expectShownText(makers(), GetParam());
}

// rowName gives each instance its name.
INSTANTIATE_TEST_SUITE_P(Windows, BackupTexts, ::testing::ValuesIn(backuptexts::rows()),
                         testsupport::rowName);

using testsupport::closeWhenShown;

// Each window's progress while the server holds its work: the label, its first and longest
// text, and how the work starts and is held.
struct ProgressCase {
    // The key into makers() for the window under test.
    const char* window;
    // The label's text after its first tick.
    const char* first;
    // The text at which the dots stop growing and start again.
    const char* longest;
    // Registers, on the fake server, the step to hold and what to call while it is held.
    std::function<void(FakeServer&, const std::function<void()>&)> hold;
    // Scripts the prompter's answers and does the click that starts the work.
    std::function<void(QWidget&, testsupport::ScriptedPrompter&)> start;
};
// Names a case by its window in gtest's output.
void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.window;
}

class BackupProgress : public BackupWindows, public ::testing::WithParamInterface<ProgressCase> {};

// The hold must be in place before start clicks, because the work, and the hold it meets, begin
// inside that click.
TEST_P(BackupProgress, RunsToItsLongestTextAndStartsAgain) {
    const ProgressCase& c = GetParam();
    const auto window = makers().at(c.window)();
    window->show();
    // Filled from inside the hold's callback. If the held step is never reached, it stays empty
    // and the comparison fails.
    QStringList round;
    c.hold(server,
           [&] { round = testsupport::progressRound(window.get(), "lblrunning", c.longest); });
    // Some scripted answers may never be asked for, depending on the window.
    prompter.allowUnusedAnswers();
    c.start(*window, prompter);
    // Joining with '|' prints both whole sequences when they differ.
    EXPECT_EQ(round.join('|').toStdString(),
              testsupport::dotsFrom(c.first, c.longest).join('|').toStdString());
}

// The pattern points at a string literal, so capturing the bare pointer outlives the lambda.
std::function<void(FakeServer&, const std::function<void()>&)> line(const char* pattern) {
    return [pattern](FakeServer& s, const std::function<void()>& look) {
        testsupport::lookWhileHeld(s, QRegularExpression(pattern), look);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BackupProgress,
    ::testing::Values(
        ProgressCase{"Fbackuprestore", "Retrieving Backups List.", "Retrieving Backups List...",
                     line("^\\(set -- \\*\\.info;"),
                     [](QWidget& w, testsupport::ScriptedPrompter& p) {
                         p.ok().ok();
                         // Registered before the click: the restore list opens inside the click
                         // and would otherwise hold the test there.
                         closeWhenShown("frestore");
                         testsupport::click(w, "cmdrestore");
                     }},
        ProgressCase{"fmanagebackups", "Retrieving Backups List.", "Retrieving Backups List...",
                     line("^\\(set -- \\*\\.info;"),
                     [](QWidget& w, testsupport::ScriptedPrompter& p) {
                         p.ok().ok();
                         closeWhenShown("fdeletebackups");
                         testsupport::click(w, "cmddeletebackups");
                     }},
        ProgressCase{"fbackup", "Backup Running.", "Backup Running..........", line("CALL_PUT5"),
                     [](QWidget& w, testsupport::ScriptedPrompter& p) {
                         p.ok().ok();
                         testsupport::click(w, "cmdbackup");
                     }},
        ProgressCase{"frestore", "Restoring Calls.", "Restoring Calls...........",
                     line("exec gunzip "),
                     [](QWidget& w, testsupport::ScriptedPrompter& p) {
                         // The first yes confirms the restore, and later answers cover the
                         // messages that follow.
                         p.yes().ok().no();
                         // The restore list starts with no row chosen, so row 1, kListing's only
                         // record, is chosen here.
                         testsupport::control<SortableGrid>(&w, "MSFlexGrid1")->setCurrentRow(1);
                         testsupport::click(w, "Command1");
                     }},
        ProgressCase{"fdeletebackups", "PROCESSING.", "PROCESSING...........", line("^sudo rm -f "),
                     [](QWidget& w, testsupport::ScriptedPrompter& p) {
                         p.yes().ok();
                         // Row 1 is the only backup; Command1 is the RUN button that acts on the
                         // ticked rows.
                         testsupport::control<SortableGrid>(&w, "MSFlexGrid1")->setTicked(1, true);
                         testsupport::click(w, "Command1");
                     }},
        ProgressCase{"fbringbackbackups", "PROCESSING.", "PROCESSING...........",
                     [](FakeServer& s, const std::function<void()>& look) {
                         testsupport::lookWhileFetchHeld(s, kBackups + "/" + kArchive, look);
                     },
                     [](QWidget& w, testsupport::ScriptedPrompter& p) {
                         p.ok().ok();
                         testsupport::control<SortableGrid>(&w, "MSFlexGrid1")->setTicked(1, true);
                         testsupport::click(w, "Command1");
                     }}),
    [](const auto& info) { return std::string(info.param.window); });

}  // namespace
