// The server clock and table-unlock utilities of the main window.
#include "menu/ServerUtilities.h"

#include "common/TextFormats.h"

namespace quillon {

// --- lines ------------------------------------------------------------------------------

QString clockStamp(const QDateTime& when) {
    // The format has no AM/PM marker, so Qt writes "hh" as a 24-hour hour. The result is month,
    // day, hour, minute and the year's last two digits, ten characters with no separators.
    return when.toString(QStringLiteral("MMddhhmmyy")).trimmed();
}

// The second line keeps its trailing blank here. The failure report in setServerClock trims each
// line, so the blank never shows to the user.
QStringList clockLines(const QDateTime& when) {
    return {QStringLiteral("sudo date ") + clockStamp(when),
            QStringLiteral("sudo /sbin/hwclock --systohc ")};
}

QStringList unlockTableFiles() {
    // Order matters: unlockLines builds its lines from this list, and the unlock failure report
    // turns a failed line's index back into a table name from this same list.
    QStringList files;
    for (const char* t : {"ext", "line", "dpt", "div", "account", "lt", "trunk", "ld", "lc", "rate",
                          "calc", "cc", "ac", "oa"})
        files << QLatin1String(t) + QStringLiteral(".db");
    return files;
}

// Line i unlocks file i of unlockTableFiles. The relative "./" needs a shell started in the site's
// server folder, which is why the unlock asks for SiteFolder::Home.
QStringList unlockLines() {
    QStringList lines;
    for (const QString& file : unlockTableFiles())
        lines << QStringLiteral("sudo ./ORV_UNLOCK ") + file;
    return lines;
}

// --- the two utilities -----------------------------------------------------------------

QString clockNotChangedText() {
    return QStringLiteral("Varnel Call Accounting Server Time has not been changed");
}

// The date and hwclock lines name no file in the current folder, so the login's start folder
// serves here.
Outcome setServerClock(int site, const QDateTime& when) {
    const QString work = QStringLiteral("The clock change");
    const QStringList lines = clockLines(when);
    const CheckedRun run = runCheckedLines(
        shellRequestForSite(site, SiteFolder::Login, QStringLiteral("SSHTIMESYNC")), lines);
    // Nothing was sent, so the clock surely stands unchanged. Once lines were sent, a failure can
    // only say the time may not have been changed.
    if (!run.unsent.ok())
        return Outcome::failed(work, run.unsent,
                               clockNotChangedText() + kCrLf + kCrLf + run.unsent.text);
    if (run.allOk())
        return Outcome::done(QStringLiteral("Varnel Call Accounting Server Time changed"));
    return Outcome::failed(
        work, run.failure,
        QStringLiteral("The Varnel Call Accounting Server Time may not have been "
                       "changed. These commands failed:") +
            kCrLf + failureLines(run, [&](int i) { return lines[i].trimmed(); }));
}

Outcome unlockServerTables(int site) {
    const QString work = QStringLiteral("The unlock");
    const QString notUnlocked =
        QStringLiteral("The Varnel Call Accounting Tables were not unlocked.") + kCrLf + kCrLf;
    // Refused before any shell opens, so no unlock line is sent for a site without a folder.
    if (siteServerFolder(site).isEmpty())
        return Outcome::refused(notUnlocked +
                                QStringLiteral("No server folder is configured for this site."));
    const QStringList files = unlockTableFiles();
    const CheckedRun run = runCheckedLines(
        shellRequestForSite(site, SiteFolder::Home, QStringLiteral("SSHUNLOCK")), unlockLines());
    if (!run.unsent.ok()) return Outcome::failed(work, run.unsent, notUnlocked + run.unsent.text);
    if (run.allOk()) return Outcome::done(QStringLiteral("Varnel Call Accounting Tables unlocked"));
    // Each failed line's index maps to its table file; value() gives an empty name for an index
    // outside the list.
    return Outcome::failed(work, run.failure,
                           QStringLiteral("These Varnel Call Accounting Tables could not be "
                                          "unlocked:") +
                               kCrLf + failureLines(run, [&](int i) { return files.value(i); }));
}

}  // namespace quillon
