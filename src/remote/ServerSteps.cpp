/*
 * Runs a list of ServerSteps through one ServerShell, picking the shell call from each step's
 * kind. It stops at a cancel or at the first failure. A BestEffort step that times out is the
 * exception: it is logged and the run goes on. A second overload opens the shell from a request,
 * runs the steps and then closes the shell.
 */
#include "remote/ServerSteps.h"

#include "remote/ServerFailure.h"

#include <memory>

namespace quillon {

namespace {

// Plain and BestEffort run alike; they differ only in how runServerSteps treats a time-out.
LineResult runStep(ServerShell& shell, const ServerStep& step) {
    switch (step.kind) {
        case ServerStep::Kind::Plain:
        case ServerStep::Kind::BestEffort:
            return shell.run(step.line, step.deadlineSec);
        case ServerStep::Kind::Checked:
            return shell.runChecked(step.line, step.deadlineSec);
        case ServerStep::Kind::Folder:
            return shell.changeFolder(step.line, step.deadlineSec);
        case ServerStep::Kind::BareFolder:
            return changeFolderAsWritten(shell, step.line, step.deadlineSec);
    }
    return {};
}

}  // namespace

StepsRun runServerSteps(ServerShell& shell, const QList<ServerStep>& steps,
                        const StepsOptions& options) {
    StepsRun out;
    for (int i = 0; i < steps.size(); ++i) {
        const ServerStep& step = steps.at(i);
        // Set before each step so that a stop names that step. After all steps succeed it becomes
        // steps.size(), for example 3 for three steps.
        out.failedStep = i;
        // The cancel is checked only between steps, never during one.
        if (options.cancelled && options.cancelled()) {
            out.failure = {kSessionCancelled, cancelledWaitText(QStringLiteral("The work")),
                           step.line};
            return out;
        }
        const LineResult r = runStep(shell, step);
        // Overwritten by each step, so these hold the reply and status of the last step that ran.
        out.reply = r.reply;
        out.status = r.status;
        if (r.ok()) continue;
        if (options.log) options.log(step.line + QStringLiteral(": ") + r.failure.text);
        if (step.kind == ServerStep::Kind::BestEffort && r.failure.code == kSessionTimedOut)
            continue;
        out.failure = r.failure;
        // The user ended the wait: told as cancelled, not as a failed step.
        if (out.failure.code != kSessionCancelled)
            out.failure.text = failureText(r.failure, step.what);
        return out;
    }
    out.failedStep = int(steps.size());
    return out;
}

StepsRun runServerSteps(const ShellRequest& request, const QList<ServerStep>& steps,
                        const StepsOptions& options) {
    StepsRun out;
    const std::unique_ptr<ServerShell> shell =
        ServerWork::instance().openShell(request, out.failure);
    if (!shell) return out;
    out = runServerSteps(*shell, steps, options);
    // Closed after the steps whether or not they failed.
    shell->close();
    return out;
}

QString failureText(const ServerFailure& failure, const QString& what) {
    QString text = failure.text;
    if (!failure.line.isEmpty() && !text.contains(failure.line))
        text += QStringLiteral("\r\n(the line was: %1)").arg(failure.line);
    // Example: with what "Copying", text "Timed out" and line "ls", the result is
    // "Copying.\r\n\r\nTimed out\r\n(the line was: ls)".
    return what.isEmpty() ? text : what + QStringLiteral(".\r\n\r\n") + text;
}

}  // namespace quillon
