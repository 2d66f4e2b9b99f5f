// do_csv.sh, the server's table writer: the 13 tables as LF-ended CSV in its folder, whoever
// runs it, and the knobs that make tables go missing, grow or not appear.
#include "support/SimServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using testsupport::SimServer;

namespace {

const QStringList kTables = {"ext", "line", "dpt",  "div", "trunk", "lt", "account",
                             "ac",  "calc", "rate", "cc",  "lc",    "ld"};

// Called from SetUp, so each test starts with none of the 13 files, and every existence check
// below sees only what the runs in that test wrote.
void removeTables() {
    for (const QString& t : kTables) SimServer::removeSiteFile(t + ".csv");
}

// Splits on LF and drops the one empty piece a final newline leaves, so "a\nb\n" gives {"a","b"}
// and an empty file gives an empty list; a blank line in the middle stays as an empty entry for
// the callers to catch.
QList<QByteArray> lines(const QByteArray& bytes) {
    QList<QByteArray> out = bytes.split('\n');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

class DoCsvTest : public testsupport::SimTest {
protected:
    // When the base SetUp skipped the test, this returns before touching the site folder.
    void SetUp() override {
        SimTest::SetUp();
        if (IsSkipped()) return;
        removeTables();
    }
    // Runs the command line as the given login with the main site folder as its working directory;
    // out, when passed, receives what the run printed, and the returned status is checked against
    // 0.
    int run(const QString& user, const QString& line, QByteArray* out = nullptr) {
        return SimServer::runAs(user, line, SimServer::siteDir(), out);
    }
};

TEST_F(DoCsvTest, WritesTheThirteenTablesAsLfEndedCsv) {
    QByteArray out;
    ASSERT_EQ(run(SimServer::shellUser(), "./do_csv.sh", &out), 0) << out.constData();
    EXPECT_TRUE(out.isEmpty()) << out.constData();
    for (const QString& t : kTables) {
        SCOPED_TRACE(t.toStdString());
        const QByteArray bytes = SimServer::readSiteFile(t + ".csv");
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_FALSE(bytes.contains('\r'));
        EXPECT_TRUE(bytes.endsWith('\n'));
        for (const QByteArray& line : lines(bytes)) {
            EXPECT_FALSE(line.isEmpty());
            // At least one comma, so every row has two fields or more.
            EXPECT_GE(line.count(',') + 1, 2) << line.constData();
        }
    }
    const QList<QByteArray> ext = lines(SimServer::readSiteFile("ext.csv"));
    EXPECT_GE(ext.size(), 10);
    EXPECT_LE(ext.size(), 20);
    QSet<QByteArray> keys;
    // Keys are the first field of each row; a repeated extension number would make the set smaller
    // than the row count.
    for (const QByteArray& line : ext) keys.insert(line.split(',').first());
    EXPECT_EQ(keys.size(), ext.size()) << "extension numbers repeat";
    EXPECT_TRUE(SimServer::readSiteFile("ext.csv").contains("O'Brien"));
    EXPECT_TRUE(SimServer::readSiteFile("account.csv").contains("\nPH-123,"));
    // The journal must hold exactly this one entry, so the script ran once and nothing else was
    // journalled.
    EXPECT_EQ(SimServer::journal().join('\n').toStdString(), "CALL do_csv.sh");
}

// The connect runs it as the shell login, later windows through sudo, the file login may too:
// each run must be able to replace the files the one before left.
TEST_F(DoCsvTest, EachLoginCanReplaceTheTablesOfAnother) {
    struct Step {
        QString user, line;
    };
    const Step steps[] = {{SimServer::shellUser(), "./do_csv.sh"},
                          {SimServer::sftpUser(), "sudo -n ./do_csv.sh"},
                          {SimServer::shellUser(), "./do_csv.sh"},
                          {SimServer::shellUser(), "sudo -n ./do_csv.sh"},
                          {SimServer::sftpUser(), "./do_csv.sh"}};
    // Logins alternate, and some runs go through sudo; a file left owned by root or without group
    // write would make the next login's run fail or leave "old\n" in place.
    for (const Step& s : steps) {
        SCOPED_TRACE((s.user + ": " + s.line).toStdString());
        // Mark the files in place, so they keep the owner and mode the last run left.
        for (const QString& t : kTables) {
            QFile f(SimServer::siteDir() + "/" + t + ".csv");
            if (f.exists() && f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write("old\n");
        }
        QByteArray out;
        ASSERT_EQ(run(s.user, s.line, &out), 0) << out.constData();
        EXPECT_TRUE(out.isEmpty()) << out.constData();
        for (const QString& t : kTables) {
            const QString path = SimServer::siteDir() + "/" + t + ".csv";
            const QFileInfo info(path);
            EXPECT_NE(SimServer::readSiteFile(t + ".csv"), "old\n") << t.toStdString();
            // Group varnel and group write are what let a different login replace the file on the
            // following step.
            EXPECT_EQ(info.group(), "varnel") << t.toStdString();
            EXPECT_TRUE(info.permissions() & QFile::WriteGroup) << t.toStdString();
            EXPECT_NE(info.owner(), "root") << t.toStdString();
        }
    }
    // No temporary files are left behind.
    const QStringList hidden =
        QDir(SimServer::siteDir()).entryList({".*.csv.*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(' ').toStdString();
}

// One knob setting: knobs are applied in order, absent lists the tables that must have no file
// afterwards, and a positive extRows also checks the first key and that the keys are distinct.
struct KnobCase {
    const char* name;
    QList<QPair<QString, QString>> knobs;
    QStringList absent;  // tables with no file afterwards
    int extRows;         // -1: the fixture's
};

// Makes gtest print only the case name instead of the struct's bytes.
void PrintTo(const KnobCase& c, std::ostream* os) {
    *os << c.name;
}

class DoCsvKnobTest : public DoCsvTest, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(DoCsvKnobTest, Knob) {
    const KnobCase& c = GetParam();
    // Files of an earlier run, to see which ones a missing table removes.
    ASSERT_EQ(run(SimServer::shellUser(), "./do_csv.sh"), 0);
    // Row count from the run without knobs, used when a case gives extRows -1.
    const int fixtureRows = lines(SimServer::readSiteFile("ext.csv")).size();
    for (const auto& [name, value] : c.knobs) SimServer::setKnob(name, value);
    // Clears the journal so that calls() below counts only the knobbed run, which must be exactly
    // 1.
    SimServer::clearJournal();

    QByteArray out;
    ASSERT_EQ(run(SimServer::shellUser(), "./do_csv.sh", &out), 0) << out.constData();
    EXPECT_EQ(SimServer::calls("do_csv.sh").size(), 1);
    for (const QString& t : kTables)
        EXPECT_EQ(SimServer::siteFileExists(t + ".csv"), !c.absent.contains(t)) << t.toStdString();
    if (!c.absent.contains("ext")) {
        const QByteArray ext = SimServer::readSiteFile("ext.csv");
        const QList<QByteArray> rows = lines(ext);
        // For BigExt this expects 50000 rows; for OneMissing it expects the same count as the
        // first run. "25\n" must give 25, and "ext account\nlc\n" must name three tables, split on
        // spaces and newlines.
        EXPECT_EQ(rows.size(), c.extRows < 0 ? fixtureRows : c.extRows);
        EXPECT_TRUE(ext.endsWith('\n'));
        EXPECT_FALSE(ext.contains('\r'));
        // With extRows 0 or -1, the key checks are skipped.
        if (c.extRows > 0) {
            EXPECT_TRUE(rows.first().startsWith("10000,")) << rows.first().constData();
            QSet<QByteArray> keys;
            for (const QByteArray& r : rows) keys.insert(r.left(r.indexOf(',')));
            EXPECT_EQ(keys.size(), rows.size());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Knobs, DoCsvKnobTest,
    ::testing::Values(KnobCase{"OneMissing", {{"missing_table", "ld"}}, {"ld"}, -1},
                      KnobCase{"SeveralMissing",
                               {{"missing_table", "ext account\nlc\n"}},
                               {"ext", "account", "lc"},
                               -1},
                      KnobCase{"BigExt", {{"big_ext", "50000"}}, {}, 50000},
                      KnobCase{"BigExtWithOthersMissing",
                               {{"big_ext", "25\n"}, {"missing_table", "calc rate"}},
                               {"calc", "rate"},
                               25},
                      KnobCase{
                          "UnknownTableNameChangesNothing", {{"missing_table", "nosuch"}}, {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoCsvTest, NoOutputLeavesEarlierFilesAsTheyWere) {
    ASSERT_EQ(run(SimServer::shellUser(), "./do_csv.sh"), 0);
    SimServer::writeSiteFile("ext.csv", "9999,Earlier\n");
    SimServer::removeSiteFile("ld.csv");
    // With no_output, the run still exits 0, but it must neither replace the edited ext.csv nor
    // recreate the removed ld.csv.
    SimServer::setKnob("no_output");
    ASSERT_EQ(run(SimServer::shellUser(), "./do_csv.sh"), 0);
    EXPECT_EQ(SimServer::readSiteFile("ext.csv"), "9999,Earlier\n");
    EXPECT_FALSE(SimServer::siteFileExists("ld.csv"));
    // Two calls, because the journal was not cleared between the runs.
    EXPECT_EQ(SimServer::calls("do_csv.sh").size(), 2);
    SimServer::undoWrites();  // the server's own ext.csv again
}

// A second site folder with a name a shell would split or end a command on.
TEST_F(DoCsvTest, RunsInASecondSiteFolderWithQuoteAndSemicolon) {
    // Creating a folder owned by varnel needs an effective uid of 0.
    if (::geteuid() != 0) GTEST_SKIP() << "making a site folder needs root";
    QTemporaryDir parent(QDir::tempPath() + "/simsite-XXXXXX");
    ASSERT_TRUE(parent.isValid());
    ::chmod(QFile::encodeName(parent.path()).constData(), 0755);
    // The quote, semicolon and spaces would break the command if the folder name reached a shell
    // unquoted.
    const QString site = parent.path() + "/it's; a site";
    ASSERT_TRUE(SimServer::makeSite(site));
    const QFileInfo info(site);
    EXPECT_EQ(info.owner(), "varnel");
    EXPECT_TRUE(info.permissions() & QFile::WriteGroup);

    QByteArray out;
    ASSERT_EQ(SimServer::runAs(SimServer::shellUser(), "./do_csv.sh", site, &out), 0)
        << out.constData();
    for (const QString& t : kTables)
        EXPECT_TRUE(QFileInfo::exists(site + "/" + t + ".csv")) << t.toStdString();
    // The main folder was emptied in SetUp, so an ext.csv there would mean this run wrote to the
    // wrong place.
    EXPECT_FALSE(SimServer::siteFileExists("ext.csv")) << "wrote into the main site folder";
}

}  // namespace
