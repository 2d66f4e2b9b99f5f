#include "reports/common/ReportRun.h"

#include "common/ConfigFile.h"
#include "common/ConfigNames.h"
#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "common/ShellQuote.h"
#include "common/ThisComputer.h"
#include "platform/ProfileFile.h"
#include "remote/LineBatches.h"
#include "remote/ServerWaits.h"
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

namespace {
ReportClaim* g_handedOver = nullptr;
bool g_refreshStopped = false;
}  // namespace

void ReportClaim::setRefreshStopped(bool stopped) {
    g_refreshStopped = stopped;
}

ReportClaim::ReportClaim() = default;

ReportClaim::~ReportClaim() {
    release();
}

ReportClaim* ReportClaim::handedOver() {
    return g_handedOver;
}

ReportClaim::HandOver::HandOver(ReportClaim& claim) : m_before(g_handedOver) {
    g_handedOver = &claim;
}

ReportClaim::HandOver::~HandOver() {
    g_handedOver = m_before;
}

void ReportClaim::keepFresh() {
    if (!held() || m_fresh) return;
    m_fresh = std::make_unique<QTimer>();
    m_fresh->setInterval(claimRefreshSec() * 1000);
    QObject::connect(m_fresh.get(), &QTimer::timeout, [this] { refresh(); });
    m_fresh->start();
}

void ReportClaim::refresh() {
    // A refresh that comes while the program waits on the server (a line of the claim's, the
    // fetch) waits for the next tick: a wait nested in that one would hold it up, and a Cancel
    // meant for it would reach the refresh.
    if (m_refreshing || g_refreshStopped || ServerWaits::instance().waiting() || !m_shell ||
        !m_shell->isOpen())
        return;
    m_refreshing = true;
    const LineResult r = m_shell->runChecked(refreshLine(m_path, m_own));
    m_refreshing = false;
    // Status 1: no longer this run's; any other failure is the check's to find.
    if (!r.ok() && r.status) {
        m_lost = true;
        m_fresh->stop();
    }
}

ReportClaim::State ReportClaim::check() {
    if (!held()) return State::Unknown;
    if (m_lost) return State::Lost;
    const QString line = stillClaimedLine(m_path, m_own);
    LineResult r;
    bool answered = false;
    if (m_shell && m_shell->isOpen() && !m_refreshing) {
        r = m_shell->runChecked(line);
        answered = r.ok() || r.status.has_value();
        // A session that ended meanwhile (a take-over ends the old holder's) cannot say, however
        // late this side hears of its end: a new session asks.
        if (!answered) m_shell->close();
    }
    if (!answered) {
        ServerFailure failure;
        const std::unique_ptr<ServerShell> shell =
            ServerWork::instance().openShell(m_request, failure);
        if (!shell) return State::Unknown;
        r = shell->runChecked(line);
        shell->close();
    }
    if (r.ok()) return State::Held;
    if (!r.status) return State::Unknown;
    m_lost = true;
    return State::Lost;
}

void ReportClaim::release() {
    m_fresh.reset();
    if (!held()) {
        if (m_shell) m_shell->close();
        m_shell.reset();
        return;
    }
    bool released = false;
    if (m_shell && m_shell->isOpen()) {
        const LineResult r = m_shell->runChecked(releaseLine(m_path, m_own));
        // A claim no longer this run's (taken over while its holder waited) stays as it is.
        released = r.ok() || r.status.has_value();
    }
    if (m_shell) m_shell->close();
    m_shell.reset();
    if (!released) {
        ServerFailure failure;
        if (const std::unique_ptr<ServerShell> shell =
                ServerWork::instance().openShell(m_request, failure)) {
            shell->runChecked(endAndReleaseLine(m_path, m_own));
            shell->close();
        } else {
            WriteDebugLog(QStringLiteral("The report's claim %1 could not be removed: %2")
                              .arg(m_path, failure.text));
        }
    }
    m_own = {};
    m_lost = false;
}

QString ReportRun::claimLostText(bool beforeTheSave) {
    const QString lost =
        QStringLiteral(
            "This copy of the program showed no sign of life for longer than %1 while its report "
            "waited, and another run has taken the report's place on the server since.")
            .arg(claimAgeText(claimStaleSec()));
    if (beforeTheSave)
        return lost + QStringLiteral(
                          " What was fetched may be that run's report, so it was not kept; "
                          "please run the report again.");
    return lost + QStringLiteral(" The report you saved is this run's own: it was fetched before.");
}

QString ReportRun::claimPath(const QString& folder, const QString& reportFileName) {
    const QString name = reportFileName + QStringLiteral(".claim");
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

QString ReportRun::heldText(const FoundClaim& found, const OwnClaim& own) {
    return heldClaimText(found, own, QStringLiteral("running a report"));
}

int ReportRun::reportDeadlineSec() {
    return configuredSeconds(config::kReportTimeout, config::kReportTimeoutDefaultSec);
}

namespace {

Outcome cancelledRun() {
    return logged(Outcome::cancelled(kTheReport, QStringLiteral(" Nothing was fetched.")));
}

// The run's shell did not open.
Outcome notConnected(const ShellRequest& request, const QString& folder,
                     const ServerFailure& failure) {
    // The open changes to the run folder: a failure there has its line, or no folder at all.
    if (!failure.line.isEmpty() || folder.isEmpty())
        return failed(failure, QStringLiteral("The report was not run: could not change to the "
                                              "folder %1.\r\n\r\n%2")
                                   .arg(folder, failure.text));
    // Named as the run's other failures are: the connection's words alone do not say that a
    // report failed.
    return failed(failure,
                  QStringLiteral("The report was not run: could not connect to %1.\r\n\r\n%2")
                      .arg(request.target.host, failure.text));
}

// The request lines and the removal print nothing when they succeed: a reply or a failed status
// (a full disk, a folder the login may not write) stops the run before the program.
Outcome stoppedBefore(ServerShell& shell, const LineResult& r, const QString& line,
                      const QString& what) {
    if (r.failure.code == kSessionCancelled) return cancelledRun();
    // A line still under way (a time-out) holds the shell: the claim goes from a new one.
    if (r.failure.code == kSessionTimedOut) shell.close();
    return failed(r.failure, QStringLiteral("The report was not run: %1 (%2).\r\n\r\n%3")
                                 .arg(what, line, r.failure.text));
}

// Writes the request (every line but the program's, which stays first) and removes the last
// report; the outcome that stops the run, or none.
std::optional<Outcome> writeRequest(ServerShell& shell, QStringList& lstCommands,
                                    const QString& reportFileName) {
    // The request lines go as few shell lines (runBatched); a shell line that did not end well
    // keeps its lines queued with the program's, which is never sent after it. They are packed
    // a slice at a time, so a request of tens of thousands of items sends its first line
    // without packing the whole of it first, and the window serves events between slices.
    for (qsizetype left = lstCommands.size() - 1; left > 0;) {
        const qsizetype count = std::min(left, kPackedAtOnce);
        const QStringList requestLines = lstCommands.mid(0, count);
        const BatchedRun written = runBatched(shell, lstCommands, count,
                                              {.replyFails = true, .appends = Appends::InPrintf});
        if (!written.ok()) {
            LineResult r = written.result;
            r.failure.text = shortenedText(r.failure.text, written.failed, requestLines);
            return stoppedBefore(shell, r, batchLabel(written.failed, requestLines),
                                 QStringLiteral("the request could not be written"));
        }
        left -= count;
    }
    // Only now, so that a run that fails before its program keeps the last report.
    const QString removal = QStringLiteral("rm -f ") + shellQuote(reportFileName);
    if (LineResult r = shell.runChecked(removal); !r.ok() || !r.reply.trimmed().isEmpty()) {
        if (r.ok())
            r.failure = {kSessionFailed,
                         QStringLiteral("The server answered: ") + r.reply.trimmed(), removal};
        return stoppedBefore(shell, r, removal, QStringLiteral("could not remove the last report"));
    }
    return std::nullopt;
}

// Runs the report program (the first line), keeping the claim fresh meanwhile, then asks
// whether it wrote its report; the outcome that ends the run there, or none.
std::optional<Outcome> runProgram(ServerShell& shell, QStringList& lstCommands,
                                  const QString& claimPath, const QString& reportFileName) {
    const int deadline = ReportRun::reportDeadlineSec();
    const QString program = lstCommands.first();
    const QString sent = withSignsOfLife(program, claimPath, claimRefreshSec());
    if (LineResult ran = shell.run(sent, deadline); !ran.ok()) {
        // Told as the program the user asked for, not as the line that keeps its claim fresh.
        ran.failure.text.replace(sent, program);
        ran.failure.line = program;
        shell.close();
        if (ran.failure.code == kSessionCancelled) return cancelledRun();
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
    const LineResult present = shell.run(check);
    if (present.failure.code == kSessionCancelled) return cancelledRun();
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
    return std::nullopt;
}

}  // namespace

Outcome ReportRun::run(QStringList& lstCommands, const QString& reportFileName, int site,
                       bool backupMode, RunCancel* cancel, ReportClaim* keep) {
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
    // The claim holds the run's shell: released at every end but one that hands it on, in that
    // shell or, when it has ended, from a new one (release() does both).
    ReportClaim claim;
    ServerFailure failure;
    claim.m_shell = ServerWork::instance().openShell(request, failure);
    ServerShell* const shell = claim.m_shell.get();
    if (!shell) return notConnected(request, folder, failure);

    // The connect serves events: a Cancel may have come meanwhile.
    if (cancel && cancel->cancelledEarly()) {
        shell->close();
        return cancelledUnsent();
    }
    const CancelOffer offer(cancel, *shell);

    claim.m_request = request;
    claim.m_path = claimPath(folder, reportFileName);
    const OwnClaim own = ownClaim(GetPCName(), ThisRunToken(), programNow());
    const ClaimRun claimed =
        claimServerName([shell](const QString& line) { return shell->runChecked(line); },
                        claim.m_path, own, claimStaleSec(), [](const FoundClaim&) { return true; },
                        QStringLiteral("The report's names on the server could not be claimed"));
    if (claimed.kind == ClaimRun::Kind::Held)
        return logged(Outcome::refused(heldText(claimed.found, own)));
    // A claim line without its answer may have made the claim: it is this run's to remove.
    claim.m_own = own;
    if (claimed.kind != ClaimRun::Kind::Claimed) {
        if (claimed.failure.code == kSessionCancelled) return cancelledRun();
        shell->close();
        return failed(claimed.failure, claimed.failure.text);
    }

    if (std::optional<Outcome> stopped = writeRequest(*shell, lstCommands, reportFileName))
        return *stopped;
    if (std::optional<Outcome> ended =
            runProgram(*shell, lstCommands, claim.m_path, reportFileName))
        return *ended;
    if (keep) {
        keep->release();
        keep->m_request = claim.m_request;
        keep->m_path = claim.m_path;
        keep->m_own = std::exchange(claim.m_own, OwnClaim{});
        keep->m_shell = std::move(claim.m_shell);
    }
    return Outcome::done();
}

}  // namespace quillon
