#pragma once
// The one wait panel of a window that waits on the server: its progress label with the dots
// timer (a ProgressLabel, "Report Running" and a dot a second), the long-wait Cancel
// (LongWaitCancel, "cmdcancelwait") and, once a user ended the wait, the one text and icon for
// it (tellCancelledWait). Input during the wait is refused by the program's one filter
// (widgets/WaitGuard.h), not by the panel. A window puts the panel where the label shows and
// keeps only its own start and stop of the dots. A panel with a progress label keeps the place
// of its label and Cancel while they are hidden: where the label shows is part of its window's
// look. A panel of the Cancel alone takes no room until a wait starts: it shows for the wait and
// its window grows by its height, so the other controls keep their places, and once the wait
// is over it hides and the window gives the room back.
#include "widgets/LongWaitCancel.h"
#include "widgets/ProgressLabel.h"

#include <QWidget>

class QTimer;

namespace quillon {

class WaitPanel : public QWidget {
    Q_OBJECT
public:
    // The panel's Cancel: what it ends (LongWaitCancel::Ends), or none, for a menu whose
    // opened window offers its own. Offered: the window's work takes the Cancel as its
    // WaitCanceller and holds a CancelOffer on its session (the report frame), or the window
    // offers its own cancel for the run (offerWhile: the backup windows, the change forms).
    // AnyWait: the work is lines or fetches of a helper that takes no canceller (the price
    // lists, the table and user windows, the login); the Cancel shows while any wait that can
    // be ended runs and a click ends the innermost (ServerWaits::cancelCurrent).
    enum class Cancel { None, Offered, AnyWait };
    // The progress label: its first text, where its dots turn back to one, and the names the
    // window gives the label and its timer.
    struct Progress {
        QString text;
        int mostDots = ProgressLabel::kMostDots;
        QString labelName = QStringLiteral("lblrunning");
        QString timerName = QStringLiteral("tmrreport");
    };

    // A panel with the Cancel alone, for a window without a progress label.
    WaitPanel(QWidget* parent, Cancel cancel);
    // The label starts hidden and its dots stopped.
    WaitPanel(QWidget* parent, const Progress& progress, Cancel cancel);

    // The window keeps these under its own names; it writes no timer or tick of its own.
    ProgressLabel* label() const { return m_label; }           // null without Progress
    QTimer* dots() const { return m_dots; }                    // null without Progress
    LongWaitCancel* cancelButton() const { return m_cancel; }  // null with Cancel::None

    // Shows the label with its dots running, or hides it and stops them.
    void showRunning(bool on);
    // The dots timer's handler: one dot more.
    void dots_Timer();

private:
    // A panel of the Cancel alone: shown while its Cancel is offered. Work of several lines
    // offers it for each line; the hiding waits for the event loop, so the panel stays up
    // between the lines of one piece of work instead of coming and going with each.
    void followCancel(bool offered);
    void showWithRoom();
    void hideWithRoom();

    ProgressLabel* m_label = nullptr;
    QTimer* m_dots = nullptr;
    LongWaitCancel* m_cancel = nullptr;
    QTimer* m_hideLater = nullptr;
    // The window's size before the panel showed, and once it had made room for it.
    QSize m_sizeBefore;
    QSize m_sizeShown;
};

// Tells a wait the user ended: `text` begins with cancelledWaitText(), shown with the one icon
// for it. Server work's outcomes are told with tell(const Outcome&) (widgets/TellOutcome.h).
void tellCancelledWait(const QString& text);

}  // namespace quillon
