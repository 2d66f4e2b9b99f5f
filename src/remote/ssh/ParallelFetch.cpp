#include "remote/ssh/ParallelFetch.h"

#include "platform/SaveFile.h"
#include "remote/SessionTexts.h"
#include "remote/ssh/SftpPackets.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace quillon {

SftpChannel::~SftpChannel() = default;

namespace {

// libssh 0.10 has asynchronous reads but no asynchronous open or close: sftp_open and sftp_close
// each wait a round trip. So a fetch of several files speaks the SFTP requests it needs (OPEN,
// FSTAT, READ, CLOSE of version 3) itself on the session's channel, beside libssh's own SFTP
// calls: it takes its request ids from libssh's counter, reads every answer of its own before
// it returns (an answer libssh was waiting for is never left to it) and skips the answers that
// are not its own (to a request of libssh's that it no longer waits for). Every answer it reads
// is consumed: none stays queued to slow later requests down.

// The channel of a libssh SFTP session.
class LibsshChannel : public SftpChannel {
public:
    LibsshChannel(sftp_session sftp, LinkKeeper& keeper)
        : m_sftp(sftp), m_channel(sftp->channel), m_keeper(keeper) {}
    uint32_t nextId() override { return ++m_sftp->id_counter; }
    bool send(const QByteArray& bytes) override {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const int n = ssh_channel_write(m_channel, bytes.constData() + sent,
                                            uint32_t(bytes.size() - sent));
            if (n <= 0) return false;
            sent += n;
        }
        return true;
    }
    QByteArray receive(qsizetype most) override {
        QByteArray got(std::min<qsizetype>(most, 64 * 1024), Qt::Uninitialized);
        // No deadline of its own: the watchdog shuts the socket at the deadline.
        for (;;) {
            const int n = ssh_channel_read_timeout(m_channel, got.data(), uint32_t(got.size()), 0,
                                                   m_keeper.msUntilDue(kForeverMs));
            if (n > 0) {
                m_keeper.heard();
                got.truncate(n);
                return got;
            }
            if (n < 0 || ssh_channel_is_eof(m_channel) || ssh_channel_is_closed(m_channel) ||
                !m_keeper.keep(ssh_channel_get_session(m_channel)))
                return {};
        }
    }

private:
    static constexpr int kForeverMs = 24 * 3600 * 1000;
    sftp_session m_sftp;
    ssh_channel m_channel;
    LinkKeeper& m_keeper;
};

class ParallelFetch {
public:
    ParallelFetch(SftpChannel& channel, const std::vector<FileToFetch>& files, int parallelFiles,
                  std::function<void()> heard)
        : m_channel(channel), m_heard(std::move(heard)), m_parallelFiles(parallelFiles) {
        m_jobs.resize(files.size());
        for (size_t j = 0; j < files.size(); ++j) {
            m_jobs[j].remote = files[j].remotePath;
            m_jobs[j].local = files[j].localPath;
        }
        m_ends.resize(files.size());
    }

    ParallelFetchResult::End run() {
        using End = ParallelFetchResult::End;
        startOpens();
        while (!m_inflight.empty()) {
            if (!flush()) return abandon(End::LinkLost);
            std::optional<sftp::Answer> a = m_reader.next();
            if (!a) {
                if (m_reader.broken()) {
                    m_problem = m_reader.problem();
                    return abandon(End::Malformed);
                }
                const QByteArray got = m_channel.receive(m_reader.wanted());
                if (got.isEmpty()) return abandon(End::LinkLost);
                m_heard();
                m_reader.add(got);
                continue;
            }
            if (!a->problem.isEmpty()) {
                m_problem = a->problem;
                return abandon(End::Malformed);
            }
            // An answer to a request of libssh's before this fetch (a read beyond an end it
            // gave up on) is not ours; one to an id of ours not waiting is no answer at all.
            if (a->id < *m_firstId) continue;
            const auto it = m_inflight.find(a->id);
            if (it == m_inflight.end()) {
                m_problem = QStringLiteral("an answer to no request asked (id %1)").arg(a->id);
                return abandon(End::Malformed);
            }
            const Request r = it->second;
            m_inflight.erase(it);
            if (!answer(r, *a)) return abandon(End::Malformed);
            startOpens();
        }
        return flush() ? End::Done : End::LinkLost;
    }
    std::vector<FileEnd> ends() const { return m_ends; }
    QString problem() const { return m_problem; }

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

    // A request's id, from the session's counter; its bytes wait for the next flush.
    uint32_t nextId(size_t job, Kind kind, quint64 offset = 0, uint32_t length = 0) {
        const uint32_t id = m_channel.nextId();
        if (!m_firstId) m_firstId = id;
        m_inflight[id] = Request{job, kind, offset, length};
        return id;
    }
    void startOpen(size_t j) {
        ++m_open;
        m_out += sftp::openRequest(nextId(j, Kind::Open), m_jobs[j].remote.toUtf8());
    }
    void askRead(size_t j, quint64 offset, uint32_t length) {
        Job& job = m_jobs[j];
        m_out +=
            sftp::readRequest(nextId(j, Kind::Read, offset, length), job.handle, offset, length);
        ++job.reads;
    }
    // Asks the reads the file still needs: up to its known size and one read at the size
    // itself when that ends a whole chunk (the end-of-file answer); without a size, a window
    // that starts at one read and doubles with each full chunk, so a small file asks little
    // beyond its end.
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
        m_out += sftp::closeRequest(nextId(j, Kind::Close), job.handle);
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
    // Takes an answer to one of its requests; false, with m_problem, for one that makes no
    // sense there: nothing the server sends after it can be trusted.
    bool answer(const Request& r, const sftp::Answer& a) {
        const size_t j = r.job;
        Job& job = m_jobs[j];
        const auto unfit = [&](const QString& request) {
            m_problem = QStringLiteral("an answer of type %1 to %2").arg(a.type).arg(request);
            return false;
        };
        switch (r.kind) {
            case Kind::Open: {
                if (a.type == sftp::kHandle) {
                    if (a.handle.isEmpty()) {
                        failWhy(j, sessiontexts::transferBrokeOff());
                        return true;
                    }
                    job.handle = a.handle;
                    job.out = std::make_unique<QSaveFile>(job.local);
                    job.out->setDirectWriteFallback(false);
                    if (!job.out->open(QIODevice::WriteOnly)) {
                        failWhy(j, sessiontexts::couldNotWrite(job.local, job.out->errorString()));
                        return true;
                    }
                    m_out += sftp::fstatRequest(nextId(j, Kind::Fstat), job.handle);
                    settle(j);
                    return true;
                }
                if (a.type != sftp::kStatus) return unfit(QStringLiteral("an open"));
                if (a.status == sftp::kNoSuchFile || a.status == sftp::kNoSuchPath)
                    fail(j, kSessionNoSuchFile, noSuchRemoteFileText(job.remote));
                else if (a.status == sftp::kPermissionDenied)
                    failWhy(j, QStringLiteral("the server denied access to it"));
                else  // as libssh words a refused open
                    failWhy(j, QStringLiteral("SFTP server: %1").arg(a.message));
                return true;
            }
            case Kind::Fstat:
                // Without a size the reads go on to the end-of-file answer.
                if (a.type != sftp::kAttrs && a.type != sftp::kStatus)
                    return unfit(QStringLiteral("a request for the file's size"));
                if (a.size) job.size = a.size;
                settle(j);
                return true;
            case Kind::Read: {
                --job.reads;
                if (a.type == sftp::kData) {
                    if (quint64(a.data.size()) > r.length) {
                        m_problem = QStringLiteral("%1 bytes for a read of %2")
                                        .arg(a.data.size())
                                        .arg(r.length);
                        return false;
                    }
                    if (job.ended) break;
                    const quint64 end = r.offset + quint64(a.data.size());
                    const bool full = quint64(a.data.size()) == r.length;
                    if (job.size && end > *job.size) job.size.reset();  // it grew meanwhile
                    if (a.data.isEmpty()) {
                        // Nothing at all where data was asked: its end, as an end-of-file.
                        job.endAt = std::min(job.endAt.value_or(r.offset), r.offset);
                        break;
                    }
                    job.early[r.offset] = a.data;
                    if (full) {
                        job.window = std::min(kDepth, job.window * 2);
                    } else if (job.size && end == *job.size) {
                        // Short where the file ends: its end, no further answer needed.
                        job.endAt = std::min(job.endAt.value_or(end), end);
                    } else if (!job.endAt || end < *job.endAt) {
                        // A short read elsewhere: the rest of that chunk is asked again.
                        askRead(j, end, uint32_t(r.offset + r.length - end));
                    }
                    break;
                }
                if (a.type != sftp::kStatus) return unfit(QStringLiteral("a read"));
                if (job.ended) break;
                if (a.status == sftp::kEof)
                    job.endAt = std::min(job.endAt.value_or(r.offset), r.offset);
                else
                    failWhy(j, sessiontexts::transferBrokeOff());
                break;
            }
            case Kind::Close:
                --m_open;
                if (a.type != sftp::kStatus) return unfit(QStringLiteral("a close"));
                return true;
        }
        settle(j);
        return true;
    }
    // The link is gone, or what came on it cannot be read: every file not ended cannot come,
    // and leaves nothing behind.
    ParallelFetchResult::End abandon(ParallelFetchResult::End end) {
        for (size_t j = 0; j < m_jobs.size(); ++j) {
            Job& job = m_jobs[j];
            if (job.ended) continue;
            if (job.out) job.out->cancelWriting();
            job.out.reset();
            QFile::remove(job.local);
        }
        return end;
    }

    void startOpens() {
        while (m_started < m_jobs.size() && m_open < m_parallelFiles) startOpen(m_started++);
    }
    bool flush() {
        if (m_out.isEmpty()) return true;
        const bool sent = m_channel.send(m_out);
        m_out.clear();
        return sent;
    }

    SftpChannel& m_channel;
    std::function<void()> m_heard;
    int m_parallelFiles;
    std::vector<Job> m_jobs;
    std::vector<FileEnd> m_ends;
    std::map<uint32_t, Request> m_inflight;
    std::optional<uint32_t> m_firstId;  // the first request's: ids before it are libssh's
    QByteArray m_out;                   // requests not sent yet
    sftp::AnswerReader m_reader;
    QString m_problem;
    size_t m_started = 0;
    int m_open = 0;  // files opened or being opened, not yet closed
};

}  // namespace

std::unique_ptr<SftpChannel> sftpChannelOf(sftp_session sftp, LinkKeeper& keeper) {
    return std::make_unique<LibsshChannel>(sftp, keeper);
}

ParallelFetchResult fetchInParallel(SftpChannel& channel, const std::vector<FileToFetch>& files,
                                    int parallelFiles, const std::function<void()>& heard) {
    ParallelFetch fetch(channel, files, parallelFiles, heard);
    ParallelFetchResult result;
    result.end = fetch.run();
    result.problem = fetch.problem();
    result.ends = fetch.ends();
    return result;
}

}  // namespace quillon
