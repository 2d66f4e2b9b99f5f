/*
 * Checks the pricing report made from a call-cost answer: WritePricingReport against golden files,
 * PricingReportLines one line at a time, and answers that must fail. Golden runs use a fixed US
 * English locale and a fixed run time so the output compares byte for byte, while line cases pass
 * the stamp "now". The report comes from the answer's last non-blank line, and its first field
 * picks the layout: exactly "TIV" needs 30 fields, anything else 19. A failed write must leave
 * both the output file and the answer where they were.
 */
#include "rates/PricingReport.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <ostream>

using namespace quillon;

namespace {

using testsupport::readFile;

// Truncates so the fixture replaces any earlier content; the ASSERT ends only this helper, not the
// calling test, when the file cannot be opened.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// QUILLON_SOURCE_DIR is pasted as a string literal, so goldens are read from the source tree
// wherever the test binary runs.
QString golden(const QString& name) {
    return QStringLiteral(QUILLON_SOURCE_DIR "/tests/rates/golden/") + name;
}

// The golden reports were made on 9 December 2026 at 14:30 with US short forms.
class LocaleScope {
public:
    // Keeps the current default locale and sets US English, so the report's date stamp is written
    // in the same short form as the goldens.
    LocaleScope() : m_old(QLocale()) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // Puts the earlier default back, so later tests in the same process see the locale they
    // started with.
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

// Run time given to every WritePricingReport call; it must equal the stamp written into the golden
// reports.
const QDateTime kRanAt(QDate(2026, 12, 9), QTime(14, 30));

// Counts of zero or below give an empty string rather than failing.
TEST(PadSpaces, GivesThatManyBlanksAndNothingForZeroOrLess) {
    EXPECT_EQ(PadSpaces(3), QStringLiteral("   "));
    EXPECT_EQ(PadSpaces(0), QString());
    EXPECT_EQ(PadSpaces(-4), QString());
}

struct GoldenCase {
    const char* answer;  // file under golden/
    const char* report;
};
// Lets gtest name a failing parameter by its answer file in its output.
void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.answer;
}

class PricingReportGolden : public ::testing::TestWithParam<GoldenCase> {};

// A return of 0 means the report was written. The output is filled beforehand so a leftover tail
// would show up as a mismatch, and the answer is read before and after to show it is left
// unchanged.
TEST_P(PricingReportGolden, WritesTheReportOfTheLastLineAndKeepsTheAnswer) {
    LocaleScope locale;
    QTemporaryDir dir;
    const QString in = golden(QLatin1String(GetParam().answer));
    const QString out = dir.filePath(QStringLiteral("report.rtf"));
    writeFile(out, "an older report that is replaced");
    const QByteArray answerBefore = readFile(in);

    QString error;
    EXPECT_EQ(WritePricingReport(in, out, kRanAt, &error), 0) << error.toStdString();

    EXPECT_EQ(readFile(out), readFile(golden(QLatin1String(GetParam().report))));
    EXPECT_EQ(readFile(in), answerBefore);

    // Written over its own answer, the report takes the answer's place.
    const QString inPlace = dir.filePath(QStringLiteral("PC1_CCAL.rtf"));
    // With one path for both answer and report, the result still equals the golden only if the
    // whole answer was taken in before the file was written over.
    writeFile(inPlace, answerBefore);
    EXPECT_EQ(WritePricingReport(inPlace, inPlace, kRanAt, &error), 0) << error.toStdString();
    EXPECT_EQ(readFile(inPlace), readFile(golden(QLatin1String(GetParam().report))));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PricingReportGolden,
    ::testing::Values(
        // Two lines, LF ends: only the second one shows; a 7-wide amount gets no blank.
        GoldenCase{"standard_CCAL.rep", "standard_CCAL.txt"},
        // "011", CR LF ends, a total longer than its column.
        GoldenCase{"international_CCAL.rep", "international_CCAL.txt"},
        // 30 fields; 10, 13 and 24 nowhere.
        GoldenCase{"tiv_CCAL.rep", "tiv_CCAL.txt"}));

// Nineteen fields of the standard layout after the given first five.
QByteArray standard(const QByteArray& firstFive, const QByteArray& total = "9.99") {
    // Five given fields plus these thirteen plus the total make nineteen; for example,
    // standard("617,555,X,5,0002") is a full standard record whose total is 9.99.
    return firstFive + ",1.00,1.00,60,0.50,1,0.50,60,0.00,0.10,5,0.20,10,0.00," + total;
}

// A TIV record of `fields` fields (30 is the layout's), its last one the total.
QByteArray tiv(int fields = 30, const QByteArray& total = "9.99") {
    // Six fixed fields, then the numbers 6 up to fields-2, then the total. For 30 that adds 6..28
    // and ends ",28,9.99"; for 31 it ends ",29,9.99", and the 30th field keeps the whole
    // remainder, showing "29,9.99".
    QByteArray record = "TIV,617,555,X,5,0002";
    for (int f = 6; f < fields - 1; ++f) record += "," + QByteArray::number(f);
    return record + "," + total;
}

struct LineCase {
    const char* what;
    QByteArray answer;
    // Converted to an index with line - 1 before the lookup.
    int line;  // 1-based
    const char* text;
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.what;
}

class PricingReportLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PricingReportLine, ShowsTheField) {
    QString error;
    // The result is tested for truth and read through ->; on failure the error string says why.
    const auto lines = PricingReportLines(GetParam().answer, QStringLiteral("now"), &error);
    ASSERT_TRUE(lines) << error.toStdString();
    ASSERT_GE(lines->size(), GetParam().line);
    EXPECT_EQ(lines->at(GetParam().line - 1), QString::fromLatin1(GetParam().text));
}

// Labels pad values to one column, and amounts are right-aligned after "$ ": 9.99 shows after five
// blanks, an 8-character amount after one and uncut.
INSTANTIATE_TEST_SUITE_P(
    Fields, PricingReportLine,
    ::testing::Values(
        LineCase{"the rest of a long line is the total", standard("617,555,X,5,0002", "1.00,2,3"),
                 27, "TOTAL                $ 1.00,2,3"},
        LineCase{"0110 is an area code", standard("0110,555,X,5,0002"), 9,
                 "Area Code             0110"},
        LineCase{"011 asks for the country code", standard("011,44,X,5,0002"), 10,
                 "Country Code          44"},
        LineCase{"tiv in lower case is the standard layout", standard("tiv,555,X,5,0002"), 9,
                 "Area Code             tiv"},
        LineCase{"CR alone ends a line", "1,2\r" + standard("617,555,X,5,0002"), 9,
                 "Area Code             617"},
        LineCase{"blank lines after the record are passed over",
                 standard("617,555,X,5,0002") + "\n\n", 9, "Area Code             617"},
        LineCase{"fields are printed as received", standard("617,555, BOSTON ,5,0002"), 11,
                 "LOCATION               BOSTON "},
        // The server's answer is Windows-1252: byte E9 is the é of Montréal.
        LineCase{"a location beyond ASCII",
                 standard("514,555,Montr\xE9"
                          "al QC,5,0002"),
                 11,
                 "LOCATION              Montr\xE9"
                 "al QC"},
        LineCase{"an amount of 8 characters is not cut", standard("617,555,X,5,0002", "12345678"),
                 27, "TOTAL                $ 12345678"},
        LineCase{"the stamp follows the label", standard("617,555,X,5,0002"), 3, "Report Ran:now"},
        // Each mark of a layout alone: only the exact word picks the other wording.
        LineCase{"exactly 19 fields", standard("617,555,X,5,0002"), 27,
                 "TOTAL                $     9.99"},
        LineCase{"exactly 30 TIV fields", tiv(), 31, "TOTAL                $     9.99"},
        LineCase{"the 30th TIV field keeps the rest of the line", tiv(31), 31,
                 "TOTAL                $  29,9.99"},
        LineCase{"TIV shows its area code from field 1", tiv(), 9, "Area Code             617"},
        LineCase{"TIV with a blank is the standard layout", standard("TIV ,555,X,5,0002"), 9,
                 "Area Code             TIV "},
        LineCase{"011 after a blank is an area code", standard(" 011,44,X,5,0002"), 9,
                 "Area Code              011"},
        LineCase{"011 with a blank is an area code", standard("011 ,44,X,5,0002"), 10,
                 "Prefix                44"},
        LineCase{"11 is an area code", standard("11,44,X,5,0002"), 10, "Prefix                44"},
        LineCase{"TIV asking for 011", tiv().replace("TIV,617", "TIV,011"), 10,
                 "Country Code          555"}));

// A standard report runs to 27 lines and a TIV report to 31, matching the last line numbers used
// by the TOTAL cases.
TEST(PricingReport, LineCountsOfTheTwoLayouts) {
    const auto plain = PricingReportLines(standard("617,555,X,5,0002"), QStringLiteral("now"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), 27);
    const auto tiv =
        PricingReportLines(readFile(golden(QStringLiteral("tiv_CCAL.rep"))), QStringLiteral("now"));
    ASSERT_TRUE(tiv);
    EXPECT_EQ(tiv->size(), 31);
}

struct BadAnswer {
    const char* what;
    QByteArray answer;
};
void PrintTo(const BadAnswer& c, std::ostream* os) {
    *os << c.what;
}

class PricingReportBadAnswer : public ::testing::TestWithParam<BadAnswer> {};

// A non-zero return must come with a message. The output prefilled with "kept" shows that a
// failure writes nothing over it, and the answer file is not deleted.
TEST_P(PricingReportBadAnswer, WritesNothingAndSaysWhy) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("PC1_CCAL.rep"));
    const QString out = dir.filePath(QStringLiteral("report.rtf"));
    writeFile(in, GetParam().answer);
    writeFile(out, "kept");

    QString error;
    EXPECT_NE(WritePricingReport(in, out, kRanAt, &error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(out), QByteArray("kept"));
    EXPECT_TRUE(QFile::exists(in));
}

// "TIV with 19 fields" is a complete standard record that fails only because TIV needs 30; the
// last case shows only the final line counts, so a good record before it does not help.
INSTANTIATE_TEST_SUITE_P(
    Limits, PricingReportBadAnswer,
    ::testing::Values(BadAnswer{"empty file", ""}, BadAnswer{"only line ends", "\r\n\n"},
                      BadAnswer{"18 fields", "617,555,X,5,0002,1,1,60,1,1,1,60,0,0,5,0,10,0"},
                      // A standard record's worth of fields, but TIV asks for 30.
                      BadAnswer{"TIV with 19 fields", standard("TIV,617,555,X,5")},
                      BadAnswer{"TIV with 29 fields", tiv(29)},
                      BadAnswer{"a good record before a short last line",
                                standard("617,555,X,5,0002") + "\n1,2,3\n"}));

// The message names the missing file, and no output file is created.
TEST(PricingReport, MissingAnswerIsAFailureNotACrash) {
    QTemporaryDir dir;
    QString error;
    EXPECT_NE(WritePricingReport(dir.filePath(QStringLiteral("none.rep")),
                                 dir.filePath(QStringLiteral("out.rtf")), kRanAt, &error),
              0);
    EXPECT_TRUE(error.contains(QStringLiteral("none.rep")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.rtf"))));
}

}  // namespace
