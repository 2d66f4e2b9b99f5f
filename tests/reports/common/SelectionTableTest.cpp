// Reading a mirror table into selection entries, a group of several lines once or per line.
#include "reports/common/SelectionTable.h"

#include "common/SiteContext.h"

#include "support/ChosenSite.h"
#include "support/ScriptedPrompter.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace quillon;

namespace {

QStringList shown(const SelectionTable& t) {
    QStringList out;
    for (const SelectionEntry& e : t.entries) out << e.key + '|' + e.text;
    return out;
}

TEST(SelectionTableTest, AGroupOnSeveralLinesIsListedOnceWithItsFirstName) {
    testsupport::TempHome home;
    // Windows-1252, as the server writes its tables: byte E9 is the é of Réception.
    home.write("trunk.csv",
               "5,North A\r\n5,North B\r\n12,R\xE9"
               "ception\r\n05,North C\r\n7\r\n7,Late\r\n");
    const QString path = home.file("trunk.csv");
    const SelectionTable once = readSelectionTable(path, true, KeyRepeats::FirstLineOnly);
    EXPECT_EQ(shown(once), (QStringList{"0005|0005 North A", "0012|0012 Réception", "0007|0007 "}));
    EXPECT_TRUE(once.problem.contains("1 line(s)"));
    const SelectionTable each = readSelectionTable(path, true);
    EXPECT_EQ(each.entries.size(), 6);
    EXPECT_TRUE(each.problem.contains("1 line(s)"));
    // Unformatted keys are told apart as the table holds them.
    const SelectionTable raw = readSelectionTable(path, false, KeyRepeats::FirstLineOnly);
    EXPECT_EQ(shown(raw),
              (QStringList{"5|0005 North A", "12|0012 Réception", "05|0005 North C", "7|0007 "}));
}

// A line without a key names nothing a report or a form could send: it is no entry, whatever
// else it holds.
TEST(SelectionTableTest, ALineWithoutAKeyIsNotListed) {
    testsupport::TempHome home;
    home.write("ext.csv",
               "1001,Front Desk\r\n,,,,,,,\r\n,Nameless\r\n  ,Blank key\r\n,\r\n"
               "1002,Night\r\n");
    const QString path = home.file("ext.csv");
    for (const bool formatted : {true, false}) {
        for (const KeyRepeats repeats : {KeyRepeats::EachLine, KeyRepeats::FirstLineOnly}) {
            const SelectionTable t = readSelectionTable(path, formatted, repeats);
            QStringList keys;
            for (const SelectionEntry& e : t.entries) keys << e.key;
            EXPECT_EQ(keys, QStringList({"1001", "1002"}));
            EXPECT_TRUE(t.problem.isEmpty()) << t.problem.toStdString();
        }
    }
}

TEST(SelectionTableTest, TheSiteTableIsFoundWithoutRegardToCaseAndItsProblemTold) {
    testsupport::TempHome home;
    testsupport::ChosenSite north(1, "North");
    home.write("North/Bats/TRUNK.CSV", "5,North\r\n");
    EXPECT_EQ(shown(loadSiteTable("trunk.csv", true)), QStringList{"0005|0005 North"});
    const SelectionTable missing = loadSiteTable("lt.csv", true);
    EXPECT_TRUE(missing.entries.isEmpty());
    testsupport::ScriptedPrompter prompter;
    prompter.ok();
    missing.tellProblem();
    ASSERT_EQ(prompter.prompts().size(), 1u);
    EXPECT_TRUE(prompter.prompts()[0].text.contains("lt.csv"));
    EXPECT_EQ(prompter.prompts()[0].icon, platform::Icon::Exclamation);
}

}  // namespace
