/*
 * Fetches the call calculator's answer from the server, reads its last record, checks that it
 * prices the call asked for and turns it into the pricing report. bringCallCostAnswer takes these
 * steps in order and stops at the first failure, removing the fetched answer so that no later run
 * reads it. plainNumber and sameTerm let the minutes and line type match when the server spells a
 * number its own way.
 */
#include "rates/CallCostWork.h"

#include "common/LocalFiles.h"
#include "common/ProgramClock.h"
#include "common/SiteTargets.h"
#include "rates/PricingReport.h"
#include "remote/FetchFile.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace quillon {

namespace {

// A plain decimal number in one spelling ("005.50" and "5.5" alike); nullopt for anything
// else, which is compared as written.
std::optional<QString> plainNumber(const QString& text) {
    // Anchored to the whole text: optional blanks, digits, an optional dot with digits, then
    // optional blanks.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("\\s*(\\d*)(?:\\.(\\d*))?\\s*")));
    const QRegularExpressionMatch m = plain.match(text);
    // "." and blank-only text are refused because both groups are empty. Signs and exponents such
    // as "-5" or "1e3" never match and fall back to the literal comparison.
    if (!m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(2) == 0))
        return std::nullopt;
    QString whole = m.captured(1);
    QString fraction = m.captured(2);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    // ".5" has an empty whole part, which becomes "0", giving "0.5".
    if (whole.isEmpty()) whole = QStringLiteral("0");
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

// The server may write the minutes and the line type as numbers of its own spelling: "5.0"
// is the 5 minutes asked for.
bool sameTerm(const QString& answered, const QString& asked) {
    const std::optional<QString> a = plainNumber(answered);
    const std::optional<QString> b = plainNumber(asked);
    // Numeric spelling is used only when both sides are plain numbers. Otherwise the texts must be
    // identical, so "5.0" equals "5" but "A" does not equal "a".
    return a && b ? *a == *b : answered == asked;
}

}  // namespace

Outcome bringCallCostAnswer(int site, const CallCostFetch& fetch) {
    const QString work = QStringLiteral("Fetching the price of the call");
    // Every failure removes the fetched answer. When no server failure is passed, one is built
    // with kSessionFailed and the message.
    const auto failed = [&](const QString& message, const ServerFailure& failure = {}) {
        DeleteFileIfExists(fetch.answerPath);
        const ServerFailure why =
            failure.ok() ? ServerFailure{kSessionFailed, message, QString()} : failure;
        return Outcome::failed(work, why, message, platform::Icon::Critical);
    };

    const ServerFailure failure =
        fetchFile(filesRequestForSite(site), fetch.remote, fetch.answerPath);
    if (!failure.ok())
        return failed(QStringLiteral("The price of the call could not be brought back from the "
                                     "server (%1): %2")
                          .arg(fetch.remote, failure.text),
                      failure);

    QFile in(fetch.answerPath);
    QString error;
    std::optional<CallCostAnswer> read;
    // The file is read whole before parsing. An open failure leaves read empty with the file's own
    // error text.
    if (in.open(QIODevice::ReadOnly))
        read = readCallCostAnswer(in.readAll(), &error);
    else
        error = in.errorString();
    in.close();
    if (!read)
        return failed(
            QStringLiteral("The server's answer %1 cannot be read: %2").arg(fetch.remote, error));
    // Every field of the request: an earlier answer for the same number but another length or
    // line type would price another call.
    const bool sameCall = read->areaCode() == fetch.area && read->prefix() == fetch.prefix;
    const bool sameTerms =
        sameTerm(read->minutes(), fetch.minutes) && sameTerm(read->lineType(), fetch.lineType);
    if (!sameCall || !sameTerms) {
        const auto call = [sameTerms](const QString& area, const QString& prefix,
                                      const QString& minutes, const QString& lineType) {
            QString text = area + QLatin1Char('-') + prefix;
            // Minutes and line type are shown only when they differ, for example "212-555, 5.5
            // minutes, line type 2" against "212-555, 5 minutes, line type 2".
            if (!sameTerms)
                text += QStringLiteral(", %1 minutes, line type %2").arg(minutes, lineType);
            return text;
        };
        return failed(
            QStringLiteral("The server's answer prices another call (%1), not %2. No "
                           "report was made; please run the calculator again.")
                .arg(call(read->areaCode(), read->prefix(), read->minutes(), read->lineType()),
                     call(fetch.area, fetch.prefix, fetch.minutes, fetch.lineType)));
    }
    // The report is written only after the check passes. On success the answer file is left for
    // the caller.
    if (WritePricingReport(fetch.answerPath, fetch.reportPath, programNow(), &error) != 0)
        return failed(error);
    return Outcome::done();
}

}  // namespace quillon
