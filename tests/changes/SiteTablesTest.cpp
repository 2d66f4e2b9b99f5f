// The server's table writer and the pull after it, as a chosen site and a change form's answer
// both have them run, on the fake server: the one checked line with the one deadline, and that
// nothing is pulled from a server that did not write its tables. Then the pull when it does not
// bring every table (one the server lacks, a failed or cancelled fetch, no session): no old copy
// on this computer is ever read as the table the server just wrote, whatever its spelling, and
// the change form's Cancel ends its download.
#include "changes/ChangeExchange.h"
#include "changes/ChangeForm.h"
#include "changes/ChangeRequest.h"
#include "changes/SiteTables.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "common/TableMirror.h"
#include "remote/CheckedLines.h"
#include "remote/ServerWaits.h"
#include "remote/ShellLines.h"
#include "support/Controls.h"
#include "support/FakeServer.h"
#include "support/FakeSite.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <ostream>

using namespace quillon;
using testsupport::FakeServer;
using testsupport::FakeSite;

namespace {

const QString kDoCsv = withExitStatus(QStringLiteral("./do_csv.sh"));

class SiteTablesOnFake : public ::testing::Test {
protected:
    QStringList mirrored() const {
        return QDir(siteTableFolder(FakeSite::name())).entryList(QDir::Files);
    }
    testsupport::TempHome home;
    FakeSite site;
};

TEST_F(SiteTablesOnFake, TheServerWritesItsTablesThenTheyArePulled) {
    FakeServer server;
    FakeSite::addServerTables(server);
    const Outcome done = writeAndPullSiteTables(FakeSite::kIndex, FakeSite::name());
    EXPECT_TRUE(done.ok()) << done.text.toStdString();
    ASSERT_EQ(server.shellRequests().size(), 1u);
    EXPECT_EQ(server.shellRequests()[0].control, QStringLiteral("wodSSHDOCSV"));
    EXPECT_EQ(server.linesOf(0), (QStringList{QStringLiteral("cd /usr/varnel"), kDoCsv}));
    EXPECT_EQ(server.sent().back().deadlineSec, 10 * 60);
    EXPECT_FALSE(server.isShellOpen(0));
    EXPECT_EQ(server.fetches().size(), size_t(mirrorTables().size()));
    // The file session connects beside the shell (begun before it opens) and is the pull's.
    ASSERT_EQ(server.filesAhead().size(), 1u);
    EXPECT_EQ(server.filesAhead()[0].shellsBefore, 0u);
    EXPECT_EQ(server.filesRequests().size(), 1u);
}

// Each way the writing does not end: what is told, and that no table is fetched.
TEST_F(SiteTablesOnFake, ATableWriterThatFailedPullsNothing) {
    struct Case {
        const char* what;
        std::function<void(FakeServer&)> arrange;
        const char* told;  // the start of the text
        const char* holds;
        int code;
    };
    const Case cases[] = {
        {"deadline", [](FakeServer& s) { s.on("./do_csv.sh").timesOut(); },
         "The server did not finish writing its tables (./do_csv.sh) within 10 minutes: ",
         "within 600 seconds", kSessionTimedOut},
        {"connect",
         [](FakeServer& s) {
             s.failOpen(kSessionUnreachable, "Connection refused", FakeServer::Times::Next,
                        FakeServer::Kind::Shell);
         },
         "Unable to connect to North: Connection refused",
         "The tables of this site were not fetched.", kSessionUnreachable},
        {"cancelled", [](FakeServer&) {}, "", "", kSessionCancelled},
    };
    for (const Case& c : cases) {
        FakeServer server;
        FakeSite::addServerTables(server);
        c.arrange(server);
        if (c.code == kSessionCancelled)
            server.on("./do_csv.sh").blocksUntilCancel().then([](const QString&) {
                QTimer::singleShot(20, [] { ServerWaits::instance().cancelCurrent(); });
            });
        const Outcome got = writeAndPullSiteTables(FakeSite::kIndex, FakeSite::name());
        EXPECT_EQ(got.code(), c.code) << c.what;
        EXPECT_EQ(got.isCancelled(), c.code == kSessionCancelled) << c.what;
        EXPECT_EQ(got.work, QStringLiteral("Connecting")) << c.what;
        if (!got.isCancelled()) {
            EXPECT_TRUE(got.words().startsWith(QString::fromUtf8(c.told)))
                << c.what << ": " << got.words().toStdString();
            EXPECT_TRUE(got.words().contains(QString::fromUtf8(c.holds)))
                << c.what << ": " << got.words().toStdString();
        }
        EXPECT_TRUE(server.fetches().empty()) << c.what;
        EXPECT_TRUE(server.filesRequests().empty()) << c.what;
    }
}

// A writer that ended with a failing status has still written tables: they are all fetched and
// the user is warned with the writer's words; a pull that then fails too is told with both.
TEST_F(SiteTablesOnFake, ATableWriterThatEndedBadlyStillHasItsTablesPulled) {
    const QString warning = QStringLiteral(
        "The server could not write its tables (./do_csv.sh): disk full\r\n\r\nThe tables it "
        "holds were fetched and may be out of date; choose the site again to retry.");
    {
        FakeServer server;
        FakeSite::addServerTables(server);
        server.on("./do_csv.sh").reply("disk full\n").status(1);
        const Outcome got = writeAndPullSiteTables(FakeSite::kIndex, FakeSite::name());
        EXPECT_TRUE(got.ok());
        EXPECT_EQ(got.text, warning);
        EXPECT_EQ(got.icon, platform::Icon::Exclamation);
        EXPECT_EQ(server.fetches().size(), size_t(mirrorTables().size()));
    }
    {
        FakeServer server;
        FakeSite::addServerTables(server);
        server.on("./do_csv.sh").reply("disk full\n").status(1);
        server.removeFile(QStringLiteral("/usr/varnel/rate.csv"));
        const Outcome got = writeAndPullSiteTables(FakeSite::kIndex, FakeSite::name());
        EXPECT_TRUE(got.isFailed());
        EXPECT_TRUE(got.text.startsWith(warning + QStringLiteral("\r\n\r\nNot every table of "
                                                                 "North could be fetched. Missing: "
                                                                 "rate.")))
            << got.text.toStdString();
    }
}

// [Sites] TableWriteTimeout sets the writer's deadline, and the message names it.
TEST_F(SiteTablesOnFake, TheConfiguredWriterDeadlineHoldsAndIsNamed) {
    home.write("KTReports.ini", "[Sites]\r\nTableWriteTimeout=90\r\n");
    FakeServer server;
    FakeSite::addServerTables(server);
    server.on("./do_csv.sh").timesOut();
    const Outcome told = writeAndPullSiteTables(FakeSite::kIndex, FakeSite::name());
    EXPECT_EQ(server.sent().back().deadlineSec, 90);
    EXPECT_TRUE(told.text.startsWith(QStringLiteral(
        "The server did not finish writing its tables (./do_csv.sh) within 90 seconds: ")))
        << told.text.toStdString();
    EXPECT_TRUE(server.fetches().empty());
}

// A change form's answer has the same writer run on the exchange's shell.
TEST_F(SiteTablesOnFake, TheChangeExchangeRunsTheSameWriter) {
    FakeServer server;
    ChangeExchange x{kRecordAddedOK};
    QStringList lines = x.prepare({QStringLiteral("1,add,div,7,Sales")});
    ASSERT_TRUE(x.send(lines).ok());
    ASSERT_TRUE(x.regenerateTables().ok());
    EXPECT_EQ(server.sent().back().line, kDoCsv);
    EXPECT_EQ(server.sent().back().deadlineSec, 10 * 60);
    x.close();
}

// ---- old tables on this computer and a pull that does not bring them all --------------------

QString serverTable(const QString& t) {
    return FakeSite::folder() + QLatin1Char('/') + t + QStringLiteral(".csv");
}

// A server fault at one table, and the tables that come before it.
struct PullCase {
    const char* name;
    std::function<void(FakeServer&)> arrange;
    QStringList absent;  // tables that must have no file afterwards
    bool cancelled;
};

void PrintTo(const PullCase& c, std::ostream* os) {
    *os << c.name;
}

const QStringList kFromRate = mirrorTables().mid(mirrorTables().indexOf("rate"));

// Ends the wait the fetch of rate.csv is held in, as a Cancel does.
void cancelAtRate(FakeServer& s) {
    s.blockFetchUntilCancel(serverTable("rate"));
    s.onFetch(serverTable("rate"),
              [] { QTimer::singleShot(10, [] { ServerWaits::instance().cancelCurrent(); }); });
}

const PullCase kPullCases[] = {
    {"NotOnTheServer", [](FakeServer& s) { s.removeFile(serverTable("rate")); }, {"rate"}, false},
    {"TheFetchFails",
     [](FakeServer& s) {
         s.failFetch(serverTable("rate"), kSessionFailed,
                     "Could not fetch /usr/varnel/rate.csv: Permission denied");
     },
     {"rate"},
     false},
    {"TheFetchIsCancelled", cancelAtRate, kFromRate, true},
};

// Every table of the mirror as an earlier pull left it, each also in the spelling of a folder
// copied from another computer.
void writeOldMirror(const testsupport::TempHome& home) {
    for (const QString& t : mirrorTables()) {
        for (const QString& name : {t + ".csv", t.toUpper() + ".CSV"})
            home.write("North/Bats/" + name, "old " + t.toLatin1() + "\r\n");
        for (const QString& name : {t + "unix.csv", t.toUpper() + "UNIX.CSV"})
            home.write("North/Bats/" + name, "old " + t.toLatin1() + "\n");
    }
}

// The files of the mirror that still hold an old copy.
QStringList oldCopies(const testsupport::TempHome& home) {
    QStringList old;
    const QString bats = home.file("North/Bats");
    for (const QString& f : QDir(bats).entryList(QDir::Files))
        if (home.read("North/Bats/" + f).startsWith("old ")) old << f;
    return old;
}

// What a window that shows a table reads of it.
QString readTable(const QString& t, QString* problem) {
    const QList<QStringList> rows =
        readTableRecords(siteTableFile(FakeSite::name(), t + ".csv"), 2, problem);
    return rows.isEmpty() ? QString() : rows.first().join(QLatin1Char(','));
}

class OldTables : public SiteTablesOnFake, public ::testing::WithParamInterface<PullCase> {
protected:
    OldTables() {
        FakeSite::addServerTables(server);
        writeOldMirror(home);
    }
    // Each table either came from the server or has no file at all.
    void expectMirror(const QStringList& absent) {
        EXPECT_EQ(oldCopies(home).join(' ').toStdString(), "");
        for (const QString& t : mirrorTables()) {
            QString problem;
            const QString row = readTable(t, &problem);
            if (absent.contains(t)) {
                EXPECT_EQ(problem.toStdString(), missingTableText(t + ".csv").toStdString());
            } else {
                EXPECT_EQ(row.toStdString(), (t + ",1").toStdString());
            }
        }
    }

    FakeServer server;
};

TEST_P(OldTables, AreNeverReadAsTheServersAndTheMissingOnesAreNamed) {
    const PullCase& c = GetParam();
    c.arrange(server);
    const TableMirrorResult pulled = pullSiteTables(FakeSite::kIndex, FakeSite::name());
    EXPECT_FALSE(pulled.ok);
    EXPECT_EQ(pulled.missing.join(' ').toStdString(), c.absent.join(' ').toStdString());
    EXPECT_EQ(pulled.outcome.isCancelled(), c.cancelled) << pulled.outcome.words().toStdString();
    expectMirror(c.absent);
}

INSTANTIATE_TEST_SUITE_P(Pull, OldTables, ::testing::ValuesIn(kPullCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A site whose name cannot name a folder has no tables to read or write; one without a server
// folder has none to fetch, and its old ones go all the same.
TEST_F(OldTables, APullRefusedBeforeAnyFetchLeavesNoOldTable) {
    const TableMirrorResult unusable = pullSiteTables(FakeSite::kIndex, QStringLiteral(".."));
    EXPECT_FALSE(unusable.ok);
    EXPECT_EQ(unusable.outcome.text.toStdString(),
              unusableSiteText(QStringLiteral(".."), -1).toStdString());
    EXPECT_TRUE(siteTableFile(QStringLiteral(".."), QStringLiteral("ext.csv")).isEmpty());

    G().g_SiteHomedir[FakeSite::kIndex] = QStringLiteral(" ");
    const TableMirrorResult noFolder = pullSiteTables(FakeSite::kIndex, FakeSite::name());
    EXPECT_FALSE(noFolder.ok);
    EXPECT_EQ(noFolder.outcome.text.toStdString(), noFolderText().toStdString());
    EXPECT_EQ(noFolder.missing, mirrorTables());
    expectMirror(mirrorTables());
    EXPECT_TRUE(server.filesRequests().empty());
}

// A pull whose file session cannot be had fetches nothing, so it empties nothing: the tables of
// the last pull stay, told as kept, and a table that had none is named missing.
TEST_F(OldTables, APullThatCannotReachTheServerKeepsTheLastTablesAndSaysSo) {
    ASSERT_TRUE(QFile::remove(home.file("North/Bats/rate.csv")));
    ASSERT_TRUE(QFile::remove(home.file("North/Bats/RATE.CSV")));
    server.failOpen(kSessionLoginRefused, "The server refused the login varnel.",
                    FakeServer::Times::Next, FakeServer::Kind::Files);
    const TableMirrorResult pulled = pullSiteTables(FakeSite::kIndex, FakeSite::name());
    EXPECT_FALSE(pulled.ok);
    EXPECT_EQ(pulled.missing, QStringList{"rate"});
    EXPECT_EQ(pulled.outcome.failure.code, kSessionLoginRefused);
    EXPECT_EQ(pulled.outcome.text.toStdString(),
              "The server refused the login varnel. The tables fetched before were kept.");
    EXPECT_EQ(readTable("ext", nullptr).toStdString(), "old ext,");
    EXPECT_TRUE(server.fetches().empty());
}

// A table that came but cannot be written where the windows read it (a folder holds its name)
// is no table of this pull: it is named missing and the reason is told.
TEST_F(OldTables, ATableThatCameButCannotBeWrittenIsNamed) {
    ASSERT_TRUE(QFile::remove(home.file("North/Bats/rate.csv")));
    ASSERT_TRUE(QDir().mkpath(home.file("North/Bats/rate.csv")));
    const TableMirrorResult pulled = pullSiteTables(FakeSite::kIndex, FakeSite::name());
    EXPECT_FALSE(pulled.ok);
    EXPECT_EQ(pulled.missing, QStringList{"rate"});
    EXPECT_EQ(pulled.outcome.text.toStdString(),
              ("The server did not send the table(s) rate. " +
               siteTableFile(FakeSite::name(), "rate.csv") + " could not be written.")
                  .toStdString());
}

// ---- the change form's download -------------------------------------------------------------

// The smallest form of the frame: one name, sent as a division's.
class NameForm : public ChangeForm {
public:
    explicit NameForm(bool pullsOnClose)
        : ChangeForm(member(pullsOnClose), QStringLiteral("Modify Div"), nullptr) {
        name = new QLineEdit(QStringLiteral("Sales"), this);
        name->setObjectName(QStringLiteral("txtDivName"));
        addField(QStringLiteral("Name"), name);
    }
    QLineEdit* name = nullptr;

protected:
    QString firstProblem() override { return QString(); }
    QStringList records() override { return {QStringLiteral("1,modify,div,7,") + name->text()}; }
    QList<QWidget*> inputFields() const override { return {name}; }

private:
    static ChangeMember member(bool pullsOnClose) {
        ChangeMember m;
        m.acceptedAnswer = kRecordModifyOK;
        m.successText = QStringLiteral("Div Modified OK");
        m.reloadWord = QStringLiteral("DIV");
        m.pullsTablesOnClose = pullsOnClose;
        return m;
    }
};

class ChangeDownload : public OldTables {
protected:
    // Saves and has the server accept at the first poll: the download after it runs.
    void saveAndAccept(NameForm& f) {
        f.show();
        testsupport::click(f.cmdsave);
        ASSERT_EQ(f.state(), ChangeExchange::State::Waiting);
        const QString done = f.exchange().answerName();
        server.on(answerPollLine(done)).reply(done + "\n");
        server.addFile(FakeSite::folder() + "/" + done, kRecordModifyOK.toLatin1() + "\n");
        // The poll's tick is given here rather than waited a second for.
        f.tmrcheckdone_Timer();
    }
    int tableFetches() const {
        int n = 0;
        for (const auto& fetch : server.fetches())
            if (fetch.remotePath.endsWith(".csv")) ++n;
        return n;
    }
    testsupport::ScriptedPrompter prompter;
};

// The form's own Cancel, clicked while the download after the change waits at rate.csv, ends
// that download and the one of closing: the tables that had come are the server's, the others
// have no file, and the user hears of the cancel once.
TEST_F(ChangeDownload, TheFormsCancelEndsItsDownloadAndNoOldTableStays) {
    NameForm* current = nullptr;
    bool offered = false;
    server.blockFetchUntilCancel(serverTable("rate"));
    server.onFetch(serverTable("rate"), [&] {
        QTimer::singleShot(10, current, [&] {
            auto* cancel = testsupport::control<QPushButton>(*current, "cmdcancelwait");
            offered = cancel->isVisible() && cancel->isEnabled();
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
    });
    for (const bool pullsOnClose : {false, true}) {
        SCOPED_TRACE(pullsOnClose);
        writeOldMirror(home);
        NameForm f(pullsOnClose);
        current = &f;
        offered = false;
        const int before = tableFetches();
        prompter.reset();
        prompter.ok().ok();
        saveAndAccept(f);

        EXPECT_TRUE(offered);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(prompter.messages().join('|').toStdString(),
                  "Div Modified OK|" + cancelledWaitText("The table pull").toStdString());
        // No second download after the Cancel.
        EXPECT_EQ(tableFetches() - before, mirrorTables().indexOf("rate") + 1);
        EXPECT_TRUE(f.cmdcancelwait->isHidden());
        expectMirror(kFromRate);
    }
}

// A download after the change that fails at one table: that table's old copy is gone, the
// others are the server's, and it is told once for both downloads.
TEST_F(ChangeDownload, AFailedFetchLeavesNoOldCopyOfThatTable) {
    server.failFetch(serverTable("rate"), kSessionFailed,
                     "Could not fetch /usr/varnel/rate.csv: Permission denied");
    NameForm f(true);
    prompter.ok().ok();
    saveAndAccept(f);
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_TRUE(prompter.messages()[1].startsWith(
        "The tables of this site could not all be fetched again: The server did not send the "
        "table(s) rate."))
        << prompter.messages()[1].toStdString();
    // The reason goes with it.
    EXPECT_TRUE(prompter.messages()[1].endsWith("Permission denied"))
        << prompter.messages()[1].toStdString();
    EXPECT_TRUE(f.cmdcancelwait->isHidden());
    EXPECT_EQ(tableFetches(), 26);
    expectMirror({"rate"});
}

}  // namespace
