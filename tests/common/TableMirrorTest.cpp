#include "common/TableMirror.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace quillon;

namespace {

TEST(TableMirrorFolder, KeepsTheSpellingOfAnExistingFolder) {
    testsupport::TempHome home;
    EXPECT_EQ(siteTableFolder(QStringLiteral("North")), home.file("North/Bats"));
    QDir().mkpath(home.file("north wing/bats"));
    EXPECT_EQ(siteTableFolder(QStringLiteral("North Wing")), home.file("north wing/bats"));
}

// The records of a table file as the windows get them: each exactly the table's columns, cut
// or padded; Windows-1252 decoded (0x80 is the euro sign, which Latin-1 would not give); and
// the lines of another number of fields listed with their line numbers, where one empty field
// beyond the columns counts only where the caller says the rows end in a comma.
TEST(TableRecords, AreTheColumnsOfEachLineAndTheMisshapenAreListed) {
    testsupport::TempHome home;
    home.write("t.csv",
               "1,Caf\xE9,\x80"
               "5\r\n"            // line 1: whole
               "\r\n"             // line 2: blank, no record
               "2,Short\n"        // line 3: padded
               "3,a,b,c,d\r\n"    // line 4: cut
               "4,Ends,x,\r\n");  // line 5: one empty field more
    for (const EndingComma ending : {EndingComma::IsAField, EndingComma::EndsTheRow}) {
        SCOPED_TRACE(ending == EndingComma::IsAField ? "IsAField" : "EndsTheRow");
        QString problem = QStringLiteral("left from before");
        QList<MisshapenRecord> misshapen;
        const QList<QStringList> rows =
            readTableRecords(home.file("t.csv"), 3, &problem, &misshapen, ending);
        EXPECT_TRUE(problem.isEmpty());
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0], (QStringList{"1", "Café", "€5"}));
        EXPECT_EQ(rows[1], (QStringList{"2", "Short", ""}));
        EXPECT_EQ(rows[2], (QStringList{"3", "a", "b"}));
        EXPECT_EQ(rows[3], (QStringList{"4", "Ends", "x"}));
        QStringList listed;
        for (const MisshapenRecord& m : misshapen)
            listed << QStringLiteral("%1@%2:%3").arg(m.record).arg(m.line).arg(m.fields);
        EXPECT_EQ(listed, ending == EndingComma::IsAField ? QStringList({"1@3:2", "2@4:5", "3@5:4"})
                                                          : QStringList({"1@3:2", "2@4:5"}));
    }
    QString problem;
    EXPECT_TRUE(readTableRecords(home.file("none.csv"), 3, &problem).isEmpty());
    EXPECT_EQ(problem, missingTableText("none.csv"));
}

}  // namespace
