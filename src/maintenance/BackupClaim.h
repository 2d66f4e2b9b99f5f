#pragma once
// One computer at a time gathers and packs a site's backup: every backup gathers into the same
// call.put and remotebackup in the site folder, so two at once would mix their sets. Before it
// gathers, a backup claims the site with a file that only one can create (the shell's noclobber
// makes the create exclusive), holding the computer's name, a stamp of this run and the
// server's time; it checks the claim is still its own before it keeps the archive, and removes
// it at the end, whatever the end. The lines and their readings are here without I/O;
// claimBackupSite runs them in a backup's shell.
#include "maintenance/BackupWork.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace quillon {

// In the site folder, beside call.put and remotebackup.
inline const QString kBackupClaimFile = QStringLiteral("remotebackup.claim");

// A claim older than this is offered to be taken over. A backup holds the claim while the
// server gathers and packs one site's calls, minutes even on a large site; an hour-old claim is
// one whose computer stopped half-way (a crash, a cut line). Taking over one still in use costs
// only that backup: it finds its claim gone before it keeps its archive and says so.
inline constexpr qint64 kStaleBackupClaimSec = 60 * 60;

// This run's claim: computer `pc` and a stamp of this computer's clock, so that a later run of
// the same computer is another claim.
struct OwnClaim {
    QString pc;
    QString stamp;
    bool isEmpty() const { return pc.isEmpty(); }
};
OwnClaim ownClaim(const QString& pc, const QDateTime& now);

// The claim as another backup found it.
struct FoundClaim {
    QString content;  // its first line, as it stands
    // The computer that made it and its age by the server's clock; neither when the claim (or
    // the server's time) does not say them.
    QString owner;
    std::optional<qint64> ageSec;
};

// The lines, each with the claim file named by its full path (`home` is the site folder), so
// they hold wherever the shell stands.
// Creates the claim; fails (status 1) when there is one.
QString claimLine(const QString& home, const OwnClaim& claim);
// The claim's first line, then the server's time (seconds since 1970); fails when none is there.
QString readClaimLine(const QString& home);
FoundClaim parseFoundClaim(const QString& reply);
// Succeeds only while the claim is this run's.
QString stillClaimedLine(const QString& home, const OwnClaim& claim);
// Removes the claim when it is this run's, and nothing else.
QString releaseLine(const QString& home, const OwnClaim& claim);
// Removes the claim that was found, when it is still that one.
QString takeOverLine(const QString& home, const FoundClaim& found);

// Whether the user is asked to take the claim over rather than told to wait: it is old, it does
// not say when it was made, or this computer made it (a run of its own that stopped).
bool mayTakeOver(const FoundClaim& found, const QString& pc);
// "2 hours 5 minutes" and the like.
QString claimAgeText(qint64 seconds);
// What the user is told about a claim of another computer that is not to be taken over.
QString claimHeldText(const QString& owner);
// The question before a take-over.
QString takeOverQuestion(const FoundClaim& found);
// The backup found its claim gone or another's before it kept its archive.
QString claimLostText();

// Claims the site in the backup's open shell (standing in the site folder or anywhere). A claim
// already there is read: one to take over is put to `askTakeOver` (true: take it over), any
// other is refused with claimHeldText. A claim line whose answer never came (the session
// failed or was cancelled) may have made the claim: it is left to the next backup of this
// computer, which is asked to take it over whatever its age, as no session is left to remove it.
struct ClaimRun {
    enum class Kind { Claimed, Held, Declined, Failed };
    Kind kind = Kind::Failed;
    QString text;           // Held: what the user is told
    ServerFailure failure;  // Failed: why (a Cancel too)
};
ClaimRun claimBackupSite(BackupWork& work, const QString& home, const OwnClaim& claim,
                         const std::function<bool(const QString& question)>& askTakeOver);

}  // namespace quillon
