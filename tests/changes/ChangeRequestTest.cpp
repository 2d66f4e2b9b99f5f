// The change request as text: its name, the lines that write it (run by a local bash as the
// server's shell runs them), the presence judge of the answer poll, the answer read, the wait's
// limit and what a record's values may hold.
#include "changes/ChangeRequest.h"

#include "common/ProgramClock.h"
#include "common/ThisComputer.h"
#include "support/LocalShell.h"
#include "support/ProgramCopy.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

using namespace quillon;

namespace {

const QString kAnswer = QStringLiteral("DESK7_120926143000.done");

struct ListedCase {
    const char* name;
    QString reply;  // after the echo of the ls line
    bool listed;
};
void PrintTo(const ListedCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswerListedTest : public ::testing::TestWithParam<ListedCase> {};

TEST_P(AnswerListedTest, JudgesTheReply) {
    EXPECT_EQ(answerListed(GetParam().reply, kAnswer), GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, AnswerListedTest,
    ::testing::Values(
        ListedCase{"Missing",
                   "ls: cannot access 'DESK7_120926143000.done': No such file or "
                   "directory\n",
                   false},
        ListedCase{"Present", "DESK7_120926143000.done\n", true},
        ListedCase{"PresentWithCarriageReturn", "DESK7_120926143000.done\r\n", true},
        ListedCase{"NothingAfterTheEcho", "", false},
        // A scrolled or repeated echo holds the name but lists nothing.
        ListedCase{"TheNameOnlyInAnEcho", "$ ls DESK7_120926143000.done\n", false},
        // A server in German: its words name the file, but list nothing.
        ListedCase{"MissingInGerman",
                   "ls: Zugriff auf 'DESK7_120926143000.done' nicht m\xC3\xB6glich: Datei oder "
                   "Verzeichnis nicht gefunden\n",
                   false},
        ListedCase{"AnotherRequestsAnswer", "DESK7_120926142959.done\n", false},
        ListedCase{"TheNameInsideALongerOne", "DESK7_120926143000.done.bak\n", false},
        // Each part of the name alone: another computer's, another second's, the request itself,
        // a longer name that ends in it.
        ListedCase{"AnotherComputersAnswer", "DESK8_120926143000.done\n", false},
        ListedCase{"AnotherComputerEndingTheSame", "ADESK7_120926143000.done\n", false},
        ListedCase{"TheSameSecondAMonthLater", "DESK7_121026143000.done\n", false},
        ListedCase{"TheRequestNotItsAnswer", "DESK7_120926143000.todo\n", false},
        ListedCase{"AmongOtherNamesLast", "DESK7_120926142959.done\nDESK7_120926143000.done\n",
                   true}));

struct ReadCase {
    const char* name;
    QByteArray file;
    QString answer;
};
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswerTextTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AnswerTextTest, ReadsTheAnswerAsTheServerWroteIt) {
    EXPECT_EQ(answerText(GetParam().file), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AnswerTextTest,
    ::testing::Values(
        ReadCase{"LineFeed", "1,Record added OK\n", "1,Record added OK"},
        ReadCase{"CarriageReturnLineFeed", "1,Record added OK\r\n", "1,Record added OK"},
        ReadCase{"NoFinalLineFeed", "1,Record added OK", "1,Record added OK"},
        ReadCase{"Empty", "", ""},
        ReadCase{"TwoRecords", "1,Record modify OK\n2,Record modify OK\n",
                 "1,Record modify OK\n2,Record modify OK"},
        ReadCase{"TwoRecordsCarriageReturnLineFeed", "1,Record modify OK\r\n2,Record modify OK\r\n",
                 "1,Record modify OK\n2,Record modify OK"},
        // A server's line ends, however many, are not part of the answer; nor is a byte-order
        // mark.
        ReadCase{"ABlankLineAfterTheAnswer", "1,Record added OK\n\n", "1,Record added OK"},
        ReadCase{"BareCarriageReturn", "1,Record added OK\r", "1,Record added OK"},
        ReadCase{"TwoCarriageReturnsLineFeed", "1,Record added OK\r\r\n", "1,Record added OK"},
        ReadCase{"TwoRecordsTwoCarriageReturnsLineFeed",
                 "1,Record modify OK\r\r\n2,Record modify OK\r\r\n",
                 "1,Record modify OK\n2,Record modify OK"},
        ReadCase{"ByteOrderMark",
                 "\xEF\xBB\xBF"
                 "1,Record added OK\r\n",
                 "1,Record added OK"},
        ReadCase{"OnlyLineEnds", "\r\n", ""},
        ReadCase{"Windows1252", "1,Record added \x93OK\x94\n",
                 QString::fromUtf8("1,Record added \u201cOK\u201d")}));

TEST(RequestNames, AreTheMomentOfSavingAndNeverRepeat) {
    RequestNamer namer;
    const QDateTime t(QDate(2026, 12, 9), QTime(14, 30, 5, 250));
    EXPECT_EQ(namer.next("DESK7", t), "DESK7_120926143005.todo");
    // The same second, and a clock set back, take the second after the last name.
    EXPECT_EQ(namer.next("DESK7", t.addMSecs(500)), "DESK7_120926143006.todo");
    EXPECT_EQ(namer.next("DESK7", t.addSecs(-3600)), "DESK7_120926143007.todo");
    EXPECT_EQ(namer.next("DESK7", QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5))),
              "DESK7_010227030405.todo");
    EXPECT_EQ(answerFileName("DESK7_010227030405.todo"), "DESK7_010227030405.done");
}

// Two copies of the program on one computer name each name their requests, and may name the
// same second; the hidden parts they write are their own.
TEST(RequestNames, EachRunningCopyNamesItsOwn) {
    SettableClock clock(QDateTime(QDate(2026, 12, 13), QTime(11, 20, 54)));
    const testsupport::RunToken one("00000001");
    const QString first = nextRequestName("FRONTDESK");
    EXPECT_EQ(first, "FRONTDESK_121326112054.todo");
    {
        const testsupport::RunToken two("00000002");
        EXPECT_EQ(nextRequestName("FRONTDESK"), first);
        EXPECT_EQ(requestLines({"1,add,div,7,Sales"}, first, ThisRunToken()).first(),
                  "echo '1,add,div,7,Sales' > .FRONTDESK_121326112054.todo.00000002.tmp");
    }
    EXPECT_EQ(nextRequestName("FRONTDESK"), "FRONTDESK_121326112055.todo");
}

TEST(RequestLines, WriteEachRecordByteForByteAndPublishTheRequestWhole) {
    const QString todo = QStringLiteral("DESK7_120926143005.todo");
    // Inner double quotes, trailing blanks, runs of blanks and shell characters all arrive.
    const QStringList records{
        "1,mod,dpt,0003,\"Old  Name\",3,0003,\"New\",0003 ",
        "2,mod,calc,1,O'Brien; $(touch x) `id` | * & > y,2  ",
    };
    const QStringList lines = requestLines(records, todo, "0A1B2C3D");
    // The records go to a name of this copy's own that *.todo does not match; the one line that
    // publishes it comes last: a link that fails where the name stands, then the sweep of this
    // computer name's parts that nobody has written to for an hour.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0],
              "echo '1,mod,dpt,0003,\"Old  Name\",3,0003,\"New\",0003 ' > "
              ".DESK7_120926143005.todo.0A1B2C3D.tmp");
    EXPECT_TRUE(lines[1].endsWith(" >> .DESK7_120926143005.todo.0A1B2C3D.tmp"));
    EXPECT_EQ(lines[2],
              "if test -e DESK7_120926143005.done; then false; elif ln "
              ".DESK7_120926143005.todo.0A1B2C3D.tmp DESK7_120926143005.todo 2>/dev/null; then "
              "rm -f .DESK7_120926143005.todo.0A1B2C3D.tmp; find . -maxdepth 1 -name "
              "'.DESK7_????????????.todo*.tmp' -mmin +60 -exec rm -f {} + 2>/dev/null; true; "
              "elif test -e DESK7_120926143005.todo; then false; else ln "
              ".DESK7_120926143005.todo.0A1B2C3D.tmp DESK7_120926143005.todo && rm -f "
              ".DESK7_120926143005.todo.0A1B2C3D.tmp; fi");
    QStringList files;
    EXPECT_EQ(testsupport::runLocally(lines, todo, &files), records);
    EXPECT_EQ(files, QStringList{todo});
}

// A name a request or an answer already holds (another copy's request of the same second, the
// clock gone back an hour) is never published over: the older request and its answer stay as
// they were and the hidden part waits for a free name; the refusal says nothing. A link that
// fails otherwise says why. Once published, only the hidden parts of this computer name that
// nobody has written to for an hour go. Run by bash on the files each case leaves.
TEST(RequestLines, PublishOnlyUnderAFreeName) {
    testsupport::TempHome home;
    const QString todo = QStringLiteral("DESK7_120926143005.todo");
    const QString done = QStringLiteral("DESK7_120926143005.done");
    const QString hidden = unpublishedName(todo, "0A1B2C3D");
    struct Case {
        const char* name;
        QStringList before;  // the files there first, each holding "old"
        bool published;
        QString reply;             // what the line prints, then its status
        const char* options = "";  // the login's own shell options
        bool written = true;       // the hidden part is there
    };
    // Hidden parts of this computer name left long ago (by this program, an older one, another
    // copy) go; one another copy wrote to half an hour ago may still be written, and stays, as
    // do another computer's (names that only end like this one's too).
    const QStringList abandoned{".DESK7_120926093005.todo.tmp",
                                ".DESK7_120926093005.todo.FFFF0000.tmp"};
    const QString writing = QStringLiteral(".DESK7_120926143005.todo.FFFF0000.tmp");
    const QStringList othersLeft{".DESK8_120926093005.todo.tmp", ".XDESK7_120926093005.todo.tmp",
                                 ".DESK7_1209260930051.todo.tmp"};
    const QString noHidden = "ln: failed to access '" + hidden + "': No such file or directory";
    for (const Case& c :
         {Case{"Free", {}, true, ""},
          Case{"FreeWithFailglob", {}, true, "", "shopt -s failglob nullglob"},
          Case{"AnotherCopysRequest", {todo}, false, ""},
          Case{"AnsweredRequest", {todo, done}, false, ""}, Case{"AnswerOnly", {done}, false, ""},
          Case{"NoHiddenPart", {}, false, noHidden, "", false}}) {
        SCOPED_TRACE(c.name);
        QStringList lines{QString::fromLatin1(c.options)};
        for (const QString& f : c.before + othersLeft + abandoned + QStringList{writing})
            lines << "echo old > " + f;
        for (const QString& f : othersLeft + abandoned) lines << "touch -d '2 hours ago' " + f;
        lines << "touch -d '30 minutes ago' " + writing;
        if (c.written) lines << recordLine("1,add,div,7,Sales", hidden, true);
        lines << publishLine(hidden, todo) + " > reply 2>&1"
              << "echo \"rc=$?\" >> reply";
        QStringList files;
        const QStringList request = testsupport::runLocally(lines, todo, &files);
        EXPECT_EQ(request, c.published               ? QStringList{"1,add,div,7,Sales"}
                           : c.before.contains(todo) ? QStringList{"old"}
                                                     : QStringList{"<no request file>"});
        EXPECT_EQ(files.contains(hidden), c.written && !c.published);
        for (const QString& part : abandoned)
            EXPECT_EQ(files.contains(part), !c.published) << part.toStdString();
        for (const QString& other : othersLeft + QStringList{writing})
            EXPECT_TRUE(files.contains(other)) << other.toStdString();
        EXPECT_EQ(files.contains(done), c.before.contains(done));
        const QStringList reply = testsupport::runLocally(lines, "reply");
        EXPECT_EQ(reply.join('|'), (c.reply.isEmpty() ? QString() : c.reply + "|") +
                                       (c.published ? "rc=0" : "rc=1"));
        EXPECT_EQ(
            publishRefused(reply.last().mid(3).toInt(), reply.mid(0, reply.size() - 1).join('\n')),
            !c.published && c.written);
    }
    // A refusal says nothing and ends with 1; a link that failed says why.
    EXPECT_TRUE(publishRefused(1, ""));
    EXPECT_TRUE(publishRefused(1, "\n"));
    EXPECT_FALSE(publishRefused(1, noHidden + "\n"));
    EXPECT_FALSE(publishRefused(2, ""));
    EXPECT_FALSE(publishRefused(std::nullopt, ""));
    // Published under a later name, the records written for the first are linked there.
    EXPECT_TRUE(publishLine(hidden, "DESK7_120926143006.todo")
                    .startsWith("if test -e DESK7_120926143006.done; then false; elif ln " +
                                hidden + " DESK7_120926143006.todo 2>/dev/null; then "));
    EXPECT_EQ(removeUnpublishedLine(hidden), "rm -f " + hidden);
}

// A part is written at least once a line deadline while its request is sent: one untouched for
// an hour, or for two line deadlines where those are longer, is abandoned.
TEST(RequestLines, APartIsAbandonedAfterAnHourOrTwoLineDeadlines) {
    testsupport::TempHome home;
    for (const auto& [deadline, minutes] : {std::pair{"", 60}, std::pair{"1800", 60},
                                            std::pair{"1801", 61}, std::pair{"7200", 240}}) {
        home.write("KTReports.ini",
                   QByteArray("[Sites]\r\nLineTimeout=") + deadline + QByteArray("\r\n"));
        EXPECT_EQ(abandonedPartMinutes(), minutes) << deadline;
        EXPECT_TRUE(publishLine(".P_120926143005.todo.0A1B2C3D.tmp", "P_120926143005.todo")
                        .contains(QStringLiteral(" -mmin +%1 ").arg(minutes)));
    }
}

TEST(RequestNames, MoveOnBySecondsAcrossMinutesDaysAndYears) {
    struct Case {
        QString from;
        int seconds;
        QString later;
    };
    for (const Case& c : {Case{"DESK7_120926143005.todo", 0, "DESK7_120926143005.todo"},
                          Case{"DESK7_120926143059.todo", 1, "DESK7_120926143100.todo"},
                          Case{"DESK7_123126235959.todo", 1, "DESK7_010127000000.todo"},
                          Case{"DESK7_022824235959.todo", 1, "DESK7_022924000000.todo"},
                          // The stamp is wall-clock digits: the hour the clocks go back
                          // repeats, it is not skipped.
                          Case{"DESK7_110126015959.todo", 1, "DESK7_110126020000.todo"},
                          Case{"A_B_120926143005.todo", 2, "A_B_120926143007.todo"},
                          Case{"DESK7_133226143005.todo", 1, ""}, Case{"DESK7.todo", 1, ""}}) {
        SCOPED_TRACE(c.from.toStdString());
        EXPECT_EQ(laterRequestName(c.from, c.seconds), c.later);
    }
}

TEST(RequestLines, PollAndReload) {
    EXPECT_EQ(answerPollLine(kAnswer),
              "test -s DESK7_120926143000.done && ls DESK7_120926143000.done");
    // The reload line leaves its quote open: 18 characters for DIV, DPT and EXT, 19 for LINE,
    // 17 for LD.
    EXPECT_EQ(reloadLine("DIV"), "echo \">>reload_DIV");
    EXPECT_EQ(reloadLine("EXT").size(), 18);
    EXPECT_EQ(reloadLine("LINE").size(), 19);
    EXPECT_EQ(reloadLine("LD").size(), 17);
}

// The poll lists the answer only once it holds bytes: a missing or still empty answer gives no
// name to judge, so no transfer is opened for it.
TEST(RequestLines, ThePollListsOnlyAnAnswerWithBytes) {
    for (const auto& [content, listed] :
         {std::pair{QString(), false}, std::pair{QStringLiteral("printf ''"), false},
          std::pair{QStringLiteral("echo 1,Record added OK"), true}}) {
        SCOPED_TRACE(content.toStdString());
        QStringList lines;
        if (!content.isNull()) lines << content + " > " + kAnswer;
        lines << answerPollLine(kAnswer) + " > reply 2>&1"
              << "echo >> reply";
        const QStringList reply = testsupport::runLocally(lines, "reply");
        EXPECT_EQ(answerListed(reply.join('\n'), kAnswer), listed) << reply.join('|').toStdString();
    }
}

TEST(AnswerTimeout, IsTheConfiguredSecondsOrTenMinutes) {
    testsupport::TempHome home;
    EXPECT_EQ(answerTimeoutSec(), 600);
    for (const auto& [value, seconds] :
         {std::pair{"90", 90}, std::pair{"0", 600}, std::pair{"-5", 600}, std::pair{"ten", 600}}) {
        home.write("KTReports.ini",
                   QByteArray("[Sites]\r\nAnswerTimeout=") + value + QByteArray("\r\n"));
        EXPECT_EQ(answerTimeoutSec(), seconds) << value;
    }
}

struct ValueCase {
    const char* text;
    bool name;    // may stand as a name
    bool key;     // as a key
    bool amount;  // as an amount
};

TEST(RecordValues, TakeOnlyWhatTheirFieldMayHold) {
    const ValueCase cases[] = {
        {"Sales", true, false, false},
        {"O'Brien; $(touch x) `id` | * & <y>", true, false, false},
        {"a,b", false, false, false},
        {"say \"hi\"", false, false, false},
        {"back\\slash", false, false, false},
        {"tab\there", false, false, false},
        {"line\nbreak", false, false, false},
        {"\xc5\x81\xc3\xb3"
         "d\xc5\xba",
         false, false, false},  // Łódź: Ł has no Windows-1252 code
        {"Caf\xc3\xa9 \xe2\x82\xac \xc5\xbe", true, false, false},  // é, € and ž have
        {"\xf0\x9f\x93\x9e", false, false, false},                  // a surrogate pair
        {"0012", true, true, true},
        {"12345", true, true, true},
        {"-3", true, false, true},
        {"12.50", true, false, true},
        {"+2.5e-3", true, false, true},
        {"1,000", false, false, false},
        {"5.", true, false, false},
        {".5", true, false, false},
        {" 5", true, false, false},
        {"1e", true, false, false},
        {"", true, false, false},
    };
    for (const ValueCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(nameProblem("Division Name", text).isEmpty(), c.name) << c.text;
        EXPECT_EQ(keyProblem("Division Number", text).isEmpty(), c.key) << c.text;
        EXPECT_EQ(amountProblem("Credit", text).isEmpty(), c.amount) << c.text;
    }
    EXPECT_EQ(nameProblem("Division Name", "a,b"),
              "The Division Name may not hold a comma, a double quote, a backslash or a control "
              "character.");
    EXPECT_EQ(nameProblem("Division Name", QString::fromUtf8("Rooms \xf0\x9f\x93\x9e")),
              QString::fromUtf8("The Division Name may not hold the character \"\xf0\x9f\x93\x9e\" "
                                "(U+1F4DE): the server's text is Windows-1252, which has no code "
                                "for it."));
    EXPECT_EQ(keyProblem("Division Number", "12a"),
              "The Division Number must be a whole number: digits only.");
    EXPECT_EQ(amountProblem("Credit", "1,000"),
              "The Credit must be a number such as 12.50: digits, an optional sign and \".\" "
              "before the decimals.");
}

// A stored value sent as it is: a bare field carries neither a comma nor a double quote, a
// quoted text no double quote; the message names the field, or the value alone (the price
// forms, whose stored rows have no labels).
TEST(RecordValues, AStoredValueGoesOnlyWhereItsFieldCanCarryIt) {
    const struct {
        const char* value;
        bool bare;
        bool quoted;
    } cases[] = {
        {"1000.00", true, true},   {"5.00-", true, true},     {"Smith; J", true, true},
        {"1,000.00", false, true}, {"Smith, J", false, true}, {"say \"hi\"", false, false},
        {"\"", false, false},      {"", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(storedValueProblem("Credit", c.value, RecordField::Bare).isEmpty(), c.bare)
            << c.value;
        EXPECT_EQ(storedValueProblem("Credit", c.value, RecordField::Quoted).isEmpty(), c.quoted)
            << c.value;
    }
    EXPECT_EQ(storedValueProblem("Equipment Cost", "1,000.00", RecordField::Bare),
              "The stored Equipment Cost \"1,000.00\" is a value which a change request cannot "
              "carry. This line cannot be modified here.");
    EXPECT_EQ(storedValueProblem(QString(), "1,5", RecordField::Bare),
              "The stored row holds the value \"1,5\", which a change request cannot carry. This "
              "line cannot be modified here.");
}

// ---- what a record leaves in its table -----------------------------------------------------

struct RowCase {
    const char* name;
    QString record;
    QList<QStringList> rows;  // the table as pulled afterwards
    QString told;             // empty: the row holds what was sent
};
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

class OvertakenRows : public ::testing::TestWithParam<RowCase> {};

// The row a record changed, found by its key in the table pulled after the answer: what it
// holds beside what the record sent, the server's own spelling of numbers and its blanks
// aside; other rows are not looked at.
TEST_P(OvertakenRows, AreToldWithWhatTheRowNowHolds) {
    const RowCase& c = GetParam();
    const std::optional<RecordRow> row = recordRow(c.record);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(overtakenRowText(*row, c.rows), c.told);
}

const QString kOvertaken = QStringLiteral(
    "Another computer changed the same row at the same moment, and its change was applied after "
    "this one: ");
const QString kGone = QStringLiteral("Another computer changed the same row at the same moment: ");

INSTANTIATE_TEST_SUITE_P(
    Records, OvertakenRows,
    ::testing::Values(
        RowCase{"ModifyHeld",
                "1,mod,div,0030,\"Operations\",0030,\"Ops  North\"",
                {{"10", "Rooms"}, {"30", "Ops  North"}},
                ""},
        RowCase{"ModifyOvertaken",
                "1,mod,div,0030,\"Operations\",0030,\"Ops  North\"",
                {{"10", "Rooms"}, {"30", "Ops South"}, {"40", "Ops  North"}},
                kOvertaken + "the Division row 0030 now holds 30, Ops South."},
        RowCase{"ModifiedRowGone",
                "1,mod,div,0030,\"Operations\",0030,\"Ops  North\"",
                {{"10", "Rooms"}, {"300", "Ops  North"}},
                kGone + "the Division row 0030 is no longer in the table."},
        // The trailing blanks a mod record ends in, numbers in another spelling, a name with
        // blanks around it as the table reads it.
        RowCase{"ExtensionHeldInTheServersSpelling",
                "1,mod,ext,0012,\"Front Desk\",100,12.50,0.00,2.00,148,,0012,\"Front  Desk\","
                "0100,12.50,0.00,2.00,148,0  ",
                {{"12", "Front  Desk ", "100", "12.5", "0", "2", "148.00", "0.0"}},
                ""},
        RowCase{"ExtensionOvertakenShownWithoutItsEmptyEnd",
                "1,add,ext,1060,Gift Shop,0100,5.00,0,0,0,0",
                {{"1060", "Gift Shop", "200", "5.00", "0", "0", "", ""}},
                kOvertaken + "the Extension row 1060 now holds 1060, Gift Shop, 200, 5.00, 0, 0."},
        RowCase{"DepartmentOvertaken",
                "1,mod,dpt,0003,\"Old\",3,0003,\"New\",0003 ",
                {{"3", "New", "5"}},
                kOvertaken + "the Department row 0003 now holds 3, New, 5."},
        RowCase{"LineAddedOvertaken",
                "1,add,line,8,0012,0001",
                {{"5", "12", "1"}, {"8", "12", "3"}},
                kOvertaken + "the Line row 8 now holds 8, 12, 3."},
        RowCase{"RateHeld",
                "1,mod,rate,250,0.15,0.10,0.15,0.10,0.50,250,250,0.20,0.10,0.20,0.10,0.50,250  ",
                {{"209", "0.20", "0.90", "0.20", "0.90", "0", "209"},
                 {"250", "0.2", "0.1", "0.2", "0.1", "0.5", "250"}},
                ""},
        // An area code's row is found by its area code and prefix; its key is the server's.
        RowCase{"AreaCodeAddedHeld",
                "1,add,ld,617,557,Back Bay,1,250",
                {{"2", "617", "556", "Cambridge MA", "1", "250"},
                 {"31", "617", "557", "Back Bay", "1", "250"}},
                ""},
        RowCase{"AreaCodeOvertaken",
                "1,mod,ld,617,556,Cambridge MA,1,250,617,556,Cambridge Kendall,1,250",
                {{"2", "617", "556", "Cambridge MA", "1", "235"}},
                kOvertaken + "the Area Code row 617 556 now holds 2, 617, 556, Cambridge MA, 1, "
                             "235."},
        RowCase{"CalculationRowOvertaken",
                "2,mod,calc,250,10,0.25,7.5,6,30,60,30,60,30,1,0,250,10,0.25,7.5,6,30,60,30,60,"
                "30,1,0  ",
                {{"250", "10", "0.25", "8", "6", "30", "60", "30", "60", "30", "1", "0"}},
                kOvertaken + "the Price calculation row 250 now holds 250, 10, 0.25, 8, 6, 30, "
                             "60, 30, 60, 30, 1, 0."}));

// Only the add and mod records of the tables the forms change have a row to compare.
TEST(RecordRows, OnlyTheChangesOfTheFormsTablesHaveARow) {
    const std::optional<RecordRow> dpt = recordRow("1,mod,dpt,0003,\"Old\",3,0003,\"New\",0003 ");
    ASSERT_TRUE(dpt.has_value());
    EXPECT_EQ(dpt->table, "dpt");
    EXPECT_EQ(dpt->values, (QStringList{"0003", "New", "0003"}));
    EXPECT_EQ(dpt->columns(), 3);
    const std::optional<RecordRow> ld = recordRow("1,add,ld,617,557,Back Bay,1,250");
    ASSERT_TRUE(ld.has_value());
    EXPECT_EQ(ld->columns(), 6);
    for (const char* record :
         {"1,deletecalls,ext,0012,030226,1305", "1,add,div,7", "1,mod,div,7,Sales,7",
          "1,add,trunk,1,x", "1,del,div,7,Sales", "1,del,div", "1,add"})
        EXPECT_FALSE(recordRow(record).has_value()) << record;
}

}  // namespace
