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
// life before it may be taken over, and how often a long step shows one.
int claimStaleSec();
int claimRefreshSec();

}  // namespace quillon
