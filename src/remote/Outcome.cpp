/*
 * Each named constructor sets kind, text, icon and failure together so every kind keeps its
 * failure rule: a failed outcome never carries an ok failure, and a cancelled one carries
 * kSessionCancelled. words(), withText() and withLead() change only how an outcome is told.
 */
#include "remote/Outcome.h"

namespace quillon {

Outcome Outcome::done(const QString& text, platform::Icon icon) {
    Outcome o;
    o.text = text;
    o.icon = icon;
    return o;
}

Outcome Outcome::refused(const QString& text, platform::Icon icon) {
    Outcome o;
    o.kind = Kind::Refused;
    o.text = text;
    o.icon = icon;
    return o;
}

Outcome Outcome::failed(const QString& work, const ServerFailure& failure, const QString& text,
                        platform::Icon icon) {
    // A user's Cancel becomes cancelled(work) and keeps the session's failure. The given text and
    // icon are dropped, since a cancel has its own words and icon.
    if (failure.code == kSessionCancelled) {
        Outcome o = cancelled(work);
        o.failure = failure;
        return o;
    }
    Outcome o;
    o.kind = Kind::Failed;
    o.work = work;
    o.failure = failure;
    o.text = text.isEmpty() ? failure.text : text;
    o.icon = icon;
    // A failure found on this side (a file not written, a folder not made) has no session
    // failure behind it: it still reads as one, never as kSessionOk.
    if (o.failure.ok()) o.failure = {kSessionFailed, o.text.isEmpty() ? work : o.text, QString()};
    return o;
}

Outcome Outcome::cancelled(const QString& work, const QString& more) {
    Outcome o;
    o.kind = Kind::Cancelled;
    o.work = work;
    o.text = more;
    o.failure.code = kSessionCancelled;
    o.failure.text = cancelledWaitText(work);
    o.icon = platform::Icon::Information;
    return o;
}

Outcome Outcome::cancelledUnsent(const QString& words) {
    Outcome o;
    o.kind = Kind::Cancelled;
    o.text = words;
    o.failure.code = kSessionCancelled;
    o.failure.text = words;
    o.icon = platform::Icon::Information;
    return o;
}

QString Outcome::words() const {
    // The wait text comes first only for a cancel that names its work. cancelledUnsent sets no
    // work, so its words stand alone.
    return lead +
           (kind == Kind::Cancelled && !work.isEmpty() ? cancelledWaitText(work) + text : text);
}

Outcome Outcome::withText(const QString& words) const {
    Outcome o = *this;
    // A cancel keeps its own text and lead, so the words after its wait text never change.
    if (kind != Kind::Cancelled) {
        o.text = words;
        o.lead.clear();
    }
    return o;
}

Outcome Outcome::withLead(const QString& lead) const {
    Outcome o = *this;
    o.lead = lead;
    return o;
}

}  // namespace quillon
