#pragma once
// One live monitor of the main window: its caption and stamp label, its green text box, its
// tail session and the start timer that waits for the tail's echo, around the `LiveMonitor`
// state machine. The main window holds two, the call log and the PMS posts.
#include "menu/LiveMonitor.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTimer;

namespace quillon {
class LiveTailSession;

class MonitorPane : public QWidget {
    Q_OBJECT
public:
    explicit MonitorPane(LiveMonitor::Kind kind, QWidget* parent = nullptr);
    ~MonitorPane() override;

    LiveMonitor& monitor() { return m_monitor; }
    LiveTailSession* session() const { return m_session; }

    // Opens the monitor afresh on the current site: state "RECONNECTING", the old session
    // dropped, the new one connecting in the background.
    void reconnect();
    // Drops the session without waiting; state and buffer stay as they are.
    void drop();

    // The session's events and the box's text-change handler.
    void session_Connected(int errorCode, const QString& errorText);
    void session_Data(const QString& text);
    // The tail started in the session's shell.
    void session_Started();
    // The server ended a connected session (`why`: the session's words, when it knows more).
    void session_Disconnected(const QString& why = QString());
    void box_Change();
    // The keep-alive timer's tick: one key to the running tail.
    void keepAliveTick();
    // The keep-alive's pace, the key's interval and the server's patience (tests shorten it).
    void setKeepAlivePace(int intervalMs, int patienceSec);

private:
    // The start lines' deadline passed: a monitor still waiting for the tail's echo is closed.
    void startOverdue();
    // Drops the oldest text of a box grown past the cap, without copying the rest.
    void trimToCap();

    LiveMonitor m_monitor;
    QLabel* m_stamp = nullptr;
    QPlainTextEdit* m_box = nullptr;
    LiveTailSession* m_session = nullptr;
    // From the start lines to the echo of the tail command.
    QTimer* m_start = nullptr;
    // From the start lines to the session's end: the keys that keep the server's tail.
    QTimer* m_keepAlive = nullptr;
    int m_patienceSec = LiveMonitor::kKeepAlivePatienceSec;
};

}  // namespace quillon
