#include "remote/CheckedLines.h"

#include "remote/ShellLines.h"

#include "remote/ServerWork.h"

#include <QRegularExpression>

namespace quillon {

namespace {

// The status echo is the line's last output; a command's output without a final line break runs
// into it. Lines after it are not the line's (a shell that tells of new mail before its
// prompt), so the last status that ends a line is the one.
QRegularExpressionMatch lastStatus(const QString& reply) {
    static const QRegularExpression re(QStringLiteral("rc=(\\d+)[ \\t\\r]*(?:\\n|$)"));
    QRegularExpressionMatch last;
    for (auto it = re.globalMatch(reply); it.hasNext();) last = it.next();
    return last;
}

// A reply shown to the user stays short; the debug log has it whole.
QString shortened(const QString& text) {
    constexpr int kMax = 200;
    QString one = text.simplified();
    if (one.size() > kMax) one = one.left(kMax) + QStringLiteral("...");
    return one;
}

}  // namespace

QString withExitStatus(const QString& line) {
    return line + QStringLiteral("; echo \"rc=$?\"");
}

QString withoutStatusCheck(const QString& text) {
    return QString(text).remove(withExitStatus(QString()));
}

std::optional<int> exitStatusOf(const QString& reply) {
    const QRegularExpressionMatch m = lastStatus(reply);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const int status = m.captured(1).toInt(&ok);
    if (!ok) return std::nullopt;
    return status;
}

QString outputBeforeStatus(const QString& reply) {
    const QRegularExpressionMatch m = lastStatus(reply);
    return m.hasMatch() ? reply.left(m.capturedStart()) : reply;
}

QString replyWithoutStatus(const QString& reply) {
    return outputBeforeStatus(reply).trimmed();
}

QString checkedLineProblem(const QString& reply) {
    const std::optional<int> status = exitStatusOf(reply);
    if (!status) return QStringLiteral("the server gave no exit status");
    if (*status == 0) return QString();
    const QString said = replyWithoutStatus(reply);
    return said.isEmpty() ? QStringLiteral("exit status %1").arg(*status)
                          : shortened(serverWords(said));
}

bool CheckedRun::allOk() const {
    if (!unsent.ok()) return false;
    for (const LineOutcome& o : lines)
        if (!o.ok) return false;
    return true;
}

CheckedRun runCheckedLines(const ShellRequest& request, const QStringList& lines, int timeoutSec) {
    CheckedRun run;
    ServerFailure failure;
    const std::unique_ptr<ServerShell> shell = ServerWork::instance().openShell(request, failure);
    if (!shell) {
        run.unsent = failure;
        run.failure = failure;
        return run;
    }
    for (const QString& line : lines) {
        LineOutcome o;
        o.line = line;
        if (!shell->isOpen()) {
            o.problem = QStringLiteral("not sent, the connection was lost");
            run.lines << o;
            continue;
        }
        const LineResult r = shell->runChecked(line, timeoutSec);
        o.ok = r.ok();
        o.problem = r.failure.text;
        if (run.failure.ok() || r.failure.code == kSessionCancelled) run.failure = r.failure;
        run.lines << o;
    }
    shell->close();
    return run;
}

QString failureLines(const CheckedRun& run, const std::function<QString(int)>& label) {
    QString text;
    for (int i = 0; i < run.lines.size(); ++i)
        if (!run.lines[i].ok)
            text += QStringLiteral("\r\n") + label(i) + QStringLiteral(": ") + run.lines[i].problem;
    return text;
}

}  // namespace quillon
