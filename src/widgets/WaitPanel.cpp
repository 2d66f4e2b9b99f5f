#include "widgets/WaitPanel.h"

#include "common/Messages.h"
#include "widgets/Timers.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace quillon {

namespace {

// A window keeps its size when a wait begins and ends: the panel holds the place of its label
// and Cancel while they are hidden.
void holdPlace(QWidget* w) {
    if (!w) return;
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

// The layout's wanted size with the panel's showing or hiding taken in: Qt marks only the
// parent widget's own layout as changed, not the nested layouts that hold the panel.
void invalidateAll(QLayoutItem* item) {
    item->invalidate();
    if (QLayout* layout = item->layout()) {
        for (int i = 0; QLayoutItem* child = layout->itemAt(i); ++i) invalidateAll(child);
    } else if (QWidget* w = item->widget(); w && w->layout()) {
        invalidateAll(w->layout());
    }
}

QSize settledHint(QLayout* layout) {
    invalidateAll(layout);
    return layout->totalSizeHint();
}

LongWaitCancel* makeCancel(QWidget* parent, WaitPanel::Cancel cancel) {
    switch (cancel) {
        case WaitPanel::Cancel::None:
            return nullptr;
        case WaitPanel::Cancel::Offered:
            return new LongWaitCancel(parent, LongWaitCancel::Ends::Offered);
        case WaitPanel::Cancel::AnyWait:
            return new LongWaitCancel(parent, LongWaitCancel::Ends::AnyWait);
    }
    return nullptr;
}

}  // namespace

WaitPanel::WaitPanel(QWidget* parent, Cancel cancel) : QWidget(parent) {
    setObjectName(QStringLiteral("waitpanel"));
    m_cancel = makeCancel(this, cancel);
    // The panel comes and goes as a whole; inside it the Cancel keeps its place between lines.
    holdPlace(m_cancel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_cancel) layout->addWidget(m_cancel);
    // Exactly its own height, so the window's growth is all the room it takes.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setVisible(false);
    if (!m_cancel) return;
    m_hideLater = makeTimer(this, QStringLiteral("tmrWaitPanelHide"), 0, TimerShot::Single,
                            [this] { hideWithRoom(); });
    connect(m_cancel, &LongWaitCancel::offeredChanged, this, &WaitPanel::followCancel);
}

WaitPanel::WaitPanel(QWidget* parent, const Progress& progress, Cancel cancel) : QWidget(parent) {
    setObjectName(QStringLiteral("waitpanel"));
    m_label = new ProgressLabel(progress.text, progress.mostDots, this);
    m_label->setObjectName(progress.labelName);
    m_label->setVisible(false);
    // Named as the window names its dots timer; the window finds it there.
    m_dots =
        makeTimer(this, progress.timerName, 1000, TimerShot::Repeating, [this] { dots_Timer(); });
    m_cancel = makeCancel(this, cancel);
    holdPlace(m_label);
    holdPlace(m_cancel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 1);
    if (m_cancel) layout->addWidget(m_cancel);
}

void WaitPanel::followCancel(bool offered) {
    if (offered) {
        m_hideLater->stop();
        showWithRoom();
    } else if (window()->isVisible()) {
        m_hideLater->start();
    } else {
        // Nothing to see yet: a window shown later is laid out without the panel.
        hideWithRoom();
    }
}

void WaitPanel::showWithRoom() {
    if (!isHidden()) return;
    QWidget* top = window();
    QLayout* layout = top->layout();
    const bool grows = top != this && layout && top->isVisible() &&
                       !(top->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    // Taken first: a window at its smallest size grows by itself once the panel shows.
    const QSize before = top->size();
    const int hintBefore = grows ? settledHint(layout).height() : 0;
    setVisible(true);
    if (!grows) return;
    // Below the other controls it needs its height more; beside them (a row with room, or one
    // that widens its window by itself) nothing more.
    const int taller = std::max(0, settledHint(layout).height() - hintBefore);
    top->resize(before.width(), before.height() + taller);
    layout->activate();
    m_sizeBefore = before;
    m_sizeShown = top->size();
}

void WaitPanel::hideWithRoom() {
    if (isHidden()) return;
    QWidget* top = window();
    const QSize shown = top->size();
    setVisible(false);
    QLayout* layout = top->layout();
    const QSize before = std::exchange(m_sizeBefore, QSize());
    const QSize grown = std::exchange(m_sizeShown, QSize());
    if (!before.isValid() || !layout || !top->isVisible()) return;
    // The window's smallest size comes down first, or the shrink would stop at it.
    settledHint(layout);
    layout->activate();
    // A window resized during the wait gives back only the height the panel took.
    if (shown == grown)
        top->resize(before);
    else
        top->resize(shown.width(), shown.height() - (grown.height() - before.height()));
}

void WaitPanel::showRunning(bool on) {
    if (!m_label) return;
    m_label->setVisible(on);
    if (on)
        m_dots->start();
    else
        m_dots->stop();
}

void WaitPanel::dots_Timer() {
    if (m_label) m_label->tick();
}

void tellCancelledWait(const QString& text) {
    tell(text, platform::Icon::Information);
}

}  // namespace quillon
