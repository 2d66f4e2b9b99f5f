#include "changes/ChangeExchange.h"

#include "remote/SessionTexts.h"

#include "changes/ChangeRequest.h"
#include "changes/SiteTables.h"
#include "common/DebugLog.h"
#include "common/ShellQuote.h"
#include "common/SiteContext.h"
#include "common/TextFormats.h"
#include "common/ThisComputer.h"
#include "remote/CheckedLines.h"
#include "remote/LineBatches.h"
#include "remote/ShellControl.h"
#include "remote/ShellLines.h"

#include <QDir>
#include <QFile>

namespace quillon {

namespace {

const QString kMayStillApply = QStringLiteral("The server may still carry out the request.");
// The work a failure or a Cancel names, whichever step it was in.
const QString kTheRequest = QStringLiteral("The request");

// A request whose publishing never ran is not on the server: the user may send it again.
Outcome notSent(const ServerFailure& failure) {
    if (failure.code == kSessionCancelled)
        return Outcome::cancelledUnsent(QStringLiteral("The request was not sent."));
    return Outcome::failed(kTheRequest, failure,
                           QStringLiteral("The request was not sent: ") + failure.text);
}

// The wait for the answer ended by a failure: the request stands on the server and may still
// be carried out.
Outcome answerLost(const ServerFailure& failure) {
    return Outcome::failed(
        kTheRequest, failure,
        QStringLiteral("The connection to the server was lost while waiting for its answer: "
                       "%1\r\n\r\n")
                .arg(failure.text) +
            kMayStillApply,
        platform::Icon::None);
}

}  // namespace

ChangeExchange::ChangeExchange(QString acceptedAnswer)
    : m_accepted(std::move(acceptedAnswer)),
      m_site(SiteContext::current().index()),
      m_siteName(SiteContext::current().name()) {}

ChangeExchange::~ChangeExchange() = default;

QStringList ChangeExchange::prepare(const QStringList& records) {
    m_site = SiteContext::current().index();
    m_siteName = SiteContext::current().name();
    m_todo = nextRequestName(GetPCName());
    m_done = answerFileName(m_todo);
    m_records = records;
    m_written = m_todo;
    m_hidden = unpublishedName(m_todo, ThisRunToken());
    const QStringList lines =
        records.isEmpty() ? QStringList() : requestLines(records, m_todo, ThisRunToken());
    m_publishing = lines.isEmpty() ? QString() : lines.last();
    return lines;
}

Outcome ChangeExchange::failedFor(const ServerFailure& failure) const {
    const bool cancelled = failure.code == kSessionCancelled || m_cancelled;
    // Before its publishing line went out the request is not on the server: it cannot be
    // carried out, and the hidden part written is never taken up.
    if (!m_published)
        return notSent(cancelled ? ServerFailure{kSessionCancelled, failure.text, failure.line}
                                 : failure);
    if (cancelled)
        return Outcome::failed(kTheRequest,
                               {kSessionCancelled, cancelledWaitText(kTheRequest), failure.line});
    return Outcome::failed(kTheRequest, failure,
                           QStringLiteral("The request could not be sent completely: %1\r\n\r\n%2")
                               .arg(failure.text, kMayStillApply),
                           platform::Icon::None);
}

// A server that did not answer a line or a transfer in time does not get the next line (the
// tables' rewrite would wait its ten minutes on a server that has stopped answering): the steps
// after the failure find the session closed and skip.
void ChangeExchange::closeAfterTimeOut(const ServerFailure& failure) {
    if (failure.code == kSessionTimedOut && m_shell) m_shell->close();
}

// A request not yet published leaves the exchange as it was before Save: nothing is on the
// server to wait for, and the form may send it again.
Outcome ChangeExchange::sendFailed(const ServerFailure& failure) {
    const Outcome told = failedFor(failure);
    if (m_published) {
        m_state = State::Finishing;
        closeAfterTimeOut(failure);
    } else {
        const bool cancelled = m_cancelled;
        removeUnpublished(failure);
        m_cancelled = m_cancelled || cancelled;
        close();
        m_state = State::Idle;
    }
    return told;
}

// The request goes out under its own name when that is free on the server, else under the
// first free one of the seconds after it (the clock set back, or a second this computer used
// before): an older request and its answer stay as they are.
ServerFailure ChangeExchange::publish() {
    LineResult moved;
    for (int second = 0; second < kRequestNameTries; ++second) {
        const QString name = laterRequestName(m_written, second);
        if (name.isEmpty() || !isSafeFileName(name, 64)) break;
        m_published = true;
        {
            const ReentryGuard::Entry busy = m_busy.enter();
            moved = m_shell->runChecked(publishLine(m_hidden, name));
        }
        if (moved.ok()) {
            m_todo = name;
            m_done = answerFileName(name);
            return {};
        }
        // A line that said it failed moved nothing.
        if (moved.status && *moved.status != 0) m_published = false;
        if (!publishRefused(moved.status, moved.reply)) return moved.failure;
    }
    m_published = false;
    return {kSessionFailed,
            QStringLiteral("The request could not be given a name: every name of the %1 seconds "
                           "from %2 is already a request or an answer on the server.")
                .arg(kRequestNameTries)
                .arg(m_written),
            moved.failure.line};
}

// A request whose publishing never ran leaves no hidden part behind: on the same shell when it
// still answers, else on a shell of its own when a lost session ended the first. A server that
// stopped answering in time gets no further line, and a Cancel is not made to wait for a new
// session: a later request of this computer name removes what they left once it is surely
// abandoned (publishLine).
void ChangeExchange::removeUnpublished(const ServerFailure& failure) {
    if (m_published || !m_hiddenWritten) return;
    m_hiddenWritten = false;
    const QString line = removeUnpublishedLine(m_hidden);
    if (failure.code == kSessionTimedOut) {
        WriteDebugLog(line + QStringLiteral(": not sent, the server did not answer in time"));
        return;
    }
    if (m_cancelled || failure.code == kSessionCancelled) {
        WriteDebugLog(line + QStringLiteral(": not sent, the request was cancelled"));
        return;
    }
    if (!m_shell || !m_shell->isOpen()) {
        if (m_shell) m_shell->close();
        ServerFailure opened;
        m_shell = ServerWork::instance().openShell(
            shellRequestForSite(m_site, SiteFolder::Home, kShellControl), opened);
        if (!m_shell) {
            WriteDebugLog(line + QStringLiteral(": ") + opened.text);
            return;
        }
    }
    LineResult removed;
    {
        const ReentryGuard::Entry busy = m_busy.enter();
        removed = m_shell->runChecked(line);
    }
    if (!removed.ok()) WriteDebugLog(line + QStringLiteral(": ") + removed.failure.text);
}

Outcome ChangeExchange::send(QStringList& lstCommands) {
    m_state = State::Sending;
    m_cancelled = false;
    m_published = false;
    m_hiddenWritten = false;
    // The names go into shell lines unquoted: they must be plain file names.
    if (!isSafeFileName(m_todo, 64) || lstCommands.isEmpty()) {
        m_state = State::Idle;
        return notSent(
            {kSessionFailed,
             QStringLiteral("The request \"%1\" cannot be written on the server.").arg(m_todo),
             QString()});
    }
    ServerFailure failure;
    m_wait = std::make_unique<ServerWaits::Scope>();
    {
        const ReentryGuard::Entry busy = m_busy.enter();
        m_shell = ServerWork::instance().openShell(
            shellRequestForSite(m_site, SiteFolder::Home, kShellControl), failure);
    }
    if (!m_shell || m_cancelled) {
        close();
        m_state = State::Idle;
        // A session that did not open is told as such, Cancel or not.
        return notSent(failure.ok() ? ServerFailure{kSessionCancelled, QString(), QString()}
                                    : failure);
    }

    const QString& publishing = m_publishing;
    while (!lstCommands.isEmpty()) {
        if (lstCommands.first() == publishing) {
            if (const auto refusal = lineRefusal(typedLine(publishing)))
                return sendFailed({kSessionFailed, *refusal, publishing});
            if (const ServerFailure f = publish(); !f.ok()) return sendFailed(f);
            lstCommands.removeFirst();
            continue;
        }
        // The record lines before the publishing line go as few shell lines (runBatched); a
        // line the shell layer refuses is one of its own (joinableLine) and never goes out,
        // while one that did go out may have run, whatever its outcome.
        qsizetype records = lstCommands.indexOf(publishing);
        if (records < 0) records = lstCommands.size();
        const QStringList pending = lstCommands.mid(0, records);
        for (const LineBatch& batch : packLines(pending)) {
            // As the session types it: with its status check.
            if (const auto refusal = lineRefusal(withExitStatus(typedLine(batch.line))))
                return sendFailed({kSessionFailed, withoutStatusCheck(*refusal), batch.line});
            m_hiddenWritten = true;
            BatchedRun written;
            {
                const ReentryGuard::Entry busy = m_busy.enter();
                written = runBatched(*m_shell, lstCommands, batch.count);
            }
            if (!written.ok()) return sendFailed(written.result.failure);
        }
    }
    m_requestSent = true;
    m_state = State::Waiting;
    m_limitSec = answerTimeoutSec();
    m_waiting.start();
    return Outcome::done();
}

ChangeExchange::Answer ChangeExchange::ended(const Outcome& outcome, const QString& answer) {
    m_requestSent = false;
    m_state = State::Finishing;
    return {.waiting = false, .text = answer, .outcome = outcome};
}

ChangeExchange::Answer ChangeExchange::poll() {
    if (m_state != State::Waiting) return {};
    if (m_cancelled) return ended(Outcome::cancelled(kTheRequest));
    if (!m_shell || !m_shell->isOpen())
        return ended(
            answerLost({kSessionFailed, QStringLiteral("the session was closed"), QString()}));

    LineResult listed;
    {
        const ReentryGuard::Entry busy = m_busy.enter();
        listed = m_shell->run(answerPollLine(m_done));
    }
    if (m_cancelled || listed.failure.code == kSessionCancelled)
        return ended(Outcome::cancelled(kTheRequest));
    if (!listed.ok()) {
        closeAfterTimeOut(listed.failure);
        return ended(answerLost(listed.failure));
    }
    if (!answerListed(listed.reply, m_done)) return waitOn();
    m_requestSent = false;
    m_state = State::Finishing;
    const Answer judged = judge();
    if (!judged.waiting) return judged;
    // An answer file that holds nothing yet: the server made it and writes it a moment later.
    m_requestSent = true;
    m_state = State::Waiting;
    return waitOn();
}

ChangeExchange::Answer ChangeExchange::waitOn() {
    if (m_waiting.elapsed() < qint64(m_limitSec) * 1000) return {};
    const QString late =
        QStringLiteral("The server has not answered within %1.").arg(durationText(m_limitSec));
    return ended(Outcome::failed(kTheRequest, {kSessionTimedOut, late, answerPollLine(m_done)},
                                 late + QLatin1Char(' ') + kMayStillApply + kCrLf + kRefreshingData,
                                 platform::Icon::None));
}

ChangeExchange::Answer ChangeExchange::judge() {
    const QString folder = siteTableFolder(m_siteName);
    QDir().mkpath(folder);
    const QString local = folder + QLatin1Char('/') + m_done;
    const auto notFetched = [&](const ServerFailure& f) -> Answer {
        closeAfterTimeOut(f);
        if (f.code == kSessionCancelled || m_cancelled)
            return ended(Outcome::cancelled(kTheRequest));
        return ended(Outcome::failed(
            kTheRequest, f,
            QStringLiteral("The server's answer %1 could not be fetched: %2").arg(m_done, f.text) +
                kCrLf + kRefreshingData,
            platform::Icon::None));
    };

    ServerFailure failure;
    std::unique_ptr<ServerFiles> files;
    {
        const ReentryGuard::Entry busy = m_busy.enter();
        files = ServerWork::instance().openFiles(filesRequestForSite(m_site), failure);
    }
    if (!files) return notFetched(failure);
    if (m_cancelled) return notFetched({kSessionCancelled, QString(), QString()});
    {
        const ReentryGuard::Entry busy = m_busy.enter();
        m_files = files.get();
        failure = files->fetch(siteServerFolder(m_site) + QLatin1Char('/') + m_done, local);
        m_files = nullptr;
    }
    files->close();
    if (!failure.ok()) return notFetched(failure);

    QFile answerFile(local);
    if (!answerFile.open(QIODevice::ReadOnly))
        return notFetched({kSessionFailed, answerFile.errorString(), QString()});
    const QString answer = answerText(answerFile.readAll());
    if (answer.isEmpty()) return {};
    if (answer == m_accepted) return ended(Outcome::done(), answer);
    return ended(Outcome::refused(answer + kCrLf + kRefreshingData, platform::Icon::None), answer);
}

ServerFailure ChangeExchange::regenerateTables() {
    if (!m_shell || !m_shell->isOpen())
        return {kSessionFailed, sessiontexts::notConnected(), QStringLiteral("./do_csv.sh")};
    const ReentryGuard::Entry busy = m_busy.enter();
    return writeServerTables(*m_shell).failure;
}

ServerFailure ChangeExchange::sendReloadLine(const QString& word) {
    if (!m_shell || !m_shell->isOpen())
        return {kSessionFailed, sessiontexts::notConnected(), reloadLine(word)};
    const ReentryGuard::Entry busy = m_busy.enter();
    return m_shell->run(reloadLine(word)).failure;
}

void ChangeExchange::close() {
    if (m_busy.running()) {
        cancel();
        return;
    }
    if (m_shell) m_shell->close();
    m_shell.reset();
    m_wait.reset();
    m_requestSent = false;
    if (m_state != State::Idle) m_state = State::Closed;
}

TableMirrorResult ChangeExchange::refreshTables() const {
    return pullSiteTables(m_site, m_siteName);
}

void ChangeExchange::cancel() {
    m_cancelled = true;
    if (m_busy.running()) {
        if (m_files)
            m_files->cancel();
        else if (m_shell)
            m_shell->cancel();
    } else if (m_shell) {
        m_shell->close();
    }
}

}  // namespace quillon
