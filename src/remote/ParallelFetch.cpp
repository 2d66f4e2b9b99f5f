#include "remote/ParallelFetch.h"

#include "platform/SaveFile.h"
#include "remote/SessionTexts.h"
#include "remote/SftpPackets.h"

#include <QFile>
#include <QSaveFile>

#include <libssh/sftp.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace quillon {

namespace {

// libssh 0.10 has asynchronous reads but no asynchronous open or close: sftp_open and sftp_close
// each wait a round trip. So a fetch of several files speaks the SFTP requests it needs (OPEN,
// FSTAT, READ, CLOSE of version 3) itself on the session's channel, beside libssh's own SFTP
// calls: it takes its request ids from libssh's counter, reads every answer of its own before
// it returns (an answer libssh was waiting for is never left to it) and skips the answers that
// are not its own (those of reads beyond an end that libssh gave up on, see copyRemote in
// FileTransferSession.cpp). Every answer it reads is consumed: none stays queued to slow later
// requests down.

class SftpWire {
public:
    explicit SftpWire(sftp_session sftp) : m_sftp(sftp), m_channel(sftp->channel) {}
    uint32_t nextId() { return ++m_sftp->id_counter; }

    // Queues a request; flush() sends what is queued.
    void request(uint8_t type, uint32_t id, const QByteArray& body) {
        m_out.append(sftp::request(type, id, body));
    }
    bool flush() {
        qsizetype sent = 0;
        while (sent < m_out.size()) {
            const int n = ssh_channel_write(m_channel, m_out.constData() + sent,
                                            uint32_t(m_out.size() - sent));
            if (n <= 0) return false;
            sent += n;
        }
        m_out.clear();
        return true;
    }
    // The next answer: its type, request id and what follows the id.
    bool read(uint8_t& type, uint32_t& id, QByteArray& body) {
        char head[4];
        if (!readExact(head, 4)) return false;
        const uint32_t length = sftp::be32(head);
        if (length < 5 || length > sftp::kMaxPacket) return false;
        QByteArray packet(qsizetype(length), Qt::Uninitialized);
        if (!readExact(packet.data(), length)) return false;
        type = uint8_t(packet[0]);
        id = sftp::be32(packet.constData() + 1);
        body = packet.mid(5);
        return true;
    }

private:
    bool readExact(char* to, uint32_t count) {
        while (count > 0) {
            // No time-out of its own: the watchdog shuts the socket at the deadline.
            const int n = ssh_channel_read_timeout(m_channel, to, count, 0, -1);
            if (n <= 0) return false;
            to += n;
            count -= uint32_t(n);
        }
        return true;
    }
    sftp_session m_sftp;
    ssh_channel m_channel;
    QByteArray m_out;
};

class ParallelFetch {
public:
    ParallelFetch(sftp_session sftp, const std::vector<FileToFetch>& files, int parallelFiles,
                  std::function<void()> heard)
        : m_wire(sftp), m_heard(std::move(heard)), m_parallelFiles(parallelFiles) {
        m_jobs.resize(files.size());
        for (size_t j = 0; j < files.size(); ++j) {
            m_jobs[j].remote = files[j].remotePath;
            m_jobs[j].local = files[j].localPath;
        }
        m_ends.resize(files.size());
    }

    bool run() {
        while (m_started < m_jobs.size() && m_open < m_parallelFiles) startOpen(m_started++);
        while (!m_inflight.empty()) {
            if (!m_wire.flush()) return abandon();
            uint8_t type = 0;
            uint32_t id = 0;
            QByteArray body;
            if (!m_wire.read(type, id, body)) return abandon();
            m_heard();
            const auto it = m_inflight.find(id);
            if (it == m_inflight.end()) continue;  // not ours: an answer libssh gave up on
            const Request r = it->second;
            m_inflight.erase(it);
            answer(r, type, body);
            while (m_started < m_jobs.size() && m_open < m_parallelFiles) startOpen(m_started++);
        }
        return m_wire.flush();
    }
    std::vector<FileEnd> ends() const { return m_ends; }

private:
    static constexpr uint32_t kChunk = 64 * 1024;
    static constexpr int kDepth = 16;  // reads in flight for one file
    enum class Kind { Open, Fstat, Read, Close };
    struct Request {
        size_t job;
        Kind kind;
        quint64 offset = 0;
        uint32_t length = 0;
    };
    struct Job {
        QString remote;
        QString local;
        std::unique_ptr<QSaveFile> out;
        QByteArray handle;
        bool ended = false;  // arrived or failed: nothing more is asked but its close
        quint64 next = 0;    // the offset of the next read asked
        quint64 written = 0;
        std::optional<quint64> size;          // as FSTAT told it
        std::optional<quint64> endAt;         // where the file ends, once an answer told it
        std::map<quint64, QByteArray> early;  // data that came before data in front of it
        int reads = 0;                        // in flight
        int window = 1;
    };

    uint32_t ask(size_t job, Kind kind, uint8_t type, const QByteArray& body, quint64 offset = 0,
                 uint32_t length = 0) {
        const uint32_t id = m_wire.nextId();
        m_wire.request(type, id, body);
        m_inflight[id] = Request{job, kind, offset, length};
        return id;
    }
    void startOpen(size_t j) {
        ++m_open;
        QByteArray body;
        sftp::putString(body, m_jobs[j].remote.toUtf8());
        sftp::putU32(body, SSH_FXF_READ);
        sftp::putU32(body, 0);  // no attributes
        ask(j, Kind::Open, SSH_FXP_OPEN, body);
    }
    void askRead(size_t j, quint64 offset, uint32_t length) {
        Job& job = m_jobs[j];
        QByteArray body;
        sftp::putString(body, job.handle);
        sftp::putU64(body, offset);
        sftp::putU32(body, length);
        ask(j, Kind::Read, SSH_FXP_READ, body, offset, length);
        ++job.reads;
    }
    // Asks the reads the file still needs: up to its known size and one read at the size
    // itself when that ends a whole chunk (the end-of-file answer); without a size, a window
    // that starts at one read and doubles with each full chunk, as copyRemote's.
    void askReads(size_t j) {
        Job& job = m_jobs[j];
        while (!job.ended && job.reads < (job.size ? kDepth : job.window)) {
            if (job.endAt && job.next >= *job.endAt) return;
            // Past the size only while nothing else is asked: a file that grew goes on.
            if (job.size && job.next > *job.size && job.reads > 0) return;
            askRead(j, job.next, kChunk);
            job.next += kChunk;
        }
    }
    void close(size_t j) {
        Job& job = m_jobs[j];
        if (job.handle.isEmpty()) {
            --m_open;
            return;
        }
        QByteArray body;
        sftp::putString(body, job.handle);
        ask(j, Kind::Close, SSH_FXP_CLOSE, body);
        job.handle.clear();
    }
    void fail(size_t j, int code, const QString& text) {
        Job& job = m_jobs[j];
        if (job.ended) return;
        job.ended = true;
        if (job.out) job.out->cancelWriting();
        job.out.reset();
        job.early.clear();
        QFile::remove(job.local);
        m_ends[j] = {FileEnd::Kind::Failed, code, text};
        if (job.reads == 0) close(j);
    }
    void failWhy(size_t j, const QString& why) {
        fail(j, kSessionFailed, sessiontexts::fetchFailed(m_jobs[j].remote, why));
    }
    // Writes what lies in order, and ends the file when nothing more can come.
    void settle(size_t j) {
        Job& job = m_jobs[j];
        if (job.ended) {
            if (job.reads == 0 && !job.handle.isEmpty()) close(j);
            return;
        }
        for (auto it = job.early.begin(); it != job.early.end() && it->first <= job.written;) {
            const quint64 skip = job.written - it->first;
            if (skip < quint64(it->second.size())) {
                const qsizetype n = it->second.size() - qsizetype(skip);
                if (job.out->write(it->second.constData() + skip, n) != n)
                    return failWhy(j, QStringLiteral("could not write the local file: %1")
                                          .arg(job.out->errorString()));
                job.written += quint64(n);
            }
            it = job.early.erase(it);
        }
        askReads(j);
        if (job.reads > 0 || !job.endAt) return;
        if (job.written < *job.endAt) return failWhy(j, sessiontexts::transferBrokeOff());
        QString error;
        if (!platform::commitWritten(*job.out, &error))
            return fail(j, kSessionFailed,
                        sessiontexts::fetchFailed(job.remote,
                                                  sessiontexts::couldNotWrite(job.local, error)));
        job.out.reset();
        job.ended = true;
        m_ends[j] = {FileEnd::Kind::Arrived, kSessionOk, QString()};
        close(j);
    }
    void answer(const Request& r, uint8_t type, const QByteArray& body) {
        const size_t j = r.job;
        Job& job = m_jobs[j];
        sftp::AnswerReader in{body};
        switch (r.kind) {
            case Kind::Open: {
                if (type == SSH_FXP_HANDLE) {
                    job.handle = in.string();
                    if (!in.ok || job.handle.isEmpty()) {
                        job.handle.clear();
                        return failWhy(j, sessiontexts::transferBrokeOff());
                    }
                    job.out = std::make_unique<QSaveFile>(job.local);
                    job.out->setDirectWriteFallback(false);
                    if (!job.out->open(QIODevice::WriteOnly))
                        return failWhy(
                            j, sessiontexts::couldNotWrite(job.local, job.out->errorString()));
                    QByteArray fstat;
                    sftp::putString(fstat, job.handle);
                    ask(j, Kind::Fstat, SSH_FXP_FSTAT, fstat);
                    return settle(j);
                }
                const uint32_t status = type == SSH_FXP_STATUS ? in.u32() : SSH_FX_FAILURE;
                const QString message = QString::fromUtf8(in.string());
                if (status == SSH_FX_NO_SUCH_FILE || status == SSH_FX_NO_SUCH_PATH)
                    return fail(j, kSessionNoSuchFile, noSuchRemoteFileText(job.remote));
                if (status == SSH_FX_PERMISSION_DENIED)
                    return failWhy(j, QStringLiteral("the server denied access to it"));
                // As libssh words a refused open.
                return failWhy(j, QStringLiteral("SFTP server: %1").arg(message));
            }
            case Kind::Fstat:
                if (type == SSH_FXP_ATTRS) {
                    const uint32_t flags = in.u32();
                    const quint64 size = in.u64();
                    if (in.ok && (flags & SSH_FILEXFER_ATTR_SIZE)) job.size = size;
                }
                return settle(j);
            case Kind::Read: {
                --job.reads;
                if (job.ended) return settle(j);
                if (type == SSH_FXP_DATA) {
                    QByteArray data = in.string();
                    if (!in.ok || quint64(data.size()) > r.length)
                        return failWhy(j, sessiontexts::transferBrokeOff());
                    const quint64 end = r.offset + quint64(data.size());
                    const bool full = quint64(data.size()) == r.length;
                    if (job.size && end > *job.size) job.size.reset();  // it grew meanwhile
                    if (data.isEmpty()) {
                        // Nothing at all where data was asked: its end, as an end-of-file.
                        job.endAt = std::min(job.endAt.value_or(r.offset), r.offset);
                        return settle(j);
                    }
                    job.early[r.offset] = std::move(data);
                    if (full) {
                        job.window = std::min(kDepth, job.window * 2);
                    } else if (job.size && end == *job.size) {
                        // Short where the file ends: its end, no further answer needed.
                        job.endAt = std::min(job.endAt.value_or(end), end);
                    } else if (!job.endAt || end < *job.endAt) {
                        // A short read elsewhere: the rest of that chunk is asked again.
                        askRead(j, end, uint32_t(r.offset + r.length - end));
                    }
                    return settle(j);
                }
                const uint32_t status = type == SSH_FXP_STATUS ? in.u32() : SSH_FX_FAILURE;
                if (status == SSH_FX_EOF) {
                    job.endAt = std::min(job.endAt.value_or(r.offset), r.offset);
                    return settle(j);
                }
                return failWhy(j, sessiontexts::transferBrokeOff());
            }
            case Kind::Close:
                --m_open;
                return;
        }
    }
    // The link is gone: every file not ended cannot come, and leaves nothing behind.
    bool abandon() {
        for (size_t j = 0; j < m_jobs.size(); ++j) {
            Job& job = m_jobs[j];
            if (job.ended) continue;
            if (job.out) job.out->cancelWriting();
            job.out.reset();
            QFile::remove(job.local);
        }
        return false;
    }

    SftpWire m_wire;
    std::function<void()> m_heard;
    int m_parallelFiles;
    std::vector<Job> m_jobs;
    std::vector<FileEnd> m_ends;
    std::map<uint32_t, Request> m_inflight;
    size_t m_started = 0;
    int m_open = 0;  // files opened or being opened, not yet closed
};

}  // namespace

ParallelFetchResult fetchInParallel(sftp_session sftp, const std::vector<FileToFetch>& files,
                                    int parallelFiles, const std::function<void()>& heard) {
    ParallelFetch fetch(sftp, files, parallelFiles, heard);
    ParallelFetchResult result;
    result.linkHeld = fetch.run();
    result.ends = fetch.ends();
    return result;
}

}  // namespace quillon
