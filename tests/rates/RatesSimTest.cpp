// Call pricing against the stand-in server, in a site folder of the test's own: the calculator
// from request to opened report (and its answers that are not to be shown), an LD row modified
// and an area code added through the answerer, hostile names stored byte for byte.
#include "rates/fcallcalc.h"
#include "rates/frmac.h"
#include "rates/frmaddac.h"
#include "rates/frmeditAC.h"

#include "common/Globals.h"
#include "common/ProgramClock.h"
#include "remote/CheckedLines.h"
#include "reports/common/ReportTable.h"
#include "support/ChangeForms.h"
#include "support/Controls.h"
#include "support/ProgramWindows.h"
#include "support/RecordingViewer.h"
#include "support/ScriptedPrompter.h"
#include "support/SimServer.h"
#include "support/SimSite.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "widgets/KeyedPickList.h"
#include "widgets/SortableGrid.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace quillon;
using testsupport::saveAndWait;
using testsupport::SimServer;

namespace {

class RatesSimTest : public testsupport::SimSiteTest {
protected:
    QStringList requests() const { return QDir(site.folder()).entryList({"*.todo"}, QDir::Files); }
    QByteArray mirror(const QString& table) const { return home.read("North/Bats/" + table); }
    // The rate is chosen by its shown text; findText gives -1 for unknown text, which leaves the
    // combo with no selection.
    static void fillAdd(frmaddac& f, const char* name, const char* area, const char* prefix,
                        const char* rate) {
        f.txtname->setText(name);
        f.txtareacode->setText(area);
        f.txtprefix->setText(prefix);
        f.cborate->setCurrentIndex(f.cborate->findText(rate));
    }
    // The duration is always 5, which is the third field of the request written by the calculator
    // in the first test.
    void fill(fcallcalc& w, const char* area, const char* prefix) {
        w.txtarea->setText(area);
        w.txtprefix->setText(prefix);
        w.txtduration->setText("5");
        w.cboDivision->setCurrentIndex(1);
    }

    // The prompter answers dialogs from a script and records their messages; the viewer records
    // the paths it is asked to open. The clock's 12-09 14:05 matches the time in the report name
    // the prompter hands back.
    testsupport::ScriptedPrompter prompter;
    testsupport::RecordingViewer viewer;
    quillon::SettableClock programClock{QDateTime(QDate(2026, 12, 9), QTime(14, 5))};
};

// One click writes the request TMP into the site, runs ORV_CCAL on it, writes the report with CR
// LF lines to the chosen path and opens it. North/Download must end up with no files, so the
// fetched answer does not remain.
TEST_F(RatesSimTest, TheCalculatorPricesTheCallAndOpensTheReport) {
    const QString chosen =
        home.file("North/Download/Call_Calc/12-09_14-05_TESTPC_617-555_CCAL.rtf");
    prompter.filePath(chosen);
    fcallcalc w;
    w.show();
    fill(w, "617", "555");
    testsupport::click(w, "Command1");
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(site.read("TESTPC_CCAL.TMP"), "617,555,5,0002\n");
    EXPECT_EQ(SimServer::calls("ORV_CCAL"), QStringList{"0 TESTPC_CCAL.TMP"});
    EXPECT_EQ(viewer.opened, QStringList{chosen});
    const QByteArray report =
        home.read("North/Download/Call_Calc/12-09_14-05_TESTPC_617-555_CCAL.rtf");
    EXPECT_TRUE(report.contains("\r\nLOCATION              Boston MA\r\n")) << report.constData();
    EXPECT_TRUE(report.contains("\r\nTOTAL                $     0.77\r\n")) << report.constData();
    EXPECT_TRUE(QDir(home.file("North/Download")).entryList(QDir::Files).isEmpty());
}

struct KnobCase {
    const char* knob;
    const char* value;
    const char* said;  // "" when the report is shown
};
void PrintTo(const KnobCase& c, std::ostream* os) {
    *os << c.knob;
}
class CostKnobs : public RatesSimTest, public ::testing::WithParamInterface<KnobCase> {};

// An empty "said" means the report is shown. Otherwise exactly one message must appear containing
// that text, nothing is opened, Command1 is visible again and North/Download holds no files.
TEST_P(CostKnobs, OnlyThisCallsAnswerIsShown) {
    const KnobCase& c = GetParam();
    SimServer::setKnob(c.knob, c.value);
    const bool shown = QString(c.said).isEmpty();
    if (shown)
        prompter.filePath(home.file("North/Download/Call_Calc/international.rtf"));
    else
        prompter.ok();
    fcallcalc w;
    w.show();
    // The international box plus area 011 and prefix 44 ask for a country-code price; the shown
    // report then has the "Period 3 TIME" line.
    w.chkinternational->setChecked(true);
    fill(w, "011", "44");
    testsupport::click(w, "Command1");
    if (shown) {
        EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
        const QByteArray report = home.read("North/Download/Call_Calc/international.rtf");
        EXPECT_TRUE(report.contains("\r\nLOCATION              United Kingdom\r\n"));
        EXPECT_TRUE(report.contains("\r\nPeriod 3 TIME          "));
        return;
    }
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains(c.said)) << prompter.messages()[0].toStdString();
    EXPECT_TRUE(viewer.opened.isEmpty());
    EXPECT_TRUE(w.Command1->isVisible());
    EXPECT_TRUE(QDir(home.file("North/Download")).entryList(QDir::Files).isEmpty());
}

// A two-line answer is still shown; a stale, short or missing answer is reported and never opened.
INSTANTIATE_TEST_SUITE_P(
    Calculator, CostKnobs,
    ::testing::Values(KnobCase{"ORV_CCAL.two_lines", "1", ""},
                      KnobCase{"ORV_CCAL.stale", "", "prices another call (201-555), not 011-44"},
                      KnobCase{"ORV_CCAL.short_record", "1", "has 10 fields where 19 are needed"},
                      KnobCase{"ORV_CCAL.no_report", "1", "finished without writing"}));

// The Boston row is found by scanning column 3 from row 1 and must start in the Intrastate class.
// The new name carries quotes, a dollar sign and a doubled blank, and it must reach both the
// request and the mirror unchanged. No canary file may appear in the site folder.
TEST_F(RatesSimTest, ARowModifiedThroughTheTableWindowShowsItsNewClass) {
    frmac w;
    w.show();
    int boston = 0;
    for (int r = 1; r <= w.MSFlexGrid1->dataRows(); ++r)
        if (w.MSFlexGrid1->cell(r, 3) == "Boston MA") boston = r;
    ASSERT_GT(boston, 0);
    EXPECT_EQ(w.MSFlexGrid1->cell(boston, 5), "Intrastate");
    frmeditAC f(w.MSFlexGrid1->rowCells(boston));
    f.txtname->setText("Boston  'Back Bay' $(touch canary)");
    f.cborate->setCurrentIndex(f.cborate->findText("LD Information"));
    prompter.ok();
    saveAndWait(f);
    EXPECT_EQ(prompter.messages(), QStringList{"Data Modified"});
    ASSERT_EQ(requests().size(), 1);
    // The request holds the old row and then the new row, and the new class changes the trailing
    // fields from 1,252 to 1,247.
    EXPECT_EQ(
        site.read(requests().first()),
        "1,mod,ld,617,555,Boston MA,1,252,617,555,Boston  'Back Bay' $(touch canary),1,247\n");
    EXPECT_FALSE(site.exists("canary"));
    EXPECT_TRUE(
        mirror("ld.csv").contains("\r\n6,617,555,Boston  'Back Bay' $(touch canary),1,247\r\n"))
        << mirror("ld.csv").constData();
    // cmdFilter reloads the grid, and the same row must now show the new class.
    testsupport::click(w, "cmdFilter");
    EXPECT_EQ(w.MSFlexGrid1->cell(boston, 5), "LD Information");
}

// The request shows the three blanks in the name as one, while the semicolon and backquotes are
// kept. The rate "911" is sent as "1, 240", no canary file appears, and do_csv.sh must have run
// with its exit status recorded.
TEST_F(RatesSimTest, AnAddedAreaCodeComesBackInTheMirror) {
    frmaddac f;
    fillAdd(f, "Back   Bay;`touch canary`", "617", "557", "911");
    prompter.ok();
    saveAndWait(f);
    EXPECT_EQ(prompter.messages(), QStringList{"Areacode added OK"});
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(site.read(requests().first()), "1,add,ld,617,557,Back Bay;`touch canary`,1, 240\n");
    EXPECT_FALSE(site.exists("canary"));
    EXPECT_TRUE(mirror("ld.csv").contains("\r\n16,617,557,Back Bay;`touch canary`,1, 240\r\n"))
        << mirror("ld.csv").constData();
    EXPECT_TRUE(SimServer::shellLines().contains(withExitStatus("./do_csv.sh")));
}

// 617-555 is already in the table, so the server's message is shown as sent and the mirror gains
// no row.
TEST_F(RatesSimTest, AnAreaCodeThatIsThereIsRefused) {
    frmaddac f;
    fillAdd(f, "Again", "617", "555", "Local");
    prompter.ok();
    saveAndWait(f);
    EXPECT_EQ(prompter.messages(), QStringList{"1,Record already exists\r\nRefeshing Data"});
    EXPECT_FALSE(mirror("ld.csv").contains("Again"));
}

}  // namespace
