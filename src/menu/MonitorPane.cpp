#include "menu/MonitorPane.h"

#include "common/Globals.h"
#include "common/Messages.h"
#include "common/SessionLog.h"
#include "common/SiteContext.h"
#include "common/SiteTargets.h"
#include "remote/ssh/RealServerWork.h"
#include "widgets/Timers.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace quillon {

namespace {

// The names the system gives each monitor's controls.
struct PaneNames {
    const char* stamp;
    const char* caption;
    const char* box;
    const char* session;
    const char* startTimer;
    const char* keepAliveTimer;
};

PaneNames namesOf(LiveMonitor::Kind kind) {
    if (kind == LiveMonitor::Kind::CallLog)
        return {"callrecordsin", "Live Call Records", "txtCOLL",
                "sshCOLL",       "tmrCOLLStart",      "tmrCOLLKeepAlive"};
    return {"callrecordsout", "Calls Posted to PMS", "txtPMS",
            "sshPMS",         "tmrPMSStart",         "tmrPMSKeepAlive"};
}

const QColor kGreen(0, 255, 0);

// A plain-text box: its layout takes text off the front as cheaply as it adds it at the end, so
// a box at its cap costs no more a line than an empty one.
QPlainTextEdit* makeBox(const char* name) {
    auto* box = new QPlainTextEdit;
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setUndoRedoEnabled(false);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setMinimumHeight(80);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, kGreen);
    // The whole text stays selected after each append; like a rich-text box that hides
    // its selection, the box shows it as plain green text, not as a highlight.
    p.setColor(QPalette::Highlight, Qt::black);
    p.setColor(QPalette::HighlightedText, kGreen);
    box->setPalette(p);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    box->setFont(mono);
    return box;
}

}  // namespace

MonitorPane::MonitorPane(LiveMonitor::Kind kind, QWidget* parent)
    : QWidget(parent), m_monitor(kind) {
    const PaneNames names = namesOf(kind);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stamp = new QLabel(QLatin1String(names.caption));
    m_stamp->setObjectName(QLatin1String(names.stamp));
    m_box = makeBox(names.box);
    layout->addWidget(m_stamp);
    layout->addWidget(m_box, 1);
    connect(m_box, &QPlainTextEdit::textChanged, this, &MonitorPane::box_Change);

    m_session = new LiveTailSession(this);
    m_session->setObjectName(QLatin1String(names.session));
    m_session->log = sessionDebugLog(QLatin1String(names.session));
    connect(m_session, &LiveTailSession::connected, this, &MonitorPane::session_Connected);
    connect(m_session, &LiveTailSession::started, this, &MonitorPane::session_Started);
    connect(m_session, &LiveTailSession::dataReceived, this, &MonitorPane::session_Data);
    connect(m_session, &LiveTailSession::disconnected, this, &MonitorPane::session_Disconnected);
    m_start = makeTimer(this, QLatin1String(names.startTimer), 0, TimerShot::Single,
                        [this] { startOverdue(); });
    m_keepAlive = makeTimer(this, QLatin1String(names.keepAliveTimer),
                            LiveMonitor::kKeepAliveIntervalSec * 1000, TimerShot::Repeating,
                            [this] { keepAliveTick(); });
}

MonitorPane::~MonitorPane() = default;

void MonitorPane::drop() {
    m_start->stop();
    m_keepAlive->stop();
    m_session->disconnect();
}

void MonitorPane::reconnect() {
    m_monitor.beginReconnect();
    drop();
    // The tail runs in the site's server folder: a site without one is refused before the
    // connect (its start lines would "cd ''" and follow a file wherever the login starts), and
    // told as the connect failure it is.
    m_session->connectToHost(
        shellRequestForSite(SiteContext::current().index(), SiteFolder::Home, QString()).target,
        G().g_FtpTimeout, m_monitor.setupCommands(m_patienceSec));
}

void MonitorPane::session_Connected(int errorCode, const QString& errorText) {
    if (errorCode != 0) {
        tell(m_monitor.connectFailureMessage(errorText));
        return;
    }
    m_session->run(m_monitor.startLine());
    m_keepAlive->start();
    // A server that takes the line and never starts the tail would leave the monitor waiting
    // without a word; once the tail runs, a quiet log is no fault.
    m_start->start(lineTimeoutSec() * 1000);
}

void MonitorPane::startOverdue() {
    if (m_monitor.state() != LiveMonitor::kReconnecting) return;
    m_keepAlive->stop();
    m_session->disconnect();
    tell(m_monitor.startOverdueMessage(m_start->interval() / 1000));
}

void MonitorPane::session_Started() {
    m_monitor.tailStarted();
}

void MonitorPane::session_Disconnected(const QString& why) {
    m_start->stop();
    m_keepAlive->stop();
    tell(m_monitor.lostMessage(why));
}

void MonitorPane::keepAliveTick() {
    m_session->send(LiveMonitor::kKeepAliveKey);
}

void MonitorPane::setKeepAlivePace(int intervalMs, int patienceSec) {
    m_keepAlive->setInterval(intervalMs);
    m_patienceSec = patienceSec;
}

void MonitorPane::session_Data(const QString& text) {
    const std::optional<QString> shown = m_monitor.receive(text);
    if (!shown) return;
    const QString data = LiveMonitor::forDisplay(*shown);

    QTextCharFormat green;
    green.setForeground(kGreen);
    QTextCursor end(m_box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(data, green);  // raises the box's change handler

    trimToCap();

    // The whole text selected, the view at its end.
    QTextCursor all(m_box->document());
    all.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QTextCursor selection(m_box->document());
    selection.setPosition(0);
    selection.setPosition(all.position(), QTextCursor::KeepAnchor);
    m_box->setTextCursor(selection);
    m_box->ensureCursorVisible();
}

void MonitorPane::trimToCap() {
    QTextDocument* document = m_box->document();
    // Each line of the box is a block; its line end is the block's last place.
    const auto lineEndFrom = [document](qsizetype from) -> qsizetype {
        const QTextBlock block = document->findBlock(int(from));
        if (!block.isValid() || !block.next().isValid()) return -1;  // the last line has none
        return block.position() + block.length() - 1;
    };
    const qsizetype drop =
        LiveMonitor::excessToDrop(document->characterCount() - 1, m_monitor.cap(), lineEndFrom);
    if (drop == 0) return;
    QTextCursor cut(document);
    cut.setPosition(int(drop), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

void MonitorPane::box_Change() {
    QTextCursor end = m_box->textCursor();
    end.movePosition(QTextCursor::End);
    m_box->setTextCursor(end);
    m_stamp->setText(m_monitor.stampLabel(QDateTime::currentDateTime()));
}

}  // namespace quillon
