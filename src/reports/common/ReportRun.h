#pragma once
// The report run shared by every report window: one shell on the site (ServerWork), a claim on
// the names the report program fixes, the request lines, the report program, and a check that
// the program left its report file.
#include "remote/Outcome.h"
#include "remote/ServerClaim.h"
#include "remote/ServerWork.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace quillon {

// The window's Cancel for a whole run, offered from the moment of RUN: while the run has no
// session yet (the request being taken, the connect), a click is noted and the run stops
// before its request is sent; once the session is open the run offers the button the session
// (CancelOffer) and a click ends it. Withdrawn when the run ends.
class RunCancel : public WaitCanceller {
public:
    explicit RunCancel(WaitCanceller* button);
    ~RunCancel() override;
    RunCancel(const RunCancel&) = delete;
    RunCancel& operator=(const RunCancel&) = delete;

    void offer(std::function<void()> cancel) override;
    void withdraw() override;
    // A Cancel came before the run had a session to end.
    bool cancelledEarly() const { return m_early; }

private:
    WaitCanceller* m_button;
    bool m_early = false;
};

// The claim of a run that went through, kept until its report has been fetched and the user
// has saved it: the request and report names (<computer>_<TAG>.TMP and .rep, sum.rep) are the
// server program's, so two copies of the program on one computer name (or two computers, for
// sum.rep) would take each other's. Its run's shell stays open meanwhile, as the session the
// claim names, and the claim is kept fresh from there (keepFresh) for however long the user takes.
// A copy that showed no sign of life for the stale age (stopped, or its computer asleep) may
// have lost it to another run: check() asks. Released by release() or at its end.
class ReportClaim {
public:
    ReportClaim();
    ~ReportClaim();
    ReportClaim(const ReportClaim&) = delete;
    ReportClaim& operator=(const ReportClaim&) = delete;

    bool held() const { return !m_own.isEmpty(); }
    // A sign of life every ClaimRefreshSeconds from now on, while the event loop runs (a save
    // dialog's included); a refresh that finds the claim another's marks it lost.
    void keepFresh();
    enum class State { Held, Lost, Unknown };
    // Whether the claim is still this run's, asked of the server in its shell (or, once that has
    // ended, in a new one). Unknown: the server could not be asked.
    State check();
    // Removes the claim in its session and closes it; a session the server dropped meanwhile
    // is ended and the claim removed from a new one. Quiet: a claim left is taken over by the
    // next run, as its session is gone.
    void release();

    // Tests: while true, no claim is refreshed, as in a copy the system stopped (SIGSTOP) while
    // another copy in the same process goes on.
    static void setRefreshStopped(bool stopped);

    // The claim of the run whose report is being fetched and saved now (set by the window that
    // holds it, for the retrieval); nullptr when none is.
    static ReportClaim* handedOver();
    class HandOver {
    public:
        explicit HandOver(ReportClaim& claim);
        ~HandOver();
        HandOver(const HandOver&) = delete;
        HandOver& operator=(const HandOver&) = delete;

    private:
        ReportClaim* m_before;
    };

private:
    friend class ReportRun;
    void refresh();
    ShellRequest m_request;
    std::unique_ptr<ServerShell> m_shell;
    QString m_path;
    OwnClaim m_own;
    std::unique_ptr<QTimer> m_fresh;
    bool m_refreshing = false;
    bool m_lost = false;
};

class ReportRun {
public:
    // How long the report program's line may take: the key ReportTimeout (seconds) of section
    // Sites in KTReports.ini, else 30 minutes.
    static int reportDeadlineSec();

    // What a run is told when, fetching or saving its report, it finds its claim taken over.
    static QString claimLostText(bool beforeTheSave);
    // The claim file of report `reportFileName` in the run's folder `folder`.
    static QString claimPath(const QString& folder, const QString& reportFileName);
    // What a run is told when another run holds the report's names.
    static QString heldText(const FoundClaim& found, const OwnClaim& own);

    // First claims the report's names for this run (ServerClaim.h: a claim of a run that has
    // ended, or of this copy's own, is taken over without a question; any other refuses the run
    // with heldText). Then runs the queued lines, first to last, in the site's server folder (its
    // backup subfolder in backup-reports mode) and removes each line that ran. The last line is the
    // report program's; it gets the long deadline, every other line the usual one. The request
    // lines go as few checked shell lines (runBatched, remote/LineBatches.h: several joined by " &&
    // " under the terminal's line limit), and the lines of each shell line that ended well are
    // removed: any reply or a failed status stops the run before the program, with the lines of
    // that shell line and the program's still queued. The program keeps the claim fresh while it
    // runs (withSignsOfLife). A
    // report file left by an earlier run is removed just before the program, so only this
    // run's report counts as done and a run that fails earlier keeps the last one.
    // `cancel` (the window's long-wait Cancel) is offered the shell for as long as it is
    // open: a Cancel ends the run at once, and nothing more is sent; one that came before the
    // shell was open closes it unused.
    // A run that went through hands its claim to `keep` (none: released at once), for the
    // fetch; any other end releases it, from a new session when the run's has ended.
    //
    // Done: the report file is on the server, ready to be fetched. Refused: nothing was sent
    // (bad names, empty queue), or another run holds the report's names. Failed (told as
    // critical): no session, a session that broke or a line without a prompt, the program past
    // its deadline (kSessionTimedOut), or a program that finished without its report file.
    // Cancelled ("The report"): the session is closed; before the request was sent, told as not
    // sent (kCancelledUnsentText).
    static Outcome run(QStringList& lstCommands, const QString& reportFileName, int site,
                       bool backupMode, RunCancel* cancel = nullptr, ReportClaim* keep = nullptr);
    static const QString kCancelledUnsentText;
};

}  // namespace quillon
