#include "remote/ssh/FileTransferSession.h"

#include "remote/SessionTexts.h"

#include "remote/ServerWaits.h"
#include "remote/ServerWork.h"
#include "remote/ssh/BlockingCore.h"
#include "remote/ssh/Connection.h"
#include "remote/ssh/LinkKeeper.h"
#include "remote/ssh/ParallelFetch.h"

#include <QFile>

#include <algorithm>
#include <atomic>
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

// How long a lost link had brought nothing, for sessiontexts::linkLost.
int lostSeconds(const LinkKeeper& keeper) {
    return int(std::max<qint64>(1, keeper.quietMs() / 1000));
}

}  // namespace

// A session that heard from its server this recently is taken as still reaching it.
constexpr int kHeardLatelyMs = 2000;

struct FileTransferSession::Impl : BlockingCore {
    int transferTimeoutSec = kServerTimeoutSec;
    // On the worker: the last answer of the server (the connect, a transfer, a check), and the
    // keeper of the link, between calls and during transfers alike.
    Clock::time_point lastAnswer = Clock::now();
    LinkKeeper keeper;
    // Whether the server or the link ended the session while no call waited; the caller reads
    // it too: kRunning, kClosedByServer, else the seconds a lost link had brought nothing.
    static constexpr int kRunning = -1;
    static constexpr int kClosedByServer = 0;
    std::atomic<int> ended{kRunning};
    bool hasEnded() const { return ended != kRunning; }

    // From the connect on, the worker reads the connection between calls: the server's probes
    // are answered, and a session it ends meanwhile, or a link that stopped answering, is known.
    void readWhileIdle() {
        worker().setIdle(
            [this] {
                if (!conn || !conn.sftp() || hasEnded()) return;
                ssh_channel ch = conn.sftp()->channel;
                const int r = ssh_channel_poll(ch, 0);
                if (r == SSH_ERROR || r == SSH_EOF || ssh_channel_is_closed(ch) ||
                    !keeper.keep(conn.session()))
                    ended = keeper.lost() ? lostSeconds(keeper) : kClosedByServer;
            },
            kIdleReadMs);
    }
    void answered() {
        lastAnswer = Clock::now();
        keeper.heard();
    }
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
            p->ended = Impl::kRunning;
            p->answered();
            p->readWhileIdle();
            c->ok = true;
            return;
        }
        c->f = afterLoginFailure(
            conn.session(), target, deadline, seconds, *p->guard,
            QStringLiteral("The server %1 did not start a file transfer").arg(hostLabel(target)));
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
    // One file is a fetch of several with one in it: the same requests, deadline and keep-alives.
    const FetchedFiles fetched = getFiles({{remotePath, localPath}}, timeoutSec);
    return fetched.files.size() == 1 && fetched.files.front().ok();
}

namespace {

// How a fetch of several went for the session as a whole.
struct FetchRun {
    bool cancelled = false;
    bool stalled = false;  // the watchdog fired
    int lostAfter = 0;     // seconds the link was silent before it was given up, or 0
    ParallelFetchResult::End end = ParallelFetchResult::End::Done;
    QString problem;
    int seconds = 0;  // the deadline
};

// Why no more can come over the session after the fetch, or ok; `firstIncomplete` is the first
// file that could not complete, if any.
ServerFailure fetchEnd(const FetchRun& run, const QString& firstIncomplete) {
    if (run.cancelled)
        return {kSessionCancelled, sessiontexts::fetchCancelled(firstIncomplete), {}};
    if (run.stalled)
        return {kSessionTimedOut, sessiontexts::fetchStalled(run.seconds, firstIncomplete), {}};
    if (run.lostAfter > 0) return {kSessionFailed, sessiontexts::linkLost(run.lostAfter), {}};
    if (run.end == ParallelFetchResult::End::Done) return {};
    QString why = run.end == ParallelFetchResult::End::Malformed
                      ? sessiontexts::unreadableAnswer(run.problem)
                      : sessiontexts::transferBrokeOff();
    // Every file ended before (a close was what went wrong): the reason alone.
    if (firstIncomplete.isEmpty()) {
        why[0] = why[0].toUpper();
    } else {
        why = sessiontexts::fetchFailed(firstIncomplete, why);
    }
    return {kSessionFailed, why, {}};
}

// Each file's end: arrived, its own failure, or (not complete: the fetch removed what it wrote
// and any earlier copy) the session's end or a broken-off transfer.
std::vector<ServerFailure> eachFilesEnd(const std::vector<FileToFetch>& files,
                                        const std::vector<FileEnd>& ends,
                                        const ServerFailure& ended) {
    std::vector<ServerFailure> out;
    for (size_t i = 0; i < files.size(); ++i) {
        ServerFailure f;
        switch (ends[i].kind) {
            case FileEnd::Kind::Arrived:
                break;
            case FileEnd::Kind::Failed:
                f = {ends[i].code, ends[i].text, QString()};
                break;
            case FileEnd::Kind::Incomplete:
                f = ended.ok()
                        ? ServerFailure{kSessionFailed,
                                        sessiontexts::fetchFailed(files[i].remotePath,
                                                                  sessiontexts::transferBrokeOff()),
                                        {}}
                        : ended;
                break;
        }
        out.push_back(f);
    }
    return out;
}

}  // namespace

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
    if (const int ended = d->ended; ended != Impl::kRunning) {
        // Found ended between calls: nothing more can come over it.
        return failAll({kSessionFailed,
                        ended == Impl::kClosedByServer ? sessiontexts::notConnected()
                                                       : sessiontexts::linkLost(ended),
                        QString()});
    }
    const int seconds = timeoutSec > 0 ? timeoutSec : d->transferTimeoutSec;
    std::vector<FileEnd> ends;
    ParallelFetchResult::End end = ParallelFetchResult::End::Done;
    QString problem;
    int lostAfter = 0;
    Impl* p = d.get();
    d->startWait();
    const std::shared_ptr<bool> alive = d->alive;
    const ServerWaits::Cancellable cancellable([p, alive] {
        if (*alive) p->cancel();
    });
    runBlocking(p->worker(), [p, &files, seconds, &ends, &end, &problem, &lostAfter] {
        // The deadline is the time without an answer: files that keep coming are never cut. A
        // link that brings nothing at all, not even the keep-alives' answers, is lost sooner.
        ArmedWatchdog dog(p->guard, deadlineIn(seconds));
        const std::unique_ptr<SftpChannel> channel = sftpChannelOf(p->conn.sftp(), p->keeper);
        ParallelFetchResult fetched = fetchInParallel(
            *channel, files, kParallelFiles, [&dog, seconds] { dog.rearm(deadlineIn(seconds)); });
        end = fetched.end;
        problem = fetched.problem;
        ends = std::move(fetched.ends);
        if (end == ParallelFetchResult::End::Done) p->answered();
        if (end == ParallelFetchResult::End::LinkLost && p->keeper.lost())
            lostAfter = lostSeconds(p->keeper);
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
    result.ended = fetchEnd({d->cancelled, d->guard->fired, lostAfter, end, problem, seconds},
                            firstIncomplete);
    if (!result.ended.ok()) {
        d->connected = false;
        d->closeOnWorker();
    }
    result.files = eachFilesEnd(files, ends, result.ended);
    ServerFailure first;
    for (const ServerFailure& f : result.files)
        if (first.ok() && !f.ok()) first = f;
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
    return d->connected && !d->hasEnded();
}

bool FileTransferSession::stillAnswers(int withinMs) {
    if (!d->connected || d->hasEnded() || d->busy) return isConnected();
    bool answers = false;
    Impl* p = d.get();
    d->startWait();
    const std::shared_ptr<bool> alive = d->alive;
    runBlocking(p->worker(), [p, withinMs, &answers] {
        if (!p->conn.sftp() || p->hasEnded()) return;
        if (Clock::now() - p->lastAnswer < std::chrono::milliseconds(kHeardLatelyMs)) {
            answers = true;
            return;
        }
        // One request and its answer: the cheapest proof that both ends still hear each other.
        // A link that went silent is cut at the deadline.
        ArmedWatchdog dog(p->guard, Clock::now() + std::chrono::milliseconds(withinMs));
        if (const sftp_attributes here = sftp_stat(p->conn.sftp(), ".")) {
            sftp_attributes_free(here);
            answers = !p->guard->fired;
        }
        if (answers) p->answered();
    });
    if (!*alive) return false;
    d->busy = false;
    if (!answers) {
        d->connected = false;
        d->closeOnWorker();
        d->fail(kSessionFailed, sessiontexts::notConnected());
    }
    return answers;
}
QString FileTransferSession::errorString() const {
    return d->error;
}
int FileTransferSession::errorCode() const {
    return d->code;
}

}  // namespace quillon
