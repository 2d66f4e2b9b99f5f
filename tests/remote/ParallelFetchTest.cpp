// The fetch of several files over one SFTP session (remote/ParallelFetch.h) against a server in
// memory: answers out of order and left over from libssh's requests, an answer that cannot be
// read or makes no sense (ending the fetch, no half file), two fetches of one file at once, and
// a server whose files stop coming, over a link that still answers its keep-alives or not.
#include "remote/ssh/ParallelFetch.h"

#include "FakeSftpFiles.h"
#include "LoopbackSshServer.h"
#include "ShortLinkTimes.h"
#include "remote/SessionTexts.h"
#include "remote/ssh/FileTransferSession.h"
#include "remote/ssh/LinkKeeper.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

using namespace quillon;
using namespace remotetest;

namespace {

class ParallelFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Larger than a read of 64 KB and not a whole number of them.
        for (int i = 0; i < 150'000; ++i) big += char((i * 7 + i / 511) & 0xff);
        server.files = {{"/d/big.bin", big}, {"/d/small.csv", "1,Front Desk\n"}};
        QDir().mkpath(home.file("dl"));
    }
    std::vector<FileToFetch> both() const {
        return {{"/d/big.bin", home.file("dl/big.bin")},
                {"/d/small.csv", home.file("dl/small.csv")}};
    }
    QStringList localFiles() const {
        return QDir(home.file("dl")).entryList(QDir::Files | QDir::Hidden);
    }
    ParallelFetchResult fetch(ScriptedChannel& channel,
                              const std::vector<FileToFetch>& files) const {
        return fetchInParallel(channel, files, 16, [] {});
    }

    testsupport::TempHome home;
    FakeSftpFiles server;
    QByteArray big;
};

// Answers that come last first, and answers to libssh's requests before the fetch (reads
// beyond an end it gave up on): the files are the server's bytes all the same. Each piece that
// comes is heard (the deadline counts from the last).
TEST_F(ParallelFetchTest, AnswersOutOfOrderAndLeftOverFromLibsshBringTheFilesWhole) {
    ScriptedChannel channel(server, 100);
    channel.reverse = true;
    channel.put(dataAnswer(98, "stale") + statusAnswer(99, sftp::kEof));
    int heard = 0;
    const ParallelFetchResult r = fetchInParallel(channel, both(), 16, [&] { ++heard; });
    EXPECT_EQ(heard, channel.pieces);
    EXPECT_EQ(r.end, ParallelFetchResult::End::Done) << r.problem.toStdString();
    ASSERT_EQ(r.ends.size(), 2u);
    EXPECT_EQ(r.ends[0].kind, FileEnd::Kind::Arrived) << r.ends[0].text.toStdString();
    EXPECT_EQ(r.ends[1].kind, FileEnd::Kind::Arrived) << r.ends[1].text.toStdString();
    EXPECT_EQ(home.read("dl/big.bin"), big);
    EXPECT_EQ(home.read("dl/small.csv"), "1,Front Desk\n");
    EXPECT_EQ(localFiles(), QStringList({"big.bin", "small.csv"}));
}

struct MalformedCase {
    const char* name;
    // The server's answer to the big file's second read, in place of the right one.
    std::function<QByteArray(const SftpRequest&)> answer;
    QString problem;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class MalformedAnswerTest : public ParallelFetchTest,
                            public ::testing::WithParamInterface<MalformedCase> {};

// Nothing after such an answer can be trusted: the fetch ends there, names what came, and no
// file that was not complete then is left, whole or half, nor its temporary file.
TEST_P(MalformedAnswerTest, EndsTheFetchNamingItAndLeavesNoHalfFile) {
    const MalformedCase& c = GetParam();
    home.write("dl/big.bin", "an old copy\r\n");
    ScriptedChannel channel(server, 100);
    int reads = 0;
    channel.answer = [&](const QByteArray& packet) {
        const SftpRequest r = readRequest(packet);
        if (r.type == sftp::kRead && r.handle == "/d/big.bin" && ++reads == 2) return c.answer(r);
        return server.answer(packet);
    };
    const ParallelFetchResult r = fetch(channel, both());
    EXPECT_EQ(r.end, ParallelFetchResult::End::Malformed);
    EXPECT_EQ(r.problem, c.problem);
    ASSERT_EQ(r.ends.size(), 2u);
    EXPECT_EQ(r.ends[0].kind, FileEnd::Kind::Incomplete);
    EXPECT_FALSE(QFile::exists(home.file("dl/big.bin")));
    // The small file had its answers before: it arrived whole.
    EXPECT_EQ(r.ends[1].kind, FileEnd::Kind::Arrived);
    EXPECT_EQ(localFiles(), QStringList({"small.csv"}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MalformedAnswerTest,
    ::testing::Values(
        MalformedCase{"short_packet",
                      [](const SftpRequest&) { return be32(3) + QByteArray(3, '\x65'); },
                      "a packet of 3 bytes, too short for its type and id"},
        MalformedCase{
            "oversized_length",
            [](const SftpRequest& r) { return be32(0x7FFFFFFF) + char(sftp::kData) + be32(r.id); },
            "a packet of 2147483647 bytes, over the 524288 an answer may have"},
        MalformedCase{"unknown_id", [](const SftpRequest&) { return dataAnswer(90000, "x"); },
                      "an answer to no request asked (id 90000)"},
        MalformedCase{"data_cut_short",
                      [](const SftpRequest& r) {
                          return answerPacket(sftp::kData, r.id, be32(70000) + "abc");
                      },
                      "a data answer cut short"},
        MalformedCase{"more_data_than_asked",
                      [](const SftpRequest& r) {
                          return dataAnswer(r.id, QByteArray(int(r.length) + 1, 'x'));
                      },
                      "65537 bytes for a read of 65536"},
        MalformedCase{
            "wrong_kind",
            [](const SftpRequest& r) { return answerPacket(sftp::kHandle, r.id, sftpString("h")); },
            "an answer of type 102 to a read"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two fetches of one file at once (two copies of the program, or two windows): each writes a
// temporary file of its own, and the last to complete is the file.
TEST_F(ParallelFetchTest, TwoFetchesOfOneFileAtOnceNeverWriteIntoOneTemporaryFile) {
    FakeSftpFiles other;
    other.files = {{"/d/big.bin", QByteArray(big.size(), 'B')}};
    const std::vector<FileToFetch> one{{"/d/big.bin", home.file("dl/big.bin")}};
    ScriptedChannel first(server, 1);
    ScriptedChannel second(other, 1);
    // The second fetch runs whole while the first is half way.
    int receives = 0;
    ParallelFetchResult meanwhile;
    first.beforeReceive = [&] {
        if (++receives == 20) meanwhile = fetch(second, one);
    };
    const ParallelFetchResult r = fetch(first, one);
    ASSERT_EQ(meanwhile.ends.size(), 1u);
    EXPECT_EQ(meanwhile.ends[0].kind, FileEnd::Kind::Arrived)
        << meanwhile.ends[0].text.toStdString();
    ASSERT_EQ(r.ends.size(), 1u);
    EXPECT_EQ(r.ends[0].kind, FileEnd::Kind::Arrived) << r.ends[0].text.toStdString();
    EXPECT_EQ(home.read("dl/big.bin"), big);
    EXPECT_EQ(localFiles(), QStringList({"big.bin"}));
}

// A server that goes silent (or a link shut under the fetch) ends it with no half file.
TEST_F(ParallelFetchTest, ALinkLostInTheMiddleLeavesNoHalfFile) {
    ScriptedChannel channel(server, 100);
    int reads = 0;
    channel.answer = [&](const QByteArray& packet) {
        const SftpRequest r = readRequest(packet);
        if (r.type == sftp::kRead && r.handle == "/d/big.bin" && ++reads >= 2) return QByteArray();
        return server.answer(packet);
    };
    const ParallelFetchResult r = fetch(channel, both());
    EXPECT_EQ(r.end, ParallelFetchResult::End::LinkLost);
    EXPECT_EQ(r.ends[0].kind, FileEnd::Kind::Incomplete);
    EXPECT_EQ(localFiles(), QStringList({"small.csv"}));
}

// Over a session: the fetch fails naming the answer, the session is closed (nothing more on it
// can be trusted) and the file that was not complete is not left, whole or half, nor an earlier
// fetch's copy of it that could pass for this one.
TEST_F(ParallelFetchTest, AMalformedAnswerOverASessionFailsItsFilesClearlyAndClosesIt) {
    home.write("dl/big.bin", "an earlier day's copy");
    int reads = 0;
    LoopbackSshServer sshServer([&](const QByteArray& packet) {
        const SftpRequest r = readRequest(packet);
        if (r.type == sftp::kRead && r.handle == "/d/big.bin" && ++reads == 2)
            return be32(3) + QByteArray(3, 'e');
        return server.answer(packet);
    });
    ASSERT_GT(sshServer.port(), 0);
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(sshServer.target(), 10)) << files.errorString().toStdString();
    const FetchedFiles got = files.getFiles(both());
    const QString told = sessiontexts::fetchFailed(
        "/d/big.bin",
        sessiontexts::unreadableAnswer("a packet of 3 bytes, too short for its type and id"));
    EXPECT_EQ(got.ended.code, kSessionFailed);
    EXPECT_EQ(got.ended.text, told);
    ASSERT_EQ(got.files.size(), 2u);
    EXPECT_EQ(got.files[0].text, told);
    EXPECT_TRUE(got.files[1].ok()) << got.files[1].text.toStdString();
    EXPECT_EQ(files.errorString(), told);
    EXPECT_FALSE(files.isConnected());
    EXPECT_EQ(localFiles(), QStringList({"small.csv"}));
}

// Answers that come a byte at a time (a length whose last byte comes alone, a packet's last
// byte alone): each byte is read, and the file is the server's bytes.
TEST_F(ParallelFetchTest, AnswersThatComeAByteAtATimeBringTheFileWhole) {
    LoopbackSshServer sshServer([&](const QByteArray& packet) { return server.answer(packet); });
    ASSERT_GT(sshServer.port(), 0);
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(sshServer.target(), 10)) << files.errorString().toStdString();
    sshServer.writeInPieces(1);
    const FetchedFiles got = files.getFiles({{"/d/small.csv", home.file("dl/small.csv")}});
    EXPECT_TRUE(got.allOk()) << got.ended.text.toStdString();
    EXPECT_EQ(home.read("dl/small.csv"), "1,Front Desk\n");
    EXPECT_TRUE(files.isConnected());
}

// Every file came whole and then the answer to a close could not be read: the files stand, the
// session is closed and its end is told without naming a file.
TEST_F(ParallelFetchTest, AMalformedAnswerAfterEveryFileCameClosesTheSessionAndKeepsTheFiles) {
    LoopbackSshServer sshServer([&](const QByteArray& packet) {
        const SftpRequest r = readRequest(packet);
        if (r.type == sftp::kClose && r.handle == "/d/big.bin") return be32(3) + QByteArray(3, 'e');
        return server.answer(packet);
    });
    ASSERT_GT(sshServer.port(), 0);
    FileTransferSession files;
    ASSERT_TRUE(files.connectToHost(sshServer.target(), 10)) << files.errorString().toStdString();
    const FetchedFiles got = files.getFiles(both());
    EXPECT_TRUE(got.allOk());
    EXPECT_EQ(got.ended.code, kSessionFailed);
    EXPECT_EQ(got.ended.text,
              "The server sent an answer that could not be read (a packet of 3 bytes, too short "
              "for its type and id); the session was closed");
    EXPECT_FALSE(files.isConnected());
    EXPECT_EQ(home.read("dl/big.bin"), big);
    EXPECT_EQ(localFiles(), QStringList({"big.bin", "small.csv"}));
}

// The server stops sending the big file's data. While it answers the keep-alives the link is
// up, and the transfer waits for its deadline (a server that is only slow); once nothing at all
// comes, the link is lost after the loss time, long before the deadline. Either way the
// session closes and no half file stays.
TEST_F(ParallelFetchTest, FilesThatStopComingWaitTheirDeadlineUnlessTheLinkIsLost) {
    constexpr int kDeadlineSec = 3;
    constexpr int kLostMs = 1000;
    ShortLinkTimes times(200, kLostMs);
    const struct {
        const char* link;
        bool answersKeepAlives;
        int code;
        int atLeastMs;
        int atMostMs;
    } cases[] = {
        {"up", true, kSessionTimedOut, kDeadlineSec * 1000 - 100, kDeadlineSec * 1000 + 1500},
        {"lost", false, kSessionFailed, kLostMs - 100, kLostMs + 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        int reads = 0;
        LoopbackSshServer sshServer([&](const QByteArray& packet) {
            const SftpRequest r = readRequest(packet);
            if (r.type == sftp::kRead && r.handle == "/d/big.bin" && ++reads >= 2)
                return QByteArray();
            return server.answer(packet);
        });
        ASSERT_GT(sshServer.port(), 0);
        sshServer.answerKeepAlives(c.answersKeepAlives);
        FileTransferSession files;
        ASSERT_TRUE(files.connectToHost(sshServer.target(), 10))
            << files.errorString().toStdString();
        QElapsedTimer clock;
        clock.start();
        const FetchedFiles got = files.getFiles(both(), kDeadlineSec);
        EXPECT_GE(clock.elapsed(), c.atLeastMs);
        EXPECT_LT(clock.elapsed(), c.atMostMs);
        EXPECT_EQ(got.ended.code, c.code) << got.ended.text.toStdString();
        if (c.answersKeepAlives) {
            EXPECT_EQ(got.ended.text, sessiontexts::fetchStalled(kDeadlineSec, "/d/big.bin"));
        } else {
            EXPECT_TRUE(got.ended.text == sessiontexts::linkLost(1) ||
                        got.ended.text == sessiontexts::linkLost(2))
                << got.ended.text.toStdString();
        }
        EXPECT_GT(sshServer.keepAlives(), 0);
        ASSERT_EQ(got.files.size(), 2u);
        EXPECT_EQ(got.files[0].text, got.ended.text);
        EXPECT_FALSE(files.isConnected());
        EXPECT_EQ(localFiles(), QStringList({"small.csv"}));
        QFile::remove(home.file("dl/small.csv"));
    }
}

}  // namespace
