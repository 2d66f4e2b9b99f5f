/*
 * Returns the index of the first item equal to, or beginning with, the text, ignoring case; -1
 * when none matches.
 */
#include "common/ItemSearch.h"

namespace quillon {

int findItemText(const QStringList& items, const QString& text, bool exact) {
    for (int i = 0; i < items.size(); ++i) {
        const bool hit = exact ? items[i].compare(text, Qt::CaseInsensitive) == 0
                               : items[i].startsWith(text, Qt::CaseInsensitive);
        if (hit) return i;
    }
    return -1;
}

}  // namespace quillon
