#pragma once
// The one way a window tells what its server work ended in.
#include "remote/Outcome.h"

#include <QString>

namespace quillon {

// A cancel as cancelledWaitText(work) (and what follows it) with the information icon, the one
// look of a wait the user ended; any other outcome as its words with its icon; a done outcome
// without words tells nothing. An empty title is the program's.
void tell(const Outcome& outcome, const QString& title = QString());

}  // namespace quillon
