#include "changes/AfterAnswer.h"

#include "changes/ChangeRequest.h"
#include "common/TableMirror.h"
#include "common/TextFormats.h"
#include "remote/ServerWaits.h"

namespace quillon {

namespace {

// Accepted: the rewrite, then the reload line only once the tables it reloads were written.
Outcome rewriteAndReload(ChangeExchange& exchange, const ChangeMember& member) {
    const ServerFailure written = exchange.regenerateTables();
    if (written.ok() && !member.reloadWord.isEmpty()) exchange.sendReloadLine(member.reloadWord);
    if (written.ok()) return Outcome::done();
    return Outcome::failed(
        QStringLiteral("Rewriting the tables"), written,
        QStringLiteral("The server did not rewrite its tables (./do_csv.sh): %1\r\n\r\nThe "
                       "tables shown may not hold the change yet.")
            .arg(written.text));
}

}  // namespace

ChangeFinished finishChange(ChangeExchange& exchange, const Outcome& ended,
                            const ChangeMember& member, const AfterAnswerView& view) {
    ChangeFinished finished;
    const auto told = [&view](const Outcome& outcome) {
        if (view.tell) view.tell(outcome);
    };
    if (ended.isCancelled()) {
        exchange.close();
        finished.outcome = ended;
        told(ended);
        return finished;
    }
    if (ended.ok()) {
        finished.tables = rewriteAndReload(exchange, member);
        exchange.close();
        finished.outcome = Outcome::done(member.successText);
        told(finished.outcome);
        told(finished.tables);
    } else {
        finished.outcome = ended;
        told(ended);
        // The tables are rewritten and pulled whatever the answer; a shell that is gone skips
        // the rewrite.
        exchange.regenerateTables();
        exchange.close();
    }
    if (!member.pullsTablesAfterAnswer) return finished;
    if (ended.ok() && view.refreshing) view.refreshing();
    finished.pulled = pullChangedTables(exchange, view.cancel);
    // Tables the server did not rewrite show the rows as they were before the change, and a
    // pull that did not end well may have left none, or none of its own.
    if (ended.ok() && finished.tables.ok() && finished.pulled->ok) {
        finished.overtaken = overtakenRows(exchange);
        told(finished.overtaken);
    }
    return finished;
}

Outcome overtakenRows(const ChangeExchange& exchange) {
    QStringList words;
    for (const QString& record : exchange.records()) {
        const std::optional<RecordRow> row = recordRow(record);
        if (!row) continue;
        QString problem;
        const QList<QStringList> rows = readTableRecords(
            siteTableFile(exchange.siteName(), row->table + QStringLiteral(".csv")), row->columns(),
            &problem);
        if (!problem.isEmpty()) continue;
        if (const QString text = overtakenRowText(*row, rows); !text.isEmpty()) words << text;
    }
    if (words.isEmpty()) return Outcome::done();
    return Outcome::done(words.join(kCrLf + kCrLf), platform::Icon::Exclamation);
}

TableMirrorResult pullChangedTables(ChangeExchange& exchange, WaitCanceller* cancel) {
    if (cancel) cancel->offer([] { ServerWaits::instance().cancelCurrent(); });
    const TableMirrorResult pulled = exchange.refreshTables();
    if (cancel) cancel->withdraw();
    return pulled;
}

}  // namespace quillon
