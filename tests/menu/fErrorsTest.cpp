// The main window's error indicator and the "Error Report" window, over the fake server: what
// the pulls fetch, what the removal sends, and what the user is shown and asked.
#include "MenuTestSupport.h"
#include "menu/fErrors.h"
#include "support/Controls.h"
#include "support/Modal.h"
#include "support/ProgramWindows.h"
#include "widgets/WindowRegistry.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "common/SiteTargets.h"
#include "menu/ErrorFiles.h"
#include "menu/ErrorIndicator.h"
#include "menu/ServerUtilities.h"
#include "menu/fMain.h"
#include "remote/CheckedLines.h"
#include "remote/FetchFile.h"
#include "support/FakeServer.h"
#include "support/Pace.h"
#include "support/RecordingViewer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"
#include "support/VisibleCancel.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <ostream>
#include <string>

using testsupport::control;

using quillon::fErrors;
using quillon::fMain;
using quillon::G;
using testsupport::FakeServer;

namespace {

using menutest::listed;
using menutest::OpenedWindows;

// Also keeps the default answer of every input box.
class DefaultsPrompter : public testsupport::ScriptedPrompter {
public:
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override {
        defaults << defaultText;
        return ScriptedPrompter::input(prompt, title, defaultText);
    }
    QStringList titles() const {
        QStringList out;
        for (const auto& p : prompts()) out << p.title;
        return out;
    }
    QStringList defaults;
};

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QColor fill(const QFrame* shape) {
    return shape->palette().color(QPalette::Window);
}

// The menu's minute pull, ticked at once: a test cannot wait a minute for its timer.
void pullTick(fMain* w) {
    w->errorIndicator().tmrGetErrors_Timer();
}

// The main window with site 1 ("Site1") selected and its error folder made.
class ErrorWindowBase {
protected:
    ErrorWindowBase() {
        testsupport::configureFakeSite(1);
        folder = home.file("Site1/Download/ERRORS");
        QDir().mkpath(folder);
    }
    void writeLocal(const QString& name, const QByteArray& bytes = "x") {
        home.write(QStringLiteral("Site1/Download/ERRORS/") + name, bytes);
    }
    void showIndicator() {
        control<QLabel>(w, "lblError")->setVisible(true);
        control<QFrame>(w, "Shape1")->setVisible(true);
    }
    bool indicatorShown() const {
        EXPECT_EQ(control<QLabel>(w, "lblError")->isHidden(),
                  control<QFrame>(w, "Shape1")->isHidden());
        return !control<QLabel>(w, "lblError")->isHidden();
    }

    // The server's error files, each holding its name and a line end.
    void writeServer(const QStringList& files) {
        for (const QString& f : files) server.addFile(f, f.toUtf8() + "\n");
    }
    QStringList onServer() const {
        QStringList out;
        for (const QString& f : quillon::serverErrorFiles())
            if (server.hasFile(f)) out << f;
        return out;
    }
    // The removal does on the fake what it does on a server.
    void removalRemoves() {
        server.on(QRegularExpression("^sudo rm -f ")).then([this](const QString& line) {
            server.removeFile(line.section(QLatin1Char(' '), -1));
        });
    }
    static QStringList checked(const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines) out << quillon::withExitStatus(l);
        return out;
    }

    testsupport::TempHome home;
    DefaultsPrompter prompter;
    testsupport::RecordingViewer viewer;
    FakeServer server;
    menutest::MainWindowOnSite main{QStringLiteral("Site1")};
    fMain* const w = main.w;
    QString folder;
};

// --- the indicator ----------------------------------------------------------------------------

class ErrorIndicatorTest : public ::testing::Test, protected ErrorWindowBase {
protected:
    OpenedWindows opened;
};

TEST_F(ErrorIndicatorTest, BlinksBetweenYellowAndRed) {
    EXPECT_EQ(control<QTimer>(w, "tmrColorSwap")->interval(), 750);
    EXPECT_FALSE(control<QTimer>(w, "tmrColorSwap")->isActive());
    EXPECT_EQ(fill(control<QFrame>(w, "Shape1")), QColor(255, 255, 0));
    for (const QColor& next : {QColor(255, 0, 0), QColor(255, 255, 0)}) {
        // Ticked here one by one; the blink's pace on real time is the next test's.
        w->errorIndicator().tmrColorSwap_Timer();
        EXPECT_EQ(fill(control<QFrame>(w, "Shape1")), next);
    }
}

// On real time: error files found by a pull show the indicator, which from then blinks at its
// own pace, a change every 750 ms, again and again. (The pull's own minute is not waited for.)
TEST_F(ErrorIndicatorTest, ErrorFilesFoundBlinkOnTheirPace) {
    writeServer({QStringLiteral("ERROR.COM")});
    testsupport::TimerPace pace(control<QTimer>(w, "tmrColorSwap"), /*expectedMs=*/750);
    pullTick(w);
    ASSERT_TRUE(indicatorShown());
    const QFrame* shape = control<QFrame>(w, "Shape1");
    for (const QColor& next : {QColor(255, 0, 0), QColor(255, 255, 0), QColor(255, 0, 0)})
        pace.expectTick([&] { return fill(shape) == next; }, "a blink");
}

TEST_F(ErrorIndicatorTest, ClickHidesItPausesThePullAndOpensTheErrorWindow) {
    w->show();
    showIndicator();
    ASSERT_EQ(testsupport::unreachable(control<QLabel>(w, "lblError")), "");
    QTest::mouseClick(control<QLabel>(w, "lblError"), Qt::LeftButton);
    EXPECT_EQ(opened.names, QStringList{"fErrors"});
    EXPECT_FALSE(indicatorShown());
    EXPECT_FALSE(G().g_PullErrors);
}

TEST_F(ErrorIndicatorTest, UnreachableServerIsSilentOnTheMenuAndToldInTheWindow) {
    server.failOpen(quillon::kSessionUnreachable, "Could not connect to the server 10.0.0.9",
                    FakeServer::Times::Every);
    writeLocal(QStringLiteral("ERROR.COM.RTF"));
    showIndicator();
    pullTick(w);
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_FALSE(indicatorShown());  // the copy went before the fetch
    EXPECT_TRUE(filesIn(folder).isEmpty());

    prompter.ok();
    fErrors window(w);
    EXPECT_EQ(prompter.messages(),
              QStringList{"The error files could not be fetched from the server.\r\n\r\n"
                          "Could not connect to the server 10.0.0.9"});
    EXPECT_EQ(window.File1->count(), 0);
}

// --- the pulls and the window ----------------------------------------------------------------

class ErrorFakeTest : public ::testing::Test, protected ErrorWindowBase {
protected:
    OpenedWindows opened;
};

struct TickCase {
    const char* name;
    QStringList server;
    QStringList local;
    QStringList counted;
};

void PrintTo(const TickCase& c, std::ostream* os) {
    *os << c.name;
}

class ErrorTick : public ErrorFakeTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(ErrorTick, ShowsTheIndicatorOnlyWhileErrorFilesAreThere) {
    writeServer(GetParam().server);
    for (const QString& f : GetParam().local) writeLocal(f);
    // Shown and blinking from an earlier tick.
    showIndicator();
    control<QTimer>(w, "tmrColorSwap")->start();

    pullTick(w);

    EXPECT_EQ(control<QListWidget>(w, "filelistErrors")->property("Path").toString(), folder);
    // The file-transfer login of the selected site, the five files by their bare names.
    ASSERT_EQ(server.filesRequests().size(), 1u);
    EXPECT_EQ(server.filesRequests()[0].target.login, "varnel");
    EXPECT_EQ(server.fetches().size(), 5u);
    EXPECT_EQ(listed(control<QListWidget>(w, "filelistErrors")), GetParam().counted);
    const bool any = !GetParam().counted.isEmpty();
    EXPECT_EQ(indicatorShown(), any);
    EXPECT_EQ(control<QTimer>(w, "tmrColorSwap")->isActive(), any);
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_TRUE(opened.names.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorTick,
    ::testing::Values(
        // A copy of a file the server no longer has goes; a saved copy does not count.
        TickCase{"NoErrorFiles", {}, {"ERROR.COM.RTF", "12-16-08_14-05_ERROR.COM.RTF"}, {}},
        TickCase{"ErrorFiles",
                 {"ERROR.PMS", "ERROR.NEW"},
                 {"12-16-08_14-05_ERROR.COM.RTF"},
                 {"ERROR.NEW.RTF", "ERROR.PMS.RTF"}},
        TickCase{"OnlyASavedCopyNamedError", {}, {"errors-old.txt"}, {"errors-old.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorFakeTest, PausedPullStillSetsTheFolderButFetchesNothing) {
    writeServer({"ERROR.COM"});
    G().g_PullErrors = false;
    pullTick(w);
    EXPECT_EQ(control<QListWidget>(w, "filelistErrors")->property("Path").toString(), folder);
    EXPECT_TRUE(server.filesRequests().empty());
    EXPECT_TRUE(filesIn(folder).isEmpty());
    EXPECT_FALSE(indicatorShown());

    // Nor does it hide what an earlier tick showed.
    showIndicator();
    pullTick(w);
    EXPECT_TRUE(indicatorShown());
}

// The minute's tick while other server work waits (a report's fetch that stalls) pulls nothing
// then: that fetch is told at its own deadline, not once a pull begun inside it has ended, and
// the pull follows the wait.
TEST_F(ErrorFakeTest, ATickDuringAnotherWaitPullsOnceItHasEnded) {
    writeServer({"ERROR.COM"});
    G().g_PullErrors = true;
    w->errorIndicator().startPulls();
    // A pull's transfer that takes its time, serving events as every wait does.
    bool slowPull = true;
    server.onFetch("ERROR.COM", [&] {
        if (slowPull) testsupport::waitFor([] { return false; }, 6000);
    });
    server.blockFetchUntilCancel("ALICE.rep");
    std::size_t sessionsDuringTheWait = 0;
    server.onFetch("ALICE.rep", [&] {
        QTimer::singleShot(10, w, [&] {
            pullTick(w);
            sessionsDuringTheWait = server.filesRequests().size();
        });
    });

    const std::size_t before = server.filesRequests().size();
    QElapsedTimer clock;
    clock.start();
    const quillon::ServerFailure stalled =
        quillon::fetchFile(quillon::filesRequestForSite(1), "ALICE.rep", home.file("ALICE.rep"), 1);
    const qint64 took = clock.elapsed();
    EXPECT_EQ(stalled.code, quillon::kSessionTimedOut) << stalled.text.toStdString();
    EXPECT_EQ(sessionsDuringTheWait, before + 1);
    EXPECT_LT(took, 4000);  // its deadline is 1 s; a pull inside it would hold it 6 s more
    EXPECT_FALSE(indicatorShown());

    slowPull = false;
    EXPECT_TRUE(testsupport::waitFor([&] { return indicatorShown(); }, 5000));
    EXPECT_EQ(server.filesRequests().size(), before + 2);
    EXPECT_EQ(filesIn(folder), QStringList{"ERROR.COM.RTF"});
    w->errorIndicator().stopPulls();
}

// While the tick's pull waits for the server the menu is greyed, the indicator with it: a
// click there reaches nothing and a second tick starts no second pull. Once the pull has ended
// the indicator takes the click and opens the window.
TEST_F(ErrorFakeTest, DuringAPullTheIndicatorTakesNoClickAndATickNoSecondPull) {
    writeServer({"ERROR.COM"});
    QDir().mkpath(home.file("Logs"));
    G().g_DebugMode = true;
    quillon::OpenDebugLog(home.file("Logs/Mainlog.log"));
    w->show();
    showIndicator();
    auto* label = control<QLabel>(w, "lblError");

    std::string labelThen;
    server.onFetch("ERROR.COM", [&] {
        labelThen = testsupport::unreachable(label);
        QTest::mouseClick(label, Qt::LeftButton);
        pullTick(w);
    });
    pullTick(w);
    QApplication::processEvents();
    EXPECT_EQ(labelThen, "lblError is disabled");
    EXPECT_TRUE(opened.names.isEmpty());
    EXPECT_TRUE(G().g_PullErrors);

    ASSERT_EQ(testsupport::unreachable(label), "");
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(opened.names, QStringList{"fErrors"});
    EXPECT_FALSE(G().g_PullErrors);
    EXPECT_EQ(filesIn(folder), QStringList{"ERROR.COM.RTF"});
    const QString log = QString::fromLatin1(home.read("Logs/Mainlog.log"));
    EXPECT_EQ(log.count(QStringLiteral("STARTING FTP FOR ERRORS")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("CLOSING FTP FOR ERRORS")), 1) << log.toStdString();
}

TEST_F(ErrorFakeTest, WindowListsTheCopiesAfterItsPullAndOpensThem) {
    writeServer({"ERROR.COM", "ERROR.NEW"});
    writeLocal(QStringLiteral("ERROR.LOG.RTF"));  // no longer on the server
    writeLocal(QStringLiteral("errors-old.txt"));
    writeLocal(QStringLiteral("12-16-08_14-05_ERROR.LOG.RTF"));
    G().g_PullErrors = false;

    fErrors window(w);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Error Report"));
    EXPECT_TRUE(window.chksave->isChecked());
    EXPECT_EQ(window.chksave->text(), QStringLiteral("Save Files locally"));
    EXPECT_EQ(window.cmdrmerror->text(), QStringLiteral("&Remove Errors"));
    EXPECT_EQ(window.cmdcancel->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(listed(window.File1),
              (QStringList{"ERROR.COM.RTF", "ERROR.NEW.RTF", "errors-old.txt"}));
    EXPECT_TRUE(prompter.prompts().empty());

    window.show();
    testsupport::doubleClick(window.File1, window.File1->item(1));
    EXPECT_EQ(viewer.opened, QStringList{folder + "/ERROR.NEW.RTF"});

    testsupport::click(window.cmdcancel);
    EXPECT_TRUE(G().g_PullErrors);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_TRUE(server.shellRequests().empty());
}

struct RemovalCase {
    const char* name;
    QStringList server;      // error files on the server when the window opens
    QStringList local;       // files of the user's in the error folder
    QStringList lateServer;  // error files that appear after the window listed its files
    QStringList sent;        // the removal lines
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

class ErrorRemoval : public ErrorFakeTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ErrorRemoval, RemovesExactlyTheListedServerFiles) {
    const RemovalCase& c = GetParam();
    writeServer(c.server);
    removalRemoves();
    for (const QString& f : c.local) writeLocal(f, "mine");
    G().g_PullErrors = false;

    fErrors window(w);
    window.show();
    writeServer(c.lateServer);
    window.chksave->setChecked(false);
    prompter.yes();
    testsupport::click(window.cmdrmerror);

    const auto& question = prompter.prompts().front();
    EXPECT_EQ(question.text, QStringLiteral("Are you sure you want to delete the Error files from "
                                            "the call accounting system?\r\n"));
    EXPECT_EQ(question.title, QStringLiteral("Configure Sites"));
    EXPECT_EQ(question.buttons, platform::Buttons::YesNo);
    EXPECT_EQ(prompter.prompts().size(), 1u);

    // The removal runs in the shell login's start folder, in a session of its own.
    EXPECT_EQ(server.shellRequests().size(), c.sent.isEmpty() ? 0u : 1u);
    if (!c.sent.isEmpty()) {
        EXPECT_FALSE(server.shellRequests()[0].folder.has_value());
        EXPECT_EQ(server.shellRequests()[0].control, "wodSSH1");
        EXPECT_EQ(server.shellRequests()[0].target.login, "varneltail");
    }
    EXPECT_EQ(server.lines(), checked(c.sent));
    EXPECT_EQ(onServer(), c.lateServer);

    // Copies of removed files go with them; the user's files stay as they were.
    QStringList localLeft = c.local;
    localLeft.sort();
    EXPECT_EQ(filesIn(folder), localLeft);
    for (const QString& f : c.local) EXPECT_EQ(home.read("Site1/Download/ERRORS/" + f), "mine");
    EXPECT_TRUE(G().g_PullErrors);
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorRemoval,
    ::testing::Values(RemovalCase{"HostileLocalNameNeverReachesTheServer",
                                  {"ERROR.COM", "ERROR.PMS"},
                                  {"error x; rm -rf ~", "errors-old.txt"},
                                  {"ERROR.911"},
                                  {"sudo rm -f ERROR.COM", "sudo rm -f ERROR.PMS"}},
                      // Nothing the server has is listed: no session, no line.
                      RemovalCase{"OnlyTheUsersOwnFilesListed", {}, {"errors-old.txt"}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorFakeTest, RemovalThatFailsIsToldAndKeepsThatCopy) {
    writeServer({"ERROR.COM", "ERROR.PMS"});
    removalRemoves();
    fErrors window(w);
    window.show();
    server.on("sudo rm -f ERROR.COM")
        .reply("rm: cannot remove 'ERROR.COM': Is a directory\n")
        .status(1);
    window.chksave->setChecked(false);
    prompter.yes().ok();
    testsupport::click(window.cmdrmerror);

    ASSERT_EQ(prompter.messages().size(), 2);
    const QString said = prompter.messages().back();
    EXPECT_TRUE(
        said.startsWith(QStringLiteral("These error files could not be removed from the server:")));
    EXPECT_TRUE(said.contains(QStringLiteral("ERROR.COM: "))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("ERROR.PMS"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Is a directory"))) << said.toStdString();
    EXPECT_EQ(filesIn(folder), QStringList{"ERROR.COM.RTF"});
    EXPECT_EQ(onServer(), QStringList{"ERROR.COM"});
}

TEST_F(ErrorFakeTest, DecliningRemovesNothingAndCloses) {
    writeServer({"ERROR.COM"});
    G().g_PullErrors = false;
    fErrors window(w);
    window.show();
    prompter.no();
    testsupport::click(window.cmdrmerror);
    EXPECT_TRUE(server.shellRequests().empty());
    EXPECT_EQ(onServer(), QStringList{"ERROR.COM"});
    EXPECT_EQ(filesIn(folder), QStringList{"ERROR.COM.RTF"});
    EXPECT_TRUE(G().g_PullErrors);
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_F(ErrorFakeTest, SavingAsksANameForEachCopyAndSkipsWhenNoneIsGiven) {
    const quillon::SettableClock clock(QDateTime(QDate(2008, 12, 16), QTime(14, 5)));
    writeServer({"ERROR.COM", "ERROR.LOG", "ERROR.PMS", "ERROR.NEW"});
    removalRemoves();
    writeLocal(QStringLiteral("taken.rtf"), "taken");
    fErrors window(w);
    ASSERT_EQ(listed(window.File1),
              (QStringList{"ERROR.COM.RTF", "ERROR.LOG.RTF", "ERROR.NEW.RTF", "ERROR.PMS.RTF"}));

    prompter.yes()
        .inputText("12-16-08_14-05_ERROR.COM.RTF")  // the proposed name
        .inputText("TAKEN.RTF")                     // exists (in another case): asked again
        .inputText("log-kept.rtf")
        .inputText("taken.rtf")
        .cancelInput()   // no new name: ERROR.NEW.RTF stays as it is
        .inputText("");  // nor for ERROR.PMS.RTF
    window.show();
    testsupport::click(window.cmdrmerror);

    EXPECT_TRUE(prompter.exhausted());
    EXPECT_EQ(prompter.titles(),
              (QStringList{"Configure Sites", "Save File", "Save File", "Rename File", "Save File",
                           "Rename File", "Save File"}));
    EXPECT_EQ(prompter.prompts()[1].text, QStringLiteral("Enter a name for the ERROR file :"));
    EXPECT_EQ(prompter.prompts()[3].text,
              QStringLiteral("The filename you entered already exists.\r\nEnter a new name for "
                             "the downloaded report:"));
    EXPECT_EQ(
        prompter.defaults,
        (QStringList{"12-16-08_14-05_ERROR.COM.RTF", "12-16-08_14-05_ERROR.LOG.RTF", "TAKEN.RTF",
                     "12-16-08_14-05_ERROR.NEW.RTF", "taken.rtf", "12-16-08_14-05_ERROR.PMS.RTF"}));
    EXPECT_EQ(filesIn(folder), (QStringList{"12-16-08_14-05_ERROR.COM.RTF", "ERROR.NEW.RTF",
                                            "ERROR.PMS.RTF", "log-kept.rtf", "taken.rtf"}));
    EXPECT_EQ(home.read("Site1/Download/ERRORS/taken.rtf"), "taken");
    EXPECT_EQ(home.read("Site1/Download/ERRORS/log-kept.rtf"), "ERROR.LOG\n");
    EXPECT_TRUE(onServer().isEmpty());
}

}  // namespace

namespace {

// Older copies of the error files on this computer, one of them in another spelling, and a
// pull that does not bring them again: a file the server does not have, a fetch that fails
// and one the user cancels in the window. No old copy is ever listed or counted: what is listed
// is what this pull fetched.
struct OldCopyCase {
    const char* name;
    std::function<void(FakeServer&)> arrange;  // the server holds ERROR.COM and ERROR.LOG
    QStringList listed;
    const char* told;  // the window's message, its start; null: none
};

void PrintTo(const OldCopyCase& c, std::ostream* os) {
    *os << c.name;
}

// Clicks the error window's Cancel a moment after the wait it ends has begun.
void cancelTheWindowsWait() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<fErrors*>(top))
            QTimer::singleShot(10, window, [window] {
                QTest::mouseClick(control<QPushButton>(*window, "cmdcancelwait"), Qt::LeftButton);
            });
}

const OldCopyCase kOldCopyCases[] = {
    {"NotOnTheServer",
     [](FakeServer& s) { s.removeFile("ERROR.COM"); },
     {"ERROR.LOG.RTF"},
     nullptr},
    {"TheFetchFails",
     [](FakeServer& s) {
         s.failFetch("ERROR.COM", quillon::kSessionFailed,
                     "Could not fetch ERROR.COM: Permission denied");
     },
     {"ERROR.LOG.RTF"},
     "The error files could not be fetched from the server.\r\n\r\nCould not fetch ERROR.COM: "
     "Permission denied"},
    {"TheFetchIsCancelled",
     [](FakeServer& s) {
         s.blockFetchUntilCancel("ERROR.LOG");
         s.onFetch("ERROR.LOG", cancelTheWindowsWait);
     },
     {"ERROR.COM.RTF"},
     "Fetching the error files was cancelled."},
};

class OldErrorCopies : public ErrorFakeTest, public ::testing::WithParamInterface<OldCopyCase> {
protected:
    void arrange() {
        writeServer({"ERROR.COM", "ERROR.LOG"});
        writeLocal(QStringLiteral("ERROR.COM.RTF"), "old");
        writeLocal(QStringLiteral("error.com.rtf"), "old");
        writeLocal(QStringLiteral("ERROR.LOG.RTF"), "old");
        GetParam().arrange(server);
    }
    // What is listed was fetched now.
    void expectFresh(const QStringList& shown) {
        EXPECT_EQ(shown, GetParam().listed);
        for (const QString& f : filesIn(folder))
            EXPECT_NE(home.read("Site1/Download/ERRORS/" + f), "old") << f.toStdString();
    }
};

TEST_P(OldErrorCopies, AreNeverListedByTheWindow) {
    arrange();
    prompter.allowUnusedAnswers().ok();
    fErrors window(w);
    expectFresh(listed(window.File1));
    const char* told = GetParam().told;
    ASSERT_EQ(prompter.messages().size(), told ? 1 : 0)
        << prompter.messages().join('|').toStdString();
    if (told)
        EXPECT_TRUE(prompter.messages()[0].startsWith(QLatin1String(told)))
            << prompter.messages()[0].toStdString();
}

// The menu's tick has no Cancel: the file the server does not have and the fetch that fails,
// after a tick that listed both files.
class OldErrorCopiesOnTheMenu : public OldErrorCopies {};

TEST_P(OldErrorCopiesOnTheMenu, AreNeverCountedByTheIndicator) {
    writeServer({"ERROR.COM", "ERROR.LOG"});
    pullTick(w);
    ASSERT_EQ(listed(control<QListWidget>(w, "filelistErrors")),
              (QStringList{"ERROR.COM.RTF", "ERROR.LOG.RTF"}));
    arrange();
    pullTick(w);
    expectFresh(listed(control<QListWidget>(w, "filelistErrors")));
    EXPECT_TRUE(indicatorShown());
    EXPECT_TRUE(prompter.prompts().empty());
}

INSTANTIATE_TEST_SUITE_P(Pull, OldErrorCopies, ::testing::ValuesIn(kOldCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Pull, OldErrorCopiesOnTheMenu,
                         ::testing::Values(kOldCopyCases[0], kOldCopyCases[1]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A wait begun from the menu before any window of its own shows (the minute's tick, the error
// window's pull while it is made) is ended with the Cancel the user sees: the one visible
// "cmdcancelwait", clicked. The server holds ERROR.COM and ERROR.LOG and stalls ERROR.LOG; an
// older copy of ERROR.LOG is on this computer.
struct MenuCancelCase {
    const char* name;
    // Begins the wait from the shown menu; returns what the list shows once it has ended.
    std::function<QStringList(fMain*)> start;
};

void PrintTo(const MenuCancelCase& c, std::ostream* os) {
    *os << c.name;
}

const MenuCancelCase kMenuCancelCases[] = {
    {"TheMinutesTick",
     [](fMain* w) {
         G().g_PullErrors = true;
         pullTick(w);
         return listed(control<QListWidget>(w, "filelistErrors"));
     }},
    {"TheErrorWindowWhileItIsMade",
     [](fMain* w) {
         QStringList shown;
         testsupport::whenShown<fErrors>("fErrors", [&shown](fErrors& window) {
             shown = listed(window.File1);
             window.close();
         });
         control<QLabel>(w, "lblError")->setVisible(true);
         control<QFrame>(w, "Shape1")->setVisible(true);
         QTest::mouseClick(control<QLabel>(w, "lblError"), Qt::LeftButton);
         return shown;
     }},
};

class MenuCancel : public ::testing::Test,
                   protected ErrorWindowBase,
                   public ::testing::WithParamInterface<MenuCancelCase> {};

TEST_P(MenuCancel, EndsTheWaitAndShowsOnlyWhatWasFetched) {
    writeServer({"ERROR.COM", "ERROR.LOG"});
    writeLocal(QStringLiteral("ERROR.LOG.RTF"), "old");
    prompter.allowUnusedAnswers().ok();
    w->show();
    QApplication::processEvents();
    // The Cancel's row makes room for it: the tabs and the monitors stay where they were, and
    // the window has its size again once the wait is over.
    const QSize size = w->size();
    const QRect tabs = control<QWidget>(w, "SSTab1")->geometry();
    const QRect monitors = control<QWidget>(w, "frameOnline")->geometry();
    bool clicked = false;
    server.blockFetchUntilCancel("ERROR.LOG");
    server.onFetch("ERROR.LOG", [&] {
        QTimer::singleShot(10, w, [&] {
            QApplication::processEvents();
            EXPECT_EQ(control<QWidget>(w, "SSTab1")->geometry(), tabs);
            EXPECT_EQ(control<QWidget>(w, "frameOnline")->geometry(), monitors);
            clicked = testsupport::clickTheVisibleCancel();
        });
    });

    const QStringList shown = GetParam().start(w);

    EXPECT_TRUE(clicked);
    EXPECT_FALSE(quillon::errorPullRunning());
    EXPECT_EQ(server.fetches().back().remotePath, "ERROR.LOG");
    EXPECT_EQ(shown, QStringList{"ERROR.COM.RTF"});
    ASSERT_EQ(prompter.prompts().size(), 1u) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(prompter.prompts()[0].text, quillon::cancelledWaitText("Fetching the error files"));
    EXPECT_EQ(prompter.prompts()[0].icon, platform::Icon::Information);
    QApplication::processEvents();
    EXPECT_TRUE(control<QPushButton>(w, "cmdcancelwait")->isHidden());
    EXPECT_EQ(w->size(), size);
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuCancel, ::testing::ValuesIn(kMenuCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
