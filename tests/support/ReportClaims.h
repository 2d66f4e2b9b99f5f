#pragma once
// A report run's claim on the names its program fixes, as a run over the fake server sends it:
// made right after the folder change, removed last. Its stamp is the run's clock, so it is read
// back from the lines sent; the lines' shape is pinned in tests/remote/ServerClaimTest.cpp.
#include "remote/CheckedLines.h"
#include "remote/ServerClaim.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ReportClaimLines {
    QString made;      // as sent, status check and all
    QString released;  // the same
    QString refreshed;
};

// The report program's line as a run sends it: it keeps the claim `claimFile` fresh while it
// runs (the refresh's default interval).
inline QString programAsSent(const QString& program, const QString& claimFile) {
    return quillon::withSignsOfLife(program, claimFile, 60);
}

// `claimFile`: the claim's full path on the server ("/usr/varnel/TESTPC_DETAIL.rep.claim");
// `pc` and `token`: the computer and running copy that made it (TempHome's by default).
inline ReportClaimLines reportClaimLines(const QStringList& sent, const QString& claimFile,
                                         const QString& pc = QStringLiteral("TESTPC"),
                                         const QString& token = QStringLiteral("C0FFEE01")) {
    const QRegularExpression stamp("^\\(set -C; s=[^;]*; echo \"" +
                                   QRegularExpression::escape(pc + " " + token) + " ([0-9]+) ");
    QString found;
    for (const QString& line : sent)
        if (const QRegularExpressionMatch m = stamp.match(line); m.hasMatch())
            found = m.captured(1);
    const quillon::OwnClaim own{pc, token, found.isEmpty() ? QStringLiteral("none") : found};
    return {quillon::withExitStatus(quillon::claimLine(claimFile, own)),
            quillon::withExitStatus(quillon::releaseLine(claimFile, own)),
            quillon::withExitStatus(quillon::refreshLine(claimFile, own))};
}

}  // namespace testsupport
