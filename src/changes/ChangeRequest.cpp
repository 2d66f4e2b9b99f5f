/*
 * Builds, as text and without I/O, the shell lines of a change request and the reading of what the
 * server sends back. A request takes a name from a namer kept for each running copy, is echoed
 * record by record into a hidden part, and is then published under its name by one hard-link line,
 * which refuses silently when the name or its answer already exists. The answer is found by a poll
 * line, matched in the reply by answerListed, and decoded by answerText. The value checks guard
 * what a record may carry, and recordRow with overtakenRowText reads a sent record back into its
 * row so that a pulled table can show a change applied after it.
 */
#include "changes/ChangeRequest.h"

#include "common/ConfigFile.h"
#include "common/ConfigNames.h"
#include "common/CsvLine.h"
#include "common/ProgramClock.h"
#include "common/ShellQuote.h"
#include "common/SiteTargets.h"
#include "common/TextFiles.h"
#include "common/TextFormats.h"
#include "common/ThisComputer.h"
#include "platform/TextCodec.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

namespace quillon {

QString RequestNamer::next(const QString& computerName, const QDateTime& now) {
    QDateTime moment = now;
    moment.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // The moment is cut to whole seconds before comparing, so the name can change only once a
    // second. For example, saves at 10:15:30.2 and 10:15:30.9 both become 10:15:30; the second is
    // not later than m_last, so it takes 10:15:31, and a third save in that second takes 10:15:32.
    // A clock set back also continues from m_last plus one second.
    if (m_last.isValid() && moment <= m_last) moment = m_last.addSecs(1);
    m_last = moment;
    return computerName + QLatin1Char('_') + moment.toString(QStringLiteral("MMddyyHHmmss")) +
           QStringLiteral(".todo");
}

QString nextRequestName(const QString& computerName) {
    // One namer per running copy: a test's other copy (setRunTokenOverride) names as its own
    // program would, from the same clock.
    static QHash<QString, RequestNamer> namers;
    // The static hash keeps a namer, and so its m_last, for each run token across calls; the first
    // call for a token starts a namer with no last moment.
    return namers[ThisRunToken()].next(computerName, programNow());
}

QString answerFileName(const QString& requestName) {
    return requestName.chopped(5) + QStringLiteral(".done");
}

QString unpublishedName(const QString& requestName, const QString& runToken) {
    return QLatin1Char('.') + requestName + QLatin1Char('.') + runToken + QStringLiteral(".tmp");
}

QString recordLine(const QString& record, const QString& hidden, bool first) {
    // The first record opens the hidden part with >, which empties any part left under that name;
    // every later record appends with >>.
    return QStringLiteral("echo ") + shellQuote(record) +
           (first ? QStringLiteral(" > ") : QStringLiteral(" >> ")) + hidden;
}

int abandonedPartMinutes() {
    constexpr int kHour = 60;
    // Seconds are rounded up to whole minutes before doubling matters: a 2000 s line timeout gives
    // (4000 + 59) / 60 = 67 minutes, which stands over the 60-minute floor, while a 600 s timeout
    // gives 20, so 60 stands.
    return std::max(kHour, (2 * lineTimeoutSec() + 59) / 60);
}

QString publishLine(const QString& hidden, const QString& requestName) {
    // The link first, silent: its failure is judged by what stands there afterwards. A name a
    // request holds is taken; any other failure links again, aloud, so the user hears why.
    QString published = removeUnpublishedLine(hidden);
    // The hidden parts of this computer name's requests (any copy's, this one's or an older
    // program's .<request>.tmp) that nobody has written to for longer than a request takes to
    // write. The pattern is quoted for find, so no shell option about globs can change the
    // line's status, and find's own complaints (an old find without -mmin) change nothing.
    static const QRegularExpression stamped(
        QRegularExpression::anchoredPattern(QStringLiteral("(.+_)[0-9]{12}\\.todo")));
    const QRegularExpressionMatch m = stamped.match(requestName);
    // Only a name with the 12-digit stamp gets the clean-up; group 1 is the computer name with its
    // underscore, and the twelve ? stand for any stamp.
    if (m.hasMatch())
        published += QStringLiteral(
                         "; find . -maxdepth 1 -name %1 -mmin +%2 -exec rm -f {} + "
                         "2>/dev/null")
                         .arg(shellQuote(QLatin1Char('.') + m.captured(1) +
                                         QStringLiteral("????????????.todo*.tmp")))
                         .arg(abandonedPartMinutes());
    // The branches in order: an existing answer ends with false (status 1, silent); a silent link
    // that succeeds publishes and ends with true, so the clean-up's status never counts; a name
    // that now exists ends with false; any other failure links again with its error shown and
    // removes the hidden part only if that link succeeds.
    return QStringLiteral(
               "if test -e %1; then false; elif ln %2 %3 2>/dev/null; then %4; true; "
               "elif test -e %3; then false; else ln %2 %3 && %5; fi")
        .arg(answerFileName(requestName), hidden, requestName, published,
             removeUnpublishedLine(hidden));
}

bool publishRefused(const std::optional<int>& status, const QString& reply) {
    // Only the silent status 1 of publishLine counts as refused: the loud second link prints its
    // reason, and a missing status never equals 1.
    return status == 1 && reply.trimmed().isEmpty();
}

QString laterRequestName(const QString& requestName, int seconds) {
    static const QRegularExpression name(QRegularExpression::anchoredPattern(
        QStringLiteral("(.*_)([0-9]{2})([0-9]{2})([0-9]{2})([0-9]{2})([0-9]{2})([0-9]{2})"
                       "\\.todo")));
    const QRegularExpressionMatch m = name.match(requestName);
    if (!m.hasMatch()) return {};
    const auto at = [&m](int i) { return m.captured(i).toInt(); };
    // Wall-clock digits, counted in UTC so that no daylight-saving hour is skipped or repeated.
    const QDateTime stamp(QDate(2000 + at(4), at(2), at(3)), QTime(at(5), at(6), at(7)),
                          QTimeZone::utc());
    // Digits that make no date, such as month 13 or day 31 of a 30-day month, give an invalid
    // stamp and so an empty name.
    if (!stamp.isValid()) return {};
    return m.captured(1) + stamp.addSecs(seconds).toString(QStringLiteral("MMddyyHHmmss")) +
           QStringLiteral(".todo");
}

QString removeUnpublishedLine(const QString& hidden) {
    return QStringLiteral("rm -f ") + hidden;
}

QStringList requestLines(const QStringList& records, const QString& requestName,
                         const QString& runToken) {
    const QString hidden = unpublishedName(requestName, runToken);
    QStringList lines;
    // With i == 0 only the first record truncates; the publishing line always comes last, so the
    // name appears only after every record is written.
    for (qsizetype i = 0; i < records.size(); ++i) lines << recordLine(records[i], hidden, i == 0);
    lines << publishLine(hidden, requestName);
    return lines;
}

QString answerPollLine(const QString& answerName) {
    // test -s succeeds only for a file that exists and is not empty, and only then does ls print
    // the name; otherwise the line prints nothing.
    return QStringLiteral("test -s %1 && ls %1").arg(answerName);
}

QString reloadLine(const QString& word) {
    return QStringLiteral("echo \">>reload_") + word;
}

bool answerListed(const QString& reply, const QString& answerName) {
    // Only ls's listing of the name counts: test prints nothing, and whatever else the server
    // says is in its own language.
    for (const QString& line : splitTextLines(reply))
        if (line.trimmed() == answerName) return true;
    return false;
}

QString answerText(const QByteArray& fileBytes) {
    static const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray bytes = fileBytes.startsWith(bom) ? fileBytes.mid(bom.size()) : fileBytes;
    QString text = platform::fromCp1252(bytes);
    static const QRegularExpression lineEnd(QStringLiteral("\r*\n"));
    static const QRegularExpression finalEnds(QStringLiteral("[\r\n]+$"));
    // Collapses LF, CR LF and CR CR LF to one LF. For example, "1,Record added OK\r\n" becomes
    // "1,Record added OK", equal to kRecordAddedOK. A lone CR inside the text stays.
    text.replace(lineEnd, QStringLiteral("\n"));
    text.remove(finalEnds);
    return text;
}

int answerTimeoutSec() {
    return configuredSeconds(config::kAnswerTimeout, config::kAnswerTimeoutDefaultSec);
}

QString nameProblem(const QString& field, const QString& text) {
    static const QRegularExpression refused(QStringLiteral("[,\"\\\\]"));
    // The character test comes first, so a text with a comma gets this message even if it also
    // fails the Windows-1252 check, which decides only for texts that pass.
    if (!text.contains(refused) && std::none_of(text.begin(), text.end(), isControlCharacter))
        return windows1252Problem(field, text);
    return QStringLiteral(
               "The %1 may not hold a comma, a double quote, a backslash or a "
               "control character.")
        .arg(field);
}

QString keyProblem(const QString& field, const QString& text) {
    static const QRegularExpression digits(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    // The anchored digit run rejects "", "12 " and "-3"; leading zeros pass, so "007" is a key.
    if (digits.match(text).hasMatch()) return {};
    return QStringLiteral("The %1 must be a whole number: digits only.").arg(field);
}

QString amountProblem(const QString& field, const QString& text) {
    static const QRegularExpression amount(QRegularExpression::anchoredPattern(
        QStringLiteral("[+-]?[0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)?")));
    // Passes "12.50", "-3", "+1e5" and "2.5E-3"; rejects ".5", "12.", "1,50" and "".
    if (amount.match(text).hasMatch()) return {};
    return QStringLiteral(
               "The %1 must be a number such as 12.50: digits, an optional sign and "
               "\".\" before the decimals.")
        .arg(field);
}

QString storedValueProblem(const QString& field, const QString& value, RecordField where) {
    const bool carried = !value.contains(QLatin1Char('"')) &&
                         (where == RecordField::Quoted || !value.contains(QLatin1Char(',')));
    if (carried) return {};
    const QString held = field.isEmpty()
                             ? QStringLiteral("The stored row holds the value \"%1\",").arg(value)
                             : QStringLiteral("The stored %1 \"%2\" is a value").arg(field, value);
    return held + QStringLiteral(
                      " which a change request cannot carry. This line cannot be modified here.");
}

namespace {

struct ChangedTable {
    const char* table;
    const char* word;
    int values;  // a row's values in a record: once in an add, twice (as stored, as changed) in
                 // a mod
    int firstColumn;
    QList<int> keyColumns;
};

// Each table's count of values sent per row, its first column and its key columns. ld starts at
// column 1, so its five values fill columns 1 to 5 and its row is found by columns 1 and 2.
const ChangedTable kChangedTables[] = {
    {"div", "Division", 2, 0, {0}},
    {"dpt", "Department", 3, 0, {0}},
    {"ext", "Extension", 8, 0, {0}},
    {"line", "Line", 3, 0, {0}},
    {"ld", "Area Code", 5, 1, {1, 2}},
    {"rate", "Rate", 7, 0, {0}},
    {"calc", "Price calculation", 12, 0, {0}},
};

bool sameStoredValue(const QString& stored, const QString& sent) {
    if (isNumberText(stored) && isNumberText(sent))
        return stored.trimmed().toDouble() == sent.trimmed().toDouble();
    return stored.trimmed() == sent;
}

}  // namespace

std::optional<RecordRow> recordRow(const QString& record) {
    const QStringList fields = SplitCsvLine(record);
    if (fields.size() < 3) return std::nullopt;
    const QString op = fields[1].trimmed();
    const QString table = fields[2].trimmed();
    for (const ChangedTable& t : kChangedTables) {
        if (table != QLatin1String(t.table)) continue;
        const int sent = op == QLatin1String("add")   ? t.values
                         : op == QLatin1String("mod") ? 2 * t.values
                                                      : -1;
        // Field 1 is the operation, field 2 the table, and the rest are the values: a dpt mod
        // needs 3 + 2 × 3 = 9 fields, and any other operation gives -1, which never matches.
        if (fields.size() - 3 != sent) return std::nullopt;
        RecordRow row{table, QString::fromLatin1(t.word), t.firstColumn, t.keyColumns, {}};
        // The last t.values fields are the add's whole row, or the mod's second half, the row as
        // changed.
        for (const QString& value : fields.mid(fields.size() - t.values))
            row.values << value.trimmed();
        return row;
    }
    return std::nullopt;
}

QString overtakenRowText(const RecordRow& row, const QList<QStringList>& rows) {
    // Maps a table column to its index in values; value() gives "" past the end, so a stored row
    // shorter than columns() compares as blanks.
    const auto sent = [&row](int column) { return row.values.value(column - row.firstColumn); };
    QStringList key;
    for (const int column : row.keyColumns) key << sent(column);
    const QString heading =
        QStringLiteral("Another computer changed the same row at the same moment");
    for (const QStringList& stored : rows) {
        const bool found = std::all_of(row.keyColumns.begin(), row.keyColumns.end(), [&](int c) {
            return sameStoredValue(stored.value(c), sent(c));
        });
        if (!found) continue;
        // Only the first stored row whose key columns match is judged: its first differing column
        // gives the message, and no difference gives empty.
        for (int c = row.firstColumn; c < row.columns(); ++c) {
            if (sameStoredValue(stored.value(c), sent(c))) continue;
            QStringList shown = stored.mid(0, row.columns());
            while (!shown.isEmpty() && shown.last().trimmed().isEmpty()) shown.removeLast();
            return heading +
                   QStringLiteral(
                       ", and its change was applied after this one: the %1 row %2 "
                       "now holds %3.")
                       .arg(row.word, key.join(QLatin1Char(' ')), shown.join(QStringLiteral(", ")));
        }
        return {};
    }
    return heading + QStringLiteral(": the %1 row %2 is no longer in the table.")
                         .arg(row.word, key.join(QLatin1Char(' ')));
}

}  // namespace quillon
