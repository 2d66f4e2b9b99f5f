/*
 * Checks the shared file and text helpers against real files in a temporary home: path lookups
 * that ignore case and slash direction, deletion that prefers the exact spelling, the LF-to-CRLF
 * copy of a table file, CSV line splitting, and the helpers that name this computer and this run.
 * Tests that touch files build their own TempHome, write and read through home.write, home.file
 * and home.read, and so never see one another's files. The run-name tests depend on the computer
 * name and run token in force while a TempHome exists, and the last of them puts the computer name
 * back for the tests after it.
 */
#include "common/CsvLine.h"
#include "common/LocalFiles.h"
#include "common/TextFiles.h"
#include "common/ThisComputer.h"

#include "support/TempHome.h"

#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace quillon;

namespace {

// ---- FileExists / DeleteFileIfExists ------------------------------------------------------

TEST(FileExistsTest, NameMatchesWithoutRegardToCase) {
    // The file exists only in lower case, so the upper- and mixed-case lookups below can succeed
    // only by ignoring case.
    testsupport::TempHome home;
    home.write(QStringLiteral("North/Bats/ext.csv"), "1\r\n");
    const QString bats = home.file(QStringLiteral("North/Bats/"));

    EXPECT_TRUE(FileExists(bats + QStringLiteral("ext.csv")));
    EXPECT_TRUE(FileExists(bats + QStringLiteral("EXT.CSV")));
    // When a file path is given, the second argument does not change the answer, even though it
    // names no real folder.
    EXPECT_TRUE(FileExists(bats + QStringLiteral("Ext.Csv"), QStringLiteral("/ignored")));
    // A name that is a prefix of the real one, or that has it as a prefix, is no match: the whole
    // name must agree.
    EXPECT_FALSE(FileExists(bats + QStringLiteral("ext.cs")));
    EXPECT_FALSE(FileExists(bats + QStringLiteral("ext.csv.bak")));
    EXPECT_FALSE(FileExists(home.file(QStringLiteral("Missing/ext.csv"))));
    // The folders are found without regard to case as well.
    EXPECT_TRUE(FileExists(home.file(QStringLiteral("NORTH/bats/ext.csv"))));
    // A path written with backslashes means the same file.
    QString backslashed = bats + QStringLiteral("EXT.csv");
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    EXPECT_TRUE(FileExists(backslashed));
}

TEST(FileExistsTest, FolderAloneAndEmptyArguments) {
    testsupport::TempHome home;
    home.write(QStringLiteral("North/download/x"), "");
    // With no file name the second argument is looked up as a folder; with both empty there is
    // nothing to find.
    EXPECT_FALSE(FileExists(QString(), QString()));
    EXPECT_TRUE(FileExists(QString(), home.file(QStringLiteral("North/download"))));
    EXPECT_TRUE(FileExists(QString(), home.file(QStringLiteral("North/download/"))));
    EXPECT_TRUE(FileExists(QString(), home.file(QStringLiteral("north/Download"))));
    EXPECT_FALSE(FileExists(QString(), home.file(QStringLiteral("North/nothing"))));
    // A path to a file is not taken as a folder, so the folder form answers true only for
    // directories.
    EXPECT_FALSE(FileExists(QString(), home.file(QStringLiteral("North/download/x"))));
}

TEST(FileExistsTest, DeleteFindsTheFileInAnyCaseAndPrefersTheExactName) {
    testsupport::TempHome home;
    // Two files differ only in case, so deleting by the upper-case spelling must take that exact
    // one and leave its lower-case twin.
    home.write(QStringLiteral("d/usernames.use"), "a");
    home.write(QStringLiteral("d/USERNAMES.USE"), "b");
    home.write(QStringLiteral("d/Other.use"), "c");

    DeleteFileIfExists(home.file(QStringLiteral("d/USERNAMES.USE")));
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("d/usernames.use"))));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("d/USERNAMES.USE"))));

    // No file is spelled other.USE, so the case-blind match removes Other.use instead.
    DeleteFileIfExists(home.file(QStringLiteral("d/other.USE")));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("d/Other.use"))));

    DeleteFileIfExists(home.file(QStringLiteral("d/none.use")));  // nothing there: no harm
    // The earlier survivor is still there, so the call on a missing name deleted nothing else.
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("d/usernames.use"))));
}

// ---- ConvertUnixFile ----------------------------------------------------------------------

struct ConvertCase {
    const char* name;
    QByteArray source;
    QByteArray target;
};

class ConvertUnixFileTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertUnixFileTest, WritesCrLfLines) {
    testsupport::TempHome home;
    home.write(QStringLiteral("Bats/extunix.csv"), GetParam().source);
    // The target already holds a longer text, so comparing it whole with the expected bytes proves
    // it is replaced, not written over in place.
    home.write(QStringLiteral("Bats/ext.csv"), "old content that is longer than the new one\r\n");
    ASSERT_TRUE(ConvertUnixFile(home.file(QStringLiteral("Bats/extunix.csv")),
                                home.file(QStringLiteral("Bats/ext.csv"))));
    EXPECT_EQ(home.read(QStringLiteral("Bats/ext.csv")), GetParam().target);
    // The source is only read, and its bytes come through unchanged.
    EXPECT_EQ(home.read(QStringLiteral("Bats/extunix.csv")), GetParam().source);
}

// Each case maps Unix line ends to CRLF: "a\rb\n" keeps its lone CR as data and only the LF turns
// into CRLF, giving "a\rb\r\n"; a last line without LF still gets one, and an existing CRLF is not
// doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertUnixFileTest,
    ::testing::Values(
        ConvertCase{"Lines", "a\n\nb\n", "a\r\n\r\nb\r\n"}, ConvertCase{"Empty", "", ""},
        ConvertCase{"LeadingLf", "\nx\n", "\r\nx\r\n"},
        ConvertCase{"LastLineWithoutLfKept", "1,Ext One\n2,Ext Two", "1,Ext One\r\n2,Ext Two\r\n"},
        ConvertCase{"NoLfAtAll", "only", "only\r\n"},
        ConvertCase{"CrLfStaysCrLf", "a\r\nb\nc\r\n", "a\r\nb\r\nc\r\n"},
        ConvertCase{"LoneCrIsData", "a\rb\n", "a\rb\r\n"},
        ConvertCase{"BytesAbove127Untouched", "caf\xe9\n\x80\n", "caf\xe9\r\n\x80\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertUnixFileFailures, MissingSourceLeavesTargetAlone) {
    testsupport::TempHome home;
    home.write(QStringLiteral("ext.csv"), "kept\r\n");
    // A missing source counts as success and leaves the old target untouched, so the table already
    // there stays.
    EXPECT_TRUE(ConvertUnixFile(home.file(QStringLiteral("extunix.csv")),
                                home.file(QStringLiteral("ext.csv"))));
    EXPECT_EQ(home.read(QStringLiteral("ext.csv")), "kept\r\n");

    // No target either: none is made.
    ConvertUnixFile(home.file(QStringLiteral("extunix.csv")), home.file(QStringLiteral("t.csv")));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("t.csv"))));
}

TEST(ConvertUnixFileFailures, SourceFoundWithoutRegardToCase) {
    testsupport::TempHome home;
    home.write(QStringLiteral("EXTUNIX.CSV"), "a\n");
    EXPECT_TRUE(ConvertUnixFile(home.file(QStringLiteral("extunix.csv")),
                                home.file(QStringLiteral("ext.csv"))));
    EXPECT_EQ(home.read(QStringLiteral("ext.csv")), "a\r\n");
}

TEST(ConvertUnixFileFailures, UnreadableSourceIsReportedAndTargetKept) {
    testsupport::TempHome home;
    // A folder by the source's name: found, but it cannot be read as a file.
    QDir().mkpath(home.file(QStringLiteral("extunix.csv")));
    home.write(QStringLiteral("ext.csv"), "kept\r\n");
    // The failure is returned and the target is not emptied.
    EXPECT_FALSE(ConvertUnixFile(home.file(QStringLiteral("extunix.csv")),
                                 home.file(QStringLiteral("ext.csv"))));
    EXPECT_EQ(home.read(QStringLiteral("ext.csv")), "kept\r\n");
}

TEST(ConvertUnixFileFailures, UnwritableTargetIsReported) {
    testsupport::TempHome home;
    home.write(QStringLiteral("extunix.csv"), "a\n");
    // A target in a folder that does not exist cannot be written, and false reports it.
    EXPECT_FALSE(ConvertUnixFile(home.file(QStringLiteral("extunix.csv")),
                                 home.file(QStringLiteral("no/such/folder/ext.csv"))));
}

}  // namespace

namespace {

// ---- SplitCsvLine -------------------------------------------------------------------------

struct SplitCase {
    const char* name;
    QString line;
    QStringList fields;
};

// Lets gtest name a failing case by its label instead of printing the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitCsvLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCsvLineTest, Fields) {
    EXPECT_EQ(SplitCsvLine(GetParam().line), GetParam().fields);
}

// Blanks before a field are dropped and blanks after it stay, as "  x , y" gives "x " and "y". A
// quote opens a field only at its start. A field of blanks alone between commas comes out empty,
// while a line of blanks alone stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCsvLineTest,
    ::testing::Values(
        SplitCase{"EmptyLine", "", {""}},
        SplitCase{"Plain", "0001,North,12", {"0001", "North", "12"}},
        SplitCase{"TrailingComma", "a,b,", {"a", "b", ""}},
        SplitCase{"LeadingComma", ",a", {"", "a"}}, SplitCase{"OnlyCommas", ",,", {"", "", ""}},
        SplitCase{"LeadingBlanksSkippedTrailingKept", "  x , y", {"x ", "y"}},
        SplitCase{"BlanksInsideKept", "North  Wing ,b", {"North  Wing ", "b"}},
        SplitCase{"BlanksOnly", "   ", {"   "}},
        SplitCase{"BlankFieldBetweenCommasIsEmpty", "a, ,b", {"a", "", "b"}},
        SplitCase{"QuotedComma", "\"a,b\",c", {"a,b", "c"}},
        SplitCase{"BlankAfterClosingQuoteKeepsQuote", "\"ab\" ,c", {"ab\"", "c"}},
        SplitCase{"QuoteInsidePlainFieldKept", "ab\"c,d", {"ab\"c", "d"}},
        SplitCase{"UnclosedQuote", "\"abc", {"abc"}},
        SplitCase{"QuotedLastField", "a,\"b c\"", {"a", "b c"}},
        // The second quote of a pair closes the field, so the last quote is plain text.
        SplitCase{"DoubledQuoteNotCollapsed", "\"a\"\"b\",c", {"a\"\"b\"", "c"}},
        SplitCase{"EmptyQuotes", "\"\",x", {"", "x"}},
        SplitCase{"BlanksBeforeQuote", "  \"q\",x", {"q", "x"}},
        SplitCase{"TabIsNotABlank", "\ta,b", {"\ta", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitCsvLineTest, ManyFieldsGrowTheArrayToExactlyTheFieldCount) {
    // The comma counts sit either side of 64 and 128, so the list must still end at exactly commas
    // + 1 empty fields, for example 65 for 64 commas.
    for (int commas : {63, 64, 127, 128, 200}) {
        const QStringList fields = SplitCsvLine(QString(commas, QLatin1Char(',')));
        EXPECT_EQ(fields.size(), commas + 1);
        EXPECT_EQ(fields.count(QString()), commas + 1);
    }
    QStringList numbers;
    // Seventy distinct fields check that order and contents also hold past 64.
    for (int i = 0; i < 70; ++i) numbers << QString::number(i);
    EXPECT_EQ(SplitCsvLine(numbers.join(QLatin1Char(','))), numbers);
}

// ---- small helpers ------------------------------------------------------------------------

TEST(ModuleHelpersTest, StripNulls) {
    EXPECT_EQ(StripNulls(QStringLiteral("abc")), QStringLiteral("abc"));
    // Text stops at the first NUL rather than just losing the NULs: "ab\0cd" becomes "ab", not
    // "abcd".
    EXPECT_EQ(StripNulls(QString::fromLatin1("ab\0cd", 5)), QStringLiteral("ab"));
    EXPECT_EQ(StripNulls(QString::fromLatin1("\0x", 2)), QString());
    EXPECT_EQ(StripNulls(QString()), QString());
}

TEST(ModuleHelpersTest, TodayAndComputerName) {
    // The home is made first because the TESTPC name expected below is the one in force while it
    // exists.
    testsupport::TempHome home;
    const QString today = TodayString();
    // Month, day and four-digit year, each padded, which always makes ten characters.
    EXPECT_EQ(QDate::fromString(today, QStringLiteral("MM/dd/yyyy")), QDate::currentDate())
        << today.toStdString();
    EXPECT_EQ(today.size(), 10);

    EXPECT_EQ(GetPCName(), QStringLiteral("TESTPC"));
    platform::SystemInfo::setComputerNameOverride(QStringLiteral("front-desk.hotel.local"));
    // Only the part before the first dot is kept, and it is upper-cased: front-desk.hotel.local
    // becomes FRONT-DESK.
    EXPECT_EQ(GetPCName(), QStringLiteral("FRONT-DESK"));
    platform::SystemInfo::setComputerNameOverride(QString());  // the machine's own name
    EXPECT_FALSE(GetPCName().isEmpty());
}

// Two copies on one computer name draw their own tokens; one copy keeps its token for its run.
TEST(ModuleHelpersTest, ARunTokenIsThisCopysOwnForItsWholeRun) {
    // The drawn token, not the one a test program's TempHome stands in with.
    setRunTokenOverride(QString());
    // The first call draws the token, and later calls in this run return the same one.
    const QString token = ThisRunToken();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}$")).match(token).hasMatch())
        << token.toStdString();
    EXPECT_EQ(ThisRunToken(), token);
    setRunTokenOverride(QStringLiteral("0000BEEF"));
    EXPECT_EQ(ThisRunToken(), QStringLiteral("0000BEEF"));
    setRunTokenOverride(QString());
    // Clearing the override brings back the token drawn earlier rather than drawing a new one.
    EXPECT_EQ(ThisRunToken(), token);
}

// A fresh name is this copy's (computer and token) and never given twice in its run; another
// copy counts its own.
TEST(ModuleHelpersTest, AFreshRunNameIsThisCopysAndEachCallsOwn) {
    testsupport::TempHome home;
    // The run name is the computer name and the token joined by an underscore.
    EXPECT_EQ(thisRunName(), QStringLiteral("TESTPC_C0FFEE01"));
    // Each fresh name adds a count after another underscore, one higher per call.
    EXPECT_EQ(freshRunName(), QStringLiteral("TESTPC_C0FFEE01_1"));
    EXPECT_EQ(freshRunName(), QStringLiteral("TESTPC_C0FFEE01_2"));
    setRunTokenOverride(QStringLiteral("0000BEEF"));
    // With another token the count starts again at 1.
    EXPECT_EQ(freshRunName(), QStringLiteral("TESTPC_0000BEEF_1"));
    // Whatever the computer is called, the name is one plain word: it goes bare into shell lines.
    platform::SystemInfo::setComputerNameOverride(QStringLiteral(" front desk;$(rm x)'.local"));
    // The name part keeps only letters, digits, underscores and hyphens, at most 64 of them, so
    // the blanks, quotes, semicolon and $( ) are gone.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{1,64}_0000BEEF$"))
                    .match(thisRunName())
                    .hasMatch())
        << thisRunName().toStdString();
    // Puts back the TESTPC name for the tests that follow.
    platform::SystemInfo::setComputerNameOverride(QStringLiteral("TESTPC"));
}

TEST(ModuleHelpersTest, NoRegistry) {
    // With no registry, a read answers with the text Not Found rather than an empty string, and
    // the program-files lookup does the same.
    EXPECT_EQ(RegReadString(QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("SOFTWARE\\x"),
                            QStringLiteral("y")),
              QStringLiteral("Not Found"));
    EXPECT_EQ(GetProgramFilesDir(), QStringLiteral("Not Found"));
}

}  // namespace
