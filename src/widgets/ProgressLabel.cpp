/*
 * A label that keeps a base text and appends one dot per tick up to a limit. Its size hints
 * reserve the width of the base text with every dot, so the label does not widen as dots are
 * added.
 */
#include "widgets/ProgressLabel.h"

#include <QFont>
#include <QFontMetrics>
#include <QPalette>

namespace quillon {

ProgressLabel::ProgressLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent), m_base(text) {}

ProgressLabel::ProgressLabel(const QString& text, int mostDots, QWidget* parent)
    : QLabel(text, parent), m_base(text), m_mostDots(mostDots < 1 ? 1 : mostDots) {}

void ProgressLabel::setBaseText(const QString& text) {
    m_base = text;
    setText(text);
}

void ProgressLabel::tick() {
    // At the full count the text drops back to one dot, otherwise it gains one. With a limit of 3
    // and base "Run": "Run", "Run.", "Run..", "Run...", then "Run." again.
    const QString full = m_base + QString(m_mostDots, QLatin1Char('.'));
    setText(text() == full ? m_base + QLatin1Char('.') : text() + QLatin1Char('.'));
}

QSize ProgressLabel::sizeHint() const {
    return withMostDots(QLabel::sizeHint());
}

QSize ProgressLabel::minimumSizeHint() const {
    return withMostDots(QLabel::minimumSizeHint());
}

QSize ProgressLabel::withMostDots(QSize hint) const {
    const QFontMetrics metrics = fontMetrics();
    // The extra width is the fully dotted text minus the current text; when the current text is
    // wider, the hint stays unchanged.
    const int more = metrics.horizontalAdvance(m_base + QString(m_mostDots, QLatin1Char('.'))) -
                     metrics.horizontalAdvance(text());
    if (more > 0) hint.rwidth() += more;
    return hint;
}

void ProgressLabel::showInRed(bool on, bool bold) {
    // Starting from the parent's palette means turning the look off gives the parent's colours
    // back. Bold applies only while the look is on.
    QPalette colours = parentWidget() ? parentWidget()->palette() : QPalette();
    if (on) colours.setColor(QPalette::WindowText, Qt::red);
    setPalette(colours);
    QFont f = font();
    f.setBold(on && bold);
    setFont(f);
}

}  // namespace quillon
