#include "remote/ssh/LiveTailSession.h"

#include "remote/ssh/Connection.h"
#include "remote/ssh/ShellChannel.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillon {

namespace {

// What the UI thread and the session's thread share; the thread keeps it alive after the
// session object has let go of it.
struct TailState {
    std::mutex m;
    QPointer<QObject> owner;  // read and reset under m only
    std::shared_ptr<SocketGuard> guard = std::make_shared<SocketGuard>();
    QByteArray outgoing;
    bool stop = false;
};

// On the session's thread: connects, logs in and waits for the shell to be ready; the
// connection, or none with the reason in f. `greeting` is what came after the ready mark.
SshConnection openTail(TailState& st, const SessionTarget& target, Clock::time_point deadline,
                       int seconds, const QList<QByteArray>& setup, ServerFailure& f,
                       QByteArray& greeting, QString& connectedLine) {
    ArmedWatchdog dog(st.guard, deadline);
    SshConnection conn = openSsh(target, deadline, st.guard, f);
    if (!conn) return conn;
    connectedLine = connectedText(target, conn.session());
    SshChannel channel = openShellChannel(conn.session(), target, deadline, seconds, *st.guard, f);
    if (!channel) return {};
    conn.adoptShell(std::move(channel));
    // Ready means at the prompt, so the first lines sent are not typed ahead.
    const ReadResult r = waitForShell(conn.shell(), deadline, &greeting, nullptr, setup);
    if (r == ReadResult::TimedOut || r == ReadResult::PasswordQuestion || st.guard->fired)
        f.set(kSessionTimedOut, timeoutText(target, seconds));
    else if (r == ReadResult::Dropped)
        f.set(kSessionFailed,
              QStringLiteral("The server %1 closed the session.").arg(hostLabel(target)));
    return f.ok() ? std::move(conn) : SshConnection();
}

// On the session's thread: sends what the user typed and hands on what comes, until the
// session is stopped (false) or the server drops it (true).
bool followTail(TailState& st, ssh_channel ch, const std::function<void(const QString&)>& text) {
    char chunk[16384];
    for (;;) {
        QByteArray out;
        {
            std::lock_guard lock(st.m);
            if (st.stop) return false;
            out.swap(st.outgoing);
        }
        if (!out.isEmpty() && !writeAll(ch, out)) return true;
        // Short waits, so sent text and a disconnect are taken up quickly.
        const int n = ssh_channel_read_timeout(ch, chunk, sizeof chunk, 0, 50);
        if (n > 0) {
            // One byte is one character: a chunk never ends inside one.
            const QString got = decodeServerText(QByteArray(chunk, n));
            if (!got.isEmpty()) text(got);
        } else if (n < 0 || ssh_channel_is_eof(ch) || ssh_channel_is_closed(ch)) {
            return true;
        }
    }
}

}  // namespace

struct LiveTailSession::Impl {
    std::shared_ptr<TailState> state;
    std::vector<std::thread> threads;
    quint64 generation = 0;
    bool connected = false;
};

LiveTailSession::LiveTailSession(QObject* parent) : QObject(parent), d(new Impl) {}

LiveTailSession::~LiveTailSession() {
    disconnect();
    for (auto& t : d->threads) t.join();
}

void LiveTailSession::connectToHost(const SessionTarget& target, int timeoutSec,
                                    const QStringList& setupLines) {
    disconnect();
    // Threads of sessions dropped earlier have ended or are about to.
    for (auto it = d->threads.begin(); it != d->threads.end();) {
        it->join();
        it = d->threads.erase(it);
    }
    const int seconds = deadlineSeconds(timeoutSec);
    const auto deadline = deadlineIn(seconds);
    auto st = std::make_shared<TailState>();
    st->owner = this;
    d->state = st;
    const quint64 gen = ++d->generation;
    QList<QByteArray> setup{bracketedPasteOffLine()};
    for (const QString& line : setupLines) {
        emit sending(line + QLatin1Char('\n'));
        setup << encodeServerText(line);
    }

    // Hands a call to the UI thread, unless this session has been dropped or replaced since.
    auto deliver = [st, gen](std::function<void(LiveTailSession*, Impl*)> fn) {
        std::lock_guard lock(st->m);
        if (!st->owner) return;
        QMetaObject::invokeMethod(
            st->owner.data(),
            [owner = QPointer<QObject>(st->owner), gen, fn] {
                auto* self = qobject_cast<LiveTailSession*>(owner.data());
                if (self && self->d->generation == gen) fn(self, self->d.get());
            },
            Qt::QueuedConnection);
    };

    d->threads.emplace_back([st, target, deadline, seconds, setup, deliver] {
        ServerFailure f;
        QByteArray greeting;
        QString connectedLine;
        SshConnection conn =
            openTail(*st, target, deadline, seconds, setup, f, greeting, connectedLine);
        bool stopped = false;
        {
            std::lock_guard lock(st->m);
            stopped = st->stop;
        }
        if (stopped || !f.ok()) {
            conn.close();
            if (!stopped)
                deliver([code = f.code, text = f.text](LiveTailSession* self, Impl*) {
                    emit self->connected(code, text);
                });
            return;
        }
        deliver([greeting, connectedLine](LiveTailSession* self, Impl* impl) {
            impl->connected = true;
            if (self->log) self->log(connectedLine);
            emit self->connected(kSessionOk, QString());
            if (!greeting.isEmpty()) emit self->dataReceived(decodeServerText(greeting));
        });
        const bool dropped = followTail(*st, conn.shell(), [&deliver](const QString& text) {
            deliver([text](LiveTailSession* self, Impl*) { emit self->dataReceived(text); });
        });
        conn.close();
        if (dropped)
            deliver([](LiveTailSession* self, Impl* impl) {
                impl->connected = false;
                emit self->disconnected();
            });
    });
}

void LiveTailSession::send(const QString& text) {
    emit sending(text);
    if (!d->state) return;
    std::lock_guard lock(d->state->m);
    d->state->outgoing += encodeServerText(text);
}

void LiveTailSession::disconnect() {
    ++d->generation;  // whatever the old thread still delivers is dropped
    d->connected = false;
    if (!d->state) return;
    {
        std::lock_guard lock(d->state->m);
        d->state->stop = true;
        d->state->owner = nullptr;
    }
    // A connect in progress would otherwise run on to its deadline.
    d->state->guard->fire();
    d->state.reset();
}

bool LiveTailSession::isConnected() const {
    return d->connected;
}

}  // namespace quillon
