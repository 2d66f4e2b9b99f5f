/*
 * Call Calculator window: the user enters an area code, a prefix and minutes and picks a line
 * type, and a run sends these as one comma-joined record. queueRequest stores the entered values
 * in m_area, m_prefix, m_minutes and m_lineType. reportPath, the answer check and the offered file
 * name read those stored values, not the boxes, so they must be set before finishRun. finishRun
 * brings the answer through bringCallCostAnswer, closes the window, removes the answer and saves
 * and opens the report.
 */
#include "rates/fcallcalc.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/LocalFiles.h"
#include "common/Messages.h"
#include "common/ProgramClock.h"
#include "common/ShowFile.h"
#include "common/SiteContext.h"
#include "common/ThisComputer.h"
#include "platform/FileLookup.h"
#include "rates/CallCostWork.h"
#include "rates/PricingReport.h"
#include "remote/ServerWaits.h"
#include "reports/common/ReportTable.h"
#include "reports/common/SelectionTable.h"
#include "widgets/KeyedPickList.h"
#include "widgets/LongWaitCancel.h"
#include "widgets/NamedControls.h"
#include "widgets/NumericTextFilter.h"
#include "widgets/TellOutcome.h"
#include "widgets/WaitPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace quillon {

namespace {
// Each entry box accepts at most three characters.
constexpr int kBoxLength = 3;
// Put into the area box, which is then disabled, while the international box is ticked.
const QString kInternationalCode = QStringLiteral("011");

// The request file's record: the four fields joined by commas, no blanks.
constexpr EchoShape kRecordShape{.blanksAfterEcho = 1, .blanksBeforeRedirect = 0, .creates = true};

// The site's folders, made when missing; "" for a site whose name cannot name a folder.
QString madeSiteFolder(const QString& site, const QString& relative) {
    const QString folder = sitePath(site, relative);
    if (!folder.isEmpty()) QDir().mkpath(folder);
    return folder;
}

QString callCalcFolder(const QString& site) {
    return madeSiteFolder(site, QStringLiteral("Download/Call_Calc"));
}

}  // namespace

fcallcalc::fcallcalc(QWidget* parent) : ReportWindow(reportkinds::callCost, QString(), parent) {
    setObjectName(QStringLiteral("fcallcalc"));
    setWindowTitle(QStringLiteral("Call Calculator"));
    setModal(true);

    // Each entry box is filtered to digits on every text change.
    const auto box = [this](const char* name) {
        QLineEdit* b = namedBox(this, QString::fromLatin1(name));
        connect(b, &QLineEdit::textChanged, b, [b] { applyDigitsOnlyFilter(b); });
        return b;
    };
    Lblareacode =
        namedLabel(this, QStringLiteral("Lblareacode"), QStringLiteral("Enter Area Code"));
    txtarea = box("txtarea");
    lblprefix = namedLabel(this, QStringLiteral("lblprefix"), QStringLiteral("Enter Prefix"));
    txtprefix = box("txtprefix");
    lblduration = namedLabel(this, QStringLiteral("lblduration"), QStringLiteral("Enter Duration"));
    txtduration = box("txtduration");
    chkinternational = namedCheckBox(this, QStringLiteral("chkinternational"),
                                     QStringLiteral("International call"));
    connect(chkinternational, &QCheckBox::toggled, this, &fcallcalc::chkinternational_Click);
    Label5 = namedLabel(this, QStringLiteral("Label5"), QStringLiteral("Choose Line Type"));
    // The list shows the line type names. The key of the chosen entry is what the request sends.
    cboDivision =
        new KeyedPickList(this, QStringLiteral("cboDivision"), QStringLiteral("cboDivisionhidden"));

    auto* grid = new QGridLayout;
    grid->addWidget(Lblareacode, 0, 0);
    grid->addWidget(txtarea, 0, 1);
    grid->addWidget(chkinternational, 0, 2);
    grid->addWidget(lblprefix, 1, 0);
    grid->addWidget(txtprefix, 1, 1);
    grid->addWidget(lblduration, 2, 0);
    grid->addWidget(txtduration, 2, 1);
    grid->addWidget(Label5, 3, 0);
    grid->addWidget(cboDivision->shown(), 3, 1, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buildRunBox());
    noDefaultButtons();

    Form_Load();
}

fcallcalc::~fcallcalc() = default;

void fcallcalc::Form_Load() {
    WriteDebugLog(QStringLiteral("Call Calc Form Load Called"));
    // Line types come from the site's lt.csv. Any problem reading it is told only after the window
    // is filled.
    const SelectionTable lineTypes = loadSiteTable(QStringLiteral("lt.csv"), true);
    cboDivision->setEntries(lineTypes.entries);
    for (QLineEdit* b : {txtarea, txtprefix, txtduration}) b->setMaxLength(kBoxLength);
    // The call-calculator folder is made here, so it already exists when finishRun saves into it.
    // The returned path is unused.
    callCalcFolder(SiteContext::current().name());
    // The progress dots run from the start; the label shows once a run begins.
    tmrreport->start();
    lineTypes.tellProblem();
}

void fcallcalc::chkinternational_Click() {
    const bool international = chkinternational->isChecked();
    Lblareacode->setText(international ? QStringLiteral("International Code")
                                       : QStringLiteral("Area Code"));
    lblprefix->setText(international ? QStringLiteral("Country Code") : QStringLiteral("Prefix"));
    // Unticking clears the box, so an area code typed before ticking is not restored.
    txtarea->setText(international ? kInternationalCode : QString());
    txtarea->setEnabled(!international);
}

QString fcallcalc::downloadFolder() const {
    return madeSiteFolder(SiteContext::current().name(), QStringLiteral("Download"));
}

// The local names are this running copy's alone: two copies on one computer name may share
// the program folder.
QString fcallcalc::answerPath() const {
    // For example, a run name of X gives "X_CCAL.repunix" in the site's Download folder.
    return downloadFolder() + QLatin1Char('/') + thisRunName() + QStringLiteral("_CCAL.repunix");
}

QString fcallcalc::reportPath() const {
    // Built from the stored values, not the boxes: with run name X, area 212 and prefix 555 it is
    // "X_212-555_CCAL.rtf".
    return downloadFolder() + QLatin1Char('/') + thisRunName() + QLatin1Char('_') + m_area +
           QLatin1Char('-') + m_prefix + QStringLiteral("_CCAL.rtf");
}

QStringList fcallcalc::checksBeforeRun() {
    QStringList problems;
    // Every missing entry is collected, so the user sees all problems at once.
    if (cboDivision->currentIndex() < 0) problems << QStringLiteral("You must choose a line type");
    if (txtarea->text().isEmpty()) problems << QStringLiteral("You must enter an area code.");
    if (txtprefix->text().isEmpty()) problems << QStringLiteral("You must enter a prefix");
    if (txtduration->text().isEmpty()) problems << QStringLiteral("You must enter a duration");
    return problems;
}

void fcallcalc::queueRequest(ReportRequest& request) {
    m_area = txtarea->text();
    m_prefix = txtprefix->text();
    m_minutes = txtduration->text();
    m_lineType = cboDivision->currentKey();
    // For example, "212,555,5,2", where the last field is the line type's key, not its shown name.
    request.addEcho(m_area + QLatin1Char(',') + m_prefix + QLatin1Char(',') + m_minutes +
                        QLatin1Char(',') + m_lineType,
                    kRecordShape);
}

std::optional<QString> fcallcalc::refusal(const ReportRequest&) {
    // A site whose name cannot name a folder has no answer or report file here.
    if (const QString refused = unusableSiteText(SiteContext::current().name(), -1);
        !refused.isEmpty())
        return refused;
    // An answer left from an earlier call must never be read as this one's.
    const QString answer = answerPath();
    // Existence is checked after the delete, so a file that could not be removed stops the run.
    DeleteFileIfExists(answer);
    if (QFile::exists(answer))
        return QStringLiteral("The answer of an earlier call, %1, could not be removed.")
            .arg(QDir::toNativeSeparators(answer));
    return std::nullopt;
}

bool fcallcalc::bringAnswer() {
    const int site = SiteContext::current().index();
    // The fetch is a wait after the run's: the panel's Cancel ends it as it ended the run.
    LongWaitCancel* cancel = waitpanel->cancelButton();
    // Connected only for this fetch, so Cancel is offered just while one of its server waits can
    // be cancelled.
    const QMetaObject::Connection offered = connect(
        &ServerWaits::instance(), &ServerWaits::cancellableChanged, cancel, [cancel](bool on) {
            cancel->offerWhile(on, [] { ServerWaits::instance().cancelCurrent(); });
        });
    const Outcome brought = bringCallCostAnswer(
        site,
        {siteServerFolder(site, G().g_BackupReportsMode) + QLatin1Char('/') + G().g_ReportFileName,
         answerPath(), reportPath(), m_area, m_prefix, m_minutes, m_lineType});
    disconnect(offered);
    // Cancel is withdrawn whatever the outcome.
    cancel->withdraw();
    if (brought.ok()) return true;
    WriteDebugLog(brought.words());
    // The busy state is cleared before telling, so the window is usable again after a failure.
    setBusy(false);
    tell(brought);
    return false;
}

void fcallcalc::logRunStarted() {
    // The calculator's own spelling, with its trailing blank.
    WriteDebugLog(QStringLiteral("RUNNING REPORT "));
}

void fcallcalc::logRunDone() {
    // Once before the session ends and once after it, as the calculator has always written.
    WriteDebugLog(QStringLiteral("DONE RUNNING REPORT"));
    WriteDebugLog(QStringLiteral("DONE RUNNING REPORT"));
}

void fcallcalc::finishRun() {
    // bringAnswer has already told any failure.
    if (!bringAnswer()) return;
    const QString answer = answerPath();
    const QString report = reportPath();
    // The name the user is offered carries no run token.
    const QString bareName = GetPCName() + QLatin1Char('_') + m_area + QLatin1Char('-') + m_prefix +
                             QStringLiteral("_CCAL.rtf");
    // The dialog closes before the save step, which may still be cancelled.
    accept();
    // Only the raw answer is removed. The report file stays for saving.
    DeleteFileIfExists(answer);

    WriteDebugLog(QStringLiteral("STARTING RENAME"));
    const SavedReport saved =
        saveFetchedReport(report, callCalcFolder(SiteContext::current().name()),
                          proposedReportName(bareName, programNow()));
    // A cancelled save ends quietly, and a failed one is told with a critical icon.
    if (saved.outcome == SavedReport::Cancelled) return;
    if (saved.outcome == SavedReport::Failed) {
        tell(saved.error, platform::Icon::Critical);
        return;
    }
    WriteDebugLog(QStringLiteral("BRING UP REPORT IN STXT"));
    showSavedFile(saved.path);
}

}  // namespace quillon
