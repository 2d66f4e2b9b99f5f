#include "rates/CallCostWork.h"

#include "common/CommonFunctions.h"
#include "common/ProgramClock.h"
#include "common/SiteTargets.h"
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
    if (read->areaCode() != fetch.area || read->prefix() != fetch.prefix)
        return failed(
            QStringLiteral("The server's answer prices another call (%1-%2), not %3-%4. No "
                           "report was made; please run the calculator again.")
                .arg(read->areaCode(), read->prefix(), fetch.area, fetch.prefix));
    if (WritePricingReport(fetch.answerPath, fetch.reportPath, programNow(), &error) != 0)
        return failed(error);
    return Outcome::done();
}

}  // namespace quillon
