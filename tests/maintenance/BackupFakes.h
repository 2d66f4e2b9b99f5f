#pragma once
// What the backup tests over the fake server share: the site's backup folder, a checked line as
// the shell receives it, the server's side of packing an archive, this run's claim on the site
// (computer TESTPC, the clock at 14:30:05 on 9 December 2008) and another computer's claim
// already there, and the lines of a backup up to the archive's move.
#include "common/ShellQuote.h"
#include "remote/CheckedLines.h"
#include "remote/ServerClaim.h"
#include "support/FakeServer.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace backupfakes {

inline const QString kBackupFolder = QStringLiteral("/usr/varnel/backup");

inline QString ck(const QString& line) {
    return quillon::withExitStatus(line);
}

// The server's date (10 December) is already a day past the computer's: the archive is found
// by the name the server gave it. Its move to the backup folder under its final name puts it
// there, as the server would.
inline void packedOnTheServer(testsupport::FakeServer& server,
                              const QByteArray& bytes = "ARCHIVE") {
    server.on("ls *.tar.gz").reply("121008TESTPC.tar.gz\n");
    server.on(QRegularExpression("&& mv 121008TESTPC\\.tar\\.gz \\S*/usr/varnel/backup/([^']+)'"))
        .then([&server, bytes](const QString& line) {
            static const QRegularExpression target("/usr/varnel/backup/([^']+)'");
            server.addFile(kBackupFolder + "/" + target.match(line).captured(1), bytes);
        });
}

// The backup listing of a test's first listing (TempHome's copy of the program), by the name the
// server and this computer give it, and the listing as the server writes it: cat's redirection
// into whatever name its line gives.
inline const QString kListingName = QStringLiteral("restore.TESTPC_C0FFEE01_1.txt");
inline testsupport::FakeServer::RuleHandle listedOnTheServer(testsupport::FakeServer& server,
                                                             const QByteArray& bytes) {
    return testsupport::writesByRedirection(
        server, QStringLiteral("(set -- *.info; test -e \"$1\" || exit 0; cat \"$@\")"),
        kBackupFolder, bytes);
}

// This run's claim on the site: the computer's name, this copy's run token (TempHome's) and
// the stamp of the clock held above. The claim's lines are pinned in
// tests/remote/ServerClaimTest.cpp; here they are as the backup sends them.
inline const QString kToken = QStringLiteral("C0FFEE01");
inline const QString kClaimPath = QStringLiteral("/usr/varnel/remotebackup.claim");
inline const QString kClaimFile = QStringLiteral("'/usr/varnel/remotebackup.claim'");
inline const quillon::OwnClaim kOwn{"TESTPC", kToken, "20081209143005000", "backup"};
inline const QString kClaim = quillon::claimLine(kClaimPath, kOwn);
inline const QString kStillClaimed = quillon::stillClaimedLine(kClaimPath, kOwn);
inline const QString kRelease = quillon::releaseLine(kClaimPath, kOwn);
// From a new session, once the run's has ended.
inline const QString kEndAndRelease = quillon::endAndReleaseLine(kClaimPath, kOwn);
inline const QString kReadClaim = quillon::readClaimLine(kClaimPath);
// A restore's claim on the site, the same file.
inline const quillon::OwnClaim kRestoreOwn{"TESTPC", kToken, "20081209143005000", "restore"};
// A long step as sent: it keeps the claim fresh while it runs.
inline QString slow(const QString& step) {
    return quillon::withSignsOfLife(step, kClaimPath, 60);
}

// A claim on the site is already there: the refused claim line, and what reading it shows.
inline constexpr qint64 kServerNow = 1228833005;
inline const QString kClaimTaken =
    QStringLiteral("bash: /usr/varnel/remotebackup.claim: cannot overwrite existing file\n");

// The reply of the read line for a claim of computer `pc` (running copy `token`) last alive
// `age` seconds ago, whose session still runs a process or not.
inline QString claimOf(const QString& pc, qint64 age, bool alive = true,
                       const QString& token = QStringLiteral("0A1B2C3D")) {
    return pc + " " + token + " 20081209120000000 sid=99 1228830000\n\nCLAIM-READ 7 9 " +
           QString::number(kServerNow - age) + " " + QString::number(kServerNow) + "\n" +
           (alive ? "CLAIM-ALIVE\n" : "");
}
// The take-over of the claim that reply shows.
inline QString takeOverOf(const QString& reply) {
    return quillon::takeOverLine(kClaimPath, quillon::parseFoundClaim(reply), kOwn);
}

// A backup of all calls, from the folder change to the backup folder's listing.
inline const QStringList kPackLines{
    "cd '/usr/varnel'",
    ck(kClaim),
    ck(slow("./CALL_PUT5 ")),
    "cd '/usr/varnel'",
    ck("rm -r -f remotebackup"),
    ck("mkdir remotebackup"),
    ck(slow("cp *DAT call.put remotebackup")),
    ck(slow("cp ac.db account.db block.db break.db calc.db cc.db div.db dpt.db ext.db holiday.db "
            "lc.db ld.db line.db lt.db oa.db rate.db site.db sort.db sum.db trunk.db "
            "remotebackup")),
    "cd 'remotebackup'",
    ck(slow("tar cvf `date +%m%d%y`TESTPC.tar *")),
    ck(slow("gzip *.tar")),
    ck("ls *.tar.gz"),
    ck("ls -1 '/usr/varnel/backup/'")};

// The move under the final name, checked free in the same line; it keeps the claim fresh while
// it runs.
inline QString moveLine(const QString& name) {
    return slow("sh -c " + quillon::shellQuote("test ! -e '/usr/varnel/backup/" + name +
                                               "' && test ! -e '/usr/varnel/backup/" + name +
                                               ".info' && mv 121008TESTPC.tar.gz "
                                               "'/usr/varnel/backup/" +
                                               name + "'"));
}

}  // namespace backupfakes
