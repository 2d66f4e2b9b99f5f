// Every file the program writes whole, on a disk that fills up halfway: the writer says it
// failed, the file it would have replaced keeps its old bytes, no temporary file stays and
// nothing is opened. A writer that only checked commit() would rename the cut file into place.
#include "common/GridExport.h"
#include "common/TextFiles.h"
#include "rates/PricingReport.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingViewer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <functional>
#include <ostream>

using namespace quillon;

namespace {

// Bytes put in place of the whole output before the capped write, so finding them unchanged
// afterwards shows the cut write did not replace the file.
const QByteArray kOld = "the old file, kept whole";

// A header row and 40 data rows, so that each grid export comes out above the 512-byte cap the
// test later sets.
MemoryGrid grid() {
    QList<QStringList> rows{{"Ext #", "Ext Name", "Dept #"}};
    for (int i = 0; i < 40; ++i)
        rows << QStringList{QString::number(1000 + i), QStringLiteral("Name %1").arg(i), "100"};
    return MemoryGrid(rows);
}

// One writer under test. Its name is printed in failure messages and, through the name generator
// at the end, becomes the test's name.
struct Writer {
    const char* name;
    // Writes `target` from what it needs in `dir` (made before the limit); true on success.
    std::function<void(const QString& dir)> prepare;
    std::function<bool(const QString& dir, const QString& target)> write;
};

// gtest calls this to print a parameter; without it a failure would dump the raw bytes of the
// struct and its std::function members.
void PrintTo(const Writer& w, std::ostream* os) {
    *os << w.name;
}

class WholeFileWrites : public ::testing::TestWithParam<Writer> {};

TEST_P(WholeFileWrites, AWriteCutShortFailsAndKeepsTheOldFile) {
    testsupport::TempHome dir;
    const QString target = dir.file(QStringLiteral("target"));
    // Inputs are made before any cap is set, so only the writer's own output can be cut short.
    GetParam().prepare(dir.path());
    // Written whole, each writer succeeds first.
    {
        // This viewer lives only for the whole write, so anything it records is dropped before the
        // viewer that checks the capped write exists.
        testsupport::RecordingViewer viewer;
        ASSERT_TRUE(GetParam().write(dir.path(), target));
    }
    const QByteArray whole = dir.read(QStringLiteral("target"));
    // The cap below is 512 bytes, so output larger than that must be cut short; a smaller output
    // would let the capped write succeed.
    ASSERT_GT(whole.size(), 512);

    // Put small known bytes where the writer's output was, so a wrongly renamed cut file would
    // show.
    dir.write(QStringLiteral("target"), kOld);
    // Names of the files present before the capped write; the same list afterwards means no
    // temporary file was left behind.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    testsupport::RecordingViewer viewer;
    bool written = true;
    {
        // The cap is held only for the write; the reads and the listing below run without it.
        const testsupport::FileSizeLimit full(512);
        written = GetParam().write(dir.path(), target);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(dir.read(QStringLiteral("target")), kOld);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(viewer.opened.isEmpty());
}

// The input file name the PricingReport case copies into the folder and then reads from.
const QString kAnswer = QStringLiteral("answer.rep");

INSTANTIATE_TEST_SUITE_P(
    EveryWriter, WholeFileWrites,
    ::testing::Values(
        Writer{"PricingReport",
               [](const QString& dir) {
                   // The golden report becomes the input; the written report is made from this
                   // copy.
                   QFile::copy(
                       QStringLiteral(QUILLON_SOURCE_DIR "/tests/rates/golden/standard_CCAL.rep"),
                       dir + QLatin1Char('/') + kAnswer);
               },
               [](const QString& dir, const QString& target) {
                   QString error;
                   // A result of 0 is success. The fixed timestamp keeps the output the same from
                   // run to run.
                   const bool ok = WritePricingReport(dir + QLatin1Char('/') + kAnswer, target,
                                                      QDateTime(QDate(2026, 12, 9), QTime(14, 30)),
                                                      &error) == 0;
                   // A failure must come with an error text, and a success must leave none.
                   EXPECT_EQ(ok, error.isEmpty()) << error.toStdString();
                   return ok;
               }},
        Writer{
            "CsvExport", [](const QString&) {},
            [](const QString&, const QString& target) { return ExportGridToCsv(target, grid()); }},
        Writer{"HtmlExport", [](const QString&) {},
               [](const QString&, const QString& target) {
                   return ExportGridToHtml(grid(), target, QStringLiteral("Export"));
               }},
        Writer{"ExcelExport", [](const QString&) {},
               [](const QString&, const QString& target) {
                   return ExportGridToExcel(grid(), target, QString(), QString());
               }},
        Writer{"UnixFileConversion",
               [](const QString& dir) {
                   // 100 lines of 14 bytes each give 1400 bytes of input, enough for the converted
                   // file to pass the 512-byte cap.
                   QFile fetched(dir + QStringLiteral("/fetched.csv"));
                   ASSERT_TRUE(fetched.open(QIODevice::WriteOnly));
                   for (int i = 0; i < 100; ++i) fetched.write("1001,Name,100\n");
               },
               [](const QString& dir, const QString& target) {
                   return ConvertUnixFile(dir + QStringLiteral("/fetched.csv"), target);
               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
