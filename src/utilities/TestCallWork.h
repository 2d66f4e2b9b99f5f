#pragma once
// The test call's server work without its window: the record written and the program started in
// the site's server folder, and what the user is told of it.
#include "remote/Outcome.h"

#include <QString>
#include <QStringList>

namespace quillon {

// Runs the test call's lines (testCallLines) as checked steps in the server folder of `site`.
// Done: "The test call was sent." Failed: not sent, or, once the program's line went out and no
// status came back, that it may have been sent (a second send would charge it twice).
Outcome sendTestCall(int site, const QStringList& lines);

}  // namespace quillon
