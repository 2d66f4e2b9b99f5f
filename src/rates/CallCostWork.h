#pragma once
// The call calculator's answer without its window: fetched from the server, read, checked to be
// the asked call's, and made the pricing report.
#include "remote/Outcome.h"

#include <QString>

namespace quillon {

struct CallCostFetch {
    QString remote;      // the answer on the server: the report folder and its file name
    QString answerPath;  // where it is fetched to; removed again when anything fails
    QString reportPath;  // the pricing report made of it
    QString area;        // the call asked for
    QString prefix;
    QString minutes;
    QString lineType;
};

// Fetches the answer of `site` (its report folder: the server folder, or its backup folder),
// reads it and, when it prices the asked call, writes the pricing report. Failed (critical
// icon) with what went wrong; a Cancel is the fetch's cancelled wait.
Outcome bringCallCostAnswer(int site, const CallCostFetch& fetch);

}  // namespace quillon
