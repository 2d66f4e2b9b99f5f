/*
 * Builds the crono report window from the shared report options and run box alone. queueRequest
 * writes only the header, the printer line and the date part, and refusal turns away a request
 * that has no lines.
 */
#include "reports/summary/fcrono.h"

#include "common/DebugLog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTime>
#include <QVBoxLayout>

namespace quillon {

fcrono::fcrono(QWidget* parent)
    : ReportWindow(reportkinds::crono, QStringLiteral("interval not added"), parent) {
    setObjectName(QStringLiteral("fcrono"));
    setWindowTitle(QStringLiteral("Crono Report"));
    Frame1 = buildReportOptions(QStringLiteral("Frame1"), {.allCalls = false, .times = false});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(buildRunBox(), 0, Qt::AlignHCenter);
    Form_Load();
}

fcrono::~fcrono() = default;

void fcrono::Form_Load() {
    setDefaultDateTimes(QTime(0, 1), QTime(23, 59));
    chksendprinter->setChecked(false);
    txtinterval->setMaxLength(3);
    // Option 1 of the date choices is ticked on load, as in the other summary windows.
    Optdate[1]->setChecked(true);
    WriteDebugLog(QStringLiteral("CRONO REPORT"));
    noDefaultButtons();
}

void fcrono::queueRequest(ReportRequest& request) {
    request.addHeader();
    queuePrinterLine(request);
    queueDatePart(request);
}

std::optional<QString> fcrono::refusal(const ReportRequest& request) {
    // A request with any line at all passes; only an empty one gets the bad-parameters text.
    if (request.lines().isEmpty()) return badParametersText();
    return std::nullopt;
}

}  // namespace quillon
