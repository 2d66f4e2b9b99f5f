#pragma once
// The test call's server work without its window: the record written and the program started in
// the site's server folder, and what the user is told of it.
#include "remote/Outcome.h"
#include "utilities/TestCall.h"

#include <QString>

namespace quillon {

// Runs the test call's lines (testCallLines of `call` into `fileName`) as checked steps in the
// server folder of `site`, then removes the record file (testCallRemovalLine) whatever they came
// to, while the session still stands. Done: "The test call was sent." Failed: not sent, or, once
// the program's line went out and no status came back, that it may have been sent (a second
// send would charge it twice).
Outcome sendTestCall(int site, const TestCall& call, const QString& fileName);

}  // namespace quillon
