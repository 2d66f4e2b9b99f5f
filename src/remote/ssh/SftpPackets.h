#pragma once
// The SFTP packets (version 3) that a fetch of several files speaks itself (ParallelFetch.h),
// without I/O, as ShellFrames reads the shell: the requests it writes, and a reader that takes
// the server's bytes in whatever pieces they come and gives its answers whole. Every length,
// count and field of an answer is the server's word: none is trusted past the bytes that came.
// What the reader cannot take is named in `problem`, for the failure the user is told:
// - a packet length under 5 (no room for its type and id) or over kMaxPacket: nothing after it
//   can be framed, so the reader is broken from there on;
// - an answer whose fields run past its end (a handle, data or message string longer than the
//   rest, a status without its code, attributes without the size their flags promise).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace quillon::sftp {

// The largest answer taken: a data answer to a read of 64 KB and then some.
constexpr uint32_t kMaxPacket = 512 * 1024;

// The packet types and status codes of version 3 that the fetch uses.
enum : uint8_t { kOpen = 3, kClose = 4, kRead = 5, kFstat = 8 };
enum : uint8_t { kStatus = 101, kHandle = 102, kData = 103, kAttrs = 105 };
enum : uint32_t { kOk = 0, kEof = 1, kNoSuchFile = 2, kPermissionDenied = 3, kNoSuchPath = 10 };

// The requests, each whole as it goes on the channel: length, type, id and fields.
QByteArray openRequest(uint32_t id, const QByteArray& path);  // for reading, no attributes
QByteArray fstatRequest(uint32_t id, const QByteArray& handle);
QByteArray readRequest(uint32_t id, const QByteArray& handle, quint64 offset, uint32_t length);
QByteArray closeRequest(uint32_t id, const QByteArray& handle);

// One answer of the server's, its fields as its type has them.
struct Answer {
    uint8_t type = 0;  // kStatus, kHandle, kData, kAttrs; any other is kept as it came
    uint32_t id = 0;
    uint32_t status = 0;          // kStatus: its code
    QString message;              // kStatus: the server's words, when it sent any
    QByteArray handle;            // kHandle
    QByteArray data;              // kData
    std::optional<quint64> size;  // kAttrs: the file's size, when its flags say it is there
    QString problem;              // empty, or why the answer cannot be taken
};

// The answer in one packet's bytes after its length: type, id and the fields of its type.
Answer readAnswer(QByteArrayView packet);

class AnswerReader {
public:
    // The server's next bytes, in any pieces.
    void add(QByteArrayView bytes);
    // The next whole answer, in the order sent; none while its bytes are still to come, or
    // once the reader is broken.
    std::optional<Answer> next();
    // How many more bytes end the packet under way (its length first): reading no more than
    // that from the channel leaves what follows the last answer to libssh. 0 once broken.
    qsizetype wanted() const;
    // The stream cannot be framed from here on; problem() says why.
    bool broken() const { return !m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

private:
    void checkLength();
    QByteArray m_in;
    qsizetype m_at = 0;  // where the packet under way starts in m_in
    QString m_problem;
};

}  // namespace quillon::sftp
