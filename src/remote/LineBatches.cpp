#include "remote/LineBatches.h"

#include "remote/CheckedLines.h"
#include "remote/ShellLines.h"

#include <QRegularExpression>

namespace quillon {

namespace {

// The shortest run of appends to one file that goes as printf lines.
constexpr qsizetype kPrintfRunLines = 16;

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
                           (line.at(i + 1) == QLatin1Char('(') ||
                            line.at(i + 1) == QLatin1Char('\''))) {
                    // $'...' reads backslash escapes: its \' is a quote this walk would take
                    // for the end of one, so what follows would be judged on the wrong side.
                    return false;
                }
                break;
        }
    }
    return in == In::Bare;
}

std::optional<EchoAppend> echoAppend(const QString& line) {
    static const QRegularExpression re(
        QStringLiteral("^echo[ \\t]+((?:'[^']*'|\\\\'|[A-Za-z0-9_.,:@%+=/-])+)[ \\t]*>>[ "
                       "\\t]*([A-Za-z0-9_./-]+)$"));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch()) return std::nullopt;
    const QString word = m.captured(1);
    // The word's text: quotes gone, \' a quote.
    QString text;
    bool quoted = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('\\')) {
            text += word.at(++i);
        } else {
            text += c;
        }
    }
    if (text.startsWith(QLatin1Char('-')) || text.contains(QLatin1Char('\\'))) return std::nullopt;
    // Each way of spacing the redirection appends to the same file.
    return EchoAppend{word, QStringLiteral(" >>") + m.captured(2)};
}

qsizetype typedLineBytes(const QString& line, LineCheck check) {
    const QString typed = check == LineCheck::Checked ? withExitStatus(line) : line;
    return encodeServerText(typed).size() + 1;
}

QList<LineBatch> packLines(const QStringList& lines, LineCheck check, qsizetype maxTypedBytes,
                           Appends appends) {
    QList<LineBatch> batches;
    const QString join = QString::fromLatin1(kLineJoin);
    // The typed bytes of an empty shell line: the status check and the LF.
    const qsizetype frame = typedLineBytes(QString(), check);
    const qsizetype joinBytes = join.size();
    qsizetype bytes = 0;  // of the open batch, as typed
    bool open = false;    // the last batch takes more lines
    // The printf the open batch ends in: its redirection, and where that starts in the line.
    QString printfRedirect;
    qsizetype printfEnd = -1;
    // Each line's append, and how long the run of appends to its file is from it on and in
    // all: a printf pays only for a long run (a short request stays readable echo lines).
    QList<std::optional<EchoAppend>> appendAt(lines.size());
    QList<qsizetype> runFrom(lines.size(), 0), runAll(lines.size(), 0);
    if (appends == Appends::InPrintf) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (joinableLine(lines.at(i))) appendAt[i] = echoAppend(lines.at(i));
        const auto sameRun = [&](qsizetype a, qsizetype b) {
            return appendAt[a] && appendAt[b] && appendAt[a]->redirect == appendAt[b]->redirect;
        };
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            runFrom[i] = !appendAt[i]                                ? 0
                         : i + 1 < lines.size() && sameRun(i, i + 1) ? runFrom[i + 1] + 1
                                                                     : 1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            runAll[i] = i > 0 && sameRun(i - 1, i) ? runAll[i - 1] : runFrom[i];
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (!joinableLine(line)) {
            batches.append({line, i, 1});
            open = false;
            continue;
        }
        const std::optional<EchoAppend>& append = appendAt.at(i);
        if (append && open && printfEnd >= 0 && append->redirect == printfRedirect) {
            const QString more = QLatin1Char(' ') + append->word;
            const qsizetype extra = encodeServerText(more).size();
            if (bytes + extra <= maxTypedBytes) {
                LineBatch& last = batches.last();
                last.line.insert(printfEnd, more);
                printfEnd += more.size();
                ++last.count;
                bytes += extra;
                continue;
            }
        }
        printfEnd = -1;
        QString command = line;
        // A long run of appends to one file goes as printf lines, each of two or more words.
        if (runAll.at(i) >= kPrintfRunLines && runFrom.at(i) >= 2) {
            command = QStringLiteral("printf '%s\\n' ") + append->word;
            printfRedirect = append->redirect;
        }
        const auto opened = [&] {
            if (command != line) printfEnd = batches.last().line.size() - printfRedirect.size();
        };
        if (command != line) command += printfRedirect;
        // A word too long to share a line goes alone as it is.
        if (command != line && frame + encodeServerText(command).size() > maxTypedBytes)
            command = line;
        const qsizetype ownBytes = encodeServerText(command).size();
        if (open && bytes + joinBytes + ownBytes <= maxTypedBytes) {
            LineBatch& last = batches.last();
            last.line += join + command;
            ++last.count;
            bytes += joinBytes + ownBytes;
            opened();
            continue;
        }
        batches.append({command, i, 1});
        opened();
        bytes = frame + ownBytes;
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
    const QList<LineBatch> batches =
        packLines(given, options.check, options.maxTypedBytes, options.appends);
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
