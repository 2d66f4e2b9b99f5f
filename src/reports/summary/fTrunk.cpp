/*
 * Builds the trunk report window: four radio buttons choose a kind from kKinds, a ListPair holds
 * the available and selected trunk groups, and a combo holds the hour interval, with the run box
 * and report options added by ReportWindow. Every change of kind goes through Optreporttype_Click.
 * That method asks takeBreakdownChange first, then sets the list captions, enables the hour combo
 * only for hourly kinds and reloads the groups. queueRequest writes the request from the kind
 * current at run time, and refusal leaves the decision to listRefusal on the same lists.
 */
#include "reports/summary/fTrunk.h"

#include "common/DebugLog.h"
#include "reports/summary/TrunkGroups.h"
#include "widgets/ListPair.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTime>
#include <QVBoxLayout>

namespace quillon {

namespace {
// The kinds: caption, the code of the group and RT lines, whether the hour interval is
// written (and can be chosen), the caption over the available groups.
struct TrunkKind {
    const char* caption;
    const char* code;
    bool hourly;
    const char* addCaption;
};
// The array index is the button index and reportType, but the codes are not in index order: button
// 1 writes code 4 and button 2 writes code 3.
const TrunkKind kKinds[] = {
    {"Trunk Group Summary", "1", false, "Add Trunks Group"},
    {"Detail By Trunk Number", "4", true, "Add Trunk Group"},
    {"Detail By Trunk Group", "3", true, "Add Trunk Group"},
    {"Trunk Number Summary", "2", false, "Add Trunk Group"},
};
// One caption over the selected groups serves every kind; only the caption over the available
// groups changes.
const QString kSelectedCaption = QStringLiteral("Selected Trunk Groups");
// The hour interval line: one blank after echo, none before the redirection.
constexpr EchoShape kHourShape{.blanksAfterEcho = 1, .blanksBeforeRedirect = 0, .creates = false};
}  // namespace

fTrunk::fTrunk(QWidget* parent)
    : ReportWindow(reportkinds::trunk, QStringLiteral("interval not added"), parent) {
    setObjectName(QStringLiteral("fTrunk"));
    setWindowTitle(QStringLiteral("Trunk Report"));

    Frame1 = new QGroupBox(QStringLiteral("Report Breakdown"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* breakdown = new QGridLayout(Frame1);
    auto* kinds = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        Optreporttype[i] = new QRadioButton(QString::fromLatin1(kKinds[i].caption), Frame1);
        Optreporttype[i]->setObjectName(QStringLiteral("Optreporttype_%1").arg(i));
        kinds->addWidget(Optreporttype[i]);
        // Switching buttons emits toggled twice, once for the button turned off and once for the
        // one turned on; only the one turned on reaches Optreporttype_Click.
        connect(Optreporttype[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Optreporttype_Click(i);
        });
    }
    Label1 = new QLabel(QStringLiteral("Trunk Detail By Hourly Interval"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Combotime = new QComboBox(Frame1);
    Combotime->setObjectName(QStringLiteral("Combotime"));
    Combotime->setEditable(false);
    // The items are "1" to "24", so index 0 is "1"; queueRequest writes the text, not the index.
    for (int h = 1; h <= 24; ++h) Combotime->addItem(QString::number(h));
    kinds->addWidget(Label1);
    kinds->addWidget(Combotime);
    kinds->addStretch();
    breakdown->addLayout(kinds, 0, 0);

    adoptListPair(new ListPair(Frame1));
    // Optreporttype_Click unticks this all box when the kind changes while groups are selected.
    chkall = lists->addAllBox();
    breakdown->addWidget(lists, 0, 1);
    breakdown->addWidget(buildRunBox(), 1, 0, 1, 2, Qt::AlignHCenter);

    Frame2 = buildReportOptions(QStringLiteral("Frame2"), {.allCalls = false, .times = true});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    // Form_Load runs last because it sets widgets made by buildReportOptions and the kind buttons.
    Form_Load();
}

fTrunk::~fTrunk() = default;

void fTrunk::Form_Load() {
    setDefaultDateTimes(QTime(0, 1), QTime(23, 59));
    chksendprinter->setChecked(false);
    txtinterval->setMaxLength(3);
    // Starting at -1 keeps the guard in Optreporttype_Click from dropping the choice of kind 0,
    // and it passes no previous button to takeBreakdownChange.
    reportType = -1;
    Combotime->setCurrentIndex(0);
    Optdate[1]->setChecked(true);
    Optreporttype[0]->setChecked(true);
    // When button 0 was not yet checked, setChecked has already run the click through toggled, and
    // this call returns at once. It matters only when the button was already checked and no signal
    // came.
    Optreporttype_Click(0);
    WriteDebugLog(QStringLiteral("TRUNK REPORT"));
    noDefaultButtons();
}

void fTrunk::Optreporttype_Click(int index) {
    if (index == reportType || index < 0 || index > 3) return;
    // The count is taken before takeBreakdownChange runs.
    const bool hadChoice = lists->selected().count() > 0;
    // If the change is not taken, reportType, the captions and the lists stay as they were.
    if (!takeBreakdownChange(*lists, reportType >= 0 ? Optreporttype[reportType] : nullptr)) return;
    if (hadChoice) chkall->setChecked(false);
    reportType = index;
    lists->setCaptions(QString::fromLatin1(kKinds[index].addCaption), kSelectedCaption);
    // Only the two detail kinds, buttons 1 and 2, let the hour be chosen.
    Combotime->setEnabled(kKinds[index].hourly);
    loadTrunkGroups(*lists);
}

void fTrunk::resetitemlist() {
    lists->resetSelection();
}

void fTrunk::queueRequest(ReportRequest& request) {
    request.addHeader();
    queuePrinterLine(request);
    // With no kind chosen, kind 0 (group summary, code "1") is written.
    const TrunkKind& kind = kKinds[reportType < 0 ? 0 : reportType];
    // For example, Detail By Trunk Group with "5" chosen writes the echo "H 5" before the group
    // lines.
    if (kind.hourly) request.addEcho(QStringLiteral("H ") + Combotime->currentText(), kHourShape);
    const QString code = QString::fromLatin1(kind.code);
    queueSelectedItems(request, lists->selected(), code);
    // The RT line carries the same code as the selected group lines queued above it.
    request.addItem(QStringLiteral("RT"), code);
    queueDatePart(request);
}

std::optional<QString> fTrunk::refusal(const ReportRequest& request) {
    return listRefusal(request, *lists);
}

}  // namespace quillon
