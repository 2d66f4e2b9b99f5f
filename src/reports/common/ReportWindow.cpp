/*
 * Gives each report request window the same date and time frame, printer box and Run button with
 * wait panel, and runs the report for it. Command1_Click keeps a fixed order: the subclass's
 * checksBeforeRun, then the program line, then one pass of the event loop so the busy state shows.
 * Then come the subclass's queueRequest and refusal, and ReportRun::run with the queued lines and
 * the program line last. The virtual log hooks write the subclass's debug lines between these
 * steps. After a successful run, finishRun closes the window and hands the report number to report
 * retrieval while the run's claim is kept fresh.
 */
#include "reports/common/ReportWindow.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/SiteContext.h"
#include "common/TextFormats.h"
#include "common/ThisComputer.h"
#include "remote/ServerWaits.h"
#include "reports/common/ReportHandOver.h"
#include "reports/common/ReportRun.h"
#include "widgets/ListPair.h"
#include "widgets/NumericTextFilter.h"
#include "widgets/SelectionList.h"
#include "widgets/TellOutcome.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace quillon {

ReportWindow::ReportWindow(const ReportKind& kind, QString intervalMessage, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_intervalMessage(std::move(intervalMessage)) {}

ReportWindow::~ReportWindow() = default;

// The block is kept so that queueDatePart knows whether to add times; a choice that is not offered
// still gets its button, only hidden.
QGroupBox* ReportWindow::buildDateFrame(const DateBlock& block) {
    m_dateBlock = block;
    Frame3 = new QGroupBox(QStringLiteral("Date/Time Options"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* grid = new QGridLayout(Frame3);
    const char* captions[] = {"All Calls In the System", "Date Range", "Interval"};
    for (int i = 0; i < 3; ++i) {
        Optdate[i] = new QRadioButton(QString::fromLatin1(captions[i]), Frame3);
        Optdate[i]->setObjectName(QStringLiteral("Optdate_%1").arg(i));
        Optdate[i]->setVisible(i != 0 || block.allCalls);
        grid->addWidget(Optdate[i], i, 0);
        // Only the button that becomes checked reports, so a switch from Range to Interval calls
        // Optdate_Click once, with 2.
        connect(Optdate[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Optdate_Click(i);
        });
    }
    const auto dateEdit = [this](const char* name) {
        auto* e = new QDateEdit(Frame3);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(QStringLiteral("MM-dd-yy"));
        e->setCalendarPopup(true);
        return e;
    };
    const auto timeEdit = [this](const char* name) {
        auto* e = new QTimeEdit(Frame3);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(QStringLiteral("HH:mm"));
        return e;
    };
    startdate = dateEdit("startdate");
    enddate = dateEdit("enddate");
    starttime = timeEdit("starttime");
    endtime = timeEdit("endtime");
    const std::pair<const char*, QWidget*> pickers[] = {{"Start Date", startdate},
                                                        {"End Date", enddate},
                                                        {"Start Time", starttime},
                                                        {"End Time", endtime}};
    // Rows 0 and 1 hold the dates and are always shown; rows 2 and 3 hold the times and are shown
    // only when the block offers them. The interval box shares row 3, in column 0.
    int row = 0;
    for (const auto& [caption, widget] : pickers) {
        auto* label = new QLabel(QString::fromLatin1(caption), Frame3);
        grid->addWidget(label, row, 1);
        grid->addWidget(widget, row, 2);
        const bool shown = row < 2 || block.times;
        label->setVisible(shown);
        widget->setVisible(shown);
        ++row;
    }
    txtinterval = new QLineEdit(Frame3);
    txtinterval->setObjectName(QStringLiteral("txtinterval"));
    grid->addWidget(txtinterval, 3, 0);
    connect(txtinterval, &QLineEdit::textChanged, this, &ReportWindow::txtinterval_Change);
    return Frame3;
}

QCheckBox* ReportWindow::buildPrinterBox(QWidget* parent, bool withToolTip) {
    chksendprinter = new QCheckBox(QStringLiteral("Send to Printer on Varnel Computer"), parent);
    chksendprinter->setObjectName(QStringLiteral("chksendprinter"));
    if (withToolTip)
        chksendprinter->setToolTip(
            QStringLiteral("This will print at your Varnel computer not at your Local Desktop"));
    return chksendprinter;
}

QGroupBox* ReportWindow::buildReportOptions(const QString& name, const DateBlock& block,
                                            const QString& caption) {
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(name);
    auto* options = new QVBoxLayout(frame);
    options->addWidget(buildPrinterBox(frame));
    options->addWidget(buildDateFrame(block));
    return frame;
}

void ReportWindow::queuePrinterLine(ReportRequest& request) const {
    // Z asks for no printing, so it is written only when the box is unticked.
    if (!chksendprinter->isChecked()) request.addOption(QStringLiteral("Z"));
}

void ReportWindow::queueSelectedItems(ReportRequest& request, SelectionList& selected,
                                      const QString& code) const {
    // No entry is highlighted as it is queued: a redraw per entry (and even one highlight in a
    // list of tens of thousands) froze the window for seconds before anything was sent.
    const QStringList keys = selected.keys();
    // Each key becomes one item line with the given code. The debug lines are gathered and written
    // in one call, and only when the debug log is on.
    for (const QString& key : keys) request.addItem(code, key);
    if (!DebugLogOn()) return;
    QStringList logLines;
    logLines.reserve(keys.size());
    for (const QString& key : keys)
        logLines << QStringLiteral("adding ") + key + QStringLiteral("  from lstItemHidden.Text");
    WriteDebugLogLines(logLines);
}

QString ReportWindow::badParametersText() {
    return QStringLiteral("Bad paramters passed");
}

std::optional<QString> ReportWindow::listRefusal(const ReportRequest& request, ListPair& lists) {
    // The empty selection is checked first, so with nothing chosen the user sees the prompt built
    // from the available list's caption, not the bad-parameters text.
    const int chosen = lists.selected().count();
    if (chosen == 0) return QStringLiteral("You Must ") + lists.lblreporttype[0]->text();
    if (request.lines().isEmpty()) return badParametersText();
    return std::nullopt;
}

bool ReportWindow::confirmBreakdownChange() {
    return ask(
        QStringLiteral("Are you sure you want to change how you are running the report?\r\n"),
        titles::kConfigureSites);
}

bool ReportWindow::takeBreakdownChange(ListPair& lists, QRadioButton* current) {
    // With nothing chosen there is nothing to lose, so no question is asked. Checking current
    // again fires its toggled signal, so the handler it reaches must treat its own current index
    // as no change.
    if (lists.selected().count() == 0) return true;
    if (!confirmBreakdownChange()) {
        if (current) current->setChecked(true);
        return false;
    }
    lists.selected().clear();
    return true;
}

// The wait panel's label, dots timer and Cancel are stored in public members, so Command1_Click
// and subclasses reach them directly.
QWidget* ReportWindow::buildRunBox() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    Command1 = new QPushButton(QStringLiteral("RUN REPORT"), box);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &ReportWindow::Command1_Click);
    waitpanel = new WaitPanel(box, {QStringLiteral("Report Running")}, WaitPanel::Cancel::Offered);
    lblrunning = waitpanel->label();
    lblrunning->showInRed(true);
    tmrreport = waitpanel->dots();
    cmdcancelwait = waitpanel->cancelButton();
    layout->addWidget(Command1);
    layout->addWidget(waitpanel);
    return box;
}

void ReportWindow::setDefaultDateTimes(const QTime& start, const QTime& end) {
    const QDate today = QDate::currentDate();
    startdate->setDate(today);
    enddate->setDate(today);
    starttime->setTime(start);
    endtime->setTime(end);
}

void ReportWindow::noDefaultButtons() {
    // Only push buttons that exist at the time of the call are changed, so this belongs after
    // every control is built.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

// Range (1) enables the four pickers, Interval (2) enables only the interval box, and All Calls
// (0) enables neither.
void ReportWindow::Optdate_Click(int index) {
    m_dateChoice = index;
    const bool range = index == 1;
    for (QWidget* w : {static_cast<QWidget*>(startdate), static_cast<QWidget*>(enddate),
                       static_cast<QWidget*>(starttime), static_cast<QWidget*>(endtime)})
        w->setEnabled(range);
    txtinterval->setEnabled(index == 2);
}

void ReportWindow::txtinterval_Change() {
    applyNumericTextFilter(txtinterval);
}

bool ReportWindow::queueDatePart(ReportRequest& request) {
    // m_dateChoice starts at -1, so before any date option is checked, the default case adds no
    // date part and still returns true.
    switch (m_dateChoice) {
        case 0:
            request.addAllCalls();
            break;
        case 1:
            request.addDates(startdate->date(), enddate->date());
            if (m_dateBlock.times) request.addTimes(starttime->time(), endtime->time());
            break;
        case 2:
            // A bad interval empties the whole request, header and items included, so the refusal
            // check afterwards turns the run down.
            if (!isNumberText(txtinterval->text())) {
                tell(m_intervalMessage);
                request.clear();
                return false;
            }
            request.addInterval(txtinterval->text());
            break;
        default:
            break;
    }
    return true;
}

ReportRequest ReportWindow::buildRequest() {
    ReportRequest request(ReportRequest::paramFileName(GetPCName(), m_kind));
    queueRequest(request);
    return request;
}

QString ReportWindow::programLine(const ReportRequest& request) const {
    return request.runCommand(m_kind, programMode());
}

void ReportWindow::setBusy(bool busy) {
    Command1->setEnabled(!busy);
    Command1->setVisible(!busy);
    waitpanel->showRunning(busy);
}

void ReportWindow::Command1_Click() {
    // A second click during a run gets no entry and returns at once.
    ReentryGuard::Entry running = m_running.enter();
    if (!running) return;
    logRunStarted();

    const QString pc = GetPCName();
    // A program that reads no request file leaves the name of the last one alone.
    if (m_kind.hasRequestFile()) G().g_ParamFileName = ReportRequest::paramFileName(pc, m_kind);
    G().g_ReportFileName = ReportRequest::reportFileName(pc, m_kind);
    lstCommands.clear();
    // The window's own checks come before setBusy, so their messages are shown while the Run
    // button is still in place.
    const QStringList problems = checksBeforeRun();
    if (!problems.isEmpty()) {
        for (const QString& problem : problems) tell(problem);
        return;
    }

    setBusy(true);
    // The Cancel is there from the first moment; until the run has a session it stops the run
    // before anything is sent.
    RunCancel cancel(cmdcancelwait);
    ReportRequest request(ReportRequest::paramFileName(pc, m_kind));
    // Built from the request while it is still empty, before queueRequest fills it.
    const QString runCommand = programLine(request);
    logRunCommandPrepared();
    {
        // The window shows its run and its Cancel before it takes the selection; the program
        // waits from here, so no other input reaches it meanwhile (widgets/WaitGuard.h).
        const ServerWaits::Scope showing;
        QCoreApplication::processEvents();
    }

    queueRequest(request);
    // When the run is refused, lstCommands keeps these lines without the program line, and
    // queuedCommands shows them.
    lstCommands = request.lines();
    logBeforeGuard();
    if (const auto refused = refusal(request)) {
        cancel.withdraw();
        setBusy(false);
        // An empty refusal text ends the run without a message.
        if (!refused->isEmpty()) tell(*refused);
        return;
    }

    WriteDebugLog(QStringLiteral("Item in list"));
    lstCommands << runCommand;
    // The report's names stay this run's until its report is fetched.
    ReportClaim claim;
    const Outcome result =
        ReportRun::run(lstCommands, G().g_ReportFileName, SiteContext::current().index(),
                       G().g_BackupReportsMode, &cancel, &claim);
    // The Cancel is withdrawn and the guard is left before the outcome is handled, so the message
    // or finishRun that follows runs with the window free to start again.
    cancel.withdraw();
    running.leave();
    if (!result.ok()) {
        setBusy(false);
        tell(result);
        return;
    }
    // Only a run that went through says it is done. The claim stays fresh while the report is
    // fetched and the user names it, however long the save dialog stays open.
    logRunDone();
    claim.keepFresh();
    {
        // finishRun runs inside the hand-over scope, and the claim is released only after it
        // returns.
        const ReportClaim::HandOver handing(claim);
        finishRun();
    }
    claim.release();
}

void ReportWindow::logRunStarted() {
    WriteDebugLog(QStringLiteral("RUNNING REPORT"));
}

void ReportWindow::logRunDone() {
    WriteDebugLog(QStringLiteral("DONE RUNNING REPORT"));
}

void ReportWindow::finishRun() {
    // The window is closed before the report is fetched, named and opened.
    accept();
    logBeforeHandOver();
    // parentWidget is passed because accept has just closed this window.
    ReportHandOver::instance().executeBatFileForReport(m_kind.reportNumber, parentWidget());
}

}  // namespace quillon
