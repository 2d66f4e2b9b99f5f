/*
 * Builds the test call window and sends the call. Loading fills the boxes with defaults and the
 * site's extension table. Send Call gathers the fields into a TestCall, refuses it on any
 * testCallProblem, names the record file after this running copy and hands it to sendTestCall for
 * the current site, with the button off and a busy pointer showing. The outcome is told, and only
 * a success closes the window as accepted; m_sending keeps a second click out while a send runs.
 */
#include "utilities/fhobiccall.h"

#include "common/Globals.h"
#include "common/Messages.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "common/ThisComputer.h"
#include "reports/common/SelectionTable.h"
#include "utilities/TestCall.h"
#include "utilities/TestCallWork.h"
#include "widgets/BusyPointer.h"
#include "widgets/KeyedPickList.h"
#include "widgets/NumericTextFilter.h"
#include "widgets/TellOutcome.h"
#include "widgets/WaitPanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace quillon {

namespace {
// Matches the 15 digits that testCallProblem admits for the number.
constexpr int kNumberLength = 15;
const QString kNoExtension = QStringLiteral(
    "There is no extension to send a test call for: the extension table (ext.csv) of this site "
    "is empty or missing.");

QComboBox* makeBox(const char* name, const QString& tip, bool editable, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    box->setToolTip(tip);
    return box;
}

// The label beside a box, standing for it (its buddy) and carrying the box's hint where the
// label has one too.
QLabel* label(const QString& text, const QString& tip, QWidget* box, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setToolTip(tip);
    l->setBuddy(box);
    return l;
}
}  // namespace

fhobiccall::fhobiccall(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fhobiccall"));
    setWindowTitle(QStringLiteral("Test Call"));
    setModal(true);

    // cboext and cboexthidden are the pick list's shown box and its twin; the call takes its
    // extension from the list's current key.
    extensions = new KeyedPickList(this, QStringLiteral("cboext"), QStringLiteral("cboexthidden"));
    cboext = extensions->shown();
    cboexthidden = extensions->twin();
    const QString extTip = QStringLiteral("Choose a Guest Room Extension ");
    cboext->setToolTip(extTip);
    const QString typeTip = QStringLiteral(
        "VALID CALL TYPES ARE :  A = INTERSTATE    B = LONG DISTANCE IN STATE   L = LOCAL  F = "
        "FOREIGN");
    // The type box is editable, so a typed type outside the list passes the checks and leaves an
    // empty letter in the record.
    cbotype = makeBox("cbotype", typeTip, true, this);
    startdate = new QDateEdit(this);
    startdate->setObjectName(QStringLiteral("startdate"));
    startdate->setDisplayFormat(QStringLiteral("MM-dd-yy"));
    startdate->setCalendarPopup(true);
    starttime = new QTimeEdit(this);
    starttime->setObjectName(QStringLiteral("starttime"));
    starttime->setDisplayFormat(QStringLiteral("HH:mm"));
    const QString timeTip = QStringLiteral("Choose how long you want the call to be");
    cbotime = makeBox("cbotime", timeTip, false, this);
    const QString chargeTip = QStringLiteral("Choose how much you want the test call to cost");
    cbocharge = makeBox("cbocharge", chargeTip, false, this);
    txtnumber = new QLineEdit(this);
    txtnumber->setObjectName(QStringLiteral("txtnumber"));
    const QString numberTip = QStringLiteral("Enter phone number here no dash ");
    txtnumber->setToolTip(numberTip);
    cmdrun = new QPushButton(QStringLiteral("Send Call"), this);
    cmdrun->setObjectName(QStringLiteral("cmdrun"));
    // Not auto-default, so Enter in a field does not send the call.
    cmdrun->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(label(QStringLiteral("Extension Number "), extTip, cboext, this), cboext);
    form->addRow(label(QStringLiteral("CALL TYPE"), typeTip, cbotype, this), cbotype);
    form->addRow(label(QStringLiteral("Call Date"), QString(), startdate, this), startdate);
    form->addRow(label(QStringLiteral("Call Time"), QString(), starttime, this), starttime);
    form->addRow(label(QStringLiteral("DURATION ( minutes )"), timeTip, cbotime, this), cbotime);
    form->addRow(label(QStringLiteral("CALL CHARGE"), chargeTip, cbocharge, this), cbocharge);
    form->addRow(label(QStringLiteral("Phone Number"), numberTip, txtnumber, this), txtnumber);
    layout->addLayout(form);
    layout->addWidget(cmdrun);
    layout->addWidget(new WaitPanel(this, WaitPanel::Cancel::AnyWait), 0, Qt::AlignRight);

    // Each change of the number, typed or pasted, runs it through applyDigitsOnlyFilter.
    connect(txtnumber, &QLineEdit::textChanged, this, [this] { txtnumber_Change(); });
    connect(cmdrun, &QPushButton::clicked, this, &fhobiccall::cmdrun_Click);
    Form_Load();
}

void fhobiccall::Form_Load() {
    startdate->setDate(QDate::currentDate());
    // The window leaves the time to the user; the minute it opens is a call that could be.
    const QTime now = QTime::currentTime();
    starttime->setTime(QTime(now.hour(), now.minute()));
    // The first entries are chosen: type LOCAL, duration 1 and charge 0.00. Every offered duration
    // and charge passes testCallProblem.
    cbotype->addItems(testCallTypes());
    cbotime->addItems({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    cbocharge->addItems({"0.00", "0.01", "1.00", "2.00", "3.00", "4.00", "5.00"});
    cbocharge->setCurrentIndex(0);
    cbotime->setCurrentIndex(0);
    cbotype->setCurrentIndex(0);
    txtnumber->setMaxLength(kNumberLength);
    // An empty or missing ext.csv leaves no current extension, which cmdrun_Click refuses with
    // kNoExtension. The load's problem is told after the boxes are filled.
    const SelectionTable table = loadSiteTable(QStringLiteral("ext.csv"), true);
    extensions->setEntries(table.entries);
    if (extensions->count() > 0) extensions->setCurrentIndex(0);
    table.tellProblem();
}

void fhobiccall::txtnumber_Change() {
    applyDigitsOnlyFilter(txtnumber);
}

void fhobiccall::cmdrun_Click() {
    // A click that comes while a send is still running gets no entry and does nothing.
    ReentryGuard::Entry entry = m_sending.enter();
    if (!entry) return;
    if (extensions->currentIndex() < 0) {
        tell(kNoExtension, platform::Icon::Exclamation);
        return;
    }
    // For example, key 0012, LOCAL, 1 minute, 0.00 and number 5551234 pass the checks and give the
    // record 0012,L,<MMddyy>,<HHmm>,1,0.00,5551234.
    const TestCall call{extensions->currentKey(), cbotype->currentText(), startdate->date(),
                        starttime->time(),        cbotime->currentText(), cbocharge->currentText(),
                        txtnumber->text()};
    if (const QString problem = testCallProblem(call); !problem.isEmpty()) {
        tell(problem, platform::Icon::Exclamation);
        return;
    }
    // The file is ours, not the server program's: this running copy's alone, so two copies on
    // one computer name never send each other's call.
    G().g_ParamFileName = testCallFileName(thisRunName());

    cmdrun->setEnabled(false);
    BusyPointer busy(this);
    const Outcome sent = sendTestCall(SiteContext::current().index(), call, G().g_ParamFileName);
    // The busy pointer goes and the button comes back before the outcome is told.
    busy.release();
    cmdrun->setEnabled(true);
    // On a failure the window stays, so the user can send again.
    tell(sent);
    if (!sent.ok()) return;
    // The guard is left before done() closes the window.
    entry.leave();
    done(QDialog::Accepted);
}

}  // namespace quillon
