#include "utilities/TestCallWork.h"

#include "common/DebugLog.h"
#include "common/SiteTargets.h"
#include "remote/ServerFailure.h"
#include "remote/ServerSteps.h"
#include "remote/ShellControl.h"

namespace quillon {

Outcome sendTestCall(int site, const QStringList& lines) {
    QList<ServerStep> steps;
    for (const QString& line : lines) steps << ServerStep::checked(line);
    const StepsRun run =
        runServerSteps(shellRequestForSite(site, SiteFolder::Home, kShellControl), steps);
    if (run.ok()) return Outcome::done(QStringLiteral("The test call was sent."));
    const ServerFailure& failure = run.failure;
    WriteDebugLog(failure.text);
    // Whether the program may have taken the call up: its line went out and no status came back.
    // The checks before admit only what a line may hold, so it was not refused unsent. A line
    // stopped at a password question was interrupted before its command ran.
    const bool maybeSent = run.failedStep == lines.size() - 1 && !run.status.has_value() &&
                           failure.code != kSessionPasswordAsked;
    return Outcome::failed(
        QStringLiteral("The test call"), failure,
        maybeSent ? QStringLiteral("The test call may have been sent: ") + failure.text +
                        QStringLiteral("\r\nCheck the server's calls before you send it again.")
                  : QStringLiteral("The test call was not sent: ") + failure.text);
}

}  // namespace quillon
