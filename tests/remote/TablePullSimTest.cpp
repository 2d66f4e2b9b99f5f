#include "remote/TablePull.h"

#include "common/Globals.h"
#include "common/SiteContext.h"
#include "remote/ssh/FileTransferSession.h"
#include "support/ChosenSite.h"
#include "support/FakeServer.h"
#include "support/Files.h"
#include "support/SimServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <optional>

using namespace quillon;
using testsupport::SimServer;

namespace {

using testsupport::readFile;

QByteArray withCrLf(QByteArray lf) {
    return lf.replace("\n", "\r\n");
}

// Each test pulls from a site folder of its own, so other tests that run do_csv.sh in the
// common site folder meanwhile do not change what it finds.
class TableMirrorTest : public testsupport::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(parent.isValid());
        ::chmod(QFile::encodeName(parent.path()).constData(), 0755);
        server = parent.path() + "/site";
        if (!SimServer::makeSite(server)) GTEST_SKIP() << "making a site folder needs root";
        ASSERT_EQ(SimServer::runAs(SimServer::shellUser(), "./do_csv.sh", server), 0);
        SimServer::configureSite(2, server);
        site.choose(2);
        bats = home.file("North/Bats");
        QDir().mkpath(bats);
    }
    // The current site's pull, as the connecting window starts it.
    static TableMirrorResult pull() {
        return RefreshSiteTables(QStringLiteral("North"),
                                 filesRequestForSite(SiteContext::current().index()),
                                 siteServerFolder(SiteContext::current().index()));
    }
    QString local(const QString& file) const { return bats + "/" + file; }
    QStringList localFiles() const { return QDir(bats).entryList(QDir::Files | QDir::Hidden); }

    testsupport::TempHome home;
    testsupport::ChosenSite site;
    QTemporaryDir parent{QStringLiteral("/tmp/quillon-mirror-XXXXXX")};
    QString server;
    QString bats;
};

TEST_F(TableMirrorTest, PullsAllThirteenTablesWithCrLfAndKeepsTheScratchFiles) {
    home.write("North/Bats/ext.csv", "stale\r\n");
    home.write("North/Bats/rateunix.csv", "stale\n");
    home.write("North/Bats/notes.txt", "not a table\r\n");
    const TableMirrorResult r = pull();
    EXPECT_TRUE(r.ok) << r.outcome.text.toStdString();
    EXPECT_TRUE(r.missing.isEmpty());
    QStringList expected{"notes.txt"};
    for (const QString& t : mirrorTables()) {
        const QByteArray onServer = readFile(server + "/" + t + ".csv");
        ASSERT_FALSE(onServer.isEmpty()) << t.toStdString();
        EXPECT_EQ(readFile(local(t + "unix.csv")), onServer) << t.toStdString();
        EXPECT_EQ(readFile(local(t + ".csv")), withCrLf(onServer)) << t.toStdString();
        expected << t + ".csv" << t + "unix.csv";
    }
    expected.sort();
    QStringList got = localFiles();
    got.sort();
    EXPECT_EQ(got, expected);  // nothing else deleted, no temporary files left
}

TEST_F(TableMirrorTest, TableMissingOnTheServerLeavesNoWorkingFile) {
    QFile::remove(server + "/ext.csv");
    home.write("North/Bats/ext.csv", "an old copy\r\n");
    home.write("North/Bats/extunix.csv", "an old copy\n");
    const TableMirrorResult r = pull();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.missing, QStringList{"ext"});
    EXPECT_TRUE(r.outcome.text.contains(QStringLiteral("ext"))) << r.outcome.text.toStdString();
    EXPECT_FALSE(QFile::exists(local("ext.csv")));
    EXPECT_FALSE(QFile::exists(local("extunix.csv")));
    for (const QString& t : mirrorTables().mid(1)) {
        EXPECT_EQ(readFile(local(t + ".csv")), withCrLf(readFile(server + "/" + t + ".csv")))
            << t.toStdString();
    }
    EXPECT_EQ(localFiles().size(), 24);
}

// The pull brings its 13 tables at once; with a large ext table (the knob big_ext) and the rest
// as written, each arrives with the bytes a fetch of it alone brings, and the server's.
TEST_F(TableMirrorTest, TheTablesAtOnceAreTheBytesOfEachFetchedAlone) {
    SimServer::setKnob(QStringLiteral("big_ext"), QStringLiteral("40000"));
    const int made = SimServer::runAs(SimServer::shellUser(), "./do_csv.sh", server);
    SimServer::clearKnobs();
    ASSERT_EQ(made, 0);
    ASSERT_GT(readFile(server + "/ext.csv").size(), 1'000'000);
    const TableMirrorResult r = pull();
    EXPECT_TRUE(r.ok) << r.outcome.text.toStdString();
    const QString alone = home.file("alone");
    QDir().mkpath(alone);
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(filesRequestForSite(2).target, 30))
        << files.errorString().toStdString();
    for (const QString& t : mirrorTables()) {
        ASSERT_TRUE(files.getFile(alone + "/" + t + ".csv", server + "/" + t + ".csv"))
            << files.errorString().toStdString();
        const QByteArray onServer = readFile(server + "/" + t + ".csv");
        EXPECT_EQ(readFile(local(t + "unix.csv")), onServer) << t.toStdString();
        EXPECT_EQ(readFile(alone + "/" + t + ".csv"), onServer) << t.toStdString();
    }
    EXPECT_EQ(localFiles().size(), 26);
}

// A table the server cannot send (a folder in its place: opened, not read) among the rest that
// come at once: told for that table, no file of it left, the others whole.
TEST_F(TableMirrorTest, ATableThatCannotBeReadIsToldAndTheRestArrive) {
    QFile::remove(server + "/lt.csv");
    ASSERT_TRUE(QDir().mkdir(server + "/lt.csv"));
    ::chmod(QFile::encodeName(server + "/lt.csv").constData(), 0755);
    home.write("North/Bats/ltunix.csv", "an old copy\n");
    const TableMirrorResult r = pull();
    QDir(server + "/lt.csv").removeRecursively();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.missing, QStringList{"lt"});
    EXPECT_TRUE(
        r.outcome.text.startsWith("The server did not send the table(s) lt. Could not "
                                  "fetch " +
                                  server + "/lt.csv: "))
        << r.outcome.text.toStdString();
    EXPECT_FALSE(QFile::exists(local("lt.csv")));
    EXPECT_FALSE(QFile::exists(local("ltunix.csv")));
    for (const QString& t : mirrorTables())
        if (t != QLatin1String("lt"))
            EXPECT_EQ(readFile(local(t + "unix.csv")), readFile(server + "/" + t + ".csv"))
                << t.toStdString();
    EXPECT_EQ(localFiles().size(), 24) << localFiles().join(' ').toStdString();
}

TEST_F(TableMirrorTest, EmptyServerTableGivesAnEmptyWorkingFile) {
    QFile empty(server + "/ac.csv");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
    empty.close();
    const TableMirrorResult r = pull();
    EXPECT_TRUE(r.ok) << r.outcome.text.toStdString();
    EXPECT_TRUE(QFile::exists(local("ac.csv")));
    EXPECT_EQ(readFile(local("ac.csv")), QByteArray());
}

// A pull that cannot log in fetches nothing, so it empties nothing: the last pull's tables stay,
// told as kept, and a table that has none is named missing.
TEST_F(TableMirrorTest, FailedSessionIsReportedAndTheLastTablesStay) {
    home.write("North/Bats/ext.csv", "an old copy\r\n");
    home.write("North/Bats/ldunix.csv", "an old copy\n");
    G().g_SitePassword[2] = QStringLiteral("wrong");
    const TableMirrorResult r = pull();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.outcome.text.contains(QStringLiteral("refused the login")))
        << r.outcome.text.toStdString();
    EXPECT_TRUE(r.outcome.text.endsWith(QStringLiteral(" The tables fetched before were kept.")))
        << r.outcome.text.toStdString();
    QStringList missing = mirrorTables();
    missing.removeAll(QStringLiteral("ext"));
    EXPECT_EQ(r.missing, missing);
    EXPECT_EQ(localFiles(), (QStringList{"ext.csv", "ldunix.csv"}));
}

TEST_F(TableMirrorTest, SecondPullWhileOneRunsIsRefused) {
    std::optional<TableMirrorResult> second;
    // Fires inside the first pull's wait, as a window timer would.
    QTimer::singleShot(0, [&] { second = pull(); });
    const TableMirrorResult first = pull();
    EXPECT_TRUE(first.ok) << first.outcome.text.toStdString();
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->ok);
    EXPECT_EQ(second->outcome.text, QStringLiteral("A table pull is already running"));
    EXPECT_EQ(localFiles().size(), 26);
    // Once it is over, the next pull runs.
    EXPECT_TRUE(pull().ok);
}

// Over the fake server: one file session, the tables in order, and a time-out that closed it
// ends the pull without waiting for the rest.
TEST(TablePull, OneSessionAndATimeOutEndsThePull) {
    testsupport::TempHome home;
    testsupport::FakeServer server;
    for (const QString& t : mirrorTables())
        server.addFile("/srv/site/" + t + ".csv", t.toUtf8() + ",1\n");
    server.failFetch(QStringLiteral("/srv/site/lt.csv"), kSessionTimedOut);
    const FilesRequest files{
        {QStringLiteral("10.0.0.9"), 22, QStringLiteral("varnel"), QStringLiteral("v")}, 12};
    const TableMirrorResult r =
        RefreshSiteTables(QStringLiteral("North"), files, QStringLiteral("/srv/site"));
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(server.filesRequests().size(), 1u);
    EXPECT_EQ(server.filesRequests()[0].timeoutSec, 12);
    const QString bats = home.file("North/Bats");
    QStringList fetched;
    for (const auto& f : server.fetches()) {
        fetched << f.remotePath;
        EXPECT_EQ(f.localPath, bats + "/" + QFileInfo(f.remotePath).baseName() + "unix.csv");
    }
    QStringList expected;
    for (const QString& t : mirrorTables().mid(0, 6)) expected << "/srv/site/" + t + ".csv";
    EXPECT_EQ(fetched, expected);
    EXPECT_EQ(r.missing, mirrorTables().mid(5));
    EXPECT_EQ(r.outcome.text, "The server did not send the table(s) " + r.missing.join(", ") +
                                  ". No data from the server within 12 seconds while fetching "
                                  "/srv/site/lt.csv; the session was closed.");
    EXPECT_EQ(readFile(bats + "/trunk.csv"), QByteArray("trunk,1\r\n"));
    EXPECT_FALSE(QFile::exists(bats + "/lt.csv"));
}

}  // namespace
