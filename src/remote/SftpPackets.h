#pragma once
// The SFTP packets (version 3) that a fetch of several files speaks itself (ParallelFetch.h),
// without I/O: the requests it writes and the fields of the answers it reads.
#include <QByteArray>

#include <cstdint>

namespace quillon::sftp {

// The largest answer taken: a data answer to a read of 64 KB and then some.
constexpr uint32_t kMaxPacket = 512 * 1024;

uint32_t be32(const char* p);
void putU32(QByteArray& b, uint32_t v);
void putU64(QByteArray& b, quint64 v);
void putString(QByteArray& b, const QByteArray& s);
// One request as it goes on the channel: its length, type, id and body.
QByteArray request(uint8_t type, uint32_t id, const QByteArray& body);

// Reads the fields of an answer in turn; a field past the end leaves ok false.
struct AnswerReader {
    const QByteArray& b;
    qsizetype at = 0;
    bool ok = true;
    uint32_t u32();
    quint64 u64();
    QByteArray string();
};

}  // namespace quillon::sftp
