#pragma once
// A claim on names the server fixes. Some server programs take or leave files under names of
// their own (a backup's call.put and scratch folder, a report's <computer>_<TAG>.TMP and .rep,
// the audit's sum.rep): two runs at once, from two computers or from two copies of the program
// on one computer name, would mix them. A run holds a claim file beside those names for as long
// as it uses them. The claim says which running program made it (computer, run token, a stamp
// of this run) and the server session whose processes do the work; its modification time is the
// last sign of life, kept fresh while the work runs (withSignsOfLife).
//
// The session is named by its number and its leader's start time: a number the system gave to
// another session since (after an hour, another computer's live shell of the same login) is no
// holder's, and nothing of it is ever signalled. The claim also says what its run does (a backup,
// a restore), so that a run held up is told what is in its way.
//
// Another run finds the claim and judges it (mayTakeOver): a claim whose session has no process
// left, or that showed no sign of life for the stale age, or that this very copy left, may be
// taken over; any other is held. A take-over is one line: the claim is renamed to a name of the
// taking run's, compared with what was judged (checksum and time), the old session's processes
// are ended, and only then is the renamed claim removed; a claim that changed meanwhile is put
// back (a hard link, which never replaces one made since). A session "runs" while it has a
// process that is not a zombie: an ended shell whose sshd is stuck on a stalled link runs
// nothing. The lines are POSIX shell (bash, dash, ksh) with procps (ps, pkill), GNU date, touch
// and sleep. Times are seconds since the epoch by the server's `date`, also in the file's time
// (touch -d @seconds): a server whose clock moves judges every claim by the one clock, and no
// time zone or clock change makes a claim older than it is (local digits name the repeated hour
// of autumn twice). No I/O here but claimServerName, which runs the lines through the caller's
// shell.
#include "remote/ServerWork.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace quillon {

// This run's claim: the computer's name (made one plain word), the running copy's token and a
// stamp of this run, so that a later run of the same copy is another claim; `work` is one lower
// case word for what the run does ("backup", "restore"), or empty.
struct OwnClaim {
    QString pc;
    QString token;
    QString stamp;
    QString work;
    bool isEmpty() const { return pc.isEmpty(); }
};
OwnClaim ownClaim(const QString& pc, const QString& token, const QDateTime& now,
                  const QString& work = QString());

// A claim as another run read it.
struct FoundClaim {
    QString content;  // its first line, as it stands
    // Who made it; empty when the claim does not say (a claim of an older program says no
    // token and no session).
    QString owner;
    QString token;
    QString session;
    // The start time of its session's leader, as the claim says it (empty: not said).
    QString sessionStart;
    // What its run does, as its OwnClaim said (empty: not said).
    QString work;
    // Seconds since its last sign of life by the server's clock; none when it could not be read.
    std::optional<qint64> ageSec;
    // A process of its session still runs, and that session is still the holder's.
    bool holderAlive = false;
    // Its checksum, size and time as read: a take-over removes only this very claim.
    QString judged;
};

// The lines; `path` is the claim file's full path, so they hold wherever the shell stands.
// Creates the claim (the shell's noclobber makes it exclusive); fails (status 1) when there is
// one.
QString claimLine(const QString& path, const OwnClaim& claim);
// The claim's first line and how it stands; fails when none is there.
QString readClaimLine(const QString& path);
FoundClaim parseFoundClaim(const QString& reply);
// Succeeds only while the claim is this run's.
QString stillClaimedLine(const QString& path, const OwnClaim& claim);
// A sign of life from the run's own session while its work waits on the user: touches the claim
// while it is this run's, fails (status 1) when it is not.
QString refreshLine(const QString& path, const OwnClaim& claim);
// Removes the claim when it is this run's, in the session that holds it.
QString releaseLine(const QString& path, const OwnClaim& claim);
// The same from another session, after this run's own session ended (a Cancel, a time-out, a
// drop): what still runs there is ended first, so nothing of it writes after the release.
QString endAndReleaseLine(const QString& path, const OwnClaim& claim);
// Takes over the claim that was found: see above. Succeeds when it is gone, fails when it was
// not the claim judged or its session could not be ended. A session that is no longer the
// holder's is not signalled.
QString takeOverLine(const QString& path, const FoundClaim& found, const OwnClaim& claim);
// A long step that keeps the claim fresh: touched as it starts and every `everySec` seconds
// while it runs. `step` is one simple command (it is exec'd).
QString withSignsOfLife(const QString& step, const QString& path, int everySec);

// Whether a claim may be taken over: it says neither who made it nor when, this very running
// copy made it (a run of its own that stopped), its session has no process left, or it showed
// no sign of life for `staleSec`.
bool mayTakeOver(const FoundClaim& found, const OwnClaim& claim, qint64 staleSec);
// Whether the claim is another running copy's on this same computer name.
bool anotherCopyHere(const FoundClaim& found, const OwnClaim& claim);
// A claim held, told by what its holder is doing ("running a report"): another copy on this
// computer, or another computer by its name.
QString heldClaimText(const FoundClaim& found, const OwnClaim& claim, const QString& doing);
// "2 hours 5 minutes" and the like.
QString claimAgeText(qint64 seconds);

// Claims `path` through `runLine` (the work's open shell, a checked line). A claim already
// there is read and judged: one to take over is put to `askTakeOver` (true: take it over), any
// other is Held. A claim line whose answer never came may have made the claim: the next run of
// this copy finds it as its own and may take it over.
struct ClaimRun {
    enum class Kind { Claimed, Held, Declined, Failed };
    Kind kind = Kind::Failed;
    FoundClaim found;       // Held: the claim in the way
    ServerFailure failure;  // Failed: why (a Cancel too)
};
ClaimRun claimServerName(const std::function<LineResult(const QString& line)>& runLine,
                         const QString& path, const OwnClaim& claim, qint64 staleSec,
                         const std::function<bool(const FoundClaim& found)>& askTakeOver,
                         const QString& notClaimed);

}  // namespace quillon
