#include "utilities/TestCallWork.h"

#include "common/DebugLog.h"
#include "common/SiteTargets.h"
#include "remote/ServerFailure.h"
#include "remote/ServerSteps.h"
#include "remote/ShellControl.h"

#include <memory>

namespace quillon {

namespace {
// The record file goes once the program's line has ended, whatever it came to. A line that
// timed out may still run, reading the file: it stays then.
void removeRecord(ServerShell& shell, const StepsRun& run, const QString& fileName) {
    if (!shell.isOpen() || run.failure.code == kSessionTimedOut) return;
    const QString line = testCallRemovalLine(fileName);
    if (const LineResult r = shell.run(line); !r.ok())
        WriteDebugLog(line + QStringLiteral(": ") + r.failure.text);
}
}  // namespace

Outcome sendTestCall(int site, const TestCall& call, const QString& fileName) {
    const QStringList lines = testCallLines(call, fileName);
    QList<ServerStep> steps;
    for (const QString& line : lines) steps << ServerStep::checked(line);
    StepsRun run;
    if (const std::unique_ptr<ServerShell> shell = ServerWork::instance().openShell(
            shellRequestForSite(site, SiteFolder::Home, kShellControl), run.failure)) {
        run = runServerSteps(*shell, steps);
        removeRecord(*shell, run, fileName);
        shell->close();
    }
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
