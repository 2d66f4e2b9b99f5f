/*
 * Encodes and decodes SFTP fields as big-endian integers and length-prefixed strings. request()
 * frames a whole packet, and AnswerReader walks an answer's fields in order while keeping a sticky
 * ok flag.
 */
#include "remote/SftpPackets.h"

namespace quillon::sftp {

uint32_t be32(const char* p) {
    // The bytes are read as unsigned so that values above 0x7F do not sign-extend into the higher
    // bits.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | uint32_t(u[3]);
}

void putU32(QByteArray& b, uint32_t v) {
    const char c[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(c, 4);
}

void putU64(QByteArray& b, quint64 v) {
    putU32(b, uint32_t(v >> 32));
    putU32(b, uint32_t(v));
}

void putString(QByteArray& b, const QByteArray& s) {
    putU32(b, uint32_t(s.size()));
    b.append(s);
}

QByteArray request(uint8_t type, uint32_t id, const QByteArray& body) {
    QByteArray out;
    // The length counts the type byte, the 4-byte id and the body, but not itself. A 10-byte body
    // gives a length of 15.
    putU32(out, uint32_t(1 + 4 + body.size()));
    out.append(char(type));
    putU32(out, id);
    out.append(body);
    return out;
}

uint32_t AnswerReader::u32() {
    if (at + 4 > b.size()) {
        ok = false;
        return 0;
    }
    const uint32_t v = be32(b.constData() + at);
    at += 4;
    return v;
}

quint64 AnswerReader::u64() {
    const quint64 high = u32();
    return high << 32 | u32();
}

QByteArray AnswerReader::string() {
    const uint32_t n = u32();
    // A length that runs past the data sets ok false and returns empty, and at does not move.
    if (!ok || at + qsizetype(n) > b.size()) {
        ok = false;
        return {};
    }
    const QByteArray s = b.mid(at, qsizetype(n));
    at += qsizetype(n);
    return s;
}

}  // namespace quillon::sftp
