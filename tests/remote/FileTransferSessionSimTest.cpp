#include "remote/ssh/FileTransferSession.h"

#include "SessionTestSupport.h"
#include "relay/DelayRelay.h"
#include "remote/ServerWork.h"
#include "remote/ssh/LinkKeeper.h"
#include "support/DebugLogLines.h"
#include "support/FileSizeLimit.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>
#include <vector>

using namespace quillon;
using namespace remotetest;

namespace {

// --- file transfers -------------------------------------------------------------------------

class FileTransferTest : public testsupport::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        if (IsSkipped()) return;
        name = "remote-test-" + token() + ".bin";
        QDir().mkpath(dl());
    }
    void TearDown() override {
        if (!name.isEmpty()) SimServer::removeSiteFile(name);
        SimTest::TearDown();
    }
    QString dl(const QString& file = QString()) const { return home.file("dl/" + file); }
    QStringList localFiles() const { return QDir(dl()).entryList(QDir::Files | QDir::Hidden); }
    testsupport::TempHome home;
    QString name;
};

TEST_F(FileTransferTest, FetchesTheFileByteForByte) {
    // Larger than the read-ahead window and not a whole number of chunks, CR and NUL inside.
    QByteArray bytes;
    for (int i = 0; i < 2'500'000; ++i) bytes += char((i * 7 + i / 4093) & 0xff);
    bytes += "a\r\nb\n\0end";
    SimServer::writeSiteFile(name, bytes);
    SimServer::writeSiteFile(name + ".empty", QByteArray());
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(simFiles(), 30)) << files.errorString().toStdString();
    // A bare name resolves in the login's start folder, a full path anywhere.
    ASSERT_TRUE(files.getFile(dl("a.bin"), name)) << files.errorString().toStdString();
    ASSERT_TRUE(files.getFile(dl("b.bin"), SimServer::siteDir() + "/" + name));
    ASSERT_TRUE(files.getFile(dl("e.bin"), name + ".empty"));
    EXPECT_EQ(home.read("dl/a.bin"), bytes);
    EXPECT_EQ(home.read("dl/b.bin"), bytes);
    EXPECT_TRUE(QFile::exists(dl("e.bin")));
    EXPECT_EQ(home.read("dl/e.bin"), QByteArray());
    EXPECT_EQ(localFiles(), QStringList({"a.bin", "b.bin", "e.bin"}));
    SimServer::removeSiteFile(name + ".empty");
}

// Many small files in one session, as a table pull and its retries fetch them: each costs
// what the first did. A read that left its requests beyond the end behind in the session made
// every later request walk past all of them, so the hundredth file cost many times the first.
// The server ends the session between fetches (its process for the login goes): the idle
// reads find it closed, and the next fetch is refused as on any closed session.
TEST_F(FileTransferTest, ASessionTheServerEndsBetweenFetchesIsFoundClosed) {
    SimServer::writeSiteFile(name, "1,Front Desk\n");
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(simFiles(), 30)) << files.errorString().toStdString();
    ASSERT_TRUE(files.getFile(dl("t.csv"), name)) << files.errorString().toStdString();
    QProcess::execute(QStringLiteral("pkill"), {QStringLiteral("-TERM"), QStringLiteral("-u"),
                                                SimServer::sftpUser(), QStringLiteral("sshd")});
    EXPECT_TRUE(testsupport::waitFor([&] { return !files.isConnected(); }, 3000));
    EXPECT_FALSE(files.getFile(dl("u.csv"), name));
    EXPECT_EQ(files.errorString(), sessiontexts::notConnected());
}

TEST_F(FileTransferTest, ManySmallFilesInOneSessionEachCostWhatTheFirstDid) {
    SimServer::writeSiteFile(name, "1,Front Desk\n");
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(simFiles(), 30)) << files.errorString().toStdString();
    const auto fetchMs = [&](int count) {
        QElapsedTimer took;
        took.start();
        for (int i = 0; i < count; ++i)
            if (!files.getFile(dl("t.csv"), name)) return qint64(-1);
        return took.elapsed();
    };
    const qint64 first = fetchMs(100);
    ASSERT_GE(first, 0) << files.errorString().toStdString();
    fetchMs(1500);
    const qint64 later = fetchMs(100);
    ASSERT_GE(later, 0) << files.errorString().toStdString();
    EXPECT_LT(later, 2 * first + 500)
        << "first 100: " << first << " ms, 100 after 1600: " << later << " ms";
    EXPECT_EQ(home.read("dl/t.csv"), "1,Front Desk\n");
}

TEST_F(FileTransferTest, FailedDownloadLeavesNoFileAndNoTemporaryFile) {
    home.write(QStringLiteral("dl/old.csv"), "an old copy\r\n");
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(simFiles(), 30)) << files.errorString().toStdString();
    EXPECT_FALSE(files.getFile(dl("old.csv"), name));
    EXPECT_TRUE(files.errorString().contains(name));
    EXPECT_TRUE(files.errorString().contains(QStringLiteral("no such file")));
    EXPECT_FALSE(files.getFile(dl("no-folder/x.csv"), QStringLiteral("ext.csv")));
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(' ').toStdString();
    // A missing file does not end the session.
    SimServer::writeSiteFile(name, "x\n");
    EXPECT_TRUE(files.getFile(dl("x.csv"), name)) << files.errorString().toStdString();
}

// A small file stays in the writer's buffer until the rename: a disk that fills up then fails
// the fetch, and, as any failed fetch, leaves no file (never a cut one).
TEST_F(FileTransferTest, ADownloadCutShortByAFullDiskFailsAndLeavesNoFile) {
    SimServer::writeSiteFile(name, QByteArray(2000, 'n'));
    home.write(QStringLiteral("dl/old.csv"), "an old copy\r\n");
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(simFiles(), 30)) << files.errorString().toStdString();
    bool fetched = true;
    {
        const testsupport::FileSizeLimit full(512);
        fetched = files.getFile(dl("old.csv"), name);
    }
    EXPECT_FALSE(fetched);
    EXPECT_TRUE(files.errorString().contains(dl("old.csv"))) << files.errorString().toStdString();
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(' ').toStdString();
}

// The user's Cancel during a connect to a server that does not answer ends it at once, told as
// the user's; the session is not left half open, and a connect after it goes through.
TEST_F(FileTransferTest, CancelEndsAConnectThatWaitsAtOnce) {
    StallProxy silent(0);
    SessionTarget target = simFiles();
    target.port = silent.port();
    FileTransferSession files;
    QTimer::singleShot(300, [&] { files.cancel(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(files.connectToHost(target, 30));
    EXPECT_LT(clock.elapsed(), 1300);
    EXPECT_EQ(files.errorCode(), kSessionCancelled) << files.errorString().toStdString();
    EXPECT_EQ(files.errorString(), QStringLiteral("Cancelled by the user."));
    EXPECT_FALSE(files.isConnected());
    ASSERT_TRUE(files.connectToHost(simFiles(), 30)) << files.errorString().toStdString();
    EXPECT_TRUE(files.isConnected());
}

TEST_F(FileTransferTest, StalledServerIsCutOffAtTheDeadline) {
    SimServer::writeSiteFile(name, QByteArray(300'000, 'x'));
    StallProxy proxy(SimServer::port());
    SessionTarget target = simFiles();
    target.port = proxy.port();
    // The relay's port is another host for known_hosts; first contact records it.
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(target, 30)) << files.errorString().toStdString();
    ASSERT_TRUE(files.getFile(dl("first.bin"), name));
    proxy.stall();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(files.getFile(dl("second.bin"), name, 2));
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(files.errorCode(), kSessionTimedOut);
    EXPECT_TRUE(files.errorString().contains(QStringLiteral("within 2 seconds")))
        << files.errorString().toStdString();
    EXPECT_FALSE(files.isConnected());
    EXPECT_EQ(localFiles(), QStringList({"first.bin"}));
    EXPECT_FALSE(files.getFile(dl("third.bin"), name));
}

// A session opened ahead is asked once whether it still answers before it is handed on: on a
// link that went silent (a firewall that forgot it) the question gives up within its deadline
// and the session is closed; a link that still answers says so.
TEST_F(FileTransferTest, TheCheckOfASessionOpenedAheadGivesUpOnASilentLink) {
    StallProxy proxy(SimServer::port());
    SessionTarget target = simFiles();
    target.port = proxy.port();
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(target, 30)) << files.errorString().toStdString();
    // Nothing heard for longer than the check trusts without asking.
    QThread::msleep(2200);
    EXPECT_TRUE(files.stillAnswers(1000));
    QThread::msleep(2200);
    proxy.stall();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(files.stillAnswers(1000));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_FALSE(files.isConnected());
}

// FTPTIMEOUT is the time without data: a large file on a slow line that keeps flowing arrives
// whole, however long it takes; one that stalls is cut once nothing came for that long.
TEST_F(FileTransferTest, ATransferIsCutOnlyWhenItStalls) {
    QByteArray bytes;
    for (int i = 0; i < 2'000'000; ++i) bytes += char((i * 13 + i / 977) & 0xff);
    SimServer::writeSiteFile(name, bytes);
    StallProxy proxy(SimServer::port());
    SessionTarget target = simFiles();
    target.port = proxy.port();
    ServerFailure failure;
    const std::unique_ptr<ServerFiles> files =
        ServerWork::instance().openFiles(FilesRequest{target, 3}, failure);
    ASSERT_TRUE(files) << failure.text.toStdString();
    const QString remote = SimServer::siteDir() + "/" + name;

    proxy.throttle(500'000);
    QElapsedTimer clock;
    clock.start();
    const ServerFailure slow = files->fetch(remote, dl("slow.bin"));
    EXPECT_TRUE(slow.ok()) << slow.text.toStdString();
    EXPECT_GT(clock.elapsed(), 3000);
    EXPECT_TRUE(home.read("dl/slow.bin") == bytes);

    proxy.throttle(0);
    proxy.stallAfter(1'000'000);
    clock.restart();
    const ServerFailure stalled = files->fetch(remote, dl("stalled.bin"));
    EXPECT_EQ(stalled.code, kSessionTimedOut);
    EXPECT_TRUE(stalled.text.startsWith("No data from the server within 3 seconds"))
        << stalled.text.toStdString();
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_EQ(localFiles(), QStringList{"slow.bin"});
}

// ---- several files at once (getFiles / ServerFiles::fetchAll) --------------------------------

std::vector<FileToFetch> fetchesOf(const QStringList& remote, const QStringList& local) {
    std::vector<FileToFetch> out;
    for (qsizetype i = 0; i < remote.size(); ++i) out.push_back({remote[i], local[i]});
    return out;
}

// Sizes around the chunk (64 KiB) and a large one, in flight together: each arrives with the
// bytes one by one brings, and the session goes on as before for both kinds of fetch.
TEST_F(FileTransferTest, ManyFilesAtOnceBringTheSameBytesAsOneByOne) {
    const std::vector<int> sizes{0,         1, 13,   65535,         65536, 65537, 131072, 200'000,
                                 2'500'003, 7, 4096, 65536 * 3 + 5, 100,   1000,  10'000, 30'000};
    QStringList remote, together, alone;
    std::vector<QByteArray> bytes;
    for (size_t i = 0; i < sizes.size(); ++i) {
        QByteArray b;
        for (int k = 0; k < sizes[i]; ++k) b += char((k * 31 + int(i) * 7 + k / 1021) & 0xff);
        bytes.push_back(b);
        const QString file = QStringLiteral("%1.%2").arg(name).arg(i);
        SimServer::writeSiteFile(file, b);
        remote << (i % 2 ? SimServer::siteDir() + "/" + file : file);
        together << dl(QStringLiteral("t%1.bin").arg(i));
        alone << dl(QStringLiteral("a%1.bin").arg(i));
    }
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(simFiles(), 30)) << files.errorString().toStdString();
    for (int round = 0; round < 3; ++round) {
        const FetchedFiles r = files.getFiles(fetchesOf(remote, together));
        ASSERT_EQ(r.files.size(), sizes.size());
        EXPECT_TRUE(r.allOk()) << files.errorString().toStdString();
        EXPECT_TRUE(r.ended.ok());
        for (qsizetype i = 0; i < remote.size(); ++i) {
            ASSERT_TRUE(files.getFile(alone[i], remote[i])) << files.errorString().toStdString();
            EXPECT_EQ(home.read("dl/" + QFileInfo(together[i]).fileName()), bytes[size_t(i)])
                << sizes[size_t(i)];
            EXPECT_EQ(home.read("dl/" + QFileInfo(alone[i]).fileName()), bytes[size_t(i)]);
        }
    }
    EXPECT_TRUE(files.isConnected());
    EXPECT_EQ(size_t(localFiles().size()), 2 * sizes.size())
        << localFiles().join(' ').toStdString();
    for (size_t i = 0; i < sizes.size(); ++i)
        SimServer::removeSiteFile(QStringLiteral("%1.%2").arg(name).arg(i));
}

// A file the server lacks, one it cannot read (a folder: the open works, the reads fail), one
// that cannot be written here, among files that arrive: each is told for its own file, the
// missing one as missing by its code; none leaves a file or a temporary file behind, and the
// session stays open for both kinds of fetch.
TEST_F(FileTransferTest, AFailureAmongManyIsToldForItsFileAndTheOthersArrive) {
    const QByteArray big(300'000, 'b');
    SimServer::writeSiteFile(name, "small\n");
    SimServer::writeSiteFile(name + ".big", big);
    const QString folder = name + ".dir";
    ASSERT_EQ(SimServer::runAs(SimServer::sftpUser(), "mkdir " + folder), 0);
    for (const char* old : {"missing.csv", "folder.csv", "small.csv"})
        home.write("dl/" + QString::fromLatin1(old), "an old copy\r\n");
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(simFiles(), 30)) << files.errorString().toStdString();
    const FetchedFiles r =
        files.getFiles(fetchesOf({name, "missing-" + name, folder, name + ".big", name},
                                 {dl("small.csv"), dl("missing.csv"), dl("folder.csv"),
                                  dl("big.csv"), dl("no-folder/x.csv")}));
    SimServer::runAs(SimServer::sftpUser(), "rmdir " + folder);
    ASSERT_EQ(r.files.size(), 5u);
    EXPECT_TRUE(r.files[0].ok()) << r.files[0].text.toStdString();
    EXPECT_EQ(r.files[1].code, kSessionNoSuchFile);
    EXPECT_EQ(r.files[1].text, noSuchRemoteFileText("missing-" + name));
    EXPECT_TRUE(isMissingRemoteFile(r.files[1]));
    EXPECT_EQ(r.files[2].code, kSessionFailed);
    EXPECT_TRUE(r.files[2].text.startsWith("Could not fetch " + folder + ": "))
        << r.files[2].text.toStdString();
    EXPECT_FALSE(isMissingRemoteFile(r.files[2]));
    EXPECT_TRUE(r.files[3].ok()) << r.files[3].text.toStdString();
    EXPECT_EQ(r.files[4].code, kSessionFailed);
    EXPECT_TRUE(r.files[4].text.contains(dl("no-folder/x.csv"))) << r.files[4].text.toStdString();
    EXPECT_TRUE(r.ended.ok());
    EXPECT_EQ(files.errorCode(), kSessionNoSuchFile);  // the first failure in the order asked
    EXPECT_EQ(home.read("dl/small.csv"), "small\n");
    EXPECT_EQ(home.read("dl/big.csv"), big);
    EXPECT_EQ(localFiles(), QStringList({"big.csv", "small.csv"}))
        << localFiles().join(' ').toStdString();
    EXPECT_TRUE(files.isConnected());
    EXPECT_TRUE(files.getFile(dl("again.csv"), name)) << files.errorString().toStdString();
    EXPECT_TRUE(files.getFiles(fetchesOf({name}, {dl("twice.csv")})).allOk());
    EXPECT_EQ(home.read("dl/twice.csv"), "small\n");
    SimServer::removeSiteFile(name + ".big");
}

// The user's Cancel ends a fetch of several files that waits on a stalled server at once: each
// file not complete is told cancelled, none leaves a file (old copies included) or a temporary
// file, and the session is closed.
TEST_F(FileTransferTest, CancelEndsAFetchOfSeveralAtOnceAndLeavesNoHalfFile) {
    SimServer::writeSiteFile(name, QByteArray(300'000, 'x'));
    StallProxy proxy(SimServer::port());
    FilesRequest request{simFiles(), 30};
    request.target.port = proxy.port();
    ServerFailure failure;
    const auto files = ServerWork::instance().openFiles(request, failure);
    ASSERT_TRUE(files) << failure.text.toStdString();
    home.write("dl/old.csv", "an old copy\r\n");
    proxy.stall();
    QTimer::singleShot(300, [&] { files->cancel(); });
    QElapsedTimer clock;
    clock.start();
    const FetchedFiles r =
        files->fetchAll(fetchesOf({name, name, name}, {dl("a.csv"), dl("old.csv"), dl("c.csv")}));
    EXPECT_LT(clock.elapsed(), 1300);
    ASSERT_EQ(r.files.size(), 3u);
    EXPECT_EQ(r.ended.code, kSessionCancelled) << r.ended.text.toStdString();
    for (const ServerFailure& f : r.files) {
        EXPECT_EQ(f.code, kSessionCancelled);
        EXPECT_TRUE(f.text.contains(QStringLiteral("Cancelled by the user")));
    }
    EXPECT_FALSE(files->isOpen());
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(' ').toStdString();
}

// A stall in the middle of a fetch of several ends it at the deadline counted from the last
// answer: the files that came stay, the rest are told timed out and leave nothing.
TEST_F(FileTransferTest, AStallDuringAFetchOfSeveralEndsAtTheDeadline) {
    QByteArray bytes;
    for (int i = 0; i < 2'000'000; ++i) bytes += char((i * 13 + i / 977) & 0xff);
    SimServer::writeSiteFile(name, bytes);
    SimServer::writeSiteFile(name + ".small", "1\n");
    StallProxy proxy(SimServer::port());
    FilesRequest request{simFiles(), 2};
    request.target.port = proxy.port();
    ServerFailure failure;
    const auto files = ServerWork::instance().openFiles(request, failure);
    ASSERT_TRUE(files) << failure.text.toStdString();
    proxy.stallAfter(1'000'000);
    QElapsedTimer clock;
    clock.start();
    const FetchedFiles r = files->fetchAll(
        fetchesOf({name + ".small", name, name}, {dl("small.csv"), dl("a.bin"), dl("b.bin")}));
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_EQ(r.files.size(), 3u);
    EXPECT_TRUE(r.files[0].ok()) << r.files[0].text.toStdString();
    EXPECT_EQ(r.ended.code, kSessionTimedOut);
    EXPECT_TRUE(r.ended.text.startsWith("No data from the server within 2 seconds"))
        << r.ended.text.toStdString();
    EXPECT_EQ(r.files[1].code, kSessionTimedOut);
    EXPECT_EQ(r.files[2].code, kSessionTimedOut);
    EXPECT_FALSE(files->isOpen());
    EXPECT_EQ(localFiles(), QStringList{"small.csv"}) << localFiles().join(' ').toStdString();
    SimServer::removeSiteFile(name + ".small");
}

// ---- a link that stops answering ------------------------------------------------------------

// Through a relay that forgets a link idle for a second, as a firewall does, and can stop every
// link at once without a word, with a quiet spell and a loss time of the test's own: a link
// that stopped is lost 1.5 s after its last bytes came.
class LostLinkSimTest : public FileTransferTest {
protected:
    static constexpr int kQuietMs = 300;
    static constexpr int kLostMs = 1500;
    // The loss time, the idle reads' pace and room for a busy machine.
    static constexpr int kFoundWithinMs = kLostMs + kIdleReadMs + 3000;

    void SetUp() override {
        FileTransferTest::SetUp();
        setQuietLinkMs(kQuietMs);
        setLostLinkMs(kLostMs);
    }
    void TearDown() override {
        setQuietLinkMs(0);
        setLostLinkMs(0);
        FileTransferTest::TearDown();
    }
    SessionTarget throughRelay() const {
        SessionTarget t = simFiles();
        t.port = relay.port();
        return t;
    }

    bench::DelayRelay relay{"127.0.0.1",
                            SimServer::port(),
                            {.oneWayDelayMs = 0, .bytesPerSecond = 2'000'000, .idleDropMs = 1000}};
};

// Idle, the session's keep-alives and their answers keep the link from being forgotten. Once it
// stops without a word the session is found gone within the loss time (not when TCP gives up, a
// quarter of an hour later), and a fetch asked of it fails at once, told so. Connected again,
// it is up as any new one.
TEST_F(LostLinkSimTest, AnIdleSessionIsKeptAliveAndFoundGoneOnceTheLinkStops) {
    SimServer::writeSiteFile(name, "1,Front Desk\n");
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(throughRelay(), 30)) << files.errorString().toStdString();
    // Three of the relay's idle times, nothing asked: real time is the thing tested.
    QTest::qWait(3000);
    EXPECT_TRUE(files.isConnected());
    EXPECT_EQ(relay.dropped(), 0);

    relay.stall();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(testsupport::waitFor([&] { return !files.isConnected(); }, kFoundWithinMs));
    // The last answer came at most a quiet spell before the stall.
    EXPECT_GE(clock.elapsed(), kLostMs - kQuietMs - 200);
    // Asked a while later, the fetch tells how long the link had been silent when it was found
    // gone (about the loss time), not how long ago it last answered.
    QTest::qWait(3000);
    clock.restart();
    EXPECT_FALSE(files.getFile(dl("t.csv"), name));
    EXPECT_LT(clock.elapsed(), 1000);
    const QString told = files.errorString();
    EXPECT_TRUE(told == sessiontexts::linkLost(1) || told == sessiontexts::linkLost(2))
        << told.toStdString();
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(' ').toStdString();

    ASSERT_TRUE(files.connectToHost(throughRelay(), 30)) << files.errorString().toStdString();
    EXPECT_TRUE(files.isConnected());
    EXPECT_TRUE(files.getFile(dl("t.csv"), name)) << files.errorString().toStdString();
}

// A file session opened ahead waits, idle, longer than the firewall keeps an idle link (its
// quiet spell is longer here): the firewall forgets it, the idle reads find it lost, and taking
// it connects afresh at once, not after a check's answer that cannot come (5 s).
TEST_F(LostLinkSimTest, ASessionOpenedAheadThatWasForgottenIsReplacedAtOnceWhenTaken) {
    testsupport::startDebugLog();
    SimServer::writeSiteFile(name, "1,Front Desk\n");
    setQuietLinkMs(60000);
    setLostLinkMs(60000);
    const std::unique_ptr<FilesAhead> ahead =
        ServerWork::instance().openFilesAhead(FilesRequest{throughRelay(), 30});
    // Connected, then idle for the relay's idle time.
    ASSERT_TRUE(testsupport::waitFor([&] { return relay.dropped() == 1; }, 30000));
    setQuietLinkMs(kQuietMs);
    setLostLinkMs(kLostMs);
    // The idle reads' time to find it lost: real time is the thing tested.
    QTest::qWait(kLostMs + 2 * kIdleReadMs);

    QElapsedTimer clock;
    clock.start();
    ServerFailure failure;
    const std::unique_ptr<ServerFiles> files = ahead->take(failure);
    ASSERT_TRUE(files) << failure.text.toStdString();
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(relay.connections(), 2);
    const QStringList log = testsupport::debugLogMessages();
    EXPECT_TRUE(log.join('\n').contains("no longer answered")) << log.join('\n').toStdString();
    const ServerFailure fetched = files->fetch(name, dl("t.csv"));
    EXPECT_TRUE(fetched.ok()) << fetched.text.toStdString();
    EXPECT_EQ(home.read("dl/t.csv"), "1,Front Desk\n");
}

struct LostFetchCase {
    const char* name;
    bool several;  // getFiles of two, else getFile
};

void PrintTo(const LostFetchCase& c, std::ostream* os) {
    *os << c.name;
}

class LostLinkFetchSimTest : public LostLinkSimTest,
                             public ::testing::WithParamInterface<LostFetchCase> {};

// The link stops while a file comes, the transfer's deadline far off: the fetch fails within the
// loss time of the stall, told as a lost link, leaves no file, half or whole, and closes the
// session.
TEST_P(LostLinkFetchSimTest, AFetchOverALinkThatStopsFailsWithinTheLossTime) {
    QByteArray bytes;
    for (int i = 0; i < 4'000'000; ++i) bytes += char((i * 11 + i / 1013) & 0xff);
    SimServer::writeSiteFile(name, bytes);
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(throughRelay(), 60)) << files.errorString().toStdString();
    QElapsedTimer clock;
    qint64 stalledAt = -1;
    // The file takes two seconds through the relay.
    QTimer::singleShot(600, [&] {
        relay.stall();
        stalledAt = clock.elapsed();
    });
    clock.start();
    QString told;
    int code = kSessionOk;
    if (GetParam().several) {
        const FetchedFiles r = files.getFiles(fetchesOf({name, name}, {dl("a.bin"), dl("b.bin")}));
        told = r.ended.text;
        code = r.ended.code;
        for (const ServerFailure& f : r.files) EXPECT_EQ(f.text, told);
    } else {
        EXPECT_FALSE(files.getFile(dl("a.bin"), name));
        told = files.errorString();
        code = files.errorCode();
    }
    const qint64 ended = clock.elapsed();
    ASSERT_GE(stalledAt, 0) << "the fetch ended before the link stopped: " << told.toStdString();
    EXPECT_GE(ended - stalledAt, kLostMs - 200);
    EXPECT_LT(ended - stalledAt, kLostMs + 3000);
    EXPECT_EQ(code, kSessionFailed);
    EXPECT_TRUE(isLinkLostText(told)) << told.toStdString();
    EXPECT_FALSE(files.isConnected());
    EXPECT_TRUE(localFiles().isEmpty()) << localFiles().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fetches, LostLinkFetchSimTest,
                         ::testing::Values(LostFetchCase{"OneFile", false},
                                           LostFetchCase{"Several", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
