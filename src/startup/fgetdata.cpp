#include "startup/fgetdata.h"

#include "changes/SiteTables.h"
#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/LocalFiles.h"
#include "common/Messages.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "startup/ReportScripts.h"
#include "widgets/MainWindowPort.h"
#include "widgets/TellOutcome.h"
#include "widgets/Timers.h"
#include "widgets/WaitPanel.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace quillon {

namespace {

const QString kConnecting = QStringLiteral("Connecting to ");

}  // namespace

fgetdata::fgetdata(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fgetdata"));
    setWindowTitle(QString());
    setModal(true);

    waitpanel = new WaitPanel(this,
                              {QString(), ProgressLabel::kMostDots, QStringLiteral("lblgetdata"),
                               QStringLiteral("tmrgetdata")},
                              WaitPanel::Cancel::AnyWait);
    lblgetdata = waitpanel->label();
    lblgetdata->setMinimumWidth(320);
    lblgetdata->setVisible(true);
    tmrgetdata = waitpanel->dots();
    tmrNowLoad = makeTimer(this, QStringLiteral("tmrNowLoad"), 200, TimerShot::Single,
                           [this] { tmrNowLoad_Timer(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(waitpanel);

    Form_Load();
}

fgetdata::~fgetdata() = default;

void fgetdata::tellAndLog(const Outcome& outcome) {
    WriteDebugLog(outcome.isCancelled() ? outcome.failure.text : outcome.text);
    tell(outcome, titles::kVarnelReports);
}

void fgetdata::Form_Load() {
    m_site = SiteContext::current().name();
    m_index = SiteContext::current().index();

    // The site name becomes a folder under the program folder, whose files are all deleted
    // below: a name that would lead elsewhere is refused before anything is touched.
    QString problem = siteNameProblem(m_site, m_index);
    if (problem.isEmpty() && (m_index < 0 || m_index >= G().g_SiteCount))
        problem = QStringLiteral("it is not in the site table.");
    const QString bats = siteTableFolder(m_site);
    if (problem.isEmpty() && !removeFolderLink(bats))
        problem = QStringLiteral("its folder %1 is a link that could not be removed.").arg(bats);
    if (!problem.isEmpty()) {
        m_refused = true;
        lblgetdata->setBaseText(kConnecting + m_site);
        tellAndLog(Outcome::refused(
            QStringLiteral("Unable to connect to site \"%1\": %2").arg(m_site, problem)));
        QTimer::singleShot(0, this, [this] { QDialog::done(QDialog::Rejected); });
        return;
    }

    if (QFileInfo(bats).isDir()) {
        const QFileInfoList files =
            QDir(bats).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& file : files) {
            if (!QFile::remove(file.filePath()))
                WriteDebugLog(QStringLiteral("Unable to delete ") + file.filePath());
        }
    } else {
        QDir().mkpath(bats);
    }

    tmrgetdata->start();
    tmrNowLoad->start();
    lblgetdata->setBaseText(kConnecting + m_site);
    if (MainWindowPort* main = MainWindowPort::instance())
        main->setConnectedCaption(QStringLiteral("Connected to: ") + m_site);

    const QString download = sitePath(m_site, QStringLiteral("download"));
    DeleteFileIfExists(download + QStringLiteral("/usernames.use"));
    DeleteFileIfExists(download + QStringLiteral("/usernameunix.use"));
}

void fgetdata::tmrNowLoad_Timer() {
    if (m_done) return;
    ReentryGuard::Entry working = m_working.enter();
    if (!working) return;
    tmrNowLoad->stop();
    if (m_refused) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    WriteDebugLog(QStringLiteral("tmrNowLoad_Timer fired"));

    if (MainWindowPort* main = MainWindowPort::instance()) {
        main->setDownloadTip(QStringLiteral("Open \\download folder for ") +
                             siteFolderName(m_site));
    }

    // The monitors were dropped when the site was chosen: they come back whatever the pull
    // did, and the main window tells of each one that cannot connect.
    pullTables();
    reconnectMonitors();

    WriteDebugLog(
        QStringLiteral("Done getting data Unloading connecting form and starting main form"));
    working.leave();
    m_done = true;
    tmrgetdata->stop();
    accept();
}

void fgetdata::pullTables() {
    // A done outcome with words is a warning: the tables came, from a writer that failed.
    if (const Outcome outcome = writeAndPullSiteTables(m_index, m_site);
        !outcome.ok() || !outcome.text.isEmpty())
        tellAndLog(outcome);
}

void fgetdata::reconnectMonitors() {
    MainWindowPort* main = MainWindowPort::instance();
    // A monitor's connect (or its failure, which the main window tells the user) is waited
    // for a little longer than the connect's own deadline.
    const int deadlineMs = (G().g_FtpTimeout + 5) * 1000;
    WriteDebugLog(QStringLiteral(" About To Reconnect CALL Log"));
    G().g_CallLogState = QStringLiteral("RECONNECTING");
    if (main) main->reconnectMonitorAndWait(MainWindowPort::Monitor::CallLog, deadlineMs);
    WriteDebugLog(QStringLiteral("Done Connecting CALL LOG"));

    WriteDebugLog(QStringLiteral(" About To Reconnect PMS"));
    G().g_PmsState = QStringLiteral("RECONNECTING");
    if (main) main->reconnectMonitorAndWait(MainWindowPort::Monitor::Pms, deadlineMs);
    WriteDebugLog(QStringLiteral("Done Connecting PMS"));
}

void fgetdata::reject() {
    // From the load on the site is half switched (its table folder emptied, the monitors
    // dropped): closing before the work has run would leave it so (during the work the
    // program takes no input at all). Closing the window comes here too. The window closes
    // itself when the work is done.
    if (!m_done) return;
    QDialog::reject();
}

}  // namespace quillon
