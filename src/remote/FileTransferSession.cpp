#include "remote/FileTransferSession.h"

#include "platform/SaveFile.h"
#include "remote/SessionTexts.h"

#include "remote/BlockingCore.h"
#include "remote/Connection.h"
#include "remote/ServerWaits.h"
#include "remote/ServerWork.h"

#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quillon {

namespace {

// The file-transfer subsystem on a channel of its own, opened as every session channel is (so
// the server's confirmation is not held back); null on failure, the reason in the session.
SftpSession openSftp(ssh_session s, Clock::time_point deadline) {
    SshChannel ch(ssh_channel_new(s));
    if (!ch || !openSessionChannel(s, ch.get(), deadline) ||
        ssh_channel_request_sftp(ch.get()) != SSH_OK)
        return nullptr;
    SftpSession sftp(sftp_new_channel(s, ch.get()));
    // From here the SFTP session closes and frees its channel.
    if (sftp) static_cast<void>(ch.release());
    return sftp;
}

QString sftpErrorText(sftp_session sftp, ssh_session ssh) {
    switch (sftp_get_error(sftp)) {
        case SSH_FX_NO_SUCH_FILE:
        case SSH_FX_NO_SUCH_PATH:
            return sessiontexts::noSuchFile();
        case SSH_FX_PERMISSION_DENIED:
            return QStringLiteral("the server denied access to it");
        default:
            return sshError(ssh);
    }
}

// Reads the remote file into out with several requests in flight, so a large table does not
// wait one round trip per chunk. received() runs after each chunk that brought data. The
// requests in flight start at one and double with each full chunk: the answers to requests
// beyond the end that come after the first end-of-file answer can no longer be taken from the
// transfer session's queue (libssh reads nothing more of a file once it saw its end), and every
// later request walks past them, so a small file must not leave fifteen of them behind.
bool copyRemote(sftp_file file, QIODevice& out, QString& why,
                const std::function<void()>& received) {
    constexpr uint32_t kChunk = 64 * 1024;
    constexpr size_t kDepth = 16;
    size_t window = 1;
    std::deque<int> pending;
    std::vector<char> buf(kChunk);
    quint64 written = 0;
    bool eof = false;
    auto drain = [&] {
        for (int id : pending) sftp_async_read(file, buf.data(), kChunk, static_cast<uint32_t>(id));
        pending.clear();
    };
    while (!eof || !pending.empty()) {
        while (!eof && pending.size() < window) {
            const int id = sftp_async_read_begin(file, kChunk);
            if (id < 0) {
                drain();
                why = QStringLiteral("the read request failed");
                return false;
            }
            pending.push_back(id);
        }
        const int id = pending.front();
        pending.pop_front();
        const int n = sftp_async_read(file, buf.data(), kChunk, static_cast<uint32_t>(id));
        if (n < 0) {
            drain();
            why = sessiontexts::transferBrokeOff();
            return false;
        }
        if (n > 0 && out.write(buf.data(), n) != n) {
            drain();
            why = QStringLiteral("could not write the local file: %1").arg(out.errorString());
            return false;
        }
        written += static_cast<quint64>(n);
        if (n > 0) received();
        if (static_cast<uint32_t>(n) == kChunk) window = std::min(kDepth, window * 2);
        if (static_cast<uint32_t>(n) < kChunk) {
            // End of file, or a short read: the requests after it are for the wrong offsets.
            drain();
            window = 1;
            if (n == 0) {
                eof = true;
            } else if (sftp_seek64(file, written) < 0) {
                why = sessiontexts::transferBrokeOff();
                return false;
            }
        }
    }
    return true;
}

// ---- several files at once ------------------------------------------------------------------
// libssh 0.10 has asynchronous reads but no asynchronous open or close: sftp_open and sftp_close
// each wait a round trip. So a fetch of several files speaks the SFTP requests it needs (OPEN,
// FSTAT, READ, CLOSE of version 3) itself on the session's channel, beside libssh's own SFTP
// calls: it takes its request ids from libssh's counter, reads every answer of its own before
// it returns (an answer libssh was waiting for is never left to it) and skips the answers that
// are not its own (those of reads beyond an end that libssh gave up on, see copyRemote). Every
// answer it reads is consumed: none stays queued to slow later requests down.

class SftpWire {
public:
    explicit SftpWire(sftp_session sftp) : m_sftp(sftp), m_channel(sftp->channel) {}
    uint32_t nextId() { return ++m_sftp->id_counter; }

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
    // Queues a request; flush() sends what is queued.
    void request(uint8_t type, uint32_t id, const QByteArray& body) {
        putU32(m_out, uint32_t(1 + 4 + body.size()));
        m_out.append(char(type));
        putU32(m_out, id);
        m_out.append(body);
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
        const uint32_t length = be32(head);
        if (length < 5 || length > kMaxPacket) return false;
        QByteArray packet(qsizetype(length), Qt::Uninitialized);
        if (!readExact(packet.data(), length)) return false;
        type = uint8_t(packet[0]);
        id = be32(packet.constData() + 1);
        body = packet.mid(5);
        return true;
    }
    static uint32_t be32(const char* p) {
        const auto* u = reinterpret_cast<const unsigned char*>(p);
        return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | uint32_t(u[3]);
    }

private:
    static constexpr uint32_t kMaxPacket = 512 * 1024;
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

// Reads the fields of an answer in turn; a field past the end leaves ok false.
struct AnswerReader {
    const QByteArray& b;
    qsizetype at = 0;
    bool ok = true;
    uint32_t u32() {
        if (at + 4 > b.size()) {
            ok = false;
            return 0;
        }
        const uint32_t v = SftpWire::be32(b.constData() + at);
        at += 4;
        return v;
    }
    quint64 u64() {
        const quint64 high = u32();
        return high << 32 | u32();
    }
    QByteArray string() {
        const uint32_t n = u32();
        if (!ok || at + qsizetype(n) > b.size()) {
            ok = false;
            return {};
        }
        const QByteArray s = b.mid(at, qsizetype(n));
        at += qsizetype(n);
        return s;
    }
};

// How one file of a fetch of several ended on the worker.
struct FileEnd {
    enum class Kind { Incomplete, Arrived, Failed } kind = Kind::Incomplete;
    int code = kSessionFailed;
    QString text;
};

class ParallelFetch {
public:
    ParallelFetch(sftp_session sftp, const std::vector<FileToFetch>& files,
                  std::function<void()> heard)
        : m_wire(sftp), m_heard(std::move(heard)) {
        m_jobs.resize(files.size());
        for (size_t j = 0; j < files.size(); ++j) {
            m_jobs[j].remote = files[j].remotePath;
            m_jobs[j].local = files[j].localPath;
        }
        m_ends.resize(files.size());
    }

    // False when the link broke (or was shut under it): the files not ended then are
    // Incomplete.
    bool run() {
        while (m_started < m_jobs.size() && m_open < FileTransferSession::kParallelFiles)
            startOpen(m_started++);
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
            while (m_started < m_jobs.size() && m_open < FileTransferSession::kParallelFiles)
                startOpen(m_started++);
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
        m_wire.putString(body, m_jobs[j].remote.toUtf8());
        m_wire.putU32(body, SSH_FXF_READ);
        m_wire.putU32(body, 0);  // no attributes
        ask(j, Kind::Open, SSH_FXP_OPEN, body);
    }
    void askRead(size_t j, quint64 offset, uint32_t length) {
        Job& job = m_jobs[j];
        QByteArray body;
        m_wire.putString(body, job.handle);
        m_wire.putU64(body, offset);
        m_wire.putU32(body, length);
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
        m_wire.putString(body, job.handle);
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
        AnswerReader in{body};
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
                    m_wire.putString(fstat, job.handle);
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
    std::vector<Job> m_jobs;
    std::vector<FileEnd> m_ends;
    std::map<uint32_t, Request> m_inflight;
    size_t m_started = 0;
    int m_open = 0;  // files opened or being opened, not yet closed
};

}  // namespace

struct FileTransferSession::Impl : BlockingCore {
    int transferTimeoutSec = kServerTimeoutSec;
    // What a begun connect found: written by its job on the worker, read once the worker ran it.
    struct Connecting {
        ServerFailure f;
        bool ok = false;
        QString connected;
    };
    std::shared_ptr<Connecting> connecting;
};

FileTransferSession::FileTransferSession(QObject* parent) : QObject(parent), d(new Impl) {}

FileTransferSession::~FileTransferSession() {
    d->destroy();
}

bool FileTransferSession::connectToHost(const SessionTarget& target, int timeoutSec) {
    return beginConnect(target, timeoutSec) && endConnect();
}

bool FileTransferSession::beginConnect(const SessionTarget& target, int timeoutSec) {
    if (!d->startConnect()) return false;
    disconnect();
    const int seconds = deadlineSeconds(timeoutSec);
    d->transferTimeoutSec = seconds;
    const auto deadline = deadlineIn(seconds);
    auto c = std::make_shared<Impl::Connecting>();
    d->connecting = c;
    Impl* p = d.get();
    d->startWait();
    p->worker().post([p, c, target, deadline, seconds] {
        ArmedWatchdog dog(p->guard, deadline);
        SshConnection conn = openSsh(target, deadline, p->guard, c->f);
        if (!conn) return;
        c->connected = connectedText(target, conn.session());
        conn.setSftp(openSftp(conn.session(), deadline));
        if (conn.sftp() && sftp_init(conn.sftp()) == SSH_OK && !p->guard->fired) {
            p->conn = std::move(conn);
            c->ok = true;
            return;
        }
        if (p->guard->fired) c->f.set(kSessionTimedOut, timeoutText(target, seconds));
        c->f.set(kSessionFailed, QStringLiteral("The server %1 did not start a file transfer: %2")
                                     .arg(hostLabel(target), sshError(conn.session())));
    });
    return true;
}

bool FileTransferSession::endConnect() {
    if (!d->connecting) return d->fail(kSessionFailed, sessiontexts::notConnected());
    const std::shared_ptr<bool> alive = d->alive;
    // The worker runs its jobs in turn: this one returns once the connect's has.
    runBlocking(d->worker(), [] {});
    if (!*alive) return {};
    const std::shared_ptr<Impl::Connecting> c = std::move(d->connecting);
    bool ok = c->ok;
    ServerFailure f = c->f;
    d->busy = false;
    if (d->cancelled) {
        d->closeOnWorker();
        ok = false;
        f = ServerFailure{kSessionCancelled, QStringLiteral("Cancelled by the user."), {}};
    }
    d->connected = ok;
    if (!ok) d->fail(f.code, f.text);
    if (log) log(ok ? c->connected : d->error);
    return ok;
}

bool FileTransferSession::getFile(const QString& localPath, const QString& remotePath,
                                  int timeoutSec) {
    if (d->busy) return d->fail(kSessionFailed, sessiontexts::busyWithTransfer());
    // The promise is that a failed download leaves no file at localPath, old copies included.
    auto failWith = [&](int failureCode, const QString& text) {
        QFile::remove(localPath);
        return d->fail(failureCode, text);
    };
    if (!d->connected) return failWith(kSessionFailed, sessiontexts::notConnected());
    const int seconds = timeoutSec > 0 ? timeoutSec : d->transferTimeoutSec;
    bool ok = false;
    bool missing = false;
    QString why;
    Impl* p = d.get();
    const QByteArray remote = remotePath.toUtf8();
    d->startWait();
    const std::shared_ptr<bool> alive = d->alive;
    // The user may end this wait (a window's wait panel).
    const ServerWaits::Cancellable cancellable([p, alive] {
        if (*alive) p->cancel();
    });
    runBlocking(p->worker(), [p, localPath, remote, seconds, &ok, &missing, &why] {
        // The deadline is the time without data: a large file that keeps flowing is never cut.
        ArmedWatchdog dog(p->guard, deadlineIn(seconds));
        const SftpFile file(sftp_open(p->conn.sftp(), remote.constData(), O_RDONLY, 0));
        if (!file) {
            const int error = sftp_get_error(p->conn.sftp());
            missing = error == SSH_FX_NO_SUCH_FILE || error == SSH_FX_NO_SUCH_PATH;
            why = sftpErrorText(p->conn.sftp(), p->conn.session());
            return;
        }
        // Written under a temporary name beside the target and renamed only when complete.
        QSaveFile out(localPath);
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly)) {
            why = sessiontexts::couldNotWrite(localPath, out.errorString());
        } else if (copyRemote(file.get(), out, why,
                              [&dog, seconds] { dog.rearm(deadlineIn(seconds)); })) {
            QString error;
            ok = platform::commitWritten(out, &error);
            if (!ok) why = sessiontexts::couldNotWrite(localPath, error);
        }
        if (!ok) out.cancelWriting();
    });
    if (!*alive) return {};
    d->busy = false;
    if (d->cancelled) {
        d->connected = false;
        d->closeOnWorker();
        return failWith(kSessionCancelled, sessiontexts::fetchCancelled(remotePath));
    }
    if (ok) return true;
    if (d->guard->fired) {
        d->connected = false;
        d->closeOnWorker();
        return failWith(kSessionTimedOut, sessiontexts::fetchStalled(seconds, remotePath));
    }
    if (missing) return failWith(kSessionNoSuchFile, noSuchRemoteFileText(remotePath));
    return failWith(kSessionFailed, sessiontexts::fetchFailed(remotePath, why));
}

FetchedFiles FileTransferSession::getFiles(const std::vector<FileToFetch>& files, int timeoutSec) {
    FetchedFiles result;
    if (files.empty()) return result;
    const auto failAll = [&](const ServerFailure& failure) {
        for (const FileToFetch& f : files) {
            QFile::remove(f.localPath);
            result.files.push_back(failure);
        }
        result.ended = failure;
        d->fail(failure.code, failure.text);
        return result;
    };
    if (d->busy) {
        // Another transfer waits: nothing is touched, not even the local files.
        const ServerFailure busy{kSessionFailed, sessiontexts::busyWithTransfer(), QString()};
        result.files.assign(files.size(), busy);
        d->fail(busy.code, busy.text);
        return result;
    }
    if (!d->connected) return failAll({kSessionFailed, sessiontexts::notConnected(), QString()});
    const int seconds = timeoutSec > 0 ? timeoutSec : d->transferTimeoutSec;
    std::vector<FileEnd> ends;
    bool linkHeld = false;
    Impl* p = d.get();
    d->startWait();
    const std::shared_ptr<bool> alive = d->alive;
    const ServerWaits::Cancellable cancellable([p, alive] {
        if (*alive) p->cancel();
    });
    runBlocking(p->worker(), [p, &files, seconds, &ends, &linkHeld] {
        // The deadline is the time without an answer: files that keep coming are never cut.
        ArmedWatchdog dog(p->guard, deadlineIn(seconds));
        ParallelFetch fetch(p->conn.sftp(), files,
                            [&dog, seconds] { dog.rearm(deadlineIn(seconds)); });
        linkHeld = fetch.run();
        ends = fetch.ends();
    });
    ends.resize(files.size());
    if (!*alive) {
        result.files.assign(files.size(),
                            {kSessionFailed, sessiontexts::closedWhileWaiting(), QString()});
        result.ended = result.files.front();
        return result;
    }
    d->busy = false;
    // The first file that could not complete names the session's end.
    QString firstIncomplete;
    for (size_t i = 0; i < files.size(); ++i)
        if (ends[i].kind == FileEnd::Kind::Incomplete && firstIncomplete.isEmpty())
            firstIncomplete = files[i].remotePath;
    if (d->cancelled) {
        result.ended = {kSessionCancelled, sessiontexts::fetchCancelled(firstIncomplete), {}};
    } else if (d->guard->fired) {
        result.ended = {kSessionTimedOut, sessiontexts::fetchStalled(seconds, firstIncomplete), {}};
    } else if (!linkHeld) {
        result.ended = {
            kSessionFailed,
            sessiontexts::fetchFailed(firstIncomplete, sessiontexts::transferBrokeOff()),
            {}};
    }
    if (!result.ended.ok()) {
        d->connected = false;
        d->closeOnWorker();
    }
    ServerFailure first;
    for (size_t i = 0; i < files.size(); ++i) {
        ServerFailure f;
        switch (ends[i].kind) {
            case FileEnd::Kind::Arrived:
                break;
            case FileEnd::Kind::Failed:
                f = {ends[i].code, ends[i].text, QString()};
                break;
            case FileEnd::Kind::Incomplete:
                QFile::remove(files[i].localPath);
                f = result.ended.ok()
                        ? ServerFailure{kSessionFailed,
                                        sessiontexts::fetchFailed(files[i].remotePath,
                                                                  sessiontexts::transferBrokeOff()),
                                        {}}
                        : result.ended;
                break;
        }
        if (first.ok() && !f.ok()) first = f;
        result.files.push_back(f);
    }
    if (!first.ok()) {
        d->fail(first.code, first.text);
    } else {
        d->code = kSessionOk;
        d->error.clear();
    }
    return result;
}

void FileTransferSession::cancel() {
    d->cancel();
}

void FileTransferSession::disconnect() {
    d->disconnect();
}

bool FileTransferSession::isConnected() const {
    return d->connected;
}
QString FileTransferSession::errorString() const {
    return d->error;
}
int FileTransferSession::errorCode() const {
    return d->code;
}

}  // namespace quillon
