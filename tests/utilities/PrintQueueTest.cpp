// The print queue without a server: the lpq listing read into jobs, and the window's listing
// lines, moves, "Remove all" and removals through the fake server.
#include "utilities/PrintQueue.h"
#include "utilities/frmprintjobs.h"

#include "menu/MenuButtons.h"
#include "menu/MenuTestSupport.h"
#include "remote/CheckedLines.h"
#include "support/Controls.h"
#include "support/DebugLogLines.h"
#include "support/FakeSiteWindowTest.h"
#include "support/Modal.h"
#include "support/ProgramWindows.h"
#include "support/VisibleCancel.h"
#include "widgets/ListPair.h"
#include "widgets/ProgressLabel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <ostream>

using namespace quillon;
using testsupport::control;
using testsupport::FakeSite;

namespace {

// Gathers the text of each row in row order, so a whole list is compared in one EXPECT_EQ; an
// empty list gives an empty QStringList.
QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// ---- the listing ----------------------------------------------------------------------------

struct ListingCase {
    // Used both as the gtest case name and, through PrintTo, as the only thing printed for a
    // failing case, so the raw listing bytes are never dumped.
    const char* name;
    // The raw lpq output as the server writes it, with several lines separated by newlines.
    QString listing;
    // The job ids expected as keys, in the order the entries come out.
    QStringList keys;
    QStringList texts;
};
// gtest calls this instead of printing the struct's fields, so failure output shows just the
// case's name.
void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.name;
}

class Listing : public ::testing::TestWithParam<ListingCase> {};

// Splits each parsed entry into its key and its text and compares both lists whole, so the order
// of the entries is checked as well as their values.
TEST_P(Listing, GivesTheJobsAfterTheHeader) {
    const ListingCase& c = GetParam();
    QStringList keys, shown;
    for (const SelectionEntry& e : parsePrintQueue(c.listing)) {
        keys << e.key;
        shown << e.text;
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(shown, c.texts);
}

// The job part starts at the id, keeps at most 26 characters and drops trailing blanks: "8
// a-very-long-file-n" is the id, seven blanks and 18 characters of the name, 26 in all. The header
// is found after leading blanks but only in this case ("RANK" finds none). Rows whose id is not
// all digits ("9;rm", a repeated header, "short") give no job.
INSTANTIATE_TEST_SUITE_P(
    PrintQueue, Listing,
    ::testing::Values(
        ListingCase{"AStatusLineBeforeTheHeader",
                    "lp is ready and printing\n"
                    "Rank    Owner   Job     File(s)                         Total Size\n"
                    "active  root    12      (stdin)                         1024 bytes\n"
                    "1st     varnel  345     summary.rep                     2048 bytes\n",
                    {"12", "345"},
                    {"12      (stdin)", "345     summary.rep"}},
        ListingCase{"AHeaderWithLeadingBlanks",
                    "\n   Rank    Owner   Job     File(s)         Total Size\n"
                    "active  root    7       a.txt           1 bytes\n",
                    {"7"},
                    {"7       a.txt           1"}},
        ListingCase{"AHeaderInAnotherCaseIsNone",
                    "RANK    Owner   Job     File(s)\nactive  root    12      (stdin)\n",
                    {},
                    {}},
        ListingCase{"AFiveDigitIdIsTakenWhole",
                    "Rank    Owner   Job     File(s)                         Total Size\n"
                    "active  root    12345   (stdin)                         1024 bytes\n",
                    {"12345"},
                    {"12345   (stdin)"}},
        ListingCase{"TheJobPartIsCutAtTwentySixCharacters",
                    "Rank    Owner   Job     File(s)\n"
                    "active  root    8       a-very-long-file-name-for-the-queue.txt\n",
                    {"8"},
                    {"8       a-very-long-file-n"}},
        ListingCase{"RowsWithoutANumberAreNoJobs",
                    "Rank    Owner   Job     File(s)\n"
                    "Rank    Owner   Job     File(s)\n"
                    "active  root    9;rm    x\n"
                    "short\n",
                    {},
                    {}},
        ListingCase{"OnlyAMessage", "no entries\n", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The listing is four lines: remove the old file, write lpq into printjob.rtf, then hand it to the
// login's group and owner. A removal line takes one id; "12 13", two ids with a blank between,
// gives an empty line.
TEST(PrintQueueLines, NameTheLoginAndTheJob) {
    EXPECT_EQ(
        printListingLines("varneltail"),
        (QStringList{"sudo rm -f printjob.rtf", "sudo lpq  >printjob.rtf",
                     "sudo chgrp varneltail printjob.rtf", "sudo chown varneltail printjob.rtf"}));
    EXPECT_EQ(printRemovalLine("12345"), "sudo lprm 12345");
    EXPECT_EQ(printRemovalLine("12 13"), "");
}

// ---- the window ------------------------------------------------------------------------------

const QByteArray kQueue =
    "lp is ready and printing\n"
    "Rank    Owner   Job     File(s)                         Total Size\n"
    "active  root    345     summary.rep                     2048 bytes\n"
    "1st     root    12345   (stdin)                         1024 bytes\n"
    "2nd     root    12      detail.rep                      4096 bytes\n";

// Each test starts with kQueue on the fake server as printjob.rtf. Its rows come as 345, 12345, 12
// but the window shows them sorted as text: 12, 12345, 345.
class PrintJobsWindow : public testsupport::FakeSiteWindowTest {
protected:
    void SetUp() override { server.addFile("printjob.rtf", kQueue); }
    // The window made and shown, as the user meets it.
    frmprintjobs& open() {
        // The fixture owns the window, so the reference handed back stays valid until the fixture
        // is destroyed.
        window = std::make_unique<frmprintjobs>();
        window->show();
        return *window;
    }
    // Highlights the given row of the available jobs and presses cmdadd, which moves that one job
    // to the chosen list.
    static void choose(frmprintjobs& w, int row) {
        w.lists->available().highlight(row);
        testsupport::click(w, "cmdadd");
    }

    std::unique_ptr<frmprintjobs> window;
};

// Opening runs one shell request with the listing lines, then fetches printjob.rtf once; nothing
// is chosen yet, so Delete (Command1) starts disabled.
TEST_F(PrintJobsWindow, ListsTheQueueTheServerWrote) {
    frmprintjobs w;
    w.show();
    EXPECT_EQ(w.windowTitle(), "Remove print Jobs");
    ASSERT_EQ(server.shellRequests().size(), 1u);
    // The listing is written in the login's start folder.
    EXPECT_FALSE(server.shellRequests()[0].folder.has_value());
    EXPECT_EQ(server.linesOf(0), printListingLines("varneltail"));
    ASSERT_EQ(server.fetches().size(), 1u);
    EXPECT_EQ(server.fetches()[0].remotePath, "printjob.rtf");
    EXPECT_EQ(texts(w.lists->lstDivision),
              (QStringList{"12      detail.rep", "12345   (stdin)", "345     summary.rep"}));
    // The hidden list holds each job's id at the same row as its shown text, so a row index in one
    // finds the id in the other.
    EXPECT_EQ(texts(w.lists->lstDivisionHidden), (QStringList{"12", "12345", "345"}));
    EXPECT_FALSE(w.Command1->isEnabled());
    // The local copy exists while the window is open; closing deletes it and the raw copy as well.
    EXPECT_TRUE(QFile::exists(w.listingPath()));
    w.close();
    EXPECT_FALSE(QFile::exists(w.listingPath()));
    EXPECT_FALSE(QFile::exists(w.rawListingPath()));
}

// The listing is Windows-1252, as the server writes it: 0xE9 is é and 0x93 0x94 the curved
// quotes, each one character of the job's name, so the 26 characters are counted as shown.
TEST_F(PrintJobsWindow, AJobNameWithBytesAboveAsciiIsReadAsWindows1252) {
    // Replaces kQueue with a single row whose name holds bytes above ASCII, written before the
    // window opens.
    server.addFile("printjob.rtf",
                   "Rank    Owner   Job     File(s)                         Total Size\n"
                   "active  root    7       R\xE9sum\xE9 \x93Q4\x94.rep             2048 bytes\n");
    frmprintjobs w;
    w.show();
    EXPECT_EQ(texts(w.lists->lstDivision),
              QStringList{QString::fromUtf8("7       R\u00E9sum\u00E9 \u201CQ4\u201D.rep")});
    EXPECT_EQ(texts(w.lists->lstDivisionHidden), QStringList{"7"});
}

// Over each list stand the two headers, the job's id and its name; the running label is red.
TEST_F(PrintJobsWindow, EachListHasItsTwoHeadersAndTheRunningLabelIsRed) {
    frmprintjobs w;
    w.show();
    // Lets the layout settle, so the positions mapped below are the ones shown.
    QCoreApplication::processEvents();
    for (const QListWidget* list : {w.lists->lstDivision, w.lists->lstItem}) {
        // The list's rectangle in the window's coordinates, so labels from any depth can be
        // compared against it.
        const QRect area(list->mapTo(&w, QPoint(0, 0)), list->size());
        QStringList over;
        for (const QLabel* label : w.lists->findChildren<QLabel*>()) {
            const QPoint at = label->mapTo(&w, QPoint(0, 0));
            // A label counts as over the list when it is visible, starts above the list's top and
            // its left edge falls inside the list's width; the order follows findChildren.
            if (label->isVisible() && at.y() < area.top() && at.x() >= area.left() &&
                at.x() < area.right())
                over << label->text();
        }
        EXPECT_EQ(over, (QStringList{"ID #", "Name of Print Job"}))
            << list->objectName().toStdString();
    }
    const QLabel* label = w.lblrunning;
    EXPECT_EQ(label->text(), "Deleting Print Jobs");
    EXPECT_EQ(label->palette().color(label->foregroundRole()), QColor(Qt::red));
    EXPECT_TRUE(label->font().bold());
}

// With no printjob.rtf the queue is empty and quiet: nothing is listed, Delete stays off and no
// prompt is raised.
TEST_F(PrintJobsWindow, AMissingListingIsAnEmptyQueue) {
    server.removeFile("printjob.rtf");
    frmprintjobs w;
    EXPECT_EQ(w.lists->lstDivision->count(), 0);
    EXPECT_FALSE(w.Command1->isEnabled());
    EXPECT_TRUE(prompter.prompts().empty());
}

struct UnreadQueueCase {
    const char* name;
    // Breaks one step of reading the queue on the fake server before the window opens.
    std::function<void(testsupport::FakeServer&)> arrange;
    const char* reason;  // what follows "The print queue could not be read: "
    // False for failures that stop before the fetch (the shell, lpq or the transfer session), true
    // for failures of the fetch itself.
    bool fetched;        // the listing was asked for
};

class UnreadQueue : public PrintJobsWindow,
                    public ::testing::WithParamInterface<UnreadQueueCase> {};

// The server still holds an earlier listing (kQueue): a queue that could not be read is told,
// never shown as empty or as that old listing.
TEST_P(UnreadQueue, IsToldAndListsNothing) {
    // One step fails; the single ok answers the one message the window must give.
    GetParam().arrange(server);
    prompter.ok();
    frmprintjobs w;
    ASSERT_EQ(prompter.messages().size(), 1);
    // Empty reasons (timeouts, a dropped session) still require the prefix, so only the lead-in of
    // the message is pinned.
    EXPECT_TRUE(prompter.messages()[0].startsWith("The print queue could not be read: " +
                                                  QString::fromUtf8(GetParam().reason)))
        << prompter.messages()[0].toStdString();
    EXPECT_EQ(w.lists->lstDivision->count(), 0);
    EXPECT_FALSE(w.Command1->isEnabled());
    EXPECT_EQ(server.fetches().size(), GetParam().fetched ? 1u : 0u);
}

using testsupport::FakeServer;
INSTANTIATE_TEST_SUITE_P(
    Window, UnreadQueue,
    ::testing::Values(
        UnreadQueueCase{"NoShell",
                        [](FakeServer& s) {
                            // Times::Next makes only the next shell open fail, so the listing
                            // command is never run.
                            s.failOpen(kSessionFailed, "Connection refused",
                                       FakeServer::Times::Next, FakeServer::Kind::Shell);
                        },
                        "Connection refused", false},
        UnreadQueueCase{"LpqTimesOut",
                        [](FakeServer& s) { s.on("sudo lpq  >printjob.rtf").timesOut(); }, "",
                        false},
        UnreadQueueCase{"LpqLosesTheSession",
                        [](FakeServer& s) { s.on("sudo lpq  >printjob.rtf").dropsSession(); }, "",
                        false},
        UnreadQueueCase{"NoTransferSession",
                        [](FakeServer& s) {
                            // Only the transfer session is refused; the shell step ran, but
                            // nothing is fetched.
                            s.failOpen(kSessionLoginRefused, "Login refused",
                                       FakeServer::Times::Next, FakeServer::Kind::Files);
                        },
                        "Login refused", false},
        UnreadQueueCase{"TheFetchBreaksOff",
                        [](FakeServer& s) {
                            // The fetch is asked for and breaks off, so the old kQueue copy on the
                            // server must still not be shown.
                            s.failFetch("printjob.rtf", kSessionFailed, "the transfer broke off");
                        },
                        "the transfer broke off", true},
        UnreadQueueCase{"TheFetchTimesOut",
                        [](FakeServer& s) { s.failFetch("printjob.rtf", kSessionTimedOut); }, "",
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

// Choosing row 1 (12345) leaves 12 and 345, so the highlight stays at row 1, now 345. Moving the
// one chosen job back disables Delete again.
TEST_F(PrintJobsWindow, MovesEnableDeleteWhileJobsAreChosen) {
    frmprintjobs& w = open();
    choose(w, 1);
    EXPECT_TRUE(w.Command1->isEnabled());
    // The job that followed takes the highlight.
    EXPECT_EQ(w.lists->available().highlighted(), 1);
    w.lists->selected().highlight(0);
    testsupport::click(w, "cmdremove");
    EXPECT_FALSE(w.Command1->isEnabled());
}

// One job is chosen before the box is ticked; answering No unticks the box and leaves all three
// jobs back in the available list, with both lists usable.
TEST_F(PrintJobsWindow, RemoveAllAnsweredNoClearsTheBox) {
    frmprintjobs& w = open();
    choose(w, 0);
    prompter.no();
    testsupport::click(w.chkrmall);
    EXPECT_EQ(prompter.prompts().back().text, "Are you sure you want delete all print jobs?\r\n");
    // The prompt's title is the window's stock title, checked as it stands.
    EXPECT_EQ(prompter.prompts().back().title, "Configure Sites");
    EXPECT_FALSE(w.chkrmall->isChecked());
    EXPECT_EQ(w.lists->lstItem->count(), 0);
    EXPECT_EQ(w.lists->lstDivision->count(), 3);
    EXPECT_TRUE(w.lists->lstDivision->isEnabled());
    EXPECT_TRUE(w.lists->lstItem->isEnabled());
}

// Yes moves all three jobs to the chosen list and locks it while Delete turns on; unticking the
// box gives every job back.
TEST_F(PrintJobsWindow, RemoveAllAnsweredYesThenClearedGivesEveryJobBack) {
    frmprintjobs& w = open();
    prompter.yes();
    testsupport::click(w.chkrmall);
    EXPECT_EQ(w.lists->lstItem->count(), 3);
    EXPECT_FALSE(w.lists->lstItem->isEnabled());
    EXPECT_TRUE(w.Command1->isEnabled());
    testsupport::click(w.chkrmall);
    EXPECT_EQ(w.lists->lstDivision->count(), 3);
    EXPECT_EQ(w.lists->lstItem->count(), 0);
    prompter.ok();
    // With nothing chosen, Delete only tells the user: the shell request count stays at the one
    // listing run.
    testsupport::click(w, "Command1");
    EXPECT_EQ(prompter.messages().last(), "No print jobs selected to be deleted");
    EXPECT_EQ(server.shellRequests().size(), 1u);
}

// Chosen by a double click on the listed job and removed by the button, both found by name;
// the removal is logged before the session opens.
TEST_F(PrintJobsWindow, ADoubleClickedJobIsRemovedAndTheRunLogged) {
    testsupport::startDebugLog();
    frmprintjobs& w = open();
    auto* listed = control<QListWidget>(w, "lstDivision");
    // A double click moves the job at row 1 (12345) just as choose() would.
    testsupport::doubleClick(listed, listed->item(1));
    EXPECT_EQ(texts(w.lists->lstItem), QStringList{"12345   (stdin)"});
    testsupport::click(w, "Command1");
    ASSERT_EQ(server.shellRequests().size(), 2u);
    // Only the lprm lines of the second session are kept, each checked with its exit-status
    // wrapper.
    EXPECT_EQ(server.linesOf(1).filter("lprm"), QStringList{withExitStatus("sudo lprm 12345")});
    EXPECT_TRUE(testsupport::debugLogMessages().contains("Item in list"));
}

TEST_F(PrintJobsWindow, RemovesTheChosenJobsInListOrderThenCloses) {
    frmprintjobs& w = open();
    prompter.yes();
    testsupport::click(w.chkrmall);
    // Runs when the second removal arrives, while the run is still in progress.
    server.on("sudo lprm 12345").then([&w](const QString&) {
        // While the removals run, the chosen jobs stay as they are.
        EXPECT_FALSE(w.lists->isEnabled());
        EXPECT_FALSE(w.Command1->isVisible());
        EXPECT_TRUE(w.lblrunning->isVisible());
        w.close();  // refused until the removals are done
    });
    testsupport::click(w, "Command1");
    ASSERT_EQ(server.shellRequests().size(), 2u);
    // The removals run in the login's start folder, like the listing.
    EXPECT_FALSE(server.shellRequests()[1].folder.has_value());
    // All three run in one session, in the chosen list's order, and that session is closed
    // afterwards.
    EXPECT_EQ(server.linesOf(1),
              (QStringList{withExitStatus("sudo lprm 12"), withExitStatus("sudo lprm 12345"),
                           withExitStatus("sudo lprm 345")}));
    EXPECT_FALSE(server.isShellOpen(1));
    EXPECT_FALSE(w.isVisible());
    // The close refused during the run does not count; the window closes by itself once the
    // removals end, with Accepted.
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(PrintJobsWindow, AFailedRemovalIsTold) {
    frmprintjobs& w = open();
    choose(w, 0);
    // A nonzero exit status counts as a failed removal even though the server replied.
    server.on("sudo lprm 12").reply("lprm: job 12 not found\n").status(1);
    prompter.ok();
    testsupport::click(w, "Command1");
    ASSERT_EQ(prompter.messages().size(), 1);
    // Each failure is reported as the job's id followed by the server's own text.
    EXPECT_TRUE(prompter.messages()[0].startsWith("These print jobs were not removed:\r\n12: "));
    EXPECT_TRUE(prompter.messages()[0].contains("lprm: job 12 not found"));
}

// A session lost at the first removal leaves the jobs after it queued: each is told, none is
// passed over as if it had gone.
TEST_F(PrintJobsWindow, ALostSessionTellsEveryJobLeftInTheQueue) {
    frmprintjobs& w = open();
    prompter.yes();
    testsupport::click(w.chkrmall);
    // The session drops at the first removal, so the two later jobs are never sent.
    server.on("sudo lprm 12").dropsSession();
    prompter.ok();
    testsupport::click(w, "Command1");
    // Only the first removal reaches the server.
    EXPECT_EQ(server.linesOf(1), QStringList{withExitStatus("sudo lprm 12")});
    EXPECT_EQ(
        prompter.messages().last(),
        "These print jobs were not removed:\r\n"
        "12: The server closed the session while running: sudo lprm 12. It ran in part: what it "
        "did before the session ended stays done.\r\n"
        "12345: not sent, the connection was lost\r\n"
        "345: not sent, the connection was lost");
}

}  // namespace

namespace {

// Listings on this computer left from an earlier opening never stand for this one's: a listing
// the server does not have, a fetch that fails and a fetch the user cancels all list nothing.
struct OldCopyCase {
    // Used as the gtest case name.
    const char* name;
    std::function<void(testsupport::FakeServer&)> arrange;
    // How many messages the window must give: none when the file is simply absent, one when a
    // fetch fails or is cancelled.
    int told;  // messages
};

class PrintQueueOldCopies : public PrintJobsWindow,
                            public ::testing::WithParamInterface<OldCopyCase> {};

TEST_P(PrintQueueOldCopies, AreNeverListed) {
    // Plants copies left from an earlier opening, one with CRLF line ends and one with LF, both
    // holding the three jobs.
    home.write("North/download/printjobs.rtf", QByteArray(kQueue).replace("\n", "\r\n"));
    home.write("North/download/printjobsunix.rtf", kQueue);
    GetParam().arrange(server);
    // allowUnusedAnswers lets the ok go unanswered in the case that gives no message.
    prompter.allowUnusedAnswers().ok();
    frmprintjobs w;
    EXPECT_EQ(w.lists->lstDivision->count(), 0)
        << texts(w.lists->lstDivision).join('|').toStdString();
    EXPECT_EQ(prompter.messages().size(), GetParam().told)
        << prompter.messages().join('|').toStdString();
    // Whatever the case, both earlier copies are deleted, not just left unlisted.
    EXPECT_FALSE(QFile::exists(home.file("North/download/printjobs.rtf")));
    EXPECT_FALSE(QFile::exists(home.file("North/download/printjobsunix.rtf")));
}

INSTANTIATE_TEST_SUITE_P(
    Window, PrintQueueOldCopies,
    ::testing::Values(
        OldCopyCase{"NotOnTheServer", [](FakeServer& s) { s.removeFile("printjob.rtf"); }, 0},
        OldCopyCase{"TheFetchFails",
                    [](FakeServer& s) { s.failFetch("printjob.rtf", kSessionFailed, "broke off"); },
                    1},
        OldCopyCase{"TheFetchIsCancelled",
                    [](FakeServer& s) {
                        // The fetch waits until it is cancelled, so the hook below must press the
                        // window's own Cancel.
                        s.blockFetchUntilCancel("printjob.rtf");
                        // Finds the window among the top-level widgets and queues a click on its
                        // cmdcancelwait; the zero timer runs the click from the event loop while
                        // the fetch waits, not inside the hook.
                        s.onFetch("printjob.rtf", [] {
                            for (QWidget* w : QApplication::topLevelWidgets())
                                if (auto* jobs = qobject_cast<frmprintjobs*>(w))
                                    QTimer::singleShot(0, jobs, [jobs] {
                                        QTest::mouseClick(testsupport::control<QPushButton>(
                                                              *jobs, "cmdcancelwait"),
                                                          Qt::LeftButton);
                                    });
                        });
                    },
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Opened from the menu, the window reads the queue before it is shown: the Cancel the user sees
// then is the menu's, and it ends that wait. The window lists nothing it did not read now.
TEST_F(PrintJobsWindow, ItsFirstReadingIsEndedWithTheMenusCancel) {
    // An old copy in the download folder that must not be listed.
    home.write("North/download/printjobsunix.rtf", kQueue);
    menutest::MainWindowOnSite main(FakeSite::name());
    // Makes the delete-print button usable on this menu, so the click below opens the window.
    main.w->grantButton("cmddelprint");
    main.w->show();
    QApplication::processEvents();
    server.blockFetchUntilCancel("printjob.rtf");
    bool clicked = false;
    // Ten milliseconds after the fetch starts, clicks whichever Cancel is visible; the test then
    // checks that one was found.
    server.onFetch("printjob.rtf", [&clicked] {
        QTimer::singleShot(10, [&clicked] { clicked = testsupport::clickTheVisibleCancel(); });
    });
    prompter.allowUnusedAnswers().ok();
    int listed = -1;
    // Records how many jobs the window lists when it first appears, then closes it so the test can
    // go on.
    testsupport::whenShown<frmprintjobs>("frmprintjobs", [&listed](frmprintjobs& jobs) {
        listed = jobs.lists->lstDivision->count();
        jobs.close();
    });

    // Its button stands on the Utilities tab, which the user opens first.
    auto* tabs = control<QTabWidget>(main.w, "SSTab1");
    // Clicks the centre of the Utilities tab, as a user would before reaching the button.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                      tabs->tabBar()->tabRect(quillon::kUtilitiesTab).center());
    testsupport::click(*main.w, "cmddelprint");

    EXPECT_TRUE(clicked);
    // The cancelled read lists nothing, though the old copy sits in the download folder.
    EXPECT_EQ(listed, 0);
    // The cancelled wait's notice is the only prompt; other messages are printed if there are
    // more.
    ASSERT_EQ(prompter.prompts().size(), 1u) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(prompter.prompts()[0].text, cancelledWaitText("Reading the print queue"));
    EXPECT_EQ(prompter.prompts()[0].icon, platform::Icon::Information);
}

}  // namespace
