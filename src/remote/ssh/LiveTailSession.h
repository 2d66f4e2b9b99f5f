#pragma once
// A non-blocking session for the live monitors: connect returns at once; the session reports
// through signals on the user-interface thread. Its line runs in the program's own shell,
// framed like any line (ShellFrames.h): only what the line prints is handed on.
#include "common/SiteTargets.h"
#include "remote/ServerFailure.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quillon {

class LiveTailSession : public QObject {
    Q_OBJECT
public:
    explicit LiveTailSession(QObject* parent = nullptr);
    ~LiveTailSession() override;

    // Starts connecting in the background; connected(errorCode, errorText) follows once the
    // program's shell is ready and has run `setupLines`, each a line of its own, whatever they
    // print (shown nowhere), or at the failure, at the latest after timeoutSec (0 or less:
    // kServerTimeoutSec).
    void connectToHost(const SessionTarget& target, int timeoutSec,
                       const QStringList& setupLines = {});
    // Runs one line in the program's shell: started() once it runs, dataReceived() with what it
    // prints, ended() when it ends. One line at a time.
    void run(const QString& line);
    // Sends text as typed to the line that runs (keys its program reads).
    void send(const QString& text);
    // Drops the session without waiting; nothing more is emitted for it.
    void disconnect();
    bool isConnected() const;

    // The connection's line (what it negotiated), for the caller's debug log; called on the
    // user-interface thread.
    std::function<void(const QString&)> log;

signals:
    void connected(int errorCode, const QString& errorText);  // 0 = connected and ready
    void started();                                           // the line given to run() runs
    void dataReceived(const QString& text);                   // as it prints it, CR LF and all
    void ended(int status);                                   // the line ended
    // Each text handed to send() or run() (with its LF) before it goes out, and each set-up
    // line (with its LF) as connectToHost takes it.
    void sending(const QString& text);
    // A connected session ended: the server closed it, or the link stopped answering (`why`
    // then says so; empty when the server closed it).
    void disconnected(const QString& why);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace quillon
