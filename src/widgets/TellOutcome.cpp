#include "widgets/TellOutcome.h"

#include "common/Messages.h"
#include "widgets/WaitPanel.h"

namespace quillon {

namespace {
// A wait the user ended is told the one way, whatever window waited: a Cancel never colours
// another window's failure.
bool toldCancelledWait(const Outcome& outcome) {
    if (!outcome.isCancelled()) return false;
    tellCancelledWait(outcome.words());
    return true;
}
}  // namespace

void tell(const Outcome& outcome, const QString& title) {
    if (toldCancelledWait(outcome)) return;
    const QString words = outcome.words();
    if (words.isEmpty()) return;
    tell(words, outcome.icon, title);
}

}  // namespace quillon
