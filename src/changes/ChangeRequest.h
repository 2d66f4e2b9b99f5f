#pragma once
// The change requests by which the table, rate and delete-calls windows change the server's
// tables, as text: the request file's name and the lines that write it, the poll for the
// server's answer file, how that answer is read and what the records may hold. No I/O here;
// the exchange itself is ChangeExchange.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon {

// The answers that accept a request, compared whole as answerText() reads them.
inline const QString kRecordAddedOK = QStringLiteral("1,Record added OK");
inline const QString kRecordModifyOK = QStringLiteral("1,Record modify OK");
inline const QString kTwoRecordsModifyOK = QStringLiteral("1,Record modify OK\n2,Record modify OK");
inline const QString kCallsDeletedOK = QStringLiteral("1,Calls deleted OK");
// What follows a refused answer in its message, spelled as the system spells it.
inline const QString kRefreshingData = QStringLiteral("Refeshing Data");

// <computer name>_<MMddyyHHmmss>.todo for the moment of saving. A name is never given twice:
// a second request within the same second (or after the clock went back) takes the second
// after the last one named.
class RequestNamer {
public:
    QString next(const QString& computerName, const QDateTime& now);

private:
    QDateTime m_last;
};

// The next request name of this running copy (ThisRunToken()), by the program's clock. Another
// copy on the same computer name names its own requests, and may name the same second: the
// server's name is settled by the publishing line (publishLine), never by this name alone.
QString nextRequestName(const QString& computerName);

// The answer file of a request: its name less ".todo", then ".done".
QString answerFileName(const QString& requestName);

// The hidden name a request is written under before it is published:
// .<request>.<run token>.tmp. A server that takes up every *.todo the moment it appears never
// sees a request half written; the token (ThisRunToken()) makes the name this running copy's
// alone, so two copies of the program on one computer name (a terminal server's users, the
// program started twice) that save in the same second never write into one file.
QString unpublishedName(const QString& requestName, const QString& runToken);
// The line that writes one record of a request into its hidden part: echo '<record>' > <hidden>
// for the first record, >> for the others. The record stands in single quotes (a ' as '\''),
// so the file gets it byte for byte, blanks and all, and nothing in it reaches the shell.
QString recordLine(const QString& record, const QString& hidden, bool first);
// Minutes after which a hidden part nobody writes to any more is surely abandoned: a request
// being sent writes its part at least once a line deadline (the watchdog cuts a line at it),
// so one untouched for an hour, or for two line deadlines where those are longer, belongs to a
// request that stopped (a time-out, a Cancel, a lost link, a program that ended).
int abandonedPartMinutes();
// The line that publishes the request written into `hidden` as `requestName` (the request's
// own name, or a later one when that was taken): a hard link made in one step, which fails
// whole when the name exists (on any POSIX server, whatever its coreutils), so neither another
// copy's request of the same name nor a pending one is ever replaced, and two copies that
// publish in the same second never both get the name. A name that an answer holds is not taken
// either, so no answer is ever deleted. A name taken prints nothing and ends with status 1; any
// other failure of the link says why. Once published, the hidden name goes, and so do the
// hidden parts of this computer name's requests that are surely abandoned
// (abandonedPartMinutes(), by the server's clock): never one another copy is still writing.
QString publishLine(const QString& hidden, const QString& requestName);
// Whether a publishing line that failed was refused because the name was taken (nothing was
// published): status 1 and not a word from the server.
bool publishRefused(const std::optional<int>& status, const QString& reply);
// Seconds a request may move on from its first name to find one free on the server.
inline constexpr int kRequestNameTries = 60;
// The request name `seconds` after `requestName` (its stamp read as a clock, the computer name
// kept); empty for a name that is no request name.
QString laterRequestName(const QString& requestName, int seconds);
// rm -f <hidden>: the hidden part of a request whose publishing never ran.
QString removeUnpublishedLine(const QString& hidden);
// Every line of a request of this running copy (`runToken`), in order: the records into its
// hidden part, then the publishing under its own name.
QStringList requestLines(const QStringList& records, const QString& requestName,
                         const QString& runToken);
// The poll: one shell line that lists the answer file only once it holds bytes, so an answer
// not there yet, or made but not yet written, costs no file transfer.
QString answerPollLine(const QString& answerName);
// echo ">>reload_<word> — its quote left open, as the server expects; the shell answers with
// its continuation prompt.
QString reloadLine(const QString& word);

// Whether the reply to the poll (the text after the line's own echo) lists the answer file:
// a line of it is the name, whatever else it holds.
bool answerListed(const QString& reply, const QString& answerName);

// The answer as the server wrote it: its lines (LF, CR LF or CR CR LF) joined by LF, without
// a leading byte-order mark and without the run of CR and LF that ends the file. Empty for a
// file that holds nothing else: a server that creates its answer file before it writes it.
QString answerText(const QByteArray& fileBytes);

// How long a form waits for the answer: [Sites] AnswerTimeout seconds, 10 minutes by default.
int answerTimeoutSec();

// Checks of the values a record carries, naming the field (its label) in the message; empty
// when the value may go into a record. A name may hold anything but a comma, a double quote, a
// backslash, control characters and characters without a Windows-1252 code; a key only digits;
// an amount [+-]digits[.digits][e[+-]digits].
QString nameProblem(const QString& field, const QString& text);
QString keyProblem(const QString& field, const QString& text);
QString amountProblem(const QString& field, const QString& text);

// How a field stands in a record: its bare value between the commas, or a text in double
// quotes.
enum class RecordField { Bare, Quoted };
// The check of a stored value that goes back into a record as it is (an old value, a value
// left as stored), which no other check has passed: empty when that field of the record can
// carry it. A bare field cannot carry a comma (the server would read every later field
// shifted) or a double quote (it would read a quoted text); a quoted text cannot carry a double
// quote. The message names the field, or only the value when field is empty.
QString storedValueProblem(const QString& field, const QString& value, RecordField where);

// The row of a mirror table that a record leaves once the server has applied it, read from the
// record itself: an add record's values, a mod record's second half (the row as changed). Only
// the tables the change forms change have one (div, dpt, ext, line, ld, rate, calc). An LD row's
// key is the server's own: it is found by its area code and prefix, and its key is not compared.
struct RecordRow {
    QString table;          // the mirror's <table>.csv
    QString word;           // the table for the user: "Division"
    int firstColumn = 0;    // the table's column of values[0]
    QList<int> keyColumns;  // the table's columns that find the row
    QStringList values;     // as the record sends them, without the blanks around them
    int columns() const { return firstColumn + int(values.size()); }
};
std::optional<RecordRow> recordRow(const QString& record);

// What the user is told when the table's rows (readTableRecords, at least row.columns() each),
// pulled once the server's tables were rewritten after the record's accepted answer, show that
// another computer changed the same row at the same moment and its change was applied after
// this one: the row now holds other values (numbers compared by their value, "0030" is 30 and
// "5" is 5.00; other text without the blanks around it), or it is no longer in the table.
// Empty when the row holds what the record sent.
QString overtakenRowText(const RecordRow& row, const QList<QStringList>& rows);

}  // namespace quillon
