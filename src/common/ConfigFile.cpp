#include "common/ConfigFile.h"

#include "common/ConfigNames.h"
#include "platform/ProfileFile.h"
#include "platform/SystemInfo.h"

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

int claimRefreshSec() {
    return configuredSeconds(config::kClaimRefresh, config::kClaimRefreshDefaultSec);
}

}  // namespace quillon
