/*
 * Builds the area code report window. Area codes are typed one by one into a list, or the ALL box
 * clears and locks that list. Trunk groups are chosen in a ListPair filled by loadTrunkGroups, and
 * there are a sort choice and a date frame with times. queueRequest writes the header, one A line
 * per area code, the printer line, a G line for each selected trunk group and the date part. It
 * adds the R sort line only when the date part was queued and trunk-number sorting is chosen.
 * refusal needs at least one request line and at least one selected trunk group.
 */
#include "reports/summary/FAreacode.h"

#include "common/DebugLog.h"
#include "reports/summary/TrunkGroups.h"
#include "widgets/KeyUpFilter.h"
#include "widgets/ListPair.h"
#include "widgets/NamedControls.h"
#include "widgets/NumericTextFilter.h"
#include "widgets/TypedList.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QVBoxLayout>

namespace quillon {

namespace {
// The sort line: two blanks after echo and two before the redirection.
constexpr EchoShape kSortShape{.blanksAfterEcho = 2, .blanksBeforeRedirect = 2, .creates = false};
}  // namespace

FAreacode::FAreacode(QWidget* parent)
    : ReportWindow(reportkinds::area, QStringLiteral("interval Not added"), parent) {
    setObjectName(QStringLiteral("FAreacode"));
    setWindowTitle(QStringLiteral("Area Code Report"));

    Frame1 = new QGroupBox(QStringLiteral("Report Breakdown"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* breakdown = new QGridLayout(Frame1);
    auto* areaLabel = new QLabel(QStringLiteral("Enter Area Code"), Frame1);
    areaLabel->setObjectName(QStringLiteral("Label1"));
    txtarea = new QLineEdit(Frame1);
    txtarea->setObjectName(QStringLiteral("txtarea"));
    connect(txtarea, &QLineEdit::textChanged, this, &FAreacode::txtarea_Change);
    // Enter in the area box adds the code, just like the >> button.
    connect(txtarea, &QLineEdit::returnPressed, this, &FAreacode::cmdadd1_Click);
    cmdadd1 = namedButton(Frame1, QStringLiteral("cmdadd1"), QStringLiteral(">>"));
    cmdremove1 = namedButton(Frame1, QStringLiteral("cmdremove1"), QStringLiteral("<<"));
    connect(cmdadd1, &QPushButton::clicked, this, &FAreacode::cmdadd1_Click);
    connect(cmdremove1, &QPushButton::clicked, this, &FAreacode::cmdremove1_Click);
    auto* listLabel = new QLabel(QStringLiteral("Area Codes you entered "), Frame1);
    listLabel->setObjectName(QStringLiteral("Label2"));
    lstarea = new QListWidget(Frame1);
    lstarea->setObjectName(QStringLiteral("lstarea"));
    KeyUpFilter::install(lstarea, [this](int code) { lstarea_KeyUp(code); });
    chkallarea = new QCheckBox(QStringLiteral("All Area codes"), Frame1);
    chkallarea->setObjectName(QStringLiteral("chkallarea"));
    connect(chkallarea, &QCheckBox::toggled, this, &FAreacode::chkallarea_Click);

    auto* entry = new QVBoxLayout;
    entry->addWidget(areaLabel);
    entry->addWidget(txtarea);
    entry->addWidget(chkallarea);
    entry->addStretch();
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(cmdadd1);
    moves->addWidget(cmdremove1);
    moves->addStretch();
    auto* codes = new QVBoxLayout;
    codes->addWidget(listLabel);
    codes->addWidget(lstarea);
    breakdown->addLayout(entry, 0, 0);
    breakdown->addLayout(moves, 0, 1);
    breakdown->addLayout(codes, 0, 2);

    // After adoptListPair, the pair is reached through lists, and its ALL box is kept as chkall.
    adoptListPair(new ListPair(Frame1));
    chkall = lists->addAllBox();
    breakdown->addWidget(lists, 1, 0, 1, 3);
    breakdown->addWidget(buildRunBox(), 2, 0, 1, 3, Qt::AlignHCenter);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* lower = new QHBoxLayout(Frame2);
    auto* left = new QVBoxLayout;
    left->addWidget(buildPrinterBox(Frame2));
    Frame4 = new QGroupBox(QStringLiteral("Report Options"), Frame2);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    auto* sort = new QVBoxLayout(Frame4);
    const char* sortCaptions[] = {"Sort by Area Code", "Sort By Trunk Number"};
    for (int i = 0; i < 2; ++i) {
        Optsort[i] = new QRadioButton(QString::fromLatin1(sortCaptions[i]), Frame4);
        Optsort[i]->setObjectName(QStringLiteral("Optsort_%1").arg(i));
        sort->addWidget(Optsort[i]);
    }
    left->addWidget(Frame4);
    left->addStretch();
    lower->addLayout(left);
    // The date frame includes time fields but no all-calls choice.
    lower->addWidget(buildDateFrame({.allCalls = false, .times = true}));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    Form_Load();
}

FAreacode::~FAreacode() = default;

void FAreacode::Form_Load() {
    setDefaultDateTimes(QTime(0, 1), QTime(23, 59));
    chksendprinter->setChecked(false);
    Optsort[0]->setChecked(true);
    WriteDebugLog(QStringLiteral("AREACODE REPORT"));
    // The captions are set before loadTrunkGroups fills the available list.
    lists->setCaptions(QStringLiteral("Add Trunk Group"), QStringLiteral("Selected Trunk Groups"));
    Optdate[1]->setChecked(true);
    loadTrunkGroups(*lists);
    // Three characters fit one area code, such as 212.
    txtarea->setMaxLength(3);
    WriteDebugLog(QStringLiteral("setting DEFAULT values"));
    noDefaultButtons();
}

void FAreacode::txtarea_Change() {
    applyNumericTextFilter(txtarea);
}

void FAreacode::cmdadd1_Click() {
    if (txtarea->text().isEmpty()) return;
    // Duplicates::Keep lets the same code be entered twice, giving two A lines. The box is cleared
    // so the next code can be typed.
    appendTyped(lstarea, txtarea->text(), Duplicates::Keep);
    txtarea->clear();
}

void FAreacode::cmdremove1_Click() {
    removeHighlightedTyped(lstarea);
}

void FAreacode::lstarea_KeyUp(int keyCode) {
    if (keyCode == kKeyDelete) cmdremove1_Click();
}

void FAreacode::chkallarea_Click() {
    // Ticking ALL empties the list, so the request then carries no A lines. Unticking enables the
    // controls again but does not bring back the cleared codes.
    const bool all = chkallarea->isChecked();
    if (all) lstarea->clear();
    for (QWidget* w : {static_cast<QWidget*>(txtarea), static_cast<QWidget*>(cmdadd1),
                       static_cast<QWidget*>(cmdremove1), static_cast<QWidget*>(lstarea)})
        w->setEnabled(!all);
}

void FAreacode::queueRequest(ReportRequest& request) {
    request.addHeader();
    // No entry is highlighted as it is queued: a redraw per entry froze a long list.
    for (int i = 0; i < lstarea->count(); ++i)
        request.addItem(QStringLiteral("A"), lstarea->item(i)->text());
    queuePrinterLine(request);
    queueSelectedItems(request, lists->selected(), QStringLiteral("G"));
    // queueDatePart reports whether it queued the date part; without it no sort line is written,
    // even with Optsort[1] ticked.
    if (queueDatePart(request) && Optsort[1]->isChecked())
        request.addEcho(QStringLiteral("R"), kSortShape);
    WriteDebugLog(QStringLiteral("Added date option"));
}

std::optional<QString> FAreacode::refusal(const ReportRequest& request) {
    // An empty request and an empty trunk-group selection get the same bad-parameters text.
    if (request.lines().isEmpty() || lists->selected().count() == 0) return badParametersText();
    return std::nullopt;
}

}  // namespace quillon
