#include "maintenance/BackupClaim.h"

namespace quillon {

QString backupClaimPath(const QString& home) {
    return home + QLatin1Char('/') + kBackupClaimFile;
}

QString claimHeldText(const FoundClaim& found, const OwnClaim& claim) {
    return heldClaimText(found, claim, QStringLiteral("making a backup of this site"));
}

QString takeOverQuestion(const FoundClaim& found) {
    const QString make = QStringLiteral(
        "\r\n\r\nMake this backup in its place? What is left of that backup on the server is "
        "stopped first.");
    if (found.ageSec)
        return QStringLiteral(
                   "A backup of this site begun on computer %1 has shown no sign of life for %2 "
                   "and has not finished; that computer may have stopped half-way.")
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
                         qint64 staleSec,
                         const std::function<bool(const QString& question)>& askTakeOver) {
    return claimServerName(
        [&work](const QString& line) { return work.runCheckedLine(line); }, backupClaimPath(home),
        claim, staleSec,
        [&askTakeOver](const FoundClaim& found) { return askTakeOver(takeOverQuestion(found)); },
        QStringLiteral("The site could not be claimed for the backup"));
}

}  // namespace quillon
