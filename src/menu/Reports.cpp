#include "menu/Reports.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/ProgramClock.h"
#include "common/ShowFile.h"
#include "common/SiteContext.h"
#include "common/ThisComputer.h"
#include "menu/ReportList.h"
#include "rates/PricingReport.h"
#include "reports/common/ReportRetrieval.h"
#include "reports/common/ReportTable.h"
#include "widgets/BusyPointer.h"
#include "widgets/TellOutcome.h"
#include "widgets/WaitPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QString kCallCostSuffix = QStringLiteral("_CCAL.rtf");

}  // namespace

Reports::Reports(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Reports"));
    setWindowTitle(QStringLiteral("Pull Back Last Reports Ran"));

    Label1 = new QLabel(QStringLiteral("Double click on the report you want to view"));
    Label1->setObjectName(QStringLiteral("Label1"));
    lstDivision = new QListWidget;
    lstDivision->setObjectName(QStringLiteral("lstDivision"));
    cmdcancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdcancel->setObjectName(QStringLiteral("cmdcancel"));
    cmdcancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdcancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lstDivision, 1);
    layout->addLayout(buttons);
    layout->addWidget(new WaitPanel(this, WaitPanel::Cancel::AnyWait), 0, Qt::AlignRight);
    // 3840 by 4000 twips: the window snaps back to this when made smaller; the layout keeps
    // the list filling it with the button centred below.
    setMinimumSize(256, 267);

    connect(lstDivision, &QListWidget::itemDoubleClicked, this, &Reports::lstDivision_DblClick);
    connect(cmdcancel, &QPushButton::clicked, this, &Reports::cmdcancel_Click);

    Form_Load();
}

Reports::~Reports() {
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
}

QString Reports::siteName() const {
    return SiteContext::current().name();
}

int Reports::siteIndex() const {
    return SiteContext::current().index();
}

QString Reports::serverFolder() const {
    return SiteContext::current().serverFolder(G().g_BackupReportsMode);
}

void Reports::Form_Load() {
    lstDivision->clear();
    getreportfilelist(QString());
}

bool Reports::getreportfilelist(const QString&) {
    const ReportListing listing =
        listServerReports(siteIndex(), G().g_BackupReportsMode, siteReportsFolder(siteName()));
    if (!listing.outcome.ok()) {
        tell(listing.outcome, titles::kVarnelReports);
        return false;
    }
    lstDivision->addItems(listing.names);
    return true;
}

void Reports::lstDivision_DblClick() {
    QListWidgetItem* item = lstDivision->currentItem();
    if (!item) return;
    // Exactly as listed: a name with blanks around it is a file of its own, and trimmed it
    // would name another report.
    const QString name = item->text();
    const QString site = siteName().trimmed();
    const int index = siteIndex();

    lstDivision->setEnabled(false);
    BusyPointer busy(this);
    const QString siteFolder = siteLocalFolder(site);
    if (siteFolder.isEmpty()) {
        lstDivision->setEnabled(true);
        busy.release();
        tell(unusableSiteText(site, index), platform::Icon::Exclamation, titles::kVarnelReports);
        return;
    }
    // Under a name of this running copy's own: another copy sharing the program folder may
    // bring back the same report at the same time.
    const QString fetchedPath =
        siteFolder + QLatin1Char('/') + thisRunName() + QLatin1Char('_') + name;
    const Outcome fetched = fetchListedReport(index, G().g_BackupReportsMode, name, fetchedPath);
    lstDivision->setEnabled(true);
    busy.release();
    // One opening brings back one report; the rest goes on without the window.
    reject();

    if (!fetched.ok()) {
        tellNotBroughtBack(serverFolder() + QLatin1Char('/') + name, fetched);
        return;
    }
    WriteDebugLog(QStringLiteral("STARTING RENAME"));
    const SavedReport saved = saveFetchedReport(fetchedPath, siteReportsFolder(site),
                                                proposedReportName(name, programNow()));
    if (saved.outcome == SavedReport::Cancelled) return;
    if (saved.outcome == SavedReport::Failed) {
        tell(saved.error, platform::Icon::Critical, titles::kVarnelReports);
        return;
    }

    // Exactly this ending: a name in other letter case keeps the raw answer.
    if (saved.path.endsWith(kCallCostSuffix)) {
        // The answer is read whole before the report replaces it in one step, so it needs no
        // copy aside, and a report that cannot be written leaves the answer as it came.
        QString why;
        if (WritePricingReport(saved.path, saved.path, programNow(), &why) != 0)
            tell(QStringLiteral("The call-cost answer could not be turned into a pricing "
                                "report.\r\n\r\n%1\r\n\r\nThe answer is kept as it came in %2.")
                     .arg(why, QDir::toNativeSeparators(saved.path)),
                 platform::Icon::Critical, titles::kVarnelReports);
    }
    WriteDebugLog(QStringLiteral("BRING UP REPORT IN WORDPAD"));
    showSavedFile(saved.path);
    QCoreApplication::processEvents();
}

void Reports::cmdcancel_Click() {
    reject();
}

void Reports::Form_Unload() {
    G().g_PullErrors = true;
}

void Reports::done(int result) {
    if (!m_unloaded) {
        m_unloaded = true;
        Form_Unload();
    }
    QDialog::done(result);
}

}  // namespace quillon
