#pragma once
// The search of the list and combo boxes: the first item a typed text matches.
#include <QString>
#include <QStringList>

namespace quillon {

// The first item that matches text without regard to case (exact: whole item; otherwise an
// item that begins with text), or -1. The list and combo searches use it.
int findItemText(const QStringList& items, const QString& text, bool exact);

}  // namespace quillon
