#pragma once
// How a test chooses the current site: site `index` of the site table, shown in the site list
// as `name`, for the helper's lifetime (from its construction or its first choose); no site is
// chosen after it.
#include "common/SiteContext.h"

#include <QString>

namespace testsupport {

class ChosenSite {
public:
    ChosenSite() = default;
    explicit ChosenSite(int index, const QString& name = QString()) { choose(index, name); }
    ~ChosenSite() { quillon::chooseSite(-1, QString()); }
    ChosenSite(const ChosenSite&) = delete;
    ChosenSite& operator=(const ChosenSite&) = delete;

    // Another site for the rest of the helper's lifetime.
    void choose(int index, const QString& name = QString()) { quillon::chooseSite(index, name); }
};

}  // namespace testsupport
