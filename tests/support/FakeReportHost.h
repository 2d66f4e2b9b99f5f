#pragma once
// Stands in for the main window of the report windows: its chosen site, site 1 "North", and
// its report retrieval, which records each hand-over. It installs itself for its lifetime.
#include "reports/common/ReportHandOver.h"
#include "support/ChosenSite.h"

#include <QList>
#include <QString>

#include <functional>

namespace testsupport {

class FakeReportHost : public quillon::ReportHandOver {
public:
    FakeReportHost() { quillon::ReportHandOver::setInstance(this); }
    ~FakeReportHost() override { quillon::ReportHandOver::setInstance(nullptr); }
    void executeBatFileForReport(int reportNumber, QWidget*) override {
        handOvers << reportNumber;
        if (onHandOver) onHandOver(reportNumber);
    }

    ChosenSite site{1, QStringLiteral("North")};
    QList<int> handOvers;
    std::function<void(int)> onHandOver;
};

}  // namespace testsupport
