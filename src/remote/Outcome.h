#pragma once
// What a piece of server work ends in, for the user: done, refused by the server's answer,
// failed (the session's failure and the work it was), or cancelled by the user's long-wait
// Cancel. Work returns one (beside its domain value, if it has one) and the window tells it with
// tell(const Outcome&) (widgets/TellOutcome.h), which alone turns a Cancel into its text.
#include "platform/Prompter.h"
#include "remote/ServerWork.h"

#include <QString>

namespace quillon {

struct Outcome {
    enum class Kind {
        Done,       // the work went through; `text`, if any, says so
        Refused,    // the server's answer (or a check before sending) refused it: `text` says why
        Failed,     // the session failed: `failure` as it was reported, `text` the words to tell
        Cancelled,  // the user ended the wait: told as cancelledWaitText(work), then `text`
                    // (without work: `text` alone)
    };
    Kind kind = Kind::Done;
    QString work;           // what the work was, as the cancelled text names it ("The backup");
                            // none for a Cancel that came before anything was sent
    QString text;           // the words for the user (a cancelled outcome's: what follows)
    QString lead;           // told before the rest: what the work did before it ended
    ServerFailure failure;  // Failed (never ok) and Cancelled: the session's failure; else ok
    platform::Icon icon = platform::Icon::None;  // of the words; a cancel has its own

    static Outcome done(const QString& text = QString(),
                        platform::Icon icon = platform::Icon::None);
    static Outcome refused(const QString& text, platform::Icon icon = platform::Icon::Exclamation);
    // The failure of `work`, told with `text` (the failure's own text when empty). A failure
    // the user ended (kSessionCancelled) is cancelled(work): its words are the cancel's. Given
    // no failure (ok), it records one, kSessionFailed with the words: a failed outcome never
    // reads kSessionOk. A check before anything is sent is refused(), not a failure.
    static Outcome failed(const QString& work, const ServerFailure& failure,
                          const QString& text = QString(),
                          platform::Icon icon = platform::Icon::Exclamation);
    // `more` follows the cancelled text (" Nothing was fetched.").
    static Outcome cancelled(const QString& work, const QString& more = QString());
    // A Cancel that ended the work before any of it reached the server: told as a cancel, in
    // these words alone, as nothing is left for the server to finish ("The request was not
    // sent.").
    static Outcome cancelledUnsent(const QString& words);

    bool ok() const { return kind == Kind::Done; }
    bool isCancelled() const { return kind == Kind::Cancelled; }
    bool isFailed() const { return kind == Kind::Failed; }
    bool isRefused() const { return kind == Kind::Refused; }
    // The SessionError behind a failed or cancelled outcome; kSessionOk otherwise.
    int code() const { return failure.code; }
    // What the user is told: `lead`, then a cancel's text and what follows it, or `text`.
    QString words() const;
    // The same outcome, told with these words (the work's own heading around the failure).
    Outcome withText(const QString& words) const;
    // The same outcome, its words after `lead` (the backups copied before the Cancel came).
    Outcome withLead(const QString& lead) const;
};

}  // namespace quillon
