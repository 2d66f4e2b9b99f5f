#pragma once
// Our configuration file, KTReports.ini in the program folder, and the deadlines of our own keys
// in it.
#include <QString>

namespace quillon {

// <program folder>/KTReports.ini. The name is spelled exactly so, as every window that writes
// a key writes it there.
QString configurationFilePath();
// A positive whole number of seconds in [Sites] <key> of KTReports.ini (read afresh), else
// defaultSeconds: the deadlines of our own keys.
int configuredSeconds(const QString& key, int defaultSeconds);
// The claims on names the server fixes (remote/ServerClaim.h): how long one may show no sign of
// life before it may be taken over, and how often a run shows one. A refresh that is not well
// below the stale age (at most a third of it) would let a claim look stopped while its work
// runs: it is refused, and a third of the stale age is used (claimSettingsProblem says so).
int claimStaleSec();
int claimRefreshSec();
// What the user is told at start when ClaimRefreshSeconds is refused; empty when it is not.
QString claimSettingsProblem();

}  // namespace quillon
