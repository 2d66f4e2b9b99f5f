/*
 * Builds SFTP version 3 requests as big-endian, length-prefixed bytes and parses the server's
 * answers, with no I/O of its own. Each request is assembled by request(): a 4-byte length, then
 * the type byte, the 32-bit id and the fields. readAnswer decodes one packet body through Fields,
 * a cursor that records the first read past the end instead of checking between fields.
 * AnswerReader keeps the incoming pieces in m_in, with m_at marking where the packet under way
 * starts. add() appends and validates the next length, next() cuts out whole packets, and wanted()
 * tells the caller how many bytes complete the current one.
 */
#include "remote/ssh/SftpPackets.h"

namespace quillon::sftp {

namespace {

// The unsigned char cast keeps bytes of 0x80 and above from sign-extending into the higher bits.
uint32_t be32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | uint32_t(u[3]);
}

void putU32(QByteArray& b, uint32_t v) {
    const char c[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(c, 4);
}

// An SFTP string is its 32-bit length followed by its bytes, with no terminator.
void putString(QByteArray& b, const QByteArray& s) {
    putU32(b, uint32_t(s.size()));
    b.append(s);
}

// The length counts the type byte and id but not itself: opening "/a" gives fields of 6 + 4 + 4 =
// 14 bytes, so the length is 19 and 23 bytes go on the wire.
QByteArray request(uint8_t type, uint32_t id, const QByteArray& fields) {
    QByteArray out;
    putU32(out, uint32_t(1 + 4 + fields.size()));
    out.append(char(type));
    putU32(out, id);
    out.append(fields);
    return out;
}

// The fields of an answer in turn; one past the end leaves ok false and reads as empty.
struct Fields {
    QByteArrayView b;
    qsizetype at = 0;
    bool ok = true;
    // Once ok is false, every later read returns 0 or empty without looking, so a caller reads all
    // its fields and checks ok once.
    uint32_t u32() {
        if (!ok || b.size() - at < 4) {
            ok = false;
            return 0;
        }
        const uint32_t v = be32(b.data() + at);
        at += 4;
        return v;
    }
    // If either half is missing, ok turns false and the returned value is not to be used.
    quint64 u64() {
        const quint64 high = u32();
        return high << 32 | u32();
    }
    QByteArray string() {
        const uint32_t n = u32();
        // Compared as lengths left, so no count the server sends can overflow the sum.
        if (!ok || quint64(b.size() - at) < n) {
            ok = false;
            return {};
        }
        const QByteArray s = b.sliced(at, qsizetype(n)).toByteArray();
        at += qsizetype(n);
        return s;
    }
};

QString kindName(uint8_t type) {
    switch (type) {
        case kStatus:
            return QStringLiteral("a status");
        case kHandle:
            return QStringLiteral("a handle");
        case kData:
            return QStringLiteral("a data");
        default:
            return QStringLiteral("an attributes");
    }
}

// The attributes flag bit saying a size follows; size is the first field after the flags.
constexpr uint32_t kAttrSize = 0x00000001;

}  // namespace

QByteArray openRequest(uint32_t id, const QByteArray& path) {
    QByteArray fields;
    putString(fields, path);
    putU32(fields, 0x00000001);  // SSH_FXF_READ
    putU32(fields, 0);           // no attributes
    return request(kOpen, id, fields);
}

QByteArray fstatRequest(uint32_t id, const QByteArray& handle) {
    QByteArray fields;
    putString(fields, handle);
    return request(kFstat, id, fields);
}

QByteArray readRequest(uint32_t id, const QByteArray& handle, quint64 offset, uint32_t length) {
    QByteArray fields;
    putString(fields, handle);
    // The 64-bit offset goes as its high 32 bits, then its low 32 bits.
    putU32(fields, uint32_t(offset >> 32));
    putU32(fields, uint32_t(offset));
    putU32(fields, length);
    return request(kRead, id, fields);
}

QByteArray closeRequest(uint32_t id, const QByteArray& handle) {
    QByteArray fields;
    putString(fields, handle);
    return request(kClose, id, fields);
}

// The packet starts at its type byte; one under 5 bytes yields type 0 with a problem.
Answer readAnswer(QByteArrayView packet) {
    Answer a;
    if (packet.size() < 5) {
        a.problem = QStringLiteral("a packet of %1 bytes, too short for its type and id")
                        .arg(packet.size());
        return a;
    }
    a.type = uint8_t(packet[0]);
    a.id = be32(packet.data() + 1);
    Fields in{packet.sliced(5)};
    switch (a.type) {
        case kStatus:
            a.status = in.u32();
            // Servers of the first version 3 days send the code alone.
            if (in.ok && in.at < in.b.size()) a.message = QString::fromUtf8(in.string());
            break;
        case kHandle:
            a.handle = in.string();
            break;
        case kData:
            a.data = in.string();
            break;
        case kAttrs:
            // Only the size is read; without its flag bit, size stays empty and that is no
            // problem.
            if (const uint32_t flags = in.u32(); in.ok && (flags & kAttrSize)) {
                const quint64 size = in.u64();
                if (in.ok) a.size = size;
            }
            break;
        // An unknown type keeps its type and id, leaves its fields unread and has no problem.
        default:
            return a;
    }
    if (!in.ok) a.problem = QStringLiteral("%1 answer cut short").arg(kindName(a.type));
    return a;
}

void AnswerReader::add(QByteArrayView bytes) {
    if (broken() || bytes.isEmpty()) return;
    // What was taken goes before the buffer grows: it holds one packet and a piece at most.
    if (m_at > 0) {
        // Consumed packets are dropped here, not in next(), so taking answers never moves memory.
        m_in.remove(0, m_at);
        m_at = 0;
    }
    m_in.append(bytes);
    // A length is judged as soon as its 4 bytes arrive, so a bad one breaks the reader before its
    // body is awaited.
    checkLength();
}

void AnswerReader::checkLength() {
    if (m_in.size() - m_at < 4) return;
    const uint32_t length = be32(m_in.constData() + m_at);
    if (length < 5)
        m_problem =
            QStringLiteral("a packet of %1 bytes, too short for its type and id").arg(length);
    else if (length > kMaxPacket)
        m_problem = QStringLiteral("a packet of %1 bytes, over the %2 an answer may have")
                        .arg(length)
                        .arg(kMaxPacket);
}

std::optional<Answer> AnswerReader::next() {
    if (broken() || m_in.size() - m_at < 4) return std::nullopt;
    // Because checkLength ran when these 4 bytes arrived, length lies between 5 and kMaxPacket
    // here.
    const qsizetype length = be32(m_in.constData() + m_at);
    if (m_in.size() - m_at - 4 < length) return std::nullopt;
    Answer a = readAnswer(QByteArrayView(m_in).sliced(m_at + 4, length));
    m_at += 4 + length;
    // The packet after this one may already be buffered, so its length is judged now.
    checkLength();
    return a;
}

// With 10 bytes held and a length of 100, 94 are wanted; with 2 held, 2 are wanted to complete the
// length; 0 means a whole packet waits for next().
qsizetype AnswerReader::wanted() const {
    if (broken()) return 0;
    const qsizetype have = m_in.size() - m_at;
    if (have < 4) return 4 - have;
    return 4 + qsizetype(be32(m_in.constData() + m_at)) - have;
}

}  // namespace quillon::sftp
