#include "reports/common/ReportRun.h"

#include "common/ConfigFile.h"
#include "common/DebugLog.h"
#include "common/ConfigNames.h"
#include "common/Globals.h"
#include "common/ShellQuote.h"
#include "platform/ProfileFile.h"
#include "remote/LineBatches.h"
#include "remote/ServerWork.h"

#include "common/TextFormats.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace quillon {

namespace {

const QString kTheReport = QStringLiteral("The report");
// Request lines packed into shell lines at once (a few milliseconds of packing).
constexpr qsizetype kPackedAtOnce = 10000;

Outcome logged(const Outcome& outcome) {
    WriteDebugLog(outcome.words());
    return outcome;
}
Outcome refused(const QString& message) {
    return logged(Outcome::refused(message, platform::Icon::Critical));
}
Outcome failed(const ServerFailure& failure, const QString& message) {
    return logged(Outcome::failed(kTheReport, failure, message, platform::Icon::Critical));
}
}  // namespace

const QString ReportRun::kCancelledUnsentText =
    QStringLiteral("The report was cancelled before its request was sent.");

RunCancel::RunCancel(WaitCanceller* button) : m_button(button) {
    if (m_button) m_button->offer([this] { m_early = true; });
}

RunCancel::~RunCancel() {
    withdraw();
}

void RunCancel::offer(std::function<void()> cancel) {
    if (m_button) m_button->offer(std::move(cancel));
}

void RunCancel::withdraw() {
    // Once: the run is over, and the button is the window's again.
    if (WaitCanceller* button = std::exchange(m_button, nullptr)) button->withdraw();
}

int ReportRun::reportDeadlineSec() {
    return configuredSeconds(config::kReportTimeout, config::kReportTimeoutDefaultSec);
}

Outcome ReportRun::run(QStringList& lstCommands, const QString& reportFileName, int site,
                       bool backupMode, RunCancel* cancel) {
    if (lstCommands.isEmpty()) return refused(QStringLiteral("Nothing to run."));
    const auto cancelledUnsent = [] {
        return logged(Outcome::cancelledUnsent(kCancelledUnsentText));
    };
    if (cancel && cancel->cancelledEarly()) return cancelledUnsent();
    if (!isSafeFileName(reportFileName, 64))
        return refused(QStringLiteral("The report file name \"%1\" cannot be used on the server.")
                           .arg(reportFileName));

    const ShellRequest request =
        shellRequestForSite(site, backupMode ? SiteFolder::Backup : SiteFolder::Home, QString());
    const QString folder = request.folder.value_or(QString());
    const auto sessionBroke = [](const QString& what, const ServerFailure& why) {
        return failed(why,
                      QStringLiteral("The report was not run: %1.\r\n\r\n%2").arg(what, why.text));
    };
    ServerFailure failure;
    const std::unique_ptr<ServerShell> shell = ServerWork::instance().openShell(request, failure);
    if (!shell) {
        // The open changes to the run folder: a failure there has its line, or no folder at all.
        if (!failure.line.isEmpty() || folder.isEmpty())
            return sessionBroke(QStringLiteral("could not change to the folder %1").arg(folder),
                                failure);
        // Named as the run's other failures are: the connection's words alone do not say that
        // a report failed.
        return failed(failure,
                      QStringLiteral("The report was not run: could not connect to %1.\r\n\r\n%2")
                          .arg(request.target.host, failure.text));
    }

    // The connect serves events: a Cancel may have come meanwhile.
    if (cancel && cancel->cancelledEarly()) {
        shell->close();
        return cancelledUnsent();
    }
    const CancelOffer offer(cancel, *shell);
    const auto cancelled = [] {
        return logged(Outcome::cancelled(kTheReport, QStringLiteral(" Nothing was fetched.")));
    };

    // The request lines and the removal print nothing when they succeed: a reply or a failed
    // status (a full disk, a folder the login may not write) stops the run before the program.
    const auto stop = [&](const LineResult& r, const QString& line,
                          const QString& what) -> Outcome {
        if (r.failure.code == kSessionCancelled) return cancelled();
        shell->close();
        return failed(r.failure, QStringLiteral("The report was not run: %1 (%2).\r\n\r\n%3")
                                     .arg(what, line, r.failure.text));
    };
    // The request lines go as few shell lines (runBatched); a shell line that did not end well
    // keeps its lines queued with the program's, which is never sent after it. They are packed
    // a slice at a time, so a request of tens of thousands of items sends its first line
    // without packing the whole of it first, and the window serves events between slices.
    for (qsizetype left = lstCommands.size() - 1; left > 0;) {
        const qsizetype count = std::min(left, kPackedAtOnce);
        const QStringList requestLines = lstCommands.mid(0, count);
        const BatchedRun written = runBatched(*shell, lstCommands, count,
                                              {.replyFails = true, .appends = Appends::InPrintf});
        if (!written.ok()) {
            LineResult r = written.result;
            r.failure.text = shortenedText(r.failure.text, written.failed, requestLines);
            return stop(r, batchLabel(written.failed, requestLines),
                        QStringLiteral("the request could not be written"));
        }
        left -= count;
    }
    // Only now, so that a run that fails before its program keeps the last report.
    const QString removal = QStringLiteral("rm -f ") + shellQuote(reportFileName);
    if (LineResult r = shell->runChecked(removal); !r.ok() || !r.reply.trimmed().isEmpty()) {
        if (r.ok())
            r.failure = {kSessionFailed,
                         QStringLiteral("The server answered: ") + r.reply.trimmed(), removal};
        return stop(r, removal, QStringLiteral("could not remove the last report"));
    }

    const int deadline = reportDeadlineSec();
    if (const LineResult ran = shell->run(lstCommands.first(), deadline); !ran.ok()) {
        shell->close();
        if (ran.failure.code == kSessionCancelled) return cancelled();
        if (ran.failure.code == kSessionTimedOut)
            return failed(ran.failure,
                          QStringLiteral("The report did not finish within %1. Nothing was "
                                         "fetched; please run it again later.")
                              .arg(durationText(deadline)));
        return failed(ran.failure,
                      QStringLiteral("The connection was lost while the report ran (%1). Nothing "
                                     "was fetched.")
                          .arg(ran.failure.text));
    }
    lstCommands.removeFirst();

    // The quotes keep the marker out of the line's own echo.
    const QString check = QStringLiteral("test -f ") + shellQuote(reportFileName) +
                          QStringLiteral(" && echo REPORT''_READY");
    const LineResult present = shell->run(check);
    shell->close();
    if (present.failure.code == kSessionCancelled) return cancelled();
    if (!present.ok())
        return failed(present.failure,
                      QStringLiteral("The connection was lost after the report ran. "
                                     "Nothing was fetched."));
    if (!present.reply.contains(QStringLiteral("REPORT_READY"))) {
        const QString missing = QStringLiteral(
                                    "The report program finished without writing %1. Nothing "
                                    "was fetched.")
                                    .arg(reportFileName);
        return failed(ServerFailure{kSessionFailed, missing, check}, missing);
    }
    return Outcome::done();
}

}  // namespace quillon
