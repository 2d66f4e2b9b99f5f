// "Pull Back Last Reports Ran" at the edges of its list and of what it judges: the first and
// the last listed report open by a double click on their rows (the last line of the list
// without its line end too), a click past the last row opens nothing, a listed line that
// differs from a plain report name in one way is left out or opens exactly itself, and only a
// name chosen with the exact call-cost ending becomes a pricing report.
#include "MenuTestSupport.h"
#include "menu/Reports.h"
#include "support/ProgramWindows.h"

#include "RecordingViewer.h"
#include "ScriptedPrompter.h"
#include "TempHome.h"
#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QTest>

#include <ostream>

using namespace quillon;
using testsupport::FakeServer;

namespace {

using menutest::listed;
using menutest::readFile;

const QDateTime kDecember9th(QDate(2026, 12, 9), QTime(14, 30));

QByteArray golden(const char* name) {
    return readFile(QStringLiteral(QUILLON_SOURCE_DIR "/tests/rates/golden/") +
                    QLatin1String(name));
}

// Site 1 "Sim", server folder /usr/varnel.
class ReportsEdges : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        testsupport::configureFakeSite(1);
        reports = home.file(QStringLiteral("Sim/Download/reports"));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    QString report(const QString& name) const { return reports + QLatin1Char('/') + name; }
    QStringList fetched() const {
        QStringList out;
        for (const auto& f : server.fetches()) out << f.remotePath;
        return out;
    }
    // A double click of the mouse on the row, as the user makes it.
    static void doubleClickRow(Reports& window, int row) {
        QListWidget* list = window.lstDivision;
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    testsupport::TempHome home;
    quillon::SettableClock programClock{kDecember9th};
    testsupport::ScriptedPrompter prompter;
    testsupport::RecordingViewer viewer;
    FakeServer server;
    menutest::MainWindowOnSite main{QStringLiteral("Sim")};
    QString reports;
};

// The list's last line has no line end, as a file cut by hand would: it is still a row, and
// each end row brings back its own report.
TEST_F(ReportsEdges, TheFirstAndTheLastRowEachOpenTheirOwnReport) {
    server.addFile("/usr/varnel/reports.txt", "RW_FIRST.rep\nRW_MID.rep\nRW_LAST.rep");
    for (const char* name : {"RW_FIRST.rep", "RW_MID.rep", "RW_LAST.rep"})
        server.addFile(QStringLiteral("/usr/varnel/") + name, QByteArray(name) + " body\n");

    const struct {
        int row;
        const char* name;
    } ends[] = {{0, "RW_FIRST.rep"}, {2, "RW_LAST.rep"}};
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        const QString chosen = report(QLatin1String(end.name) + ".rtf");
        prompter.filePath(chosen);
        Reports window;
        window.show();
        ASSERT_EQ(listed(window.lstDivision),
                  (QStringList{"RW_FIRST.rep", "RW_MID.rep", "RW_LAST.rep"}));

        doubleClickRow(window, end.row);

        EXPECT_EQ(fetched().last(), QStringLiteral("/usr/varnel/") + end.name);
        EXPECT_EQ(readFile(chosen), QByteArray(end.name) + " body\n");
        ASSERT_FALSE(viewer.opened.isEmpty());
        EXPECT_EQ(viewer.opened.last(), chosen);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(ReportsEdges, ADoubleClickPastTheLastRowOpensNothing) {
    server.addFile("/usr/varnel/reports.txt", "RW_A.rep\nRW_B.rep\n");
    server.addFile("/usr/varnel/RW_B.rep", "b\n");
    Reports window;
    window.resize(300, 400);
    window.show();
    QListWidget* list = window.lstDivision;
    const QRect last = list->visualItemRect(list->item(1));
    const QPoint below(last.center().x(), last.bottom() + 3 * last.height());
    ASSERT_LT(below.y(), list->viewport()->height());

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);

    EXPECT_EQ(fetched(), QStringList{"/usr/varnel/reports.txt"});
    EXPECT_TRUE(prompter.prompts().empty());
    EXPECT_TRUE(window.isVisible());
}

// A line of the list that differs from a plain report name in one way: a name that could
// lead out of the site folder is left out; a name with blanks around it is a file of its own
// and opens exactly that file, never the report whose name it holds.
struct ListedLine {
    const char* what;
    const char* line;
    bool listed;
};
void PrintTo(const ListedLine& c, std::ostream* os) {
    *os << c.what;
}

class ReportsListedLine : public ReportsEdges, public ::testing::WithParamInterface<ListedLine> {};

TEST_P(ReportsListedLine, IsLeftOutOrOpensItself) {
    const QString line = QString::fromLatin1(GetParam().line);
    server.addFile("/usr/varnel/reports.txt", "RW_A.rep\n" + line.toLatin1() + "\n");
    server.addFile("/usr/varnel/RW_A.rep", "the report RW_A\n");
    server.addFile("/usr/varnel/" + line, "the file of the odd line\n");
    Reports window;

    if (!GetParam().listed) {
        EXPECT_EQ(listed(window.lstDivision), QStringList{"RW_A.rep"});
        return;
    }
    ASSERT_EQ(listed(window.lstDivision), (QStringList{"RW_A.rep", line}));
    const QString chosen = report(QStringLiteral("odd.rtf"));
    prompter.filePath(chosen);
    menutest::doubleClick(window.lstDivision, line);
    EXPECT_EQ(fetched().last(), "/usr/varnel/" + line);
    EXPECT_EQ(readFile(chosen), QByteArray("the file of the odd line\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReportsListedLine,
    ::testing::Values(ListedLine{"ParentFolder", "../RW_A.rep", false},
                      ListedLine{"SubFolder", "old/RW_A.rep", false},
                      ListedLine{"Backslash", "old\\RW_A.rep", false},
                      ListedLine{"DotsInside", "RW..A.rep", false},
                      ListedLine{"LeadingBlank", " RW_A.rep", true},
                      ListedLine{"TrailingBlank", "RW_A.rep ", true},
                      ListedLine{"TabBefore", "\tRW_A.rep", true}),
    [](const auto& info) { return std::string(info.param.what); });

// Only a chosen name that ends exactly in "_CCAL.rtf" turns the call-cost answer into a
// pricing report; each other spelling of that ending keeps the answer as it came.
struct ChosenName {
    const char* what;
    const char* name;
    bool report;
};
void PrintTo(const ChosenName& c, std::ostream* os) {
    *os << c.what;
}

class ReportsCallCostName : public ReportsEdges,
                            public ::testing::WithParamInterface<ChosenName> {};

TEST_P(ReportsCallCostName, DecidesWhetherThePricingReportIsMade) {
    server.addFile("/usr/varnel/reports.txt", "RWPC_CCAL.rep\n");
    server.addFile("/usr/varnel/RWPC_CCAL.rep", golden("standard_CCAL.rep"));
    Reports window;
    const QString chosen = report(QLatin1String(GetParam().name));
    prompter.filePath(chosen);

    menutest::doubleClick(window.lstDivision, QStringLiteral("RWPC_CCAL.rep"));

    EXPECT_EQ(readFile(chosen),
              GetParam().report ? golden("standard_CCAL.txt") : golden("standard_CCAL.rep"));
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(viewer.opened, QStringList{chosen});
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReportsCallCostName,
    ::testing::Values(ChosenName{"Proposed", "12-09_14-30_RWPC_CCAL.rtf", true},
                      ChosenName{"AnyStem", "mine_CCAL.rtf", true},
                      ChosenName{"UpperCaseExtension", "12-09_14-30_RWPC_CCAL.RTF", false},
                      ChosenName{"NoUnderscore", "12-09_14-30_RWPCCCAL.rtf", false},
                      ChosenName{"EndingInside", "12-09_14-30_RWPC_CCAL.rtf.txt", false},
                      ChosenName{"OtherExtension", "12-09_14-30_RWPC_CCAL.txt", false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
