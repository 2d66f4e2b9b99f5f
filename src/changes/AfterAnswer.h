#pragma once
// What follows the end of a change request's wait, the same for every change form: after an
// accepted answer the server rewrites its tables (./do_csv.sh) and gets the member's reload
// line; after any other end but a Cancel the tables are rewritten too, on a shell that is still
// there; then the session closes and the table mirror is pulled again. No widgets: the form
// lends the one tell, which the steps call as they go, so the user hears the answer at the
// moment the form always told it: a refusal before the rewrite, an accepted answer once the
// session is closed and before the pull. After the pull that follows an accepted answer, the
// rows the request changed are compared with what it sent: another computer may have changed
// the same row at the same moment, its change applied after this one (the server takes each
// request whole and tells neither).
#include "changes/ChangeExchange.h"
#include "remote/Outcome.h"
#include "remote/ServerWork.h"
#include "remote/TablePull.h"

#include <QString>

#include <functional>
#include <optional>

namespace quillon {

// What differs between the forms of the change-form frame.
struct ChangeMember {
    QString acceptedAnswer;  // "1,Record added OK", ...
    QString successText;     // "Div added OK", ...
    QString reloadWord;      // DIV, DPT, EXT, LINE, LD; empty: no reload line
    bool pullsTablesOnClose = true;
    // Whether the long-wait Cancel may end the sending of the request too, or only the wait for
    // its answer (it stays disabled until the request is on the server).
    bool cancelWhileSending = true;
    // A member whose change the table mirror does not show (deleted calls) pulls nothing after
    // the answer either.
    bool pullsTablesAfterAnswer = true;
    // The button that sends the request and the progress text while it waits.
    QString saveName = QStringLiteral("cmdsave");
    QString saveCaption = QStringLiteral("Save");
    QString runningText = QStringLiteral("Saving Data");
    // The label's first caption when it is not the bare progress text.
    QString runningStart = QString();
    bool runningInRed = true;
};

// What the steps after the wait end in, in the order the user is told it.
struct ChangeFinished {
    // The request's end: the member's success text, the server's refusal, the failure or the
    // Cancel, as the wait ended.
    Outcome outcome;
    // After an accepted answer, a rewrite of the tables that failed; else done without words.
    Outcome tables;
    // The pull after the answer, when one ran.
    std::optional<TableMirrorResult> pulled;
    // After an accepted answer whose tables were rewritten and pulled whole: the rows of the
    // request that the pulled tables show changed by another computer since
    // (overtakenRowText), told last; else done without words.
    Outcome overtaken;
};

// What the window lends the steps: the Cancel offered for the pull, what it shows while the
// tables are pulled after an accepted answer, and how it tells an outcome (none: nothing told).
struct AfterAnswerView {
    WaitCanceller* cancel = nullptr;
    std::function<void()> refreshing;
    std::function<void(const Outcome&)> tell;
};

// The steps after `ended`, the outcome that ended the request's wait (exchange.poll() or a
// failed exchange.send() once the request may stand on the server): done for the accepted
// answer. Each outcome it returns (but the pull's) has been told through view.tell, in this
// order. The exchange is closed when it returns.
ChangeFinished finishChange(ChangeExchange& exchange, const Outcome& ended,
                            const ChangeMember& member, const AfterAnswerView& view = {});

// The rows of the exchange's records that the mirror, pulled again whole after the accepted
// answer, shows another computer changed since (overtakenRowText), one paragraph each, with the
// exclamation icon; done without words when each holds what was sent.
Outcome overtakenRows(const ChangeExchange& exchange);

// The exchange's site's tables pulled again, the pull's Cancel offered meanwhile: thirteen
// tables may take a while from a slow server.
TableMirrorResult pullChangedTables(ChangeExchange& exchange, WaitCanceller* cancel);

}  // namespace quillon
