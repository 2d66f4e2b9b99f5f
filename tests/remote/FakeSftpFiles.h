#pragma once
// The server's side of the SFTP requests a fetch sends (open, fstat, read, close of version 3),
// answered from files held in memory, and the answers' bytes, for tests that put a fault in
// what a server sends: over LoopbackSshServer, or over an SftpChannel of the test's own.
#include "remote/ssh/ParallelFetch.h"
#include "remote/ssh/SftpPackets.h"

#include <QByteArray>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>

namespace remotetest {

inline QByteArray be32(uint32_t v) {
    const char c[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(c, 4);
}
inline QByteArray sftpString(const QByteArray& s) {
    return be32(uint32_t(s.size())) + s;
}
// One answer: its length, then type, id and fields.
inline QByteArray answerPacket(uint8_t type, uint32_t id, const QByteArray& fields) {
    return be32(uint32_t(5 + fields.size())) + char(type) + be32(id) + fields;
}
inline QByteArray statusAnswer(uint32_t id, uint32_t code) {
    return answerPacket(quillon::sftp::kStatus, id,
                        be32(code) + sftpString("said the server") + sftpString("en"));
}
inline QByteArray dataAnswer(uint32_t id, const QByteArray& data) {
    return answerPacket(quillon::sftp::kData, id, sftpString(data));
}

// A request as the fetch sent it.
struct SftpRequest {
    uint8_t type = 0;
    uint32_t id = 0;
    QByteArray handle;  // or the path of an open
    quint64 offset = 0;
    uint32_t length = 0;
};
inline SftpRequest readRequest(const QByteArray& packet) {
    const auto u32 = [&](qsizetype at) {
        return uint32_t(quint8(packet[at])) << 24 | uint32_t(quint8(packet[at + 1])) << 16 |
               uint32_t(quint8(packet[at + 2])) << 8 | uint32_t(quint8(packet[at + 3]));
    };
    SftpRequest r;
    r.type = uint8_t(packet[4]);
    r.id = u32(5);
    const uint32_t n = u32(9);
    r.handle = packet.mid(13, n);
    if (r.type == quillon::sftp::kRead) {
        r.offset = quint64(u32(13 + n)) << 32 | u32(17 + n);
        r.length = u32(21 + n);
    }
    return r;
}

// Answers each request from the files it holds, as a well-behaved server does.
class FakeSftpFiles {
public:
    std::map<QByteArray, QByteArray> files;  // by path

    QByteArray answer(const QByteArray& packet) {
        namespace sftp = quillon::sftp;
        const SftpRequest r = readRequest(packet);
        switch (r.type) {
            case sftp::kOpen:
                if (!files.count(r.handle)) return statusAnswer(r.id, sftp::kNoSuchFile);
                return answerPacket(sftp::kHandle, r.id, sftpString(r.handle));
            case sftp::kFstat:
                return answerPacket(sftp::kAttrs, r.id,
                                    be32(1) + be32(0) + be32(uint32_t(files[r.handle].size())));
            case sftp::kRead: {
                const QByteArray& file = files[r.handle];
                if (r.offset >= quint64(file.size())) return statusAnswer(r.id, sftp::kEof);
                return dataAnswer(r.id, file.mid(qsizetype(r.offset), qsizetype(r.length)));
            }
            default:
                return statusAnswer(r.id, sftp::kOk);
        }
    }
};

// An SFTP channel in memory: each request sent is answered at once by `answer` (by default
// the files'); the answers wait in order for the fetch to read them, in pieces of at most
// `piece` bytes. Nothing left to read is a link gone.
class ScriptedChannel : public quillon::SftpChannel {
public:
    explicit ScriptedChannel(FakeSftpFiles& server, uint32_t firstId = 100)
        : answer([&server](const QByteArray& r) { return server.answer(r); }), m_id(firstId - 1) {}
    uint32_t nextId() override { return ++m_id; }
    bool send(const QByteArray& bytes) override {
        QList<QByteArray> answers;
        for (qsizetype at = 0; at + 4 <= bytes.size();) {
            const uint32_t length =
                uint32_t(quint8(bytes[at])) << 24 | uint32_t(quint8(bytes[at + 1])) << 16 |
                uint32_t(quint8(bytes[at + 2])) << 8 | uint32_t(quint8(bytes[at + 3]));
            const QByteArray packet = bytes.mid(at, 4 + qsizetype(length));
            sent.push_back(readRequest(packet));
            answers.append(answer(packet));
            at += packet.size();
        }
        if (reverse) std::reverse(answers.begin(), answers.end());
        for (const QByteArray& a : answers) m_pending += a;
        return true;
    }
    QByteArray receive(qsizetype most) override {
        if (beforeReceive) beforeReceive();
        const QByteArray got = m_pending.left(std::min(most, piece));
        m_pending.remove(0, got.size());
        if (!got.isEmpty()) ++pieces;
        return got;
    }
    // Bytes the server sends before any answer (answers to requests before the fetch's).
    void put(const QByteArray& bytes) { m_pending += bytes; }

    std::function<QByteArray(const QByteArray& request)> answer;
    bool reverse = false;  // the answers to one send come last first
    qsizetype piece = 7;   // the largest piece a read returns
    std::function<void()> beforeReceive;
    std::vector<SftpRequest> sent;
    int pieces = 0;  // reads that returned bytes

private:
    uint32_t m_id;
    QByteArray m_pending;
};

}  // namespace remotetest
