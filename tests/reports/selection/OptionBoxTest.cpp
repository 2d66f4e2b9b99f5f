// Each option box of the detail, cost and account-code windows ticked alone, every other one
// unticked: the option lines the run sends, so a box that wrote another box's letter (or none)
// shows as the line that appears or drops in its row.
#include "reports/selection/fAuth.h"
#include "reports/selection/fDetailReport.h"
#include "reports/selection/fcost.h"

#include "SelectionTestSupport.h"
#include "common/Globals.h"
#include "support/Controls.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRegularExpression>

#include <memory>
#include <ostream>

using namespace quillon;
using testsupport::control;

namespace {

// The eleven boxes the detail cases reset: each is unticked before the case's one box is ticked,
// so a row's letters come from that box alone.
const QStringList kDetailBoxes{"chkpostcalls",  "chklivecalls",       "chksendprinter", "chk800peg",
                               "chk900peg",     "chkincomingpeg",     "chkpagebreak",   "chkallpeg",
                               "chkcompactver", "chklongdistancepeg", "chklocalpeg"};
// The cost window's cases cover only these two boxes, so its rows are "Z V", "V" and "Z".
const QStringList kCostBoxes{"chksendprinter", "chkcompactver"};
// The account-code window's cases use the detail list without chklivecalls, so no Auth row ticks
// that box and no Auth row expects an "A" letter.
QStringList authBoxes() {
    QStringList boxes = kDetailBoxes;
    boxes.removeAll("chklivecalls");
    return boxes;
}

// One row of the table: which window opens, which box is ticked alone (an empty string leaves all
// unticked), and the option letters expected, joined by single blanks in the order the shell lines
// carry them.
struct OptionCase {
    const char* window;
    const char* ticked;   // the one box ticked; "" for none
    const char* letters;  // the option lines sent, in order
};
// Lets gtest print a failing parameter by name, e.g. "Detail_chk800peg" or "Cost_none", rather
// than as raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.window << "_" << (*c.ticked ? c.ticked : "none");
}

// Each case gets fresh tables and home, a fake site 1, and a fake server whose reply to any `test
// -f` line is REPORT_READY, so the run's check after the program passes and the run hands over.
class OptionBoxTest : public ::testing::TestWithParam<OptionCase> {
protected:
    void SetUp() override {
        selectiontest::writeTables(home);
        testsupport::configureFakeSite(1);
        server.on(QRegularExpression("^test -f ")).reply("REPORT_READY\n");
    }

    testsupport::TempHome home;
    testsupport::ScriptedPrompter prompter;
    selectiontest::FakeHost host;
    testsupport::FakeServer server;
};

TEST_P(OptionBoxTest, SendsTheLettersOfTheBoxTickedAlone) {
    const OptionCase& c = GetParam();
    const QString window = QLatin1String(c.window);
    std::unique_ptr<SelectionReportWindow> w;
    QStringList boxes;
    QString item;
    // Any window text other than "Detail" or "Cost" opens fAuth; `item` is a key and name the
    // window's table shows, picked so the request is not empty.
    if (window == "Detail") {
        w = std::make_unique<fDetailReport>();
        boxes = kDetailBoxes;
        item = "0012 Front Desk";
    } else if (window == "Cost") {
        w = std::make_unique<fcost>();
        boxes = kCostBoxes;
        item = "0001 Rooms";
    } else {
        w = std::make_unique<fAuth>();
        boxes = authBoxes();
        item = "0007 Legal";
    }
    w->show();
    // Unticking first clears the window's defaults: the detail window's default request sends O
    // and A, which here show only in the rows of chkpostcalls and chklivecalls.
    for (const QString& name : boxes) {
        QCheckBox* box = control<QCheckBox>(w.get(), name);
        box->setChecked(false);
    }
    if (*c.ticked) control<QCheckBox>(w.get(), c.ticked)->setChecked(true);
    selectiontest::selectShown(*w, {item});
    testsupport::click(w->Command1);

    // Exactly one hand-over means the run finished; if not, the prompter's messages are printed to
    // show what stopped it.
    ASSERT_EQ(host.handOvers.size(), 1) << prompter.messages().join('|').toStdString();
    // An option line: "echo", two blanks and one letter code, in the request's checked shell
    // line, whose lines are joined by " && ".
    static const QRegularExpression option(
        QStringLiteral("^echo  '([A-Z][A-Z0-9]?)' >>TESTPC_[A-Z]+\\.TMP$"));
    // Only checked shell lines end in this status echo; it is chopped off before the line is split
    // at " && " into its echo commands.
    static const QString status = QStringLiteral("; echo \"rc=$?\"");
    QStringList letters;
    for (const QString& line : server.lines()) {
        if (!line.endsWith(status)) continue;
        for (const QString& part : line.chopped(status.size()).split(QStringLiteral(" && ")))
            if (const auto m = option.match(part); m.hasMatch()) letters << m.captured(1);
    }
    // Example: with chksendprinter ticked alone the detail window sends only "V", since Z goes
    // only while that box is unticked.
    EXPECT_EQ(letters.join(' '), QLatin1String(c.letters));
}

// GL and GC follow V, while the other G codes and K sit between Z and V, so a box writing the
// right letter in the wrong place also fails its row.
INSTANTIATE_TEST_SUITE_P(
    Windows, OptionBoxTest,
    ::testing::Values(
        // Z and V stand for boxes left unticked; the others for boxes ticked.
        OptionCase{"Detail", "", "Z V"}, OptionCase{"Detail", "chkpostcalls", "O Z V"},
        OptionCase{"Detail", "chklivecalls", "A Z V"}, OptionCase{"Detail", "chksendprinter", "V"},
        OptionCase{"Detail", "chk800peg", "Z G8 V"}, OptionCase{"Detail", "chk900peg", "Z G9 V"},
        OptionCase{"Detail", "chkincomingpeg", "Z GI V"},
        OptionCase{"Detail", "chkpagebreak", "Z K V"}, OptionCase{"Detail", "chkallpeg", "Z GA V"},
        OptionCase{"Detail", "chkcompactver", "Z"},
        OptionCase{"Detail", "chklongdistancepeg", "Z V GL"},
        OptionCase{"Detail", "chklocalpeg", "Z V GC"}, OptionCase{"Cost", "", "Z V"},
        OptionCase{"Cost", "chksendprinter", "V"}, OptionCase{"Cost", "chkcompactver", "Z"},
        OptionCase{"Auth", "", "Z V"}, OptionCase{"Auth", "chkpostcalls", "O Z V"},
        OptionCase{"Auth", "chksendprinter", "V"}, OptionCase{"Auth", "chk800peg", "Z G8 V"},
        OptionCase{"Auth", "chk900peg", "Z G9 V"}, OptionCase{"Auth", "chkincomingpeg", "Z GI V"},
        OptionCase{"Auth", "chkpagebreak", "Z K V"}, OptionCase{"Auth", "chkallpeg", "Z GA V"},
        OptionCase{"Auth", "chkcompactver", "Z"},
        OptionCase{"Auth", "chklongdistancepeg", "Z V GL"},
        OptionCase{"Auth", "chklocalpeg", "Z V GC"}),
    [](const auto& info) {
        // Each window and box pair occurs once, so the generated names, e.g. "Auth_chkpagebreak",
        // are unique as gtest requires.
        return std::string(info.param.window) + "_" +
               (*info.param.ticked ? info.param.ticked : "none");
    });

}  // namespace
