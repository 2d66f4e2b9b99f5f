// The SFTP answers read from a server's bytes (remote/SftpPackets.h): each kind whole, cut
// short or oversized, in any pieces, and the requests a fetch writes.
#include "remote/ssh/SftpPackets.h"

#include "FakeSftpFiles.h"

#include <gtest/gtest.h>

#include <optional>

using namespace quillon;
using namespace remotetest;

namespace {

// One row per answer kind: the bytes as a server sends them, then what reading them must give. The
// kind's fields are compared only when `problem` is empty. `name` also names the generated test,
// so it must suit a test name.
struct AnswerCase {
    const char* name;
    QByteArray bytes;
    // What the one answer read holds; a problem instead when it cannot be taken.
    uint8_t type;
    uint32_t status;
    QString message;
    QByteArray field;  // the handle or the data
    std::optional<quint64> size;
    QString problem;
};

// Lets gtest print a failing case by its name instead of dumping the whole struct.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class SftpAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(SftpAnswerTest, ReadsTheFieldsOfItsKindOrNamesWhatIsMissing) {
    const AnswerCase& c = GetParam();
    // Whole, and a byte at a time: the same answer.
    for (const qsizetype piece : {c.bytes.size(), qsizetype(1)}) {
        sftp::AnswerReader reader;
        std::optional<sftp::Answer> a;
        for (qsizetype at = 0; at < c.bytes.size(); at += piece) {
            // An answer must not come out of the reader before its final slice has been added.
            EXPECT_FALSE(a) << "an answer before its last byte";
            // std::min keeps the last slice inside the bytes. In the whole pass it is a single
            // slice from 0 of the full size.
            reader.add(QByteArrayView(c.bytes).sliced(at, std::min(piece, c.bytes.size() - at)));
            if (!a) a = reader.next();
        }
        ASSERT_TRUE(a);
        EXPECT_EQ(a->problem, c.problem);
        EXPECT_FALSE(reader.next());
        // A body that does not fit its kind gives an answer carrying a problem, but the stream
        // stays unbroken. Its length still framed it, so the next packet can be read.
        EXPECT_FALSE(reader.broken());
        if (!c.problem.isEmpty()) continue;
        EXPECT_EQ(a->type, c.type);
        EXPECT_EQ(a->id, 77u);
        EXPECT_EQ(a->status, c.status);
        EXPECT_EQ(a->message, c.message);
        // A handle answer carries its field in `handle` and every other kind in `data`, so one
        // expected field serves both.
        EXPECT_EQ(a->type == sftp::kHandle ? a->handle : a->data, c.field);
        EXPECT_EQ(a->size, c.size);
    }
}

// The attribute flags word with only bit 1 set. In version 3 that bit means a 64-bit size follows.
const QByteArray kSizeFlag = be32(1);

// The size in attributes_with_size is two 32-bit words: 1 then 5, giving (1 << 32) + 5 =
// 4294967301. The word after it does not stop the answer from being taken.
INSTANTIATE_TEST_SUITE_P(
    Sftp, SftpAnswerTest,
    ::testing::Values(
        AnswerCase{"status",
                   statusAnswer(77, sftp::kEof),
                   sftp::kStatus,
                   sftp::kEof,
                   "said the server",
                   {},
                   {},
                   {}},
        // Servers of the early version 3 days send the code alone.
        AnswerCase{"status_code_alone",
                   answerPacket(sftp::kStatus, 77, be32(2)),
                   sftp::kStatus,
                   sftp::kNoSuchFile,
                   {},
                   {},
                   {},
                   {}},
        AnswerCase{"status_without_code",
                   answerPacket(sftp::kStatus, 77, "\0\0"),
                   0,
                   0,
                   {},
                   {},
                   {},
                   "a status answer cut short"},
        AnswerCase{"status_message_past_its_end",
                   answerPacket(sftp::kStatus, 77, be32(4) + be32(900) + "no"),
                   0,
                   0,
                   {},
                   {},
                   {},
                   "a status answer cut short"},
        AnswerCase{"handle",
                   answerPacket(sftp::kHandle, 77, sftpString("h1")),
                   sftp::kHandle,
                   0,
                   {},
                   "h1",
                   {},
                   {}},
        AnswerCase{"handle_past_its_end",
                   answerPacket(sftp::kHandle, 77, be32(3) + "h1"),
                   0,
                   0,
                   {},
                   {},
                   {},
                   "a handle answer cut short"},
        AnswerCase{"data",
                   dataAnswer(77, QByteArray("a\0\r\nb", 5)),
                   sftp::kData,
                   0,
                   {},
                   QByteArray("a\0\r\nb", 5),
                   {},
                   {}},
        AnswerCase{"empty_data", dataAnswer(77, {}), sftp::kData, 0, {}, {}, {}, {}},
        // A count near 2^32 must not wrap the check of what is left.
        AnswerCase{"data_count_near_the_top",
                   answerPacket(sftp::kData, 77, be32(0xFFFFFFFF) + "abc"),
                   0,
                   0,
                   {},
                   {},
                   {},
                   "a data answer cut short"},
        AnswerCase{"attributes_with_size",
                   answerPacket(sftp::kAttrs, 77, kSizeFlag + be32(1) + be32(5) + be32(0x1A4)),
                   sftp::kAttrs,
                   0,
                   {},
                   {},
                   (quint64(1) << 32) + 5,
                   {}},
        AnswerCase{"attributes_without_size",
                   answerPacket(sftp::kAttrs, 77, be32(4) + be32(0)),
                   sftp::kAttrs,
                   0,
                   {},
                   {},
                   std::nullopt,
                   {}},
        AnswerCase{"attributes_size_cut_short",
                   answerPacket(sftp::kAttrs, 77, kSizeFlag + be32(1)),
                   0,
                   0,
                   {},
                   {},
                   {},
                   "an attributes answer cut short"},
        // A type the fetch never asks for is kept as it came, for the fetch to judge.
        AnswerCase{"unknown_type", answerPacket(200, 77, "anything"), 200, 0, {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A length that cannot be an answer's breaks the stream: nothing after it can be framed.
TEST(SftpAnswerReader, ALengthTooShortOrTooLongBreaksTheStream) {
    // 0 and 3 are under what a type and an id alone need. kMaxPacket + 1 and 0xFFFFFFFF are over
    // the 524288-byte limit that the messages name.
    const struct {
        QByteArray length;
        QString problem;
    } cases[] = {
        {be32(0), "a packet of 0 bytes, too short for its type and id"},
        {be32(3), "a packet of 3 bytes, too short for its type and id"},
        {be32(sftp::kMaxPacket + 1),
         "a packet of 524289 bytes, over the 524288 an answer may have"},
        {be32(0xFFFFFFFF), "a packet of 4294967295 bytes, over the 524288 an answer may have"},
    };
    for (const auto& c : cases) {
        sftp::AnswerReader reader;
        // A good answer comes ahead of the bad length. It is still handed out, and only the
        // reading after it breaks.
        reader.add(statusAnswer(1, sftp::kOk) + c.length + QByteArray(16, 'x'));
        const std::optional<sftp::Answer> first = reader.next();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->id, 1u);
        EXPECT_FALSE(reader.next());
        EXPECT_TRUE(reader.broken());
        EXPECT_EQ(reader.problem(), c.problem);
        // A broken reader asks for no more bytes.
        EXPECT_EQ(reader.wanted(), 0);
        // Even a well-formed answer added later gives nothing, since nothing after a bad length
        // can be framed.
        reader.add(statusAnswer(2, sftp::kOk));
        EXPECT_FALSE(reader.next());
    }
    // The largest answer allowed is taken.
    sftp::AnswerReader reader;
    // The 9 bytes are the type (1), the id (4) and the data count (4). With 524279 data bytes the
    // packet's length is exactly kMaxPacket.
    reader.add(dataAnswer(5, QByteArray(sftp::kMaxPacket - 9, 'd')));
    const std::optional<sftp::Answer> largest = reader.next();
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->data.size(), qsizetype(sftp::kMaxPacket - 9));
}

// Reading no more than the packet under way needs leaves what follows to libssh.
TEST(SftpAnswerReader, WantsTheLengthThenTheRestOfItsPacket) {
    // wanted() first asks for the 4-byte length. Once those 4 bytes are in, it asks for exactly
    // the rest of the packet, so it never asks for bytes past it.
    const QByteArray a = dataAnswer(3, "abcdef");
    sftp::AnswerReader reader;
    EXPECT_EQ(reader.wanted(), 4);
    reader.add(a.left(2));
    // Two of the length's 4 bytes are in; 2 remain.
    EXPECT_EQ(reader.wanted(), 2);
    reader.add(a.mid(2, 2));
    EXPECT_EQ(reader.wanted(), a.size() - 4);
    reader.add(a.mid(4, 5));
    EXPECT_EQ(reader.wanted(), a.size() - 9);
    reader.add(a.mid(9));
    EXPECT_EQ(reader.wanted(), 0);
    ASSERT_TRUE(reader.next());
    // After next() has taken the answer, the reader wants the next packet's length again.
    EXPECT_EQ(reader.wanted(), 4);
}

// A request has the same frame as an answer: length, type, id, body. That is why answerPacket
// builds the expected bytes, with the version 3 types open 3, close 4, read 5 and fstat 8.
TEST(SftpRequests, AreWrittenAsVersion3HasThem) {
    // The open's body is the path, the flags word 1 (read) and an empty attributes flags word.
    EXPECT_EQ(sftp::openRequest(7, "/usr/varnel/a.csv"),
              answerPacket(3, 7, sftpString("/usr/varnel/a.csv") + be32(1) + be32(0)));
    EXPECT_EQ(sftp::fstatRequest(8, "h"), answerPacket(8, 8, sftpString("h")));
    // The 64-bit offset (1 << 32) + 65536 is sent as the words 1 and 65536, then the length 65536.
    EXPECT_EQ(sftp::readRequest(9, "h", (quint64(1) << 32) + 65536, 65536),
              answerPacket(5, 9, sftpString("h") + be32(1) + be32(65536) + be32(65536)));
    EXPECT_EQ(sftp::closeRequest(10, "h"), answerPacket(4, 10, sftpString("h")));
}

}  // namespace
