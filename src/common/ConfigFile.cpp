/*
 * Reads whole-second deadlines from [Sites] of KTReports.ini, each re-read on every call and
 * falling back to its default when it is missing, not a number, or not above 0. From two of them
 * it derives the claim timings: the refresh is capped at a third of the stale age, and
 * claimSettingsProblem words that same check for the user at start.
 */
#include "common/ConfigFile.h"

#include "common/ConfigNames.h"
#include "platform/ProfileFile.h"
#include "platform/SystemInfo.h"

#include <algorithm>

namespace quillon {

QString configurationFilePath() {
    return platform::SystemInfo::path(QStringLiteral("KTReports.ini"));
}

int configuredSeconds(const QString& key, int defaultSeconds) {
    const platform::ProfileFile ini(configurationFilePath());
    bool ok = false;
    const int configured = ini.read(config::kSites, key).toInt(&ok);
    return ok && configured > 0 ? configured : defaultSeconds;
}

int claimStaleSec() {
    return configuredSeconds(config::kClaimStale, config::kClaimStaleDefaultSec);
}

namespace {

// The longest refresh the stale age allows: two signs of life may be lost on the way.
int longestClaimRefreshSec(int staleSec) {
    // Integer division, floored at 1 so that a stale age below 3 seconds still allows a refresh
    // every second; e.g. stale 3600 gives 1200, stale 2 gives 1.
    return std::max(1, staleSec / 3);
}

}  // namespace

int claimRefreshSec() {
    return std::min(configuredSeconds(config::kClaimRefresh, config::kClaimRefreshDefaultSec),
                    longestClaimRefreshSec(claimStaleSec()));
}

QString claimSettingsProblem() {
    const int stale = claimStaleSec();
    const int refresh = configuredSeconds(config::kClaimRefresh, config::kClaimRefreshDefaultSec);
    // The same cap claimRefreshSec applies through std::min, so a refresh exactly at the cap is
    // accepted without a message.
    if (refresh <= longestClaimRefreshSec(stale)) return {};
    return QStringLiteral(
               "%1=%2 in KTREPORTS.INI is not well below %3=%4: work on the server that shows a "
               "sign of life that seldom would be taken for stopped while it still runs. A sign "
               "of life is given every %5 seconds instead.")
        .arg(config::kClaimRefresh)
        .arg(refresh)
        .arg(config::kClaimStale)
        .arg(stale)
        .arg(longestClaimRefreshSec(stale));
}

}  // namespace quillon
