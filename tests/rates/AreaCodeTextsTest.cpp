// What the area-code windows and the call calculator say, text by text: captions, the labels
// of boxes and picture buttons, the table window's column headers, the calculator's labels in
// either kind of call, and the words and dots of each progress label while the server is slow.
#include "rates/fcallcalc.h"
#include "rates/frmac.h"
#include "rates/frmaddac.h"
#include "rates/frmareacode.h"
#include "rates/frmeditAC.h"

#include "AreaCodeTextRows.h"
#include "changes/ChangeRequest.h"
#include "support/Controls.h"
#include "support/FakeSiteWindowTest.h"
#include "support/Wait.h"
#include "support/WindowTexts.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace quillon;
using testsupport::FakeSite;
using testsupport::Shown;
using testsupport::TextRow;

namespace {

// One ld row whose rate number 250 is the key of the rate table's only row. The same 617 and 556
// reappear in the modify form's starting row and in the refresh test's rewritten table.
const QByteArray kLd = "1,617,556,Cambridge MA,1,250\n";
const QByteArray kRate = "250,0.05,0.05,0.08,0.08,0,1\n";
const QByteArray kCalc = "1,0,0,5,0,0,60,60,60,60,1,0\n";

// Maps each window name used by the text rows and progress cases to a function that makes that
// window. The function-local static builds the map once, on first use, for the whole run. The
// modify form is made from one six-cell row. The two calculator entries reach their state by
// changing the international tick after the window is made.
const testsupport::WindowMakers& makers() {
    static const testsupport::WindowMakers m{
        testsupport::byName("frmareacode"),
        testsupport::byName("frmac"),
        testsupport::byName("frmaddac"),
        {"frmeditAC",
         [] {
             return testsupport::madeByName(
                 "frmeditAC", QStringList{"1", "617", "556", "Cambridge MA", "250", "Local"});
         }},
        testsupport::byName("fcallcalc"),
        {"fcallcalc international",
         [] {
             auto w = testsupport::madeByName<fcallcalc>("fcallcalc");
             w->chkinternational->setChecked(true);
             return w;
         }},
        {"fcallcalc domestic again",
         [] {
             auto w = testsupport::madeByName<fcallcalc>("fcallcalc");
             w->chkinternational->setChecked(true);
             // Set and then cleared, so that the texts read are those after switching back, which
             // differ from the ones the window opens with.
             w->chkinternational->setChecked(false);
             return w;
         }},
    };
    return m;
}

// Fixture shared by the text, progress and refresh tests. It registers the server tables and puts
// ld, rate and calc files on the server, and rate, calc and line-type files in the home folder's
// North/Bats, all before any window is made.
class AreaCodeWindows : public testsupport::FakeSiteWindowTest {
protected:
    AreaCodeWindows() {
        FakeSite::addServerTables(server);
        server.addFile(FakeSite::folder() + "/ld.csv", kLd);
        server.addFile(FakeSite::folder() + "/rate.csv", kRate);
        server.addFile(FakeSite::folder() + "/calc.csv", kCalc);
        home.write("North/Bats/rate.csv", kRate);
        home.write("North/Bats/calc.csv", kCalc);
        home.write("North/Bats/lt.csv", "1,Administrative\r\n");
    }
};

// Runs once per text row, with that row as the parameter.
class AreaCodeTexts : public AreaCodeWindows, public ::testing::WithParamInterface<TextRow> {};

TEST_P(AreaCodeTexts, StandAsTheUserMustSeeThem) {
    // Makes the row's window through makers() and compares the one text the row names.
    testsupport::expectShownText(makers(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, AreaCodeTexts, ::testing::ValuesIn(areacodetexts::rows()),
                         testsupport::rowName);

// Each window's progress while the server holds its first line of work.
struct ProgressCase {
    // The expected round of label texts is built from this row's expected text and the case's
    // first text by dotsFrom.
    TextRow row;  // the label and its longest text
    const char* first;
    const char* held;  // the line the server holds (a regular expression)
    // Fills the window and presses the button that sends the work. It gets the window as a plain
    // QWidget and casts it to the type that the case's window name makes.
    std::function<void(QWidget&)> start;
};
// Lets gtest print a case by its window name rather than by its bytes.
void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.row.window;
}

class AreaCodeProgress : public AreaCodeWindows,
                         public ::testing::WithParamInterface<ProgressCase> {};

// The label's round is recorded while the server holds the first command that matches held.
// Because no answer can arrive meanwhile, the label's texts can be seen stepping. The hook is set
// up before start() runs, because start() is what sends the held line.
TEST_P(AreaCodeProgress, RunsToItsLongestTextAndStartsAgain) {
    const ProgressCase& c = GetParam();
    const auto window = makers().at(c.row.window)();
    window->show();
    QStringList round;
    testsupport::lookWhileHeld(server, QRegularExpression(c.held), [&] {
        round = testsupport::progressRound(window.get(), c.row.control, c.row.expected);
    });
    // Two OK answers are queued for prompts the start may raise, and unused answers are allowed so
    // that a case raising fewer does not fail on that.
    prompter.allowUnusedAnswers().ok().ok();
    c.start(*window);
    // Both rounds are joined with '|' so that a mismatch prints each whole round on one line.
    EXPECT_EQ(round.join('|').toStdString(),
              testsupport::dotsFrom(c.first, c.row.expected).join('|').toStdString());
}

void save(QWidget& w) {
    testsupport::click(w, "cmdsave");
}

// The add and modify forms send their record as an "echo" line (see the records in
// AreaCodeWindowsTest), so the held pattern is the start of that line.
const ProgressCase kAddForm{{"frmaddac", "lblrunning", Shown::Text, 0, "Saving Data.........."},
                            "Saving Data.",
                            "^echo ",
                            [](QWidget& w) {
                                auto& f = static_cast<frmaddac&>(w);
                                f.txtname->setText("Boston MA");
                                f.txtareacode->setText("617");
                                f.txtprefix->setText("555");
                                // findText looks the entry up in the form's own list instead of
                                // using a fixed index.
                                f.cborate->setCurrentIndex(f.cborate->findText("Local"));
                                save(w);
                            }};
const ProgressCase kModifyForm{{"frmeditAC", "lblrunning", Shown::Text, 0, "Saving Data.........."},
                               "Saving Data.",
                               "^echo ",
                               [](QWidget& w) {
                                   static_cast<frmeditAC&>(w).txtname->setText("Kendall MA");
                                   save(w);
                               }};
const ProgressCase kCalculator{
    {"fcallcalc", "lblrunning", Shown::Text, 0, "Report Running.........."},
    "Report Running.",
    // The program's line, which keeps the run's claim fresh while it runs.
    " & exec \\./ORV_CCAL ",
    [](QWidget& w) {
        auto& f = static_cast<fcallcalc&>(w);
        f.txtarea->setText("617");
        f.txtprefix->setText("555");
        f.txtduration->setText("5");
        // The box is found by its object name; index 0 gives the run a chosen entry.
        testsupport::control<QComboBox>(&f, "cboDivision")->setCurrentIndex(0);
        testsupport::click(f, "Command1");
    }};

INSTANTIATE_TEST_SUITE_P(Windows, AreaCodeProgress,
                         ::testing::Values(kAddForm, kModifyForm, kCalculator),
                         [](const auto& info) { return std::string(info.param.row.window); });

// After an accepted answer each form says that the tables are being refreshed while it pulls
// them.
class AreaCodeRefresh : public AreaCodeWindows,
                        public ::testing::WithParamInterface<ProgressCase> {};

// Once Save is waiting, the test makes the answer's name show in the poll, puts a done file with
// the success line beside it, and rewrites ld.csv as the request would leave it. labelWhenFetched
// then records the running label at the moment the form fetches ld.csv.
TEST_P(AreaCodeRefresh, IsToldWhileTheTablesArePulled) {
    const auto window = makers().at(GetParam().row.window)();
    auto& form = static_cast<ChangeForm&>(*window);
    window->show();
    GetParam().start(*window);
    // Only a waiting exchange has an answer name to poll for, so the test stops here otherwise.
    ASSERT_EQ(form.state(), ChangeExchange::State::Waiting);
    const QString done = form.exchange().answerName();
    server.on(answerPollLine(done)).reply(done + "\n");
    // The add form's answer is "Record added OK", which adds Boston at rate 250. The modify form's
    // is "Record modify OK", which renames Cambridge to Kendall. Each matches what that case's
    // start() filled in.
    const bool adds = GetParam().row.window == std::string("frmaddac");
    server.addFile(FakeSite::folder() + "/" + done,
                   adds ? "1,Record added OK\n" : "1,Record modify OK\n");
    // The server's table as the request leaves it.
    server.addFile(FakeSite::folder() + "/ld.csv",
                   adds ? kLd + "2,617,555,Boston MA,1,250\n" : "1,617,556,Kendall MA,1,250\n");
    const auto seen = testsupport::labelWhenFetched(server, window.get(), "lblrunning",
                                                    FakeSite::folder() + "/ld.csv");
    // Queued for the message that the form shows after the accepted answer.
    prompter.ok();
    // The fetch happens on the form's own timing, so the test waits up to 5000 ms for it instead
    // of checking at once.
    EXPECT_TRUE(testsupport::waitFor([&] { return seen->seen; }, 5000));
    EXPECT_TRUE(seen->visible);
    EXPECT_EQ(seen->text.toStdString(), "Refreshing System information. Please wait");
}

// Only the add and modify forms take part, since the test casts the window to ChangeForm.
INSTANTIATE_TEST_SUITE_P(Forms, AreaCodeRefresh, ::testing::Values(kAddForm, kModifyForm),
                         [](const auto& info) { return std::string(info.param.row.window); });

}  // namespace
