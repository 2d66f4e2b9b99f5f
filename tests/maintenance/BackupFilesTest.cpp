// Backup archives and their info records as the lists show them, each part of an archive's name
// refused alone, the listing with its short and hostile lines, the disk-space lines, and the
// server steps of a backup, a restore and a deletion as data.
#include "maintenance/BackupFiles.h"

#include "support/Files.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <ostream>

using namespace quillon;

namespace {

using testsupport::readFile;

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
struct NameCase {
    const char* name;
    bool archive;
};

class ArchiveNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ArchiveNames, OnlyTheSystemsNamesAreArchives) {
    EXPECT_EQ(isBackupArchiveName(QString::fromUtf8(GetParam().name)), GetParam().archive)
        << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, ArchiveNames,
                         ::testing::Values(NameCase{"143005_120908_OFFICE1.tar.gz", true},
                                           NameCase{"000000_010100_a-b_C.tar.gz", true},
                                           NameCase{"*", false}, NameCase{"*.tar.gz", false},
                                           NameCase{"../143005_120908_OFFICE1.tar.gz", false},
                                           NameCase{"143005_120908_../../x.tar.gz", false},
                                           NameCase{"143005_120908_OFF ICE.tar.gz", false},
                                           NameCase{"143005_120908_OFFICE1.tar.gz;rm -rf x", false},
                                           NameCase{"143005_120908_OFFICE1.tar.gz\n", false},
                                           NameCase{"14300_120908_OFFICE1.tar.gz", false},
                                           NameCase{"143005_120908_.tar.gz", false},
                                           NameCase{"143005_120908_OFFICE1.tar", false},
                                           NameCase{"120908OFFICE1.tar.gz", false},
                                           NameCase{"", false}));

// The archive and its ".info" record are both files: a name only one of them could have names
// nothing on the server, and its deletion would stop after the first.
TEST(BackupNames, TheRecordFileOfAnArchiveMustFitInAFileName) {
    const QString fits = "143005_120908_" + QString(229, QLatin1Char('A')) + ".tar.gz";
    ASSERT_EQ(fits.size() + 5, 255);
    EXPECT_TRUE(isBackupArchiveName(fits));
    EXPECT_FALSE(isBackupArchiveName("143005_120908_A" + fits.mid(14)));
}

TEST(BackupNames, FinalAndProvisionalNames) {
    const QDateTime finished(QDate(2008, 12, 9), QTime(14, 30, 5));
    EXPECT_EQ(backupArchiveName(finished, "OFFICE1"), "143005_120908_OFFICE1.tar.gz");
    EXPECT_EQ(backupArchiveName(QDateTime(QDate(2009, 1, 2), QTime(0, 0, 7)), "PC"),
              "000007_010209_PC.tar.gz");
    EXPECT_TRUE(isProvisionalArchiveName("120908OFFICE1.tar.gz", "OFFICE1"));
    // The server's date on the other side of midnight names it all the same.
    EXPECT_TRUE(isProvisionalArchiveName("121008OFFICE1.tar.gz", "OFFICE1"));
    EXPECT_FALSE(isProvisionalArchiveName("143005_120908_OFFICE1.tar.gz", "OFFICE1"));
    EXPECT_FALSE(isProvisionalArchiveName("120908OFFICE2.tar.gz", "OFFICE1"));
    EXPECT_FALSE(isProvisionalArchiveName("12090xOFFICE1.tar.gz", "OFFICE1"));
    EXPECT_FALSE(isProvisionalArchiveName("120908OFFICE1.tar", "OFFICE1"));
    EXPECT_FALSE(isPlainComputerName(" "));
    EXPECT_FALSE(isPlainComputerName("-PC"));
    EXPECT_FALSE(isPlainComputerName("PC\n"));
    EXPECT_TRUE(isPlainComputerName("OFFICE-1"));
}

// The packed archive in the scratch folder is this computer's by its date, its computer part
// and its ending, each checked alone.
TEST(BackupNames, AProvisionalNameIsThisComputersByEachPart) {
    EXPECT_TRUE(isProvisionalArchiveName("120908OFFICE1.tar.gz", "OFFICE1"));
    for (const char* other :
         {"12090OFFICE1.tar.gz", "1209088OFFICE1.tar.gz", "120908OFFICE1X.tar.gz",
          "120908XOFFICE1.tar.gz", "120908OFFICE.tar.gz", "120908office1.tar.gz",
          "120908OFFICE1.tar.gzx", "120908OFFICE1.tgz"})
        EXPECT_FALSE(isProvisionalArchiveName(QString::fromLatin1(other), "OFFICE1")) << other;
    EXPECT_FALSE(isProvisionalArchiveName("120908-PC.tar.gz", "-PC"));
}

struct NamePart {
    const char* name;
    const char* archive;  // the record's first field, one part of a good name changed
};
void PrintTo(const NamePart& c, std::ostream* os) {
    *os << c.name;
}

class RecordNameParts : public ::testing::TestWithParam<NamePart> {};

// The record between two good ones is left out and told; its neighbours stay the first and the
// last row.
TEST_P(RecordNameParts, EachChangedAloneIsLeftOutAndTold) {
    const QString first = "000001_010108_OFFICE1.tar.gz";
    const QString last = "235959_123108_BACK-2.tar.gz";
    const QString archive = QString::fromUtf8(GetParam().archive);
    ASSERT_FALSE(isBackupArchiveName(archive));
    const QString line = archive + ",12/9/2008,P,11/09/08,12/09/08,OFFICE1";
    const BackupListing l =
        parseBackupListing({first + ",1/1/2008,A,12/01/07,01/01/08,OFFICE1", line,
                            last + ",12/31/2008,P,12/01/08,12/31/08,BACK-2"});
    ASSERT_EQ(l.records.size(), 2);
    EXPECT_EQ(l.records.first().fileName, first);
    EXPECT_EQ(l.records.last().fileName, last);
    EXPECT_EQ(l.refused, QStringList{archive});
    EXPECT_TRUE(refusedRecordsText(l).endsWith(":\r\n" + archive))
        << refusedRecordsText(l).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Parts, RecordNameParts,
    ::testing::Values(NamePart{"TimeOfFiveDigits", "14300_120908_OFFICE1.tar.gz"},
                      NamePart{"TimeOfSevenDigits", "1430050_120908_OFFICE1.tar.gz"},
                      NamePart{"TimeWithALetter", "14300a_120908_OFFICE1.tar.gz"},
                      NamePart{"FirstSeparator", "143005-120908_OFFICE1.tar.gz"},
                      NamePart{"DateOfFiveDigits", "143005_12098_OFFICE1.tar.gz"},
                      NamePart{"DateWithASlash", "143005_12/908_OFFICE1.tar.gz"},
                      NamePart{"SecondSeparator", "143005_120908-OFFICE1.tar.gz"},
                      NamePart{"NoComputer", "143005_120908_.tar.gz"},
                      NamePart{"ComputerWithADot", "143005_120908_OFFICE.1.tar.gz"},
                      NamePart{"ComputerWithAFolder", "143005_120908_OFF/ICE1.tar.gz"},
                      NamePart{"EndsInTar", "143005_120908_OFFICE1.tar"},
                      NamePart{"EndsInTgz", "143005_120908_OFFICE1.tgz"},
                      NamePart{"EndsInUpperCase", "143005_120908_OFFICE1.TAR.GZ"},
                      NamePart{"TheRecordsOwnName", "143005_120908_OFFICE1.tar.gz.info"},
                      NamePart{"TooLongForItsRecordFile",
                               "143005_120908_"
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                               "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA.tar.gz"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- records and rows -----------------------------------------------------------------------

struct RowCase {
    const char* type;
    const char* shownType;
    const char* shownStart;
};

class ListRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(ListRows, TypeAIsAllCallsWithoutAStartDateAnyOtherIsBetween) {
    const BackupInfoRecord r{"143005_120908_OFFICE1.tar.gz",
                             "12/9/2008",
                             GetParam().type,
                             "11/09/08",
                             "12/09/08",
                             "OFFICE1"};
    EXPECT_EQ(BackupListRow(r),
              (QStringList{"143005_120908_OFFICE1.tar.gz", "12/9/2008", GetParam().shownType,
                           GetParam().shownStart, "12/09/08", "OFFICE1"}));
}

INSTANTIATE_TEST_SUITE_P(Types, ListRows,
                         ::testing::Values(RowCase{"A", "All Calls", ""},
                                           RowCase{"P", "Between", "11/09/08"},
                                           RowCase{"a", "Between", "11/09/08"},
                                           RowCase{"", "Between", "11/09/08"}));

TEST(BackupRecords, TheRecordLineCarriesBothDatesForEitherType) {
    const BackupInfoRecord all{
        "143005_120908_OFFICE1.tar.gz", "12/9/2008", "A", "11/09/08", "12/09/08", "OFFICE1"};
    EXPECT_EQ(all.line(), "143005_120908_OFFICE1.tar.gz,12/9/2008,A,11/09/08,12/09/08,OFFICE1");
    EXPECT_EQ(backupPickerDate(QDate(2008, 11, 9)), "11/09/08");
}

// The created date is written the same whatever the computer's locale: a locale's own digits
// or words would make a record the lists cannot read (or a line the shell cannot be sent).
class CreatedDate : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_P(CreatedDate, IsMonthDayAndFourDigitYearInEveryLocale) {
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
    EXPECT_EQ(backupCreatedDate(QDate(2008, 12, 9)), "12/9/2008");
    EXPECT_EQ(backupCreatedDate(QDate(2010, 1, 31)), "1/31/2010");
    BackupInfoRecord r{"143005_120908_OFFICE1.tar.gz",
                       backupCreatedDate(QDate(2008, 12, 9)),
                       "P",
                       "11/09/08",
                       "12/09/08",
                       "OFFICE1"};
    const BackupListing l = parseBackupListing({r.line()});
    ASSERT_EQ(l.records.size(), 1);
    EXPECT_EQ(l.records[0].createdDate, "12/9/2008");
}

INSTANTIATE_TEST_SUITE_P(Locales, CreatedDate,
                         ::testing::Values("en_US", "de_DE", "ar_EG", "fa_IR", "bg_BG", "bn_BD",
                                           "ja_JP", "zh_CN"));

TEST(BackupRecords, TheListTitles) {
    EXPECT_EQ(restoreListTitles(),
              (QStringList{"File Name ", "Created Date", "Back Type", "Start Date", "End Date",
                           "Machine Name that created backup"}));
    EXPECT_EQ(tickListTitles("Created On"),
              (QStringList{"Select", "File Name ", "Created Date", "Back Type", "Start Date",
                           "End Date", "Created On"}));
}

TEST(BackupListing, ShortAndBlankLinesAreSkippedAndHostileNamesLeftOut) {
    const BackupListing l = parseBackupListing(
        {"101508_103108_OFFICE1.tar.gz,10/31/2008,A,10/01/08,10/31/08,OFFICE1", "", "143005_1209",
         "143005_120908_OFFICE1.tar.gz,12/9/2008,P,11/09/08,12/09/08,OFFICE1",
         "*,12/1/2008,P,11/01/08,12/01/08,EVIL",
         "../../etc/passwd,12/1/2008,P,11/01/08,12/01/08,EVIL", "a,b,c,d,e"});
    EXPECT_TRUE(l.present);
    ASSERT_EQ(l.records.size(), 2);
    EXPECT_EQ(l.records[0].fileName, "101508_103108_OFFICE1.tar.gz");
    EXPECT_EQ(l.records[1].backType, "P");
    EXPECT_EQ(l.records[1].machine, "OFFICE1");
    EXPECT_EQ(l.shortLines, 3);
    EXPECT_EQ(l.refused, (QStringList{"*", "../../etc/passwd"}));
    EXPECT_EQ(refusedRecordsText(l),
              "These backup records do not name a backup archive and are left out of the "
              "list:\r\n*\r\n../../etc/passwd");
}

// A value two records hold is one refused value, told once (and traced once).
TEST(BackupListing, ARefusedValueOfTwoRecordsIsToldOnce) {
    const BackupListing l = parseBackupListing(
        {"*,12/1/2008,P,11/01/08,12/01/08,EVIL", "*,12/2/2008,P,11/02/08,12/02/08,EVIL2"});
    EXPECT_EQ(l.refused, QStringList{"*"});
    EXPECT_EQ(refusedRecordsText(l),
              "These backup records do not name a backup archive and are left out of the "
              "list:\r\n*");
}

// A refused record names the record file that holds it, so the administrator knows what to
// mend; a value whose file was not found is named alone. The line that finds the files matches
// the value literally at a record's start, run by grep on record files.
TEST(BackupListing, ARefusedRecordNamesItsFile) {
    BackupListing l = parseBackupListing(
        {"*,12/1/2008,P,11/01/08,12/01/08,EVIL", "a.b,12/1/2008,P,11/01/08,12/01/08,EVIL"});
    l.refusedFiles.insert("*", recordFilesOf("hostile.info\nold hostile.info\n"));
    EXPECT_EQ(refusedRecordsText(l),
              "These backup records do not name a backup archive and are left out of the "
              "list:\r\nhostile.info, old hostile.info: *\r\na.b");

    QTemporaryDir folder;
    writeFile(folder.path() + "/hostile.info", "*,12/1/2008,P,11/01/08,12/01/08,EVIL\n");
    writeFile(folder.path() + "/dots.info", "a.b,12/1/2008,P,11/01/08,12/01/08,EVIL\n");
    writeFile(folder.path() + "/axb.info", "axb,12/1/2008,P,11/01/08,12/01/08,EVIL\n");
    writeFile(folder.path() + "/fine.info",
              "143005_120908_OFFICE1.tar.gz,12/9/2008,P,11/09/08,12/09/08,OFFICE1*,x\n");
    writeFile(folder.path() + "/-e.info", "[x],1,P,2,3,EVIL\n");
    for (const auto& [value, files] : {std::pair{QString("*"), QStringList{"hostile.info"}},
                                       std::pair{QString("a.b"), QStringList{"dots.info"}},
                                       std::pair{QString("[x]"), QStringList{"-e.info"}},
                                       std::pair{QString("none"), QStringList{}}}) {
        SCOPED_TRACE(value.toStdString());
        QProcess bash;
        bash.setWorkingDirectory(folder.path());
        bash.start("bash", {"--noprofile", "--norc", "-c", recordFilesLine(value)});
        ASSERT_TRUE(bash.waitForFinished());
        EXPECT_EQ(recordFilesOf(QString::fromUtf8(bash.readAllStandardOutput())), files);
    }
}

// cat joins a record file without its final line feed to the next one.
struct RunTogetherCase {
    const char* name;
    QStringList lines;
    QStringList listed;  // the records, whole, in order
    QStringList tooMany;
};
void PrintTo(const RunTogetherCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordsRunTogether : public ::testing::TestWithParam<RunTogetherCase> {};

TEST_P(RecordsRunTogether, AreEachListedAndOtherLongLinesTold) {
    const BackupListing l = parseBackupListing(GetParam().lines);
    QStringList listed;
    for (const BackupInfoRecord& r : l.records) listed << r.line();
    EXPECT_EQ(listed, GetParam().listed);
    EXPECT_EQ(l.tooManyFields, GetParam().tooMany);
    if (GetParam().tooMany.isEmpty()) {
        EXPECT_TRUE(refusedRecordsText(l).isEmpty());
    } else {
        EXPECT_TRUE(refusedRecordsText(l).startsWith(
            "These lines of the backup list hold more than six fields and are left out of the "
            "list:\r\n" +
            GetParam().tooMany.first()));
    }
}

const QString kRecA = "101508_103108_OFFICE1.tar.gz,10/31/2008,A,10/01/08,10/31/08,OFFICE1";
const QString kRecP = "143005_120908_OFFICE1.tar.gz,12/9/2008,P,11/09/08,12/09/08,OFFICE1";
const QString kRecB = "090000_121008_BACK-2.tar.gz,12/10/2008,P,11/10/08,12/10/08,BACK-2";
const QString kSeven = kRecP + ",extra";
// kRecA up to its machine field.
const QString kRecAHead = kRecA.left(kRecA.lastIndexOf(',') + 1);
// A machine field that, run on, splits in two ways: "M" + an archive of computer
// "111111_222222_333333_444444_X", or "M111111_222222_" + an archive of computer "X".
const QString kTwoWays = "M111111_222222_333333_444444_X.tar.gz,4/4/2008,P,03/04/08,04/04/08,X";

INSTANTIATE_TEST_SUITE_P(
    Listing, RecordsRunTogether,
    ::testing::Values(
        RunTogetherCase{"TwoOfOneComputer", {kRecA + kRecP}, {kRecA, kRecP}, {}},
        RunTogetherCase{"ThreeOfTwoComputers", {kRecA + kRecB + kRecP}, {kRecA, kRecB, kRecP}, {}},
        RunTogetherCase{
            "BesideWholeLines", {kRecB, kRecA + kRecP, kRecB}, {kRecB, kRecA, kRecP, kRecB}, {}},
        RunTogetherCase{"ASeventhField", {kRecA, kSeven}, {kRecA}, {kSeven}},
        // The machine field is not the computer of its record's name: the one split that
        // leaves an archive name is taken, a machine of one letter too.
        RunTogetherCase{"AMachineOtherThanTheNamesComputer",
                        {kRecAHead + "RENAMED" + kRecP},
                        {kRecAHead + "RENAMED", kRecP},
                        {}},
        RunTogetherCase{
            "AOneLetterMachine", {kRecAHead + "Z" + kRecP}, {kRecAHead + "Z", kRecP}, {}},
        // A record without a machine is no split: the line is told, not listed.
        RunTogetherCase{"NoMachineBeforeTheNextName", {kRecAHead + kRecP}, {}, {kRecAHead + kRecP}},
        // A field that splits in more than one way: the computer of the record's own name
        // decides; where it decides nothing, or the record's name is no archive's, the line is
        // told.
        RunTogetherCase{
            "ASplitThatTheNamesComputerDecides",
            {"000001_010108_M111111_222222_.tar.gz,1/1/2008,A,12/01/07,01/01/08," + kTwoWays},
            {"000001_010108_M111111_222222_.tar.gz,1/1/2008,A,12/01/07,01/01/08,"
             "M111111_222222_",
             kTwoWays.mid(qsizetype(qstrlen("M111111_222222_")))},
            {}},
        RunTogetherCase{"ASplitNoComputerDecides",
                        {"000001_010108_OTHER.tar.gz,1/1/2008,A,12/01/07,01/01/08," + kTwoWays},
                        {},
                        {"000001_010108_OTHER.tar.gz,1/1/2008,A,12/01/07,01/01/08," + kTwoWays}},
        RunTogetherCase{
            "ASplitAfterANameThatIsNoArchive",
            {"xxxxxx_xxxxxx_M111111_222222_.tar.gz,1/1/2008,A,12/01/07,01/01/08," + kTwoWays},
            {},
            {"xxxxxx_xxxxxx_M111111_222222_.tar.gz,1/1/2008,A,12/01/07,01/01/08," + kTwoWays}},
        // A record cut short after its name was run on: no record is made of the pieces.
        RunTogetherCase{"ARecordCutShortAfterARun",
                        {kRecA + "090000_121008_BACK-2.tar.gz,12/10/2008"},
                        {},
                        {kRecA + "090000_121008_BACK-2.tar.gz,12/10/2008"}},
        RunTogetherCase{"ElevenFieldsThatAreNoTwoRecords",
                        {kRecA + "," + kRecP.mid(kRecP.indexOf(',') + 1)},
                        {},
                        {kRecA + "," + kRecP.mid(kRecP.indexOf(',') + 1)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The line that writes the listing, run in a real shell in a folder of records: its status
// alone tells, the same in a plain shell and under bash's nullglob (the program's own shell
// turns failglob off). No record is an empty listing; a record that cannot be read fails the
// line.
struct ListingShellCase {
    const char* name;
    const char* shell;  // the shell's command before -c
    QStringList records;
    bool unreadable;  // the last record cannot be read (a folder of that name)
    int status;
    QByteArray listing;
};

class ListingInAShell : public ::testing::TestWithParam<ListingShellCase> {};

TEST_P(ListingInAShell, TellsByItsStatus) {
    const ListingShellCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& r : c.records) {
        // cat cannot read a folder, whoever runs it.
        if (c.unreadable && r == c.records.last()) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(r));
            continue;
        }
        QFile f(dir.filePath(r));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.toUtf8() + "\n");
    }
    QProcess sh;
    sh.setWorkingDirectory(dir.path());
    QStringList args = QString::fromLatin1(c.shell).split(QLatin1Char(' '));
    const QString program = args.takeFirst();
    sh.start(program, args << QStringLiteral("-c") << listingLine(QStringLiteral("out.txt")));
    ASSERT_TRUE(sh.waitForFinished(10000));
    EXPECT_EQ(sh.exitCode(), c.status) << sh.readAllStandardError().toStdString();
    if (c.status == 0) {
        QFile out(dir.filePath(QStringLiteral("out.txt")));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), c.listing);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Listing, ListingInAShell,
    ::testing::Values(
        ListingShellCase{"NoRecordDash", "dash", {}, false, 0, ""},
        ListingShellCase{"NoRecordNullglob", "bash -O nullglob", {}, false, 0, ""},
        ListingShellCase{
            "TwoRecordsDash", "dash", {"a.info", "b.info"}, false, 0, "a.info\nb.info\n"},
        ListingShellCase{"TwoRecordsNullglob",
                         "bash -O nullglob",
                         {"a.info", "b.info"},
                         false,
                         0,
                         "a.info\nb.info\n"},
        ListingShellCase{"AnUnreadableRecord", "dash", {"a.info", "b.info"}, true, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackupNames, ATakenNameMovesOnToTheNextFreeSecondOrNone) {
    const QDateTime when(QDate(2008, 11, 2), QTime(1, 30, 0));
    const QSet<QString> taken{"013000_110208_PC.tar.gz", "013001_110208_PC.tar.gz.info"};
    const auto isTaken = [&taken](const QString& n) {
        return taken.contains(n) || taken.contains(n + ".info");
    };
    EXPECT_EQ(freeBackupArchiveName(when, "PC", isTaken), "013002_110208_PC.tar.gz");
    EXPECT_EQ(freeBackupArchiveName(when.addSecs(-1), "PC", isTaken), "012959_110208_PC.tar.gz");
    EXPECT_EQ(freeBackupArchiveName(when, "PC", [](const QString&) { return true; }), "");
}

// A new backup's name moves on a second at a time from the finishing second: the first and the
// last second it may take, and none past them.
TEST(BackupNames, ANewNameTakesTheFirstOrTheLastFreeSecondAndNoneBeyond) {
    const QDateTime when(QDate(2008, 12, 31), QTime(23, 59, 30));
    const auto takenBelow = [&when](int seconds) {
        return [when, seconds](const QString& name) {
            for (int s = 0; s < seconds; ++s)
                if (name == backupArchiveName(when.addSecs(s), "PC")) return true;
            return false;
        };
    };
    EXPECT_EQ(freeBackupArchiveName(when, "PC", takenBelow(0)), "235930_123108_PC.tar.gz");
    // The last second it may take is in the next year.
    EXPECT_EQ(freeBackupArchiveName(when, "PC", takenBelow(kBackupNameTries - 1)),
              "000029_010109_PC.tar.gz");
    EXPECT_EQ(freeBackupArchiveName(when, "PC", takenBelow(kBackupNameTries)), "");
}

TEST(BackupListing, EmptyAndMissingListingsHoldNoRecords) {
    testsupport::TempHome home;
    home.write("restore.txt", "");
    const BackupListing empty = readBackupListing(home.file("restore.txt"));
    EXPECT_TRUE(empty.present);
    EXPECT_TRUE(empty.records.isEmpty());
    EXPECT_TRUE(refusedRecordsText(empty).isEmpty());
    const BackupListing missing = readBackupListing(home.file("none.txt"));
    EXPECT_FALSE(missing.present);
    EXPECT_TRUE(missing.records.isEmpty());
    home.write("crlf.txt",
               "143005_120908_OFFICE1.tar.gz,12/9/2008,P,11/09/08,12/09/08,OFFICE1\r\n\r\n");
    const BackupListing crlf = readBackupListing(home.file("crlf.txt"));
    ASSERT_EQ(crlf.records.size(), 1);
    EXPECT_EQ(crlf.records[0].machine, "OFFICE1");
}

// The listing is Windows-1252, as the server writes it: each byte above 0x7F is its character
// (0x80 the euro sign, 0xDC Ü, 0xE9 é), never a UTF-8 reading or a replacement character.
TEST(BackupListing, BytesAboveAsciiAreReadAsWindows1252) {
    testsupport::TempHome home;
    home.write("restore.txt",
               QByteArray("143005_120908_OFFICE1.tar.gz,12/9/2008,P,11/09/08,12/09/08,B\xDCRO\x80\n"
                          "caf\xE9,12/1/2008,P,11/01/08,12/01/08,EVIL\n"));
    const BackupListing l = readBackupListing(home.file("restore.txt"));
    ASSERT_EQ(l.records.size(), 1);
    EXPECT_EQ(l.records[0].machine, QString::fromUtf8("B\u00DCRO\u20AC"));
    EXPECT_EQ(l.refused, QStringList{QString::fromUtf8("caf\u00E9")});
}

// ---- disk space -----------------------------------------------------------------------------

struct DiskCase {
    const char* line;
    bool read;
    const char* size;
    const char* remaining;
};

class DiskLines : public ::testing::TestWithParam<DiskCase> {};

TEST_P(DiskLines, SizeAndSpaceRemaining) {
    const auto d = parseDiskSpaceLine(QString::fromLatin1(GetParam().line));
    ASSERT_EQ(d.has_value(), GetParam().read) << GetParam().line;
    if (!d) return;
    EXPECT_EQ(d->size, GetParam().size);
    EXPECT_EQ(d->remaining, GetParam().remaining);
}

INSTANTIATE_TEST_SUITE_P(Lines, DiskLines,
                         ::testing::Values(
                             // Two blanks between the figures, then a 13-character tail.
                             DiskCase{"40G  12G  28G  30% /dev/sda1", true, "40G", "28G"},
                             DiskCase{"  40G  12G  28G  30% /dev/sda1  ", true, "40G", "28G"},
                             DiskCase{" 40G  12G  28G  30% /dev/sda1   ", true, "40G", "28G"},
                             // Three blanks leave a comma followed by a blank.
                             DiskCase{"40G   12G   28G  30% /dev/sda1", true, "40G", " 28G"},
                             // Four blanks give two commas, and the pieces move on by one.
                             DiskCase{"40G    12G  28G  30% /dev/sda1", true, "40G", "12G"},
                             // One blank before the tail (and one after the line): exactly
                             // three pieces are enough.
                             DiskCase{"40G  12G  28G 30% /dev/sda1 ", true, "40G", "28G "},
                             DiskCase{"short line", false, "", ""}, DiskCase{"", false, "", ""},
                             DiskCase{"40G 12G 28G 30% /dev/sda1xx", false, "", ""},
                             DiskCase{"40G  12G 30% /dev/sda1", false, "", ""}));

// ---- the server steps -----------------------------------------------------------------------

QStringList linesOf(const QList<ServerStep>& steps) {
    QStringList out;
    for (const ServerStep& s : steps) out << s.line;
    return out;
}

TEST(BackupSteps, TheCallPutCommandFollowsTheType) {
    const QDate start(2008, 11, 9), end(2008, 12, 9);
    EXPECT_EQ(callPutCommand("A", start, end), "./CALL_PUT5 ");
    EXPECT_EQ(callPutCommand("P", start, end), "./CALL_PUT5 11/09/08 12/09/08");
}

TEST(BackupSteps, PackCheckedWithLongDeadlinesForTheSlowSteps) {
    testsupport::TempHome home;
    const QList<ServerStep> steps = backupPackSteps("/usr/varnel", "./CALL_PUT5 ", "OFFICE1");
    EXPECT_EQ(linesOf(steps),
              (QStringList{"./CALL_PUT5 ", "/usr/varnel", "rm -r -f remotebackup",
                           "mkdir remotebackup", "cp *DAT call.put remotebackup",
                           "cp ac.db account.db block.db break.db calc.db cc.db div.db dpt.db "
                           "ext.db holiday.db lc.db ld.db line.db lt.db oa.db rate.db site.db "
                           "sort.db sum.db trunk.db remotebackup",
                           "remotebackup", "tar cvf `date +%m%d%y`OFFICE1.tar *", "gzip *.tar"}));
    EXPECT_EQ(steps[1].kind, ServerStep::Kind::Folder);  // before rm -r -f
    EXPECT_EQ(steps[6].kind, ServerStep::Kind::Folder);
    for (int i : {0, 4, 5, 7, 8}) {
        EXPECT_EQ(steps[i].kind, ServerStep::Kind::Checked);
        EXPECT_EQ(steps[i].deadlineSec, 1800) << steps[i].line.toStdString();
    }
    home.write("KTReports.ini", "[Sites]\r\nBackupTimeout=90\r\n");
    EXPECT_EQ(backupPackSteps("/usr/varnel", "./CALL_PUT5 ", "PC").at(0).deadlineSec, 90);
    EXPECT_EQ(
        backupMoveLine("/usr/v'arnel", "120908OFFICE1.tar.gz", "143005_120908_OFFICE1.tar.gz"),
        "test ! -e '/usr/v'\\''arnel/backup/143005_120908_OFFICE1.tar.gz' && test ! -e "
        "'/usr/v'\\''arnel/backup/143005_120908_OFFICE1.tar.gz.info' && "
        "mv 120908OFFICE1.tar.gz '/usr/v'\\''arnel/backup/143005_120908_OFFICE1.tar.gz'");
}

// The archive leaves the scratch folder under its final name, and only when neither the name
// nor its record is in the backup folder: an archive there is never replaced, a refusal says
// nothing (status 1) and a move that fails says why. Run by bash in a scratch copy of the site.
TEST(BackupSteps, TheMoveReplacesNoArchive) {
    const QString finalName = "143005_120908_OFFICE1.tar.gz";
    struct Case {
        const char* name;
        QStringList before;  // in the backup folder, each holding "old"
        bool backupFolder;
        int status;
        bool says;  // the server said something
    };
    for (const Case& c : {Case{"Free", {"143004_120908_OFFICE1.tar.gz"}, true, 0, false},
                          Case{"ArchiveTaken", {finalName}, true, 1, false},
                          Case{"RecordTaken", {finalName + ".info"}, true, 1, false},
                          Case{"NoBackupFolder", {}, false, 1, true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        QDir(home.path()).mkpath("remotebackup");
        if (c.backupFolder) QDir(home.path()).mkpath("backup");
        for (const QString& f : c.before) writeFile(home.path() + "/backup/" + f, "old");
        writeFile(home.path() + "/remotebackup/120908OFFICE1.tar.gz", "new");
        QProcess bash;
        bash.setWorkingDirectory(home.path() + "/remotebackup");
        bash.setProcessChannelMode(QProcess::MergedChannels);
        bash.start("bash", {"--noprofile", "--norc", "-c",
                            backupMoveLine(home.path(), "120908OFFICE1.tar.gz", finalName)});
        ASSERT_TRUE(bash.waitForFinished());
        const QString said = QString::fromUtf8(bash.readAll());
        EXPECT_EQ(bash.exitCode(), c.status);
        EXPECT_EQ(!said.isEmpty(), c.says) << said.toStdString();
        EXPECT_EQ(backupMoveProblem(bash.exitCode(), said)
                      .startsWith("The backup's name is "
                                  "already taken"),
                  c.status == 1 && !c.says);
        for (const QString& f : c.before)
            EXPECT_EQ(readFile(home.path() + "/backup/" + f, "<missing>"), "old");
        const bool moved = c.status == 0;
        EXPECT_EQ(QFile::exists(home.path() + "/remotebackup/120908OFFICE1.tar.gz"), !moved);
        if (moved) EXPECT_EQ(readFile(home.path() + "/backup/" + finalName, "<missing>"), "new");
    }
}

TEST(BackupSteps, TheRecordIsOneQuotedWordForEcho) {
    const BackupInfoRecord r{
        "143005_120908_OFFICE1.tar.gz", "12/9/2008", "P", "11/09/08", "12/09/08", "OFFICE1"};
    const QList<ServerStep> steps = backupRecordSteps("/usr/varnel/backup", r);
    EXPECT_EQ(steps[0].kind, ServerStep::Kind::Folder);
    EXPECT_EQ(linesOf(steps),
              (QStringList{"/usr/varnel/backup",
                           "echo '143005_120908_OFFICE1.tar.gz,12/9/2008,P,11/09/08,12/09/08,"
                           "OFFICE1'>143005_120908_OFFICE1.tar.gz.info",
                           "ls 143005_120908_OFFICE1.tar.gz.info"}));
}

TEST(BackupSteps, RestoreAndDeleteLines) {
    const QList<ServerStep> restore =
        restoreSteps("143005_120908_OFFICE1.tar.gz", "OFFICE1", "varneltail");
    EXPECT_EQ(linesOf(restore),
              (QStringList{"sudo rm -f OFFICE1restore.tar", "sudo rm -f OFFICE1restore.tar.gz",
                           "sudo rm -f *.db *.DAT",
                           "cp 143005_120908_OFFICE1.tar.gz OFFICE1restore.tar.gz",
                           "gunzip -f OFFICE1restore.tar.gz", "sudo tar xvf OFFICE1restore.tar",
                           "sudo ./CALL_GET5", "sudo chown varneltail *.db *.DAT",
                           "sudo chgrp varneltail *.db *.DAT"}));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(restore[i].kind, ServerStep::Kind::Checked);
    EXPECT_EQ(restoreSteps("x", "PC", "o'brien").at(7).line, "sudo chown 'o'\\''brien' *.db *.DAT");
    EXPECT_EQ(linesOf(deleteSteps("143005_120908_OFFICE1.tar.gz")),
              (QStringList{"sudo rm -f 143005_120908_OFFICE1.tar.gz",
                           "sudo rm -f 143005_120908_OFFICE1.tar.gz.info"}));
}

}  // namespace
