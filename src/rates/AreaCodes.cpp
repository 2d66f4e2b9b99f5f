/*
 * Derives what the area-code window shows and sends: each rate number's class, the rate and calc
 * rows a rate number leads to, the filter, the two rate choice lists and the mod and add records.
 * integerPart is the shared way of reading a number. RateClass and rowByNumber compare numbers
 * through it, so "250.0" and "250" name the same rate. load reads ld.csv through loadLd, then
 * rate.csv and calc.csv, and gathers each read's problem text into problems.
 */
#include "rates/AreaCodes.h"

#include "common/SiteContext.h"
#include "common/TableMirror.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace quillon {

std::optional<long long> integerPart(const QString& text) {
    bool ok = false;
    // The C locale means a comma is never taken as a decimal point, whatever the user's locale is.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // NaN, infinities and magnitudes above 1e15 are refused, which keeps the floor below within
    // long long.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e15) return std::nullopt;
    // floor rounds toward minus infinity: "223.9" gives 223, and "-2.5" gives -3.
    return static_cast<long long>(std::floor(value));
}

QString RateClass(const QString& rateNumber) {
    const std::optional<long long> n = integerPart(rateNumber);
    if (!n) return {};
    // The range test comes before the switch, so every integer part from 2 to 223 is
    // International. For example, "12.7" gives 12.
    if (*n >= 2 && *n <= 223) return QStringLiteral("International");
    switch (*n) {
        case 235:
            return QStringLiteral("Interstate");
        case 240:
            return QStringLiteral("Toll Free");
        case 245:
            return QStringLiteral("Local Information");
        case 246:
            return QStringLiteral("Intrastate Information");
        case 247:
            return QStringLiteral("LD Information");
        case 248:
            return QStringLiteral("900 Calls");
        case 250:
            return QStringLiteral("Local");
        case 252:
            return QStringLiteral("Intrastate");
        // Numbers in the gaps, such as 224, 236 or 251, and anything below 2 get "".
        default:
            return {};
    }
}

const QList<RateChoice>& modifyRateChoices() {
    static const QList<RateChoice> choices{
        {QStringLiteral("Intrastate"), QStringLiteral("252")},
        {QStringLiteral("Local"), QStringLiteral("250")},
        {QStringLiteral("Interstate"), QStringLiteral("235")},
        {QStringLiteral("Toll Free"), QStringLiteral("240")},
        {QStringLiteral("Local Information"), QStringLiteral("245")},
        {QStringLiteral("Intrastate Information"), QStringLiteral("246")},
        {QStringLiteral("LD Information"), QStringLiteral("247")},
        {QStringLiteral("900 Calls"), QStringLiteral("248")},
    };
    return choices;
}

const QList<RateChoice>& addRateChoices() {
    static const QList<RateChoice> choices{
        {QStringLiteral("Intrastate"), QStringLiteral("252")},
        {QStringLiteral("Local"), QStringLiteral("250")},
        {QStringLiteral("Interstate"), QStringLiteral("235")},
        {QStringLiteral("Toll Free"), QStringLiteral("240")},
        {QStringLiteral("Local Information"), QStringLiteral("245")},
        {QStringLiteral("Intrastate Information"), QStringLiteral("246")},
        {QStringLiteral("LD Information"), QStringLiteral(" 247")},
        {QStringLiteral("900 Calls"), QStringLiteral(" 248")},
        {QStringLiteral("911"), QStringLiteral(" 240")},
    };
    return choices;
}

// Matching is exact and the first equal text wins. With the add list, "911" yields " 240", leading
// blank included.
std::optional<QString> rateForChoice(const QList<RateChoice>& choices, const QString& text) {
    for (const RateChoice& c : choices)
        if (c.text == text) return c.rate;
    return std::nullopt;
}

QList<QStringList> LdTables::loadLd(QString* problem, QList<MisshapenRecord>* misshapen) {
    const QString site = SiteContext::current().name();
    // The rate number ends every area-code row and is never empty: an empty field beyond it
    // is the server's ending comma, never what a shifted row ends in.
    return readTableRecords(siteTableFile(site, QStringLiteral("ld.csv")), kLdFields, problem,
                            misshapen, EndingComma::EndsTheRow);
}

LdTables LdTables::load() {
    const QString site = SiteContext::current().name();
    LdTables t;
    QString problem;
    // The same problem string is handed to each read and checked after each one.
    t.ld = loadLd(&problem, &t.ldMisshapen);
    if (!problem.isEmpty()) t.problems << problem;
    t.rate =
        readTableRecords(siteTableFile(site, QStringLiteral("rate.csv")), kRateFields, &problem);
    if (!problem.isEmpty()) t.problems << problem;
    t.calc =
        readTableRecords(siteTableFile(site, QStringLiteral("calc.csv")), kCalcFields, &problem);
    if (!problem.isEmpty()) t.problems << problem;
    return t;
}

QStringList ldGridRow(const QStringList& record) {
    // Field 4 is skipped. value() gives "" for a short record, so its rate number and its class
    // are both empty.
    return {record.value(0), record.value(1), record.value(2),
            record.value(3), record.value(5), RateClass(record.value(5))};
}

bool LdFilter::keeps(const QStringList& record) const {
    if (byAreaCode && record.value(1) != areaCode) return false;
    if (byPrefix && record.value(2) != prefix) return false;
    return true;
}

int rowByNumber(const QList<QStringList>& rows, const QString& number) {
    const std::optional<long long> wanted = integerPart(number);
    if (!wanted) return -1;
    // Rows are compared by integer part, so a row numbered "7.0" matches "7". The first matching
    // row is returned.
    for (int i = 0; i < rows.size(); ++i)
        if (integerPart(rows[i].value(0)) == wanted) return i;
    return -1;
}

RateRows rateRows(const LdTables& tables, const QString& rateNumber) {
    RateRows rows;
    rows.rate = rowByNumber(tables.rate, rateNumber);
    // Field 6 of a rate row is the calc row's number. calc stays -1 when no rate row matches.
    if (rows.rate >= 0) rows.calc = rowByNumber(tables.calc, tables.rate[rows.rate].value(6));
    return rows;
}

QString ldModifyRecord(const LdRow& old, const LdRow& changed) {
    // Old values come first and new ones after, each set followed by its constant "1" and rate.
    // Fields are joined as they stand, so the record keeps 13 fields only while no value holds a
    // comma.
    return QStringList{QStringLiteral("1"),  QStringLiteral("mod"),
                       QStringLiteral("ld"), old.areaCode,
                       old.prefix,           old.name,
                       QStringLiteral("1"),  old.rate,
                       changed.areaCode,     changed.prefix,
                       changed.name,         QStringLiteral("1"),
                       changed.rate}
        .join(QLatin1Char(','));
}

QString ldAddRecord(const LdRow& row) {
    // Matches runs of two or more blanks only. A single leading blank, as in the add list's "
    // 247", is kept.
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    QString record = QStringList{QStringLiteral("1"),  QStringLiteral("add"),
                                 QStringLiteral("ld"), row.areaCode,
                                 row.prefix,           row.name,
                                 QStringLiteral("1"),  row.rate}
                         .join(QLatin1Char(','));
    // replace edits record in place: "NEW   YORK" becomes "NEW YORK".
    return record.replace(blanks, QStringLiteral(" "));
}

}  // namespace quillon
