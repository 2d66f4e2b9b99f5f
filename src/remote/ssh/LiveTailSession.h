#pragma once
// A non-blocking shell for the live monitors: connect returns at once; the session reports
// through signals on the user-interface thread.
#include "common/SiteTargets.h"
#include "remote/ServerFailure.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace quillon {

class LiveTailSession : public QObject {
    Q_OBJECT
public:
    explicit LiveTailSession(QObject* parent = nullptr);
    ~LiveTailSession() override;

    // Starts connecting in the background; connected(errorCode, errorText) follows once the
    // shell's first prompt has come (or at the failure, at the latest after timeoutSec; 0 or
    // less: kServerTimeoutSec), then dataReceived() with all text received so far. The shell
    // is ready only once it has run `setupLines` (each a line of its own, typed before its ready
    // marker, readline's bracketed paste turned off first): what they print is shown nowhere.
    void connectToHost(const SessionTarget& target, int timeoutSec,
                       const QStringList& setupLines = {});
    // Sends text as typed (the caller adds the LF).
    void send(const QString& text);
    // Drops the session without waiting; nothing more is emitted for it.
    void disconnect();
    bool isConnected() const;

    // The connection's line (what it negotiated), for the caller's debug log; called on the
    // user-interface thread.
    std::function<void(const QString&)> log;

signals:
    void connected(int errorCode, const QString& errorText);  // 0 = connected and ready
    void dataReceived(const QString& text);                   // as received, CR LF and all
    // Each text handed to send(), before it goes out, and each set-up line (with its LF) as
    // connectToHost takes it.
    void sending(const QString& text);
    void disconnected();  // the server ended a connected session

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace quillon
