#include "rates/CallCostWork.h"

#include "common/CommonFunctions.h"
#include "common/ProgramClock.h"
#include "common/SiteTargets.h"
#include "common/TextFormats.h"
#include "rates/PricingReport.h"
#include "remote/FetchFile.h"

#include <QFile>

#include <optional>

namespace quillon {

Outcome bringCallCostAnswer(int site, const CallCostFetch& fetch) {
    const QString work = QStringLiteral("Fetching the price of the call");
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
    const bool sameTerms = formatKey(read->minutes()) == formatKey(fetch.minutes) &&
                           formatKey(read->lineType()) == formatKey(fetch.lineType);
    if (!sameCall || !sameTerms) {
        const auto call = [sameTerms](const QString& area, const QString& prefix,
                                      const QString& minutes, const QString& lineType) {
            QString text = area + QLatin1Char('-') + prefix;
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
    if (WritePricingReport(fetch.answerPath, fetch.reportPath, programNow(), &error) != 0)
        return failed(error);
    return Outcome::done();
}

}  // namespace quillon
