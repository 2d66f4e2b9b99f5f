#include "maintenance/BackupClaim.h"

#include "common/ShellQuote.h"
#include "maintenance/BackupFiles.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace quillon {

namespace {

QString claimPath(const QString& home) {
    return shellQuote(home + QLatin1Char('/') + kBackupClaimFile);
}

// How often a claim is tried when the one in its way goes meanwhile (its backup ended, or it was
// taken over) before the last refusal is told.
constexpr int kClaimTries = 3;

const QString kNotClaimed = QStringLiteral("The site could not be claimed for the backup");

QString counted(qint64 n, const char* unit) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(unit) +
           (n == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

OwnClaim ownClaim(const QString& pc, const QDateTime& now) {
    return {pc, QLocale::c().toString(now, QStringLiteral("yyyyMMddHHmmsszzz"))};
}

QString claimLine(const QString& home, const OwnClaim& claim) {
    // noclobber makes the redirection an exclusive create; the subshell keeps it from the rest
    // of the session. The name is a plain computer name and the stamp digits: one word each.
    return QStringLiteral("(set -C; echo \"%1 %2 $(date +%s)\" >%3)")
        .arg(claim.pc, claim.stamp, claimPath(home));
}

QString readClaimLine(const QString& home) {
    // The echo ends a first line that has no line feed of its own before the time follows.
    return QStringLiteral("head -n 1 %1 && echo && date +%s").arg(claimPath(home));
}

FoundClaim parseFoundClaim(const QString& reply) {
    static const QRegularExpression claimRe(
        QRegularExpression::anchoredPattern(QStringLiteral("(\\S+) [0-9]+ ([0-9]{1,12})")));
    static const QRegularExpression timeRe(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,12}")));
    FoundClaim found;
    const QStringList lines = reply.split(QLatin1Char('\n'));
    found.content = lines.value(0);
    QString now;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty()) now = line.trimmed();
    const QRegularExpressionMatch m = claimRe.match(found.content);
    // A reply of one line has no time: that line is the claim, which is no number.
    if (!m.hasMatch() || !isPlainComputerName(m.captured(1)) || !timeRe.match(now).hasMatch())
        return found;
    found.owner = m.captured(1);
    // A server clock set back makes it no younger than new.
    found.ageSec = std::max<qint64>(0, now.toLongLong() - m.captured(2).toLongLong());
    return found;
}

QString stillClaimedLine(const QString& home, const OwnClaim& claim) {
    return QStringLiteral("grep -q -s -x -e '%1 %2 [0-9]*' %3")
        .arg(claim.pc, claim.stamp, claimPath(home));
}

QString releaseLine(const QString& home, const OwnClaim& claim) {
    return stillClaimedLine(home, claim) + QStringLiteral(" && rm -f ") + claimPath(home);
}

QString takeOverLine(const QString& home, const FoundClaim& found) {
    // Compared in the same line as it is removed: a claim made anew since it was read stays.
    return QStringLiteral("test \"$(head -n 1 %1)\" = %2 && rm -f %1")
        .arg(claimPath(home), shellQuote(found.content));
}

bool mayTakeOver(const FoundClaim& found, const QString& pc) {
    if (!found.ageSec) return true;
    return *found.ageSec >= kStaleBackupClaimSec ||
           found.owner.compare(pc, Qt::CaseInsensitive) == 0;
}

QString claimAgeText(qint64 seconds) {
    constexpr qint64 kMinute = 60, kHour = 60 * kMinute, kDay = 24 * kHour;
    if (seconds < kMinute) return counted(seconds, "second");
    if (seconds < kHour) return counted(seconds / kMinute, "minute");
    if (seconds < kDay) {
        const qint64 minutes = seconds % kHour / kMinute;
        return counted(seconds / kHour, "hour") +
               (minutes ? QLatin1Char(' ') + counted(minutes, "minute") : QString());
    }
    const qint64 hours = seconds % kDay / kHour;
    return counted(seconds / kDay, "day") +
           (hours ? QLatin1Char(' ') + counted(hours, "hour") : QString());
}

QString claimHeldText(const QString& owner) {
    return QStringLiteral(
               "Another computer (%1) is making a backup of this site; try again when it has "
               "finished")
        .arg(owner);
}

QString takeOverQuestion(const FoundClaim& found) {
    const QString make = QStringLiteral(
        "\r\n\r\nMake this backup in its place? If that backup is still running, it will fail.");
    if (found.ageSec)
        return QStringLiteral(
                   "A backup of this site begun on computer %1 %2 ago has not finished; that "
                   "computer may have stopped half-way.")
                   .arg(found.owner, claimAgeText(*found.ageSec)) +
               make;
    return QStringLiteral(
               "A backup of this site has not finished, and its claim on the site (%1) says "
               "neither which computer made it nor when:\r\n%2")
               .arg(kBackupClaimFile,
                    found.content.isEmpty() ? QStringLiteral("(empty)") : found.content) +
           make;
}

QString claimLostText() {
    return QStringLiteral(
        "Another computer took this backup's place while the server gathered its calls, so what "
        "was gathered may not be this backup's own. No backup was kept; make it again.");
}

ClaimRun claimBackupSite(BackupWork& work, const QString& home, const OwnClaim& claim,
                         const std::function<bool(const QString& question)>& askTakeOver) {
    const auto failed = [](const ServerFailure& f) {
        return ClaimRun{ClaimRun::Kind::Failed, {}, {f.code, failureText(f, kNotClaimed), f.line}};
    };
    ServerFailure refusal;
    for (int attempt = 0; attempt < kClaimTries; ++attempt) {
        const LineResult made = work.runCheckedLine(claimLine(home, claim));
        if (made.ok()) return {ClaimRun::Kind::Claimed, {}, {}};
        if (!made.status) return failed(made.failure);
        refusal = made.failure;

        const LineResult read = work.runCheckedLine(readClaimLine(home));
        if (!read.ok() && !read.status) return failed(read.failure);
        // None there to read: the backup in the way has just ended.
        if (!read.ok()) continue;
        const FoundClaim found = parseFoundClaim(read.reply);
        if (!mayTakeOver(found, claim.pc))
            return {ClaimRun::Kind::Held, claimHeldText(found.owner), {}};
        if (!askTakeOver(takeOverQuestion(found))) return {ClaimRun::Kind::Declined, {}, {}};
        const LineResult taken = work.runCheckedLine(takeOverLine(home, found));
        if (!taken.ok() && !taken.status) return failed(taken.failure);
        // Removed, or another claim stands there now: the claim line decides.
    }
    return failed(refusal);
}

}  // namespace quillon
