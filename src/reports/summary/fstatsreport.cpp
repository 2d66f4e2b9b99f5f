/*
 * Builds the statistics report window. A combo chooses one of five kinds, a box takes the value,
 * and a pick list of line types loads from lt.csv with "0000 ALL" always first. A change of kind
 * changes only the prompt. checksBeforeRun demands a value, and an interval when the third date
 * option is ticked. queueRequest writes the creating line and the date part, then the kind's value
 * line, with Y for threshold kinds, then the S line, the printer line and "l-" with the chosen
 * line-type key. refusal needs at least two lines.
 */
#include "reports/summary/fstatsreport.h"

#include "common/DebugLog.h"
#include "reports/common/SelectionTable.h"
#include "widgets/KeyedPickList.h"
#include "widgets/NumericTextFilter.h"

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
// The kinds: the entry, the prompt for the value, the code of the value's line and whether
// the Y line (a threshold instead of a top n) follows it.
struct StatsKind {
    const char* entry;
    const char* prompt;
    const char* code;
    bool threshold;
};
// Kinds share codes by measure: cost is "1", duration "2" and frequency "3". For example, "Calls
// costing over" with 50 writes item "1" with "50" and then option Y, while "Top calls by cost"
// with 50 writes the same item without Y.
const StatsKind kKinds[] = {
    {"Top calls by cost", "Enter number for top n calls by cost (between 5-500)", "1", false},
    {"Calls costing over", "Enter dollar cost calls must be over (between 5-500)", "1", true},
    {"Top calls by duration", "Enter number for top n calls by duration in minutes (between 5-500)",
     "2", false},
    {"Calls with duration over",
     "Enter Number of minutes duration calls must be over (between 5-500)", "2", true},
    {"Top calls by frequency", "Enter number for top n calls by frequency (between 5-500)", "3",
     false},
};
// One text serves both as the window's interval message and as the check in checksBeforeRun.
const QString kIntervalMessage = QStringLiteral("INTERVAL NOT ADDED");
}  // namespace

fstatsreport::fstatsreport(QWidget* parent)
    : ReportWindow(reportkinds::stats, kIntervalMessage, parent) {
    setObjectName(QStringLiteral("fstatsreport"));
    setWindowTitle(QStringLiteral("Statistics Report"));

    Frame1 = new QGroupBox(QStringLiteral("Report Format Type"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* kind = new QGridLayout(Frame1);
    cboReportType = new QComboBox(Frame1);
    cboReportType->setObjectName(QStringLiteral("cboReportType"));
    cboReportType->setEditable(false);
    // clear() and the first addItem in Form_Load also emit this signal, so cboReportType_Click
    // sees index -1 and then 0.
    connect(cboReportType, &QComboBox::currentIndexChanged, this,
            &fstatsreport::cboReportType_Click);
    Label4 = new QLabel(Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    txtValue = new QLineEdit(Frame1);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    // Every edit of the value, typed or pasted, goes through the numeric filter.
    connect(txtValue, &QLineEdit::textChanged, this, &fstatsreport::txtValue_Change);
    auto* lineTypeLabel = new QLabel(QStringLiteral("Choose Line Type"), Frame1);
    lineTypeLabel->setObjectName(QStringLiteral("Label1"));
    lineTypes = new KeyedPickList(Frame1, QStringLiteral("cboDivision"),
                                  QStringLiteral("cboDivisionhidden"));
    // The pick list has a shown combo and a twin; only the shown one is laid out.
    cboDivision = lineTypes->shown();
    cboDivisionhidden = lineTypes->twin();
    kind->addWidget(cboReportType, 0, 0, 1, 2);
    kind->addWidget(Label4, 1, 0);
    kind->addWidget(txtValue, 1, 1);
    kind->addWidget(lineTypeLabel, 2, 0);
    kind->addWidget(cboDivision, 2, 1);

    Frame2 = buildReportOptions(QStringLiteral("Frame2"), {.allCalls = false, .times = true});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addWidget(buildRunBox(), 0, Qt::AlignHCenter);
    Form_Load();
}

fstatsreport::~fstatsreport() = default;

void fstatsreport::Form_Load() {
    setDefaultDateTimes(QTime(0, 1), QTime(23, 59));
    chksendprinter->setChecked(false);
    txtinterval->setMaxLength(3);
    // This text lasts only until the kinds are added: the first addItem makes index 0 current, and
    // cboReportType_Click puts in that kind's prompt.
    Label4->setText(QStringLiteral("Enter Number of calls Number must be Between 5 and 500"));
    Optdate[1]->setChecked(true);
    WriteDebugLog(QStringLiteral("STATS REPORT"));
    // Three characters hold the prompted maximum of 500.
    txtValue->setMaxLength(3);

    // "0000" comes first so that index 0, chosen at the end of Form_Load, means all line types; it
    // is written as "l-0000".
    QList<SelectionEntry> entries{{QStringLiteral("0000"), QStringLiteral("0000 ALL")}};
    const SelectionTable table = loadSiteTable(QStringLiteral("lt.csv"), true);
    entries += table.entries;
    lineTypes->setEntries(entries);

    cboReportType->clear();
    for (const StatsKind& k : kKinds) cboReportType->addItem(QString::fromLatin1(k.entry));
    cboReportType->setCurrentIndex(0);
    lineTypes->setCurrentIndex(0);
    noDefaultButtons();
    // The table's problem is told only after the lists are filled, so the window still offers
    // "0000 ALL" when lt.csv cannot be loaded.
    table.tellProblem();
}

void fstatsreport::cboReportType_Click() {
    const int index = cboReportType->currentIndex();
    // This skips the -1 that clear() reports while the kinds are reloaded.
    if (index < 0 || index >= int(std::size(kKinds))) return;
    Label4->setText(QString::fromLatin1(kKinds[index].prompt));
}

void fstatsreport::txtValue_Change() {
    applyNumericTextFilter(txtValue);
}

QStringList fstatsreport::checksBeforeRun() {
    // A value of only blanks counts as none.
    if (txtValue->text().trimmed().isEmpty())
        return {QStringLiteral("SELECT A VALUE TO RUN REPORT")};
    if (Optdate[2]->isChecked() && txtinterval->text().trimmed().isEmpty())
        return {kIntervalMessage};
    return {};
}

void fstatsreport::queueRequest(ReportRequest& request) {
    request.addCreatingLine();
    // When the date part fails, the request holds only the creating line, and refusal turns it
    // away because it has fewer than two lines.
    if (!queueDatePart(request)) return;
    const int index = cboReportType->currentIndex();
    if (index >= 0 && index < int(std::size(kKinds))) {
        request.addItem(QString::fromLatin1(kKinds[index].code), txtValue->text());
        if (kKinds[index].threshold) request.addOption(QStringLiteral("Y"));
    }
    // The S and printer lines are written only when the date part succeeded.
    request.addSLine();
    queuePrinterLine(request);
    // For example, the first entry writes "l-0000".
    request.addOption(QStringLiteral("l-") + lineTypes->currentKey());
}

std::optional<QString> fstatsreport::refusal(const ReportRequest& request) {
    if (request.lines().size() < 2) return badParametersText();
    return std::nullopt;
}

}  // namespace quillon
