#include "changes/AfterAnswer.h"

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
    return finished;
}

TableMirrorResult pullChangedTables(ChangeExchange& exchange, WaitCanceller* cancel) {
    if (cancel) cancel->offer([] { ServerWaits::instance().cancelCurrent(); });
    const TableMirrorResult pulled = exchange.refreshTables();
    if (cancel) cancel->withdraw();
    return pulled;
}

}  // namespace quillon
