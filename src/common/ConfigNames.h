#pragma once
// The sections and keys of KTReports.ini, spelled as the system writes them. Sections and keys
// match without regard to case when read, but one that is new to the file is added as spelled
// here, so each writer keeps the spelling the file has always had from it.
#include <QString>

namespace quillon::config {

// [Sites]: the switches and the site count.
inline const QString kSites = QStringLiteral("Sites");
// Num above kMaxSites (51) reads the first 51 sites and says so; a Num that is no number reads
// as no site. Num, Last and the switches are whole numbers as ProfileFile::wholeNumber reads
// them (halves to even: DebugMode=0.5 is off).
inline const QString kNum = QStringLiteral("Num");
inline const QString kLast = QStringLiteral("Last");
inline const QString kAppVersion = QStringLiteral("AppVersion");
inline const QString kDebugMode = QStringLiteral("DebugMode");
inline const QString kUpdateMode = QStringLiteral("UpdateMode");
inline const QString kExpress = QStringLiteral("Express");
inline const QString kUnusedReport = QStringLiteral("Unusedreport");
inline const QString kBrevia = QStringLiteral("Brevia");
// Seconds of a connect, and of a transfer without data; written with the default when missing.
// Rounded down; below one second the default stays.
inline const QString kFtpTimeout = QStringLiteral("FTPTIMEOUT");
inline constexpr int kFtpTimeoutDefaultSec = 90;
// Our deadlines, not the system's: each key with the seconds it stands for when the file names
// no whole number above 0 (configuredSeconds).
// Seconds a report program may run.
inline const QString kReportTimeout = QStringLiteral("ReportTimeout");
inline constexpr int kReportTimeoutDefaultSec = 30 * 60;
// Seconds a change form waits for the server's answer to its request.
inline const QString kAnswerTimeout = QStringLiteral("AnswerTimeout");
inline constexpr int kAnswerTimeoutDefaultSec = 10 * 60;
// Seconds one long step of a backup or restore (the server's programs, tar, gzip) may run.
inline const QString kBackupTimeout = QStringLiteral("BackupTimeout");
inline constexpr int kBackupTimeoutDefaultSec = 30 * 60;
// Seconds one shell line may take where its step names no deadline of its own.
inline const QString kLineTimeout = QStringLiteral("LineTimeout");
inline constexpr int kLineTimeoutDefaultSec = 60;
// Seconds the server's table writer (./do_csv.sh, all 13 tables) may run.
inline const QString kTableWriteTimeout = QStringLiteral("TableWriteTimeout");
inline constexpr int kTableWriteTimeoutDefaultSec = 10 * 60;
// Seconds a claim on names the server fixes (a backup's, a report's) may show no sign of life
// before another run may take it over (remote/ServerClaim.h).
inline const QString kClaimStale = QStringLiteral("ClaimStaleSeconds");
inline constexpr int kClaimStaleDefaultSec = 60 * 60;
// Seconds between a long step's signs of life on its claim.
inline const QString kClaimRefresh = QStringLiteral("ClaimRefreshSeconds");
inline constexpr int kClaimRefreshDefaultSec = 60;

// [Site<k>], k being the site-table index + 1.
inline QString siteSection(int k) {
    return QStringLiteral("Site%1").arg(k);
}
inline const QString kName = QStringLiteral("Name");
inline const QString kIPAddress = QStringLiteral("IPAddress");
inline const QString kSSHPort = QStringLiteral("SSHPort");
inline const QString kTelnetPort = QStringLiteral("TelnetPort");
// One key in two spellings: start-up reads "Username" (and writes its default so), the site
// editor and the new-site entry write "UserName".
inline const QString kUsername = QStringLiteral("Username");
inline const QString kUserName = QStringLiteral("UserName");
inline const QString kPassword = QStringLiteral("Password");
inline const QString kHomedir = QStringLiteral("Homedir");
inline const QString kSSHUser = QStringLiteral("SSHUser");
inline const QString kTailPbxFile = QStringLiteral("Tailpbxfile");
inline const QString kTailPmsFile = QStringLiteral("Tailpmsfile");
inline const QString kTailPbxTimeout = QStringLiteral("Tailpbxtimeout");
inline const QString kTailPmsTimeout = QStringLiteral("Tailpmstimeout");
// With its trailing blank, as the login has always written it.
inline const QString kLastLogin = QStringLiteral("LastLogin ");

// The watch-dog numbers of site k: the count goes into the section spelled "site<k>", the
// numbers into "Site<k>" (the same section once it exists). Every wdognum<i> below the count
// (rounded down) is read; a count above 32767, longer than any saved list, reads the numbers
// stored below it, without an empty entry for each missing key.
inline QString savedNumbersCountSection(int k) {
    return QStringLiteral("site%1").arg(k);
}
inline const QString kNumWDogEntries = QStringLiteral("NumWDogEntries");
inline QString wdogNumberKey(int i) {
    return QStringLiteral("wdognum%1").arg(i);
}

}  // namespace quillon::config
