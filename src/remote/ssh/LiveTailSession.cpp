#include "remote/ssh/LiveTailSession.h"

#include "remote/SessionTexts.h"
#include "remote/ShellLines.h"
#include "remote/ssh/Connection.h"
#include "remote/ssh/ShellChannel.h"

#include <QPointer>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillon {

namespace {

// What the UI thread hands the session's thread: a line to run framed, or keys as typed.
struct Outgoing {
    QByteArray bytes;
    bool line = false;
};

// What the UI thread and the session's thread share; the thread keeps it alive after the
// session object has let go of it.
struct TailState {
    std::mutex m;
    QPointer<QObject> owner;  // read and reset under m only
    std::shared_ptr<SocketGuard> guard = std::make_shared<SocketGuard>();
    std::deque<Outgoing> outgoing;
    bool stop = false;
};

// The calls of the session's thread that reach the user interface.
struct TailEvents {
    std::function<void()> started;
    std::function<void(const QByteArray&)> output;
    std::function<void(int)> ended;
};

// On the session's thread: connects, logs in, starts the program's shell and runs the set-up
// lines; the connection, or none with the reason in f.
SshConnection openTail(TailState& st, const SessionTarget& target, Clock::time_point deadline,
                       int seconds, const QList<QByteArray>& setup, ServerFailure& f,
                       ShellFrames& frames, int& sent, QString& connectedLine) {
    ArmedWatchdog dog(st.guard, deadline);
    OwnShell shell;
    SshConnection conn = openOwnShell(target, deadline, seconds, st.guard, f, shell, connectedLine);
    if (!conn) return conn;
    frames = ShellFrames(shell.token);
    frames.add(shell.afterReady);
    LinkKeeper keeper;
    for (const QByteArray& line : setup) {
        AskedQuestion asked;
        if (!writeAll(conn.shell(), line + '\n')) {
            f.set(kSessionFailed, sessiontexts::sessionClosed(hostLabel(target)));
            return {};
        }
        switch (awaitLineEnd(conn.shell(), frames, ++sent, deadline, keeper, asked)) {
            case LineEnd::Reply:
            case LineEnd::Question:
                frames.takeOutput(sent);
                break;
            case LineEnd::TimedOut:
            case LineEnd::QuestionBusy:
                f.set(kSessionTimedOut, timeoutText(target, seconds));
                return {};
            case LineEnd::LinkLost:
                f.set(kSessionFailed, sessiontexts::linkLost(lostLinkMs() / 1000));
                return {};
            default:
                if (st.guard->fired) f.set(kSessionTimedOut, timeoutText(target, seconds));
                f.set(kSessionFailed, sessiontexts::sessionClosed(hostLabel(target)));
                return {};
        }
    }
    return conn;
}

// On the session's thread: runs the lines and sends the keys the user interface hands over,
// and hands on what the line prints, until the session is stopped (nullopt) or ends: then why
// (empty when the server closed it).
std::optional<QString> followTail(TailState& st, ssh_channel ch, ShellFrames& frames, int sent,
                                  const TailEvents& events) {
    char chunk[16384];
    LinkKeeper keeper;
    int running = 0;  // the line given to run(), once sent
    bool startTold = false;
    for (;;) {
        std::deque<Outgoing> out;
        {
            std::lock_guard lock(st.m);
            if (st.stop) return std::nullopt;
            out.swap(st.outgoing);
        }
        for (const Outgoing& o : out) {
            if (!writeAll(ch, o.line ? o.bytes + '\n' : o.bytes)) return QString();
            if (o.line) {
                running = ++sent;
                startTold = false;
            }
        }
        // Short waits, so sent text and a disconnect are taken up quickly.
        const int n = ssh_channel_read_timeout(ch, chunk, sizeof chunk, 0, 50);
        if (n > 0) {
            keeper.heard();
            frames.add(QByteArrayView(chunk, n));
        } else if (n < 0 || ssh_channel_is_eof(ch) || ssh_channel_is_closed(ch)) {
            return QString();
        } else if (!keeper.keep(ssh_channel_get_session(ch))) {
            return sessiontexts::linkLost(lostLinkMs() / 1000);
        }
        frames.takeOutside();
        if (running == 0 || !frames.started(running)) continue;
        if (!startTold) {
            startTold = true;
            events.started();
        }
        if (const QByteArray printed = frames.takeOutput(running); !printed.isEmpty())
            events.output(printed);
        if (frames.ended(running)) {
            events.ended(frames.status());
            running = 0;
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
    QList<QByteArray> setup;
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
        QString connectedLine;
        ShellFrames frames{QByteArray()};
        int sent = 0;
        SshConnection conn =
            openTail(*st, target, deadline, seconds, setup, f, frames, sent, connectedLine);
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
        deliver([connectedLine](LiveTailSession* self, Impl* impl) {
            impl->connected = true;
            if (self->log) self->log(connectedLine);
            emit self->connected(kSessionOk, QString());
        });
        const TailEvents events{
            [&deliver] { deliver([](LiveTailSession* self, Impl*) { emit self->started(); }); },
            [&deliver](const QByteArray& printed) {
                // One byte is one character: a chunk never ends inside one.
                deliver([text = decodeServerText(printed)](LiveTailSession* self, Impl*) {
                    emit self->dataReceived(text);
                });
            },
            [&deliver](int status) {
                deliver([status](LiveTailSession* self, Impl*) { emit self->ended(status); });
            }};
        const std::optional<QString> why = followTail(*st, conn.shell(), frames, sent, events);
        conn.close();
        if (why)
            deliver([why = *why](LiveTailSession* self, Impl* impl) {
                impl->connected = false;
                emit self->disconnected(why);
            });
    });
}

void LiveTailSession::run(const QString& line) {
    emit sending(line + QLatin1Char('\n'));
    if (!d->state) return;
    std::lock_guard lock(d->state->m);
    d->state->outgoing.push_back({encodeServerText(line), true});
}

void LiveTailSession::send(const QString& text) {
    emit sending(text);
    if (!d->state) return;
    std::lock_guard lock(d->state->m);
    d->state->outgoing.push_back({encodeServerText(text), false});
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
