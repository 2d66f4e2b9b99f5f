#include "remote/LineBatches.h"

#include "remote/CheckedLines.h"
#include "remote/PromptMatcher.h"
#include "remote/ShellLines.h"

namespace quillon {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

}  // namespace

bool joinableLine(const QString& line) {
    if (line.trimmed().isEmpty() || lineRefusal(line)) return false;
    // A sudo line may stop at a password question; that is told naming the line.
    static const QString sudo = QStringLiteral("sudo");
    const QString first = line.trimmed().section(QLatin1Char(' '), 0, 0);
    if (first == sudo) return false;
    enum class In { Bare, Single, Double } in = In::Bare;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        switch (in) {
            case In::Single:
                if (c == QLatin1Char('\'')) in = In::Bare;
                break;
            case In::Double:
                if (c == QLatin1Char('\\')) {
                    if (++i >= line.size()) return false;
                } else if (c == QLatin1Char('"')) {
                    in = In::Bare;
                } else if (c == QLatin1Char('`') || c == QLatin1Char('!') ||
                           (c == QLatin1Char('$') && i + 1 < line.size() &&
                            line.at(i + 1) == QLatin1Char('('))) {
                    return false;
                }
                break;
            case In::Bare:
                if (c == QLatin1Char('\\')) {
                    if (++i >= line.size()) return false;  // a final backslash continues
                } else if (c == QLatin1Char('\'')) {
                    in = In::Single;
                } else if (c == QLatin1Char('"')) {
                    in = In::Double;
                } else if (QStringLiteral(";&|(){}<`!").contains(c)) {
                    return false;
                } else if (c == QLatin1Char('#') && (i == 0 || isBlank(line.at(i - 1)))) {
                    return false;
                } else if (c == QLatin1Char('$') && i + 1 < line.size() &&
                           line.at(i + 1) == QLatin1Char('(')) {
                    return false;
                }
                break;
        }
    }
    return in == In::Bare;
}

qsizetype typedLineBytes(const QString& line, LineCheck check) {
    const QString typed = check == LineCheck::Checked ? withExitStatus(line) : line;
    return encodeServerText(typed).size() + 1;
}

QList<LineBatch> packLines(const QStringList& lines, LineCheck check, qsizetype maxTypedBytes) {
    QList<LineBatch> batches;
    const QString join = QString::fromLatin1(kLineJoin);
    // The typed bytes of an empty shell line: the status check and the LF.
    const qsizetype frame = typedLineBytes(QString(), check);
    const qsizetype joinBytes = join.size();
    qsizetype bytes = 0;  // of the open batch, as typed
    bool open = false;    // the last batch takes more lines
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (!joinableLine(line)) {
            batches.append({line, i, 1});
            open = false;
            continue;
        }
        const qsizetype own = encodeServerText(line).size();
        if (open && bytes + joinBytes + own <= maxTypedBytes) {
            LineBatch& last = batches.last();
            last.line += join + line;
            ++last.count;
            bytes += joinBytes + own;
            continue;
        }
        batches.append({line, i, 1});
        bytes = frame + own;
        // A line too long to share goes alone as it is.
        open = bytes <= maxTypedBytes;
    }
    return batches;
}

QString batchLabel(const LineBatch& batch, const QStringList& lines) {
    if (batch.count <= 1) return batch.line;
    return QStringLiteral("the %1 lines from %2 to %3")
        .arg(batch.count)
        .arg(lines.value(batch.first), lines.value(batch.first + batch.count - 1));
}

QString shortenedText(const QString& text, const LineBatch& batch, const QStringList& lines) {
    if (batch.count <= 1 || batch.line.isEmpty()) return text;
    return QString(text).replace(batch.line, batchLabel(batch, lines));
}

BatchedRun runBatched(ServerShell& shell, QStringList& lines, qsizetype count,
                      const BatchOptions& options) {
    BatchedRun run;
    const qsizetype upTo = count < 0 ? lines.size() : std::min(count, lines.size());
    const QStringList given = lines.mid(0, upTo);
    const QList<LineBatch> batches = packLines(given, options.check, options.maxTypedBytes);
    for (const LineBatch& batch : batches) {
        ++run.shellLines;
        LineResult r = options.check == LineCheck::Checked
                           ? shell.runChecked(batch.line, options.deadlineSec)
                           : shell.run(batch.line, options.deadlineSec);
        if (r.ok() && options.replyFails && !r.reply.trimmed().isEmpty())
            r.failure = {kSessionFailed,
                         QStringLiteral("The server answered: ") + r.reply.trimmed(), batch.line};
        if (!r.ok()) {
            run.result = r;
            run.failed = batch;
            return run;
        }
        run.result.reply += r.reply;
        run.result.status = r.status;
        lines.remove(0, batch.count);
    }
    return run;
}

}  // namespace quillon
