#pragma once
// One change request to the current site, from the request to the answer: the records written
// by echo lines in the site's server folder on one shell, the poll for the answer file on that
// shell, the fetch of the answer into the site's Bats folder and its judgement; then the steps
// after an answer (./do_csv.sh, the reload line, closing, the table pull), which finishChange
// (changes/AfterAnswer.h) calls in their order. No widgets: the windows' timers call poll() and
// their Cancel calls cancel().
#include "common/ProgramClock.h"
#include "common/ReentryGuard.h"
#include "common/SiteTargets.h"
#include "common/TableMirror.h"
#include "remote/Outcome.h"
#include "remote/ServerWaits.h"
#include "remote/ServerWork.h"
#include "remote/TablePull.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace quillon {

class ChangeExchange {
public:
    enum class State {
        Idle,       // nothing sent
        Sending,    // the session opens and the records are written
        Waiting,    // the request is on the server; each poll asks for the answer
        Finishing,  // the wait is over (answer, limit, failure or Cancel)
        Closed,     // the session is closed
    };

    // What a poll found: no answer yet (the wait goes on), or the end of the wait, in its
    // outcome: done (the accepted answer), refused (another answer, in the server's words),
    // failed (the session or the fetch, or no answer within answerTimeoutSec(): the change may
    // still be applied) or the user's Cancel.
    struct Answer {
        bool waiting = true;
        QString text;     // the server's answer as read, once one came
        Outcome outcome;  // once the wait is over
        bool accepted() const { return !waiting && outcome.ok(); }
    };

    // The accepted answer is compared whole with the answer as read (answerText()).
    explicit ChangeExchange(QString acceptedAnswer);
    ~ChangeExchange();
    ChangeExchange(const ChangeExchange&) = delete;
    ChangeExchange& operator=(const ChangeExchange&) = delete;

    // For the current site (SiteContext): names the request for this running copy
    // (ThisRunToken()) and returns the lines that write its records, first to last
    // (lstCommands).
    QStringList prepare(const QStringList& records);
    const QString& requestName() const { return m_todo; }
    const QString& answerName() const { return m_done; }
    // The records as prepared, and the name of the site they went to.
    const QStringList& records() const { return m_records; }
    const QString& siteName() const { return m_siteName; }

    // Opens the shell in the site's server folder (control wodSSH1) and sends the queued lines,
    // removing each one sent: the records go to a hidden name of this copy's own (as few
    // checked shell lines, runBatched: a shell line that fails keeps its lines queued) and one
    // line publishes the request whole under a name free on the server (the request's own, or
    // the first free second after it: requestName() and answerName() follow; never another
    // copy's request of the same name). Done: the request stands on the server and the wait for
    // its answer begins. Otherwise nothingSent() tells whether the request surely is not there
    // (its publishing never ran; its hidden part is removed), and the outcome says so.
    Outcome send(QStringList& lstCommands);
    bool requestSent() const { return m_requestSent; }
    bool nothingSent() const { return !m_published; }

    // One poll: the ls line and its judgement; at the wait's limit the time-out; once the answer
    // is listed, its fetch, read and judgement. An answer that reads empty is none yet: the wait
    // goes on. Nothing is sent before the request is.
    Answer poll();

    // The steps after an answer. ./do_csv.sh has the long deadline of the table writer.
    ServerFailure regenerateTables();
    ServerFailure sendReloadLine(const QString& word);
    void close();
    TableMirrorResult refreshTables() const;

    // From the user interface while a call waits (a Cancel button, closing the window): ends
    // the session at once and the waiting call returns cancelled. Between calls it closes the
    // session, and the next poll reports Cancelled.
    void cancel();
    bool cancelled() const { return m_cancelled; }
    // A call to the server is waiting.
    bool busy() const { return m_busy.running(); }
    State state() const { return m_state; }

private:
    ServerFailure publish();
    void removeUnpublished(const ServerFailure& failure);
    Answer judge();
    Answer waitOn();
    Outcome failedFor(const ServerFailure& failure) const;
    Outcome sendFailed(const ServerFailure& failure);
    void closeAfterTimeOut(const ServerFailure& failure);
    Answer ended(const Outcome& outcome, const QString& answer = QString());

    QString m_accepted;
    int m_site = -1;
    QString m_siteName;
    QString m_todo;
    QString m_done;
    QStringList m_records;
    // The request name the records were written for, kept when the request is published under
    // a later one, and their hidden part (unpublishedName) on the server.
    QString m_written;
    QString m_hidden;
    QString m_publishing;  // the request's last line, as prepared
    std::unique_ptr<ServerShell> m_shell;
    // From the first line until the session is closed, polls and the time between them
    // included, the program waits on the server.
    std::unique_ptr<ServerWaits::Scope> m_wait;
    ServerFiles* m_files = nullptr;  // while a fetch waits
    State m_state = State::Idle;
    bool m_requestSent = false;
    bool m_published = false;
    bool m_hiddenWritten = false;  // a record line went out; its hidden file may be there
    bool m_cancelled = false;
    ReentryGuard m_busy;         // held while a call to the server waits
    ProgramStopwatch m_waiting;  // since the request was published
    int m_limitSec = 0;
};

}  // namespace quillon
