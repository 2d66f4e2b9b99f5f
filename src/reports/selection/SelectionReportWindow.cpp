/*
 * Builds a report window around a list pair. It has four breakdown rows, each loading its own site
 * table into the lists and each with an ALL box, plus option boxes taken from a fixed table, with
 * ReportWindow's date frame and Run box. The setup given to the constructor decides which rows,
 * options, captions and log lines a report gets, and Form_Load must follow construction to set the
 * first ticks, dates and breakdown. queueRequest writes the header, the option letters in table
 * order, one item per chosen entry with the row's code, and then the date part.
 */
#include "reports/selection/SelectionReportWindow.h"

#include "common/DebugLog.h"
#include "common/Messages.h"
#include "reports/common/SelectionTable.h"
#include "widgets/KeyUpFilter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace quillon {

namespace {
const char* const kAllBoxNames[] = {"chkline", "chkext", "chkdpt", "chkdiv"};
// The one entry that stands for every extension when row 1's ALL box is ticked with nothing
// chosen.
const QString kAllExtKey = QStringLiteral("0");
const QString kAllExtText = QStringLiteral("ALL EXT");

}  // namespace

// Each option gives its request letter, the box's object name, its caption, whether the letter is
// written when the box is ticked or when it is unticked, and a tool tip. Z and V are written when
// unticked. The order here is the order of the option lines.
const QList<ReportOption>& reportOptions() {
    static const QList<ReportOption> options{
        {"O", "chkpostcalls", "Do Not Post Calls", true,
         "If you change this flag you will clear all your calls for this report"},
        {"A", "chklivecalls", "Show Posted calls ", true, {}},
        // The frame's printer box.
        {"Z", "chksendprinter", {}, false, {}},
        {"G8", "chk800peg", "800 Call Summary", true, {}},
        {"G9", "chk900peg", "900 Call Summary", true, {}},
        {"GI", "chkincomingpeg", "Incoming Call Summary", true, {}},
        {"K", "chkpagebreak", "No Page Break", true, {}},
        {"GA", "chkallpeg", "Total Call Summary", true, {}},
        {"V", "chkcompactver", "Compact Version", false, {}},
        {"GL", "chklongdistancepeg", "Long Distance Call Summary ", true, {}},
        {"GC", "chklocalpeg", "Local Call Summary", true, {}},
    };
    return options;
}

SelectionReportWindow::SelectionReportWindow(SelectionWindowSetup setup, QWidget* parent)
    : ReportWindow(setup.kind, setup.intervalMessage, parent), m_setup(std::move(setup)) {
    setWindowTitle(m_setup.caption);

    Frame1 = new QGroupBox(QStringLiteral("Report Breakdown"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    m_breakdown = new QGridLayout(Frame1);
    for (int i = 0; i < 4; ++i) {
        const ReportTypeRow& row = m_setup.types[i];
        // A row without a table is built but hidden, so indexes 0 to 3 always exist for the
        // handlers.
        const bool offered = !row.table.isEmpty();
        Optreporttype[i] = new QRadioButton(row.caption, Frame1);
        Optreporttype[i]->setObjectName(QStringLiteral("Optreporttype_%1").arg(i));
        allBoxes[i] = new QCheckBox(QStringLiteral("ALL"), Frame1);
        allBoxes[i]->setObjectName(QString::fromLatin1(kAllBoxNames[i]));
        Optreporttype[i]->setVisible(offered);
        allBoxes[i]->setVisible(offered);
        m_breakdown->addWidget(Optreporttype[i], i, 0);
        m_breakdown->addWidget(allBoxes[i], i, 1);
        connect(Optreporttype[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Optreporttype_Click(i);
        });
        connect(allBoxes[i], &QCheckBox::toggled, this, [this, i] { allBox_Click(i); });
    }

    adoptListPair(new ListPair(Frame1));
    m_breakdown->addWidget(lists, 0, 2, 5, 1);

    Frame2 = new QGroupBox(m_setup.optionsFrameCaption, this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* optionGrid = new QGridLayout(Frame2);
    int n = 0;
    for (const ReportOption& o : reportOptions()) {
        if (!m_setup.options.contains(o.letter)) continue;
        QCheckBox* box;
        // Made by buildPrinterBox so that the base class's chksendprinter points at it; it is
        // still stored in m_options, so its Z line comes from the option table.
        if (o.name == QLatin1String("chksendprinter")) {
            box = buildPrinterBox(Frame2, m_setup.chksendprinterTip);
        } else {
            box = new QCheckBox(m_setup.optionCaptions.value(o.name, o.caption), Frame2);
            box->setObjectName(o.name);
            box->setToolTip(o.toolTip);
        }
        m_options.insert(o.name, box);
        // Two boxes to a row in table order: the fifth box, n = 4, goes to row 2, column 0.
        optionGrid->addWidget(box, n / 2, n % 2);
        ++n;
    }
    if (QCheckBox* post = optionBox(QStringLiteral("chkpostcalls"));
        post && m_setup.postCallsGatesDates)
        connect(post, &QCheckBox::toggled, this, &SelectionReportWindow::chkpostcalls_Click);
    Frame2->setVisible(m_setup.optionBoxesShown);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(Frame2);
    lower->addWidget(buildDateFrame({.allCalls = m_setup.allCallsOffered}));
    layout->addLayout(lower);
    layout->addWidget(buildRunBox(), 0, Qt::AlignHCenter);
}

SelectionReportWindow::~SelectionReportWindow() = default;

QCheckBox* SelectionReportWindow::optionBox(const QString& name) const {
    return m_options.value(name, nullptr);
}

void SelectionReportWindow::Form_Load() {
    for (const QString& name : m_setup.tickedAtLoad)
        if (QCheckBox* box = optionBox(name)) box->setChecked(true);
    // Every other box is unticked, matched by object name.
    for (QCheckBox* box : std::as_const(m_options))
        if (!m_setup.tickedAtLoad.contains(box->objectName())) box->setChecked(false);
    // The whole of the day: a run with the defaults leaves out no call of today.
    setDefaultDateTimes(QTime(0, 1), QTime(23, 59));
    txtinterval->setMaxLength(3);
    // With -1 the first breakdown always loads, and takeBreakdownChange gets nullptr instead of a
    // button.
    reportType = -1;
    lblreporttype[0]->setText(m_setup.firstAddCaption);
    lblreporttype[1]->setText(m_setup.firstSelectedCaption);
    Optdate[1]->setChecked(true);
    // Checking the radio reaches Optreporttype_Click through its signal. The direct call covers a
    // radio that was already checked, which sends no signal; otherwise it returns at once because
    // reportType already matches.
    Optreporttype[m_setup.firstType]->setChecked(true);
    Optreporttype_Click(m_setup.firstType);
    WriteDebugLog(m_setup.loadLog);
    if (m_setup.timerRunsFromOpening)
        tmrreport->start();
    else
        tmrreport->stop();
    noDefaultButtons();
}

void SelectionReportWindow::Optreporttype_Click(int index) {
    // Returning on the current index also ends the round trip when takeBreakdownChange checks the
    // old radio again.
    if (index == reportType || index < 0 || index > 3) return;
    if (!takeBreakdownChange(*lists, reportType >= 0 ? Optreporttype[reportType] : nullptr)) return;
    reportType = index;
    // The selection is empty by now, so the unticked path that this runs for a ticked box loses
    // nothing.
    for (QCheckBox* box : allBoxes) {
        box->setEnabled(false);
        box->setChecked(false);
    }
    const ReportTypeRow& row = m_setup.types[index];
    lists->setCaptions(row.addCaption, row.selectedCaption);
    allBoxes[index]->setEnabled(true);
    const SelectionTable table = loadSiteTable(row.table, m_setup.formattedKeys);
    lists->load(table.entries);
    table.tellProblem();
}

void SelectionReportWindow::resetitemlist() {
    lists->resetSelection();
}

void SelectionReportWindow::allBox_Click(int type) {
    QCheckBox* box = allBoxes[type];
    const bool allExt = m_setup.allExtEntry && type == 1;
    SelectionList& selected = lists->selected();
    if (box->isChecked()) {
        // With nothing chosen, row 1 of a setup with allExtEntry gets the single ALL EXT entry and
        // locked lists instead of every entry.
        if (selected.count() == 0 && allExt) {
            lists->setListsEnabled(false);
            selected.add({kAllExtKey, kAllExtText});
            return;
        }
        if (selected.count() > 0 && !confirmBreakdownChange()) {
            box->setChecked(false);  // runs the unticked handling below
            lists->unselectAll();
            return;
        }
        lists->selectAll();
        return;
    }
    if (allExt) {
        // Only the first ALL EXT entry is removed, matched on key and text.
        for (int i = 0; i < selected.count(); ++i) {
            const SelectionEntry e = selected.at(i);
            if (e.key == kAllExtKey && e.text == kAllExtText) {
                selected.takeAt(i);
                break;
            }
        }
    }
    lists->unselectAll();
}

void SelectionReportWindow::chkpostcalls_Click() {
    const bool on = optionBox(QStringLiteral("chkpostcalls"))->isChecked();
    // The date choices, pickers and interval box are enabled or disabled all together; unticking
    // also unticks chklivecalls.
    for (QRadioButton* r : Optdate) r->setEnabled(on);
    for (QWidget* w : {static_cast<QWidget*>(startdate), static_cast<QWidget*>(enddate),
                       static_cast<QWidget*>(starttime), static_cast<QWidget*>(endtime),
                       static_cast<QWidget*>(txtinterval)})
        w->setEnabled(on);
    if (!on)
        if (QCheckBox* live = optionBox(QStringLiteral("chklivecalls"))) live->setChecked(false);
}

void SelectionReportWindow::queueRequest(ReportRequest& request) {
    request.addHeader();
    for (const ReportOption& o : reportOptions()) {
        const QCheckBox* box = optionBox(o.name);
        // Options the setup does not offer have no box and write nothing.
        if (box && box->isChecked() == o.writtenWhenTicked) request.addOption(o.letter);
    }
    const QString code = reportType >= 0 ? m_setup.types[reportType].code : QString();
    queueSelectedItems(request, lists->selected(), code);
    const QCheckBox* post = optionBox(QStringLiteral("chkpostcalls"));
    // With the gate on and chkpostcalls unticked or absent, the request ends after the items, with
    // no date part.
    if (m_setup.postCallsGatesDates && !(post && post->isChecked())) return;
    // A failed date part has already emptied the request, so the refusal turns the run down.
    if (!queueDatePart(request)) return;
    const QString after = lineAfterDatePart();
    if (!after.isEmpty()) request.addOption(after);
}

std::optional<QString> SelectionReportWindow::refusal(const ReportRequest& request) {
    return listRefusal(request, *lists);
}

// Each log hook writes its setup text only when that text is not empty.
void SelectionReportWindow::logRunCommandPrepared() {
    if (!m_setup.runCommandLog.isEmpty()) WriteDebugLog(m_setup.runCommandLog);
}

void SelectionReportWindow::logBeforeGuard() {
    if (!m_setup.beforeGuardLog.isEmpty()) WriteDebugLog(m_setup.beforeGuardLog);
}

void SelectionReportWindow::logBeforeHandOver() {
    if (!m_setup.handOverLog.isEmpty()) WriteDebugLog(m_setup.handOverLog);
}

}  // namespace quillon
