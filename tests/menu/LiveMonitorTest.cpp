/*
 * Tests LiveMonitor, which decides what a remote shell session's output may show. After
 * beginReconnect the state is RECONNECTING and text is buffered until the echo of the kind's tail
 * command, or tailStarted, switches it to PRINT; from then on each chunk passes through, and
 * partner mode (g_Brevia) shows everything. State and buffer are G() globals kept apart per kind,
 * and the site-driven commands need a ChosenSite and configureSite first. Further cases cover the
 * set-up and start lines, the keep-alive's timing, stamp labels, the buffer cap and its cut point,
 * and a live run of the keep-alive on a terminal.
 */
#include "menu/LiveMonitor.h"

#include "common/Globals.h"
#include "support/ChosenSite.h"
#include "support/OwnShellTerminal.h"
#include "support/TempHome.h"
#include "support/TerminalShell.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using quillon::G;
using quillon::LiveMonitor;

namespace {

using testsupport::TerminalShell;

// Gives the site a home folder and two followed files, so the echoes waited for are "tail -f
// COLL.LOG" for the call log and "tail -f pms_trn" for PMS; the chunk cases are written against
// these names.
void configureSite(int site) {
    G().g_SiteHomedir[site] = QStringLiteral("/usr/varnel");
    G().g_SiteTailPbxFile[site] = QStringLiteral("COLL.LOG");
    G().g_SiteTailPmsFile[site] = QStringLiteral("pms_trn");
}

// One scripted feed: the kind and partner flag are set, the state forced to startState, each chunk
// given to receive, and the joined pieces, final state and buffer compared.
struct ChunkCase {
    const char* name;
    LiveMonitor::Kind kind;
    bool brevia;
    // Written straight into state(), so "" means no opening is under way.
    const char* startState;
    QStringList chunks;
    QString shown;  // every shown piece, joined
    const char* endState;
    QString endBuffer;
};

// Lets gtest print a failing case by its name.
void PrintTo(const ChunkCase& c, std::ostream* os) {
    *os << c.name;
}

class LiveMonitorChunks : public ::testing::TestWithParam<ChunkCase> {
protected:
    testsupport::TempHome home;
};

TEST_P(LiveMonitorChunks, ShowsWhatFollowsTheEcho) {
    const ChunkCase& c = GetParam();
    // The site is chosen before configureSite fills it, because the commands the monitor waits for
    // come from the chosen site's settings.
    const testsupport::ChosenSite chosen(2);
    configureSite(2);
    G().g_Brevia = c.brevia;
    LiveMonitor monitor(c.kind);
    // state() is assignable, which lets a case begin mid-session without calling beginReconnect.
    monitor.state() = QString::fromLatin1(c.startState);

    QString shown;
    // An empty optional means the chunk was held in the buffer or dropped; only returned pieces
    // count as shown.
    for (const QString& chunk : c.chunks)
        if (const auto piece = monitor.receive(chunk)) shown += *piece;

    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(monitor.state(), QString::fromLatin1(c.endState));
    EXPECT_EQ(monitor.buffer(), c.endBuffer);
}

// A login greeting and the echoed cd line, each ending in a prompt; neither holds the tail
// command, so both must stay hidden until the echo.
const QString kBanner = QStringLiteral("Welcome\r\n$ ");
const QString kCdEcho = QStringLiteral("cd '/usr/varnel'\r\n$ ");

// Case one traced: the echo "tail -f COLL.LOG" is found in the single chunk, everything up to its
// end is dropped, "\r\nrec 1\r\n" is shown, state becomes PRINT and the buffer empties. The switch
// happens at the first echo, so a later repeat is shown as data. The echo is matched
// case-sensitively. A PMS monitor ignores the call-log echo and waits for its own file's.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveMonitorChunks,
    ::testing::Values(
        ChunkCase{"echo in one chunk hides banner and cd",
                  LiveMonitor::Kind::CallLog,
                  false,
                  "RECONNECTING",
                  {kBanner + kCdEcho + QStringLiteral("tail -f COLL.LOG\r\nrec 1\r\n")},
                  QStringLiteral("\r\nrec 1\r\n"),
                  "PRINT",
                  QString()},
        ChunkCase{"echo split over two chunks",
                  LiveMonitor::Kind::CallLog,
                  false,
                  "RECONNECTING",
                  {kBanner + QStringLiteral("tail -f CO"), QStringLiteral("LL.LOG\r\nrec 1"),
                   QStringLiteral("\r\nrec 2\r\n")},
                  QStringLiteral("\r\nrec 1\r\nrec 2\r\n"),
                  "PRINT",
                  QString()},
        ChunkCase{"command twice switches at the first",
                  LiveMonitor::Kind::CallLog,
                  false,
                  "RECONNECTING",
                  {QStringLiteral("tail -f COLL.LOG\r\n$ tail -f COLL.LOG\r\nrec")},
                  QStringLiteral("\r\n$ tail -f COLL.LOG\r\nrec"),
                  "PRINT",
                  QString()},
        ChunkCase{"no echo yet keeps everything buffered",
                  LiveMonitor::Kind::CallLog,
                  false,
                  "RECONNECTING",
                  {kBanner, kCdEcho, QStringLiteral("tail -f COLL")},
                  QString(),
                  "RECONNECTING",
                  kBanner + kCdEcho + QStringLiteral("tail -f COLL")},
        ChunkCase{"the echo is matched with case",
                  LiveMonitor::Kind::CallLog,
                  false,
                  "RECONNECTING",
                  {QStringLiteral("TAIL -F COLL.LOG\r\nrec")},
                  QString(),
                  "RECONNECTING",
                  QStringLiteral("TAIL -F COLL.LOG\r\nrec")},
        ChunkCase{"empty state drops data",
                  LiveMonitor::Kind::CallLog,
                  false,
                  "",
                  {QStringLiteral("tail -f COLL.LOG\r\nrec")},
                  QString(),
                  "",
                  QString()},
        ChunkCase{"printing passes every chunk through",
                  LiveMonitor::Kind::CallLog,
                  false,
                  "PRINT",
                  {QStringLiteral("rec 1\r\n"), QStringLiteral("tail -f COLL.LOG")},
                  QStringLiteral("rec 1\r\ntail -f COLL.LOG"),
                  "PRINT",
                  QString()},
        ChunkCase{"PMS twin follows its own file",
                  LiveMonitor::Kind::Pms,
                  false,
                  "RECONNECTING",
                  {kBanner + QStringLiteral("tail -f COLL.LOG\r\nx\r\n$ tail -f pms_trn\r\npost")},
                  QStringLiteral("\r\npost"),
                  "PRINT",
                  QString()},
        ChunkCase{
            "partner mode shows everything from the start",
            LiveMonitor::Kind::CallLog,
            true,
            "RECONNECTING",
            {kBanner, kCdEcho + QStringLiteral("tail -f COLL.LOG\r\n"), QStringLiteral("rec")},
            kBanner + kCdEcho + QStringLiteral("tail -f COLL.LOG\r\nrec"),
            "PRINT",
            QString()},
        ChunkCase{"partner mode shows data even before an opening",
                  LiveMonitor::Kind::Pms,
                  true,
                  "",
                  {QStringLiteral("post")},
                  QStringLiteral("post"),
                  "PRINT",
                  QString()}),
    [](const ::testing::TestParamInfo<ChunkCase>& info) {
        // gtest names allow only letters, digits and underscores, so every other character becomes
        // '_', e.g. "echo split over two chunks" gives "echo_split_over_two_chunks"; the unsigned
        // char cast keeps isalnum away from negative values.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Feeding the call-log monitor must leave the PMS globals untouched, and each kind names its own
// trace in the connect-failure message.
TEST(LiveMonitor, TwinsUseTheirOwnStateAndBuffer) {
    testsupport::TempHome home;
    const testsupport::ChosenSite chosen(1);
    configureSite(1);
    LiveMonitor calls(LiveMonitor::Kind::CallLog);
    LiveMonitor pms(LiveMonitor::Kind::Pms);
    calls.beginReconnect();
    calls.receive(QStringLiteral("banner"));

    EXPECT_EQ(G().g_CallLogState, QStringLiteral("RECONNECTING"));
    EXPECT_EQ(G().g_CallLogBuffer, QStringLiteral("banner"));
    EXPECT_EQ(G().g_PmsState, QString());
    EXPECT_EQ(G().g_PmsBuffer, QString());
    EXPECT_EQ(calls.connectFailureMessage(), QStringLiteral("Unable To Connect for Call Trace"));
    EXPECT_EQ(pms.connectFailureMessage(), QStringLiteral("Unable To Connect for PMS Trace"));
}

// The session's shell says when the tail starts: from then on everything it prints is shown,
// and only a new opening waits again. Text buffered before the start is none of the log's.
TEST(LiveMonitor, TheTailsStartShowsWhatFollowsUntilTheNextOpening) {
    testsupport::TempHome home;
    const testsupport::ChosenSite chosen(1);
    configureSite(1);
    LiveMonitor monitor(LiveMonitor::Kind::CallLog);
    monitor.tailStarted();
    EXPECT_EQ(G().g_CallLogState, QString()) << "a start outside an opening changes nothing";
    monitor.beginReconnect();
    // Inside an opening, text without the echo is held, not shown.
    EXPECT_FALSE(monitor.receive(QStringLiteral("stray")).has_value());
    // A start during an opening switches to PRINT and empties the buffer, so "stray" is never
    // shown.
    monitor.tailStarted();
    EXPECT_EQ(G().g_CallLogState, QStringLiteral("PRINT"));
    EXPECT_TRUE(G().g_CallLogBuffer.isEmpty());
    EXPECT_EQ(monitor.receive(QStringLiteral("rec 1\r\n")), QStringLiteral("rec 1\r\n"));
    // A repeated start while printing keeps printing.
    monitor.tailStarted();
    EXPECT_EQ(monitor.receive(QStringLiteral("rec 2")), QStringLiteral("rec 2"));
    // A new opening goes back to holding text until the next start or echo.
    monitor.beginReconnect();
    EXPECT_FALSE(monitor.receive(QStringLiteral("rec 3")).has_value());
}

// The first opening's text is still buffered when the second begins; once the echo arrives, that
// old text goes with it, only what follows is shown, and the buffer is empty.
TEST(LiveMonitor, BufferOfAnEchoThatNeverCameStaysForTheNextSession) {
    testsupport::TempHome home;
    const testsupport::ChosenSite chosen(1);
    configureSite(1);
    LiveMonitor monitor(LiveMonitor::Kind::CallLog);
    monitor.beginReconnect();
    monitor.receive(QStringLiteral("old session "));
    monitor.beginReconnect();
    const auto shown = monitor.receive(QStringLiteral("tail -f COLL.LOG\r\nrec"));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, QStringLiteral("\r\nrec"));
    EXPECT_TRUE(monitor.buffer().isEmpty());
}

// The keep-alive's definition of tail with the patience of 30 seconds (two rounds of 15), as
// typed.
const QString kDefinition30 = QStringLiteral(
    "tail() ( exec </dev/tty; command tail \"$@\" & t=$!; stty -echo -icanon min 0 "
    "time 150 2>/dev/null; n=0; while [ $n -lt 2 ]; do if [ -n \"$(dd bs=1 count=1 "
    "2>/dev/null)\" ]; then n=0; else n=$((n+1)); fi; done; kill $t 2>/dev/null; kill -HUP $$ "
    ")");

// A quote inside the folder is written as '\'' (close, escaped quote, reopen), the usual way to
// put one inside a single-quoted shell word. The followed file goes into the start line as typed,
// so a pipeline stays a shell expression.
TEST(LiveMonitor, StartCommandsQuoteTheFolderAndKeepTheFollowedExpression) {
    testsupport::TempHome home;
    const testsupport::ChosenSite chosen(3);
    configureSite(3);
    G().g_SiteHomedir[3] = QStringLiteral("/srv/it's here");
    G().g_SiteTailPbxFile[3] = QStringLiteral("/var/log/pbx.log | grep -v ping");
    LiveMonitor monitor(LiveMonitor::Kind::CallLog);

    // With no patience given, the set-up line holds the 30-second definition.
    EXPECT_EQ(monitor.setupCommands(),
              (QStringList{QStringLiteral("cd '/srv/it'\\''s here'"), kDefinition30}));
    EXPECT_EQ(monitor.startLine(), QStringLiteral("tail -f /var/log/pbx.log | grep -v ping"));
    // The echo a partner server's text is read after is the same expression.
    monitor.beginReconnect();
    // The echo is recognised even after a "$ " prompt and with the whole pipeline in it.
    EXPECT_TRUE(monitor.receive(QStringLiteral("$ tail -f /var/log/pbx.log | grep -v ping\r\n"))
                    .has_value());
}

// The patience in rounds of at most 25 seconds each (the terminal's limit), whole seconds.
TEST(LiveMonitor, ThePatienceIsCountedInRoundsTheTerminalCanTime) {
    // stty's time counts tenths of a second. Traced from the table: 26 seconds needs 2 rounds of
    // 13 (time 130), 60 needs 3 rounds of 20 (time 200), and 0 is treated as one round of 1 second
    // (time 10).
    struct Pace {
        int patienceSec;
        const char* time;
        const char* rounds;
    };
    for (const Pace& p : {Pace{1, "time 10 ", "-lt 1 "}, Pace{25, "time 250 ", "-lt 1 "},
                          Pace{26, "time 130 ", "-lt 2 "}, Pace{30, "time 150 ", "-lt 2 "},
                          Pace{0, "time 10 ", "-lt 1 "}, Pace{60, "time 200 ", "-lt 3 "}}) {
        const QString definition = LiveMonitor::keepAliveDefinition(p.patienceSec);
        EXPECT_TRUE(definition.contains(QLatin1String(p.time))) << definition.toStdString();
        EXPECT_TRUE(definition.contains(QLatin1String(p.rounds))) << definition.toStdString();
    }
}

// With no site chosen the tail command has nothing after "tail -f " and the cd has an empty quoted
// folder; the case checks only these strings and that nothing fails.
TEST(LiveMonitor, NoSiteChosenFollowsNothingAndDoesNotCrash) {
    testsupport::TempHome home;
    const testsupport::ChosenSite none(-1);
    LiveMonitor monitor(LiveMonitor::Kind::Pms);
    EXPECT_EQ(monitor.tailCommand(), QStringLiteral("tail -f "));
    EXPECT_EQ(monitor.setupCommands().first(), QStringLiteral("cd ''"));
}

// Only PRINT appends the time, as abbreviated month, day and two-digit year, then hours, minutes
// and seconds; each kind has its own label text.
TEST(LiveMonitor, StampCarriesTheTimeOnlyWhilePrinting) {
    testsupport::TempHome home;
    const QDateTime when(QDate(2008, 12, 9), QTime(14, 5, 33));
    LiveMonitor calls(LiveMonitor::Kind::CallLog);
    LiveMonitor pms(LiveMonitor::Kind::Pms);

    calls.state() = QStringLiteral("PRINT");
    EXPECT_EQ(calls.stampLabel(when),
              QStringLiteral("Live Call Records Received at :Dec-09-08 14:05:33"));
    pms.state() = QStringLiteral("PRINT");
    EXPECT_EQ(pms.stampLabel(when),
              QStringLiteral("Last Calls Posted to PMS at :Dec-09-08 14:05:33"));

    // Any other state, PRINTWAIT included, gives the label with nothing after the colon.
    for (const char* other : {"", "RECONNECTING", "PRINTWAIT"}) {
        calls.state() = QString::fromLatin1(other);
        EXPECT_EQ(calls.stampLabel(when), QStringLiteral("Live Call Records Received at :"))
            << other;
    }
}

TEST(LiveMonitor, BufferIsCappedButASplitEchoIsStillFound) {
    testsupport::TempHome home;
    const testsupport::ChosenSite chosen(1);
    configureSite(1);
    LiveMonitor monitor(LiveMonitor::Kind::CallLog, 64);
    monitor.beginReconnect();
    for (int i = 0; i < 50; ++i) monitor.receive(QStringLiteral("banner line %1\r\n").arg(i));
    EXPECT_EQ(monitor.buffer().size(), 64);
    EXPECT_TRUE(monitor.buffer().endsWith(QStringLiteral("banner line 49\r\n")));

    // 60 x's plus "tail -f CO" make 70 characters, over the cap; the cut keeps the newest 64,
    // which still end with the half echo, so the next chunk completes it.
    monitor.receive(QString(60, QLatin1Char('x')) + QStringLiteral("tail -f CO"));
    const auto shown = monitor.receive(QStringLiteral("LL.LOG\r\nrec"));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, QStringLiteral("\r\nrec"));
}

// drop is the expected count of leading characters excessToDrop removes.
struct CutCase {
    const char* name;
    QString text;
    int cap;
    qsizetype drop;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

class LiveMonitorCut : public ::testing::TestWithParam<CutCase> {};

// The remainder must always fit the cap, whichever cut point is chosen.
TEST_P(LiveMonitorCut, KeepsTheNewestText) {
    const CutCase& c = GetParam();
    const qsizetype drop = LiveMonitor::excessToDrop(c.text, c.cap);
    EXPECT_EQ(drop, c.drop);
    EXPECT_LE(c.text.size() - drop, c.cap);
}

// Traced: "aaaa\nbbbb\ncccc\n" has 15 characters, a cap of 12 needs at least 3 dropped, and the
// next line start after that is index 5, so 5 go. When no line start lies at or after the minimum
// cut, except the end, the cut is exact: 10 characters with cap 4 drop 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveMonitorCut,
    ::testing::Values(
        CutCase{"fits", QStringLiteral("abc\ndef\n"), 8, 0},
        CutCase{"cut at the next line start", QStringLiteral("aaaa\nbbbb\ncccc\n"), 12, 5},
        CutCase{"cut point on a line start", QStringLiteral("aaaa\nbbbb\n"), 5, 5},
        CutCase{"no line end left: exact cut", QStringLiteral("aaaaaaaaaa"), 4, 6},
        CutCase{"only a final line end: exact cut", QStringLiteral("aaaaaaaaa\n"), 4, 6}));

// Every '\r' is removed, so "\r\n" becomes "\n" and a lone trailing '\r' disappears.
TEST(LiveMonitor, DisplayTextLeavesOutCarriageReturns) {
    EXPECT_EQ(LiveMonitor::forDisplay(QStringLiteral("\r\nrec 1\r\nrec 2\r")),
              QStringLiteral("\nrec 1\nrec 2"));
}

// --- the keep-alive on a terminal ------------------------------------------------------------

struct KeepAliveCase {
    // A bash login unless a case names another shell.
    const char* name;
    QString followed;             // in the test's folder
    QByteArrayList pipelineRest;  // the arguments of the pipeline's other program, if any
    const char* shell = "/bin/bash";
};

void PrintTo(const KeepAliveCase& c, std::ostream* os) {
    *os << c.name;
}

class KeepAliveShell : public ::testing::TestWithParam<KeepAliveCase> {
protected:
    testsupport::TempHome home;
};

// The set-up and start lines in the program's own shell, started in a login shell on a
// terminal as the sessions start it (bash, or a POSIX sh for a login whose shell is /bin/sh):
// while keys come the tail follows the file past the patience, and neither the keys nor a job
// notice show among the records; once they stop, the tail and the rest of its pipeline end,
// and so does the session, within the patience and room for a busy machine.
TEST_P(KeepAliveShell, TheTailLivesWhileKeysComeAndEndsWithThem) {
    const KeepAliveCase& c = GetParam();
    // A 2-second patience with a key every 300 ms keeps the run short while the keys arrive well
    // inside each round.
    constexpr int kPatienceSec = 2;
    constexpr int kKeyMs = 300;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString log = folder.filePath(QStringLiteral("COLL.LOG"));
    const auto append = [&log](const char* line) {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(line);
    };
    append("rec 1 kept\n");
    const testsupport::ChosenSite chosen(1);
    configureSite(1);
    G().g_SiteHomedir[1] = folder.path();
    G().g_SiteTailPbxFile[1] = c.followed;
    LiveMonitor monitor(LiveMonitor::Kind::CallLog);

    TerminalShell login(folder.path(), c.shell);
    ASSERT_TRUE(login.started());
    testsupport::OwnShellTerminal shell(login);
    ASSERT_TRUE(shell.start());
    // The session is ready only once the set-up has run: what it printed is shown nowhere.
    for (const QString& line : monitor.setupCommands(kPatienceSec))
        ASSERT_TRUE(shell.run(line.toLatin1())) << line.toStdString();
    // send returns an id for the tail's frames, used below to check its start, that it is still
    // running, and its output.
    const int tail = shell.send(monitor.startLine().toLatin1());
    const QByteArrayList tailArgs{"tail", "-f", "COLL.LOG"};
    QElapsedTimer keys;
    keys.start();
    bool appended = false;
    // Keys for twice the patience and more; a record written meanwhile.
    while (keys.elapsed() < 2 * kPatienceSec * 1000 + 1000) {
        shell.read(kKeyMs);
        login.type(LiveMonitor::kKeepAliveKey);
        // The record is added once the patience has passed, proving the tail still follows the
        // file; in the pipeline cases grep lets through only lines with "kept".
        if (!appended && keys.elapsed() > kPatienceSec * 1000) {
            append("rec 2 kept\nrec 3 dropped\n");
            appended = true;
        }
    }
    shell.read(300);
    // Exactly one tail with these arguments is still running in the folder.
    EXPECT_EQ(TerminalShell::running(tailArgs, folder.path()).size(), 1u)
        << "the tail ended while keys came";
    if (!c.pipelineRest.isEmpty())
        EXPECT_EQ(TerminalShell::running(c.pipelineRest, folder.path()).size(), 1u);
    ASSERT_TRUE(shell.frames().started(tail));
    EXPECT_FALSE(shell.frames().ended(tail));
    // The terminal turns each "\n" into "\r\n", hence the expected endings.
    const QByteArray records = c.pipelineRest.isEmpty()
                                   ? "rec 1 kept\r\nrec 2 kept\r\nrec 3 dropped\r\n"
                                   : "rec 1 kept\r\nrec 2 kept\r\n";
    EXPECT_EQ(shell.frames().output(tail).toStdString(), records.toStdString());

    // The keys stop, as when the link to the PC is gone.
    EXPECT_TRUE(login.ended((kPatienceSec + 10) * 1000)) << "the session outlived the patience";
    // The tail and the rest of its pipeline are then given up to 5000 ms to disappear.
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            return TerminalShell::running(tailArgs, folder.path()).empty() &&
                   (c.pipelineRest.isEmpty() ||
                    TerminalShell::running(c.pipelineRest, folder.path()).empty());
        },
        5000))
        << "the tail or its pipeline outlived the patience";
}

// File and pipeline, each under bash and under dash; the names are already valid gtest names.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepAliveShell,
    ::testing::Values(KeepAliveCase{"File", QStringLiteral("COLL.LOG"), {}},
                      KeepAliveCase{"Pipeline",
                                    QStringLiteral("COLL.LOG | grep --line-buffered kept"),
                                    {"grep", "--line-buffered", "kept"}},
                      KeepAliveCase{"FileUnderSh", QStringLiteral("COLL.LOG"), {}, "/bin/dash"},
                      KeepAliveCase{"PipelineUnderSh",
                                    QStringLiteral("COLL.LOG | grep --line-buffered kept"),
                                    {"grep", "--line-buffered", "kept"},
                                    "/bin/dash"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
