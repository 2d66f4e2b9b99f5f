/*
 * Turns the print queue into shell text and back: the lines that have the server write its lpq
 * listing and hand it to the login, the listing's job rows as selection entries, and one lprm line
 * per job.
 */
#include "utilities/PrintQueue.h"

#include "common/TextFiles.h"

#include <QRegularExpression>

namespace quillon {

namespace {
constexpr int kJobTextLength = 26;

bool isJobId(const QString& id) {
    static const QRegularExpression digits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return digits.match(id).hasMatch();
}
}  // namespace

QStringList printListingLines(const QString& shellLogin) {
    return {QStringLiteral("sudo rm -f ") + kPrintListing,
            QStringLiteral("sudo lpq  >") + kPrintListing,
            QStringLiteral("sudo chgrp ") + shellLogin + QLatin1Char(' ') + kPrintListing,
            QStringLiteral("sudo chown ") + shellLogin + QLatin1Char(' ') + kPrintListing};
}

QList<SelectionEntry> parsePrintQueue(const QString& listing) {
    QList<SelectionEntry> jobs;
    int column = -1;  // 0-based start of the job part; -1 until the header is found
    for (const QString& raw : splitTextLines(listing)) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        if (column < 0) {
            // Columns are counted on the trimmed header and on each trimmed row. With Job at 16 in
            // the header, a row holding 42 from place 16 on gives id 42, and its text is up to 26
            // characters from there. A header without Job leaves the column at -1, so the search
            // goes on.
            if (line.startsWith(QLatin1String("Rank"))) column = line.indexOf(QLatin1String("Job"));
            continue;
        }
        const QString part = line.mid(column);
        const QString id = part.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        if (!isJobId(id)) continue;
        jobs << SelectionEntry{id, part.left(kJobTextLength).trimmed()};
    }
    return jobs;
}

// Any id that is not digits only gives an empty line.
QString printRemovalLine(const QString& jobId) {
    if (!isJobId(jobId)) return {};
    return QStringLiteral("sudo lprm ") + jobId;
}

}  // namespace quillon
