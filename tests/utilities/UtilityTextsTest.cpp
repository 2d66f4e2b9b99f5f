// What the utility windows say, text by text: the delete-calls window in each kind of item, the
// print queue, the test call with its hints, and the words and dots of each progress label
// while the server is slow.
#include "utilities/fdeletecalls.h"
#include "utilities/fhobiccall.h"
#include "utilities/frmprintjobs.h"

#include "UtilityTextRows.h"
#include "support/FakeSiteWindowTest.h"
#include "support/WindowTexts.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QRadioButton>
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

// The delete-calls window with the kind of item of that option chosen.
std::unique_ptr<QWidget> deleteCallsOf(const char* option) {
    auto w = testsupport::madeByName<fdeletecalls>("fdeletecalls");
    testsupport::control<QRadioButton>(w.get(), option)->setChecked(true);
    return w;
}

const testsupport::WindowMakers& makers() {
    static const testsupport::WindowMakers m{
        testsupport::byName("fdeletecalls"),
        {"fdeletecalls Line Type", [] { return deleteCallsOf("Optreporttype_0"); }},
        {"fdeletecalls Department", [] { return deleteCallsOf("Optreporttype_2"); }},
        {"fdeletecalls Division", [] { return deleteCallsOf("Optreporttype_3"); }},
        {"fdeletecalls Extension again",
         [] {
             auto w = deleteCallsOf("Optreporttype_3");
             testsupport::control<QRadioButton>(w.get(), "Optreporttype_1")->setChecked(true);
             return w;
         }},
        testsupport::byName("frmprintjobs"),
        testsupport::byName("fhobiccall"),
    };
    return m;
}

class UtilityWindows : public testsupport::FakeSiteWindowTest {
protected:
    UtilityWindows() {
        home.write("North/Bats/lt.csv", "1,Administrative\r\n");
        home.write("North/Bats/ext.csv", "101,Lobby,100,0,0,0,0,\r\n");
        home.write("North/Bats/dpt.csv", "100,Front Office,3\r\n");
        home.write("North/Bats/div.csv", "3,Operations,\r\n");
        server.addFile("printjob.rtf",
                       "Rank    Owner   Job     File(s)                         Total Size\n"
                       "active  root    345     summary.rep                     2048 bytes\n");
    }
};

class UtilityTexts : public UtilityWindows, public ::testing::WithParamInterface<TextRow> {};

TEST_P(UtilityTexts, StandAsTheUserMustSeeThem) {
    testsupport::expectShownText(makers(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, UtilityTexts, ::testing::ValuesIn(utilitytexts::rows()),
                         testsupport::rowName);

// The call type's hint stands on its label as on its box.
TEST_F(UtilityWindows, TheCallTypeLabelCarriesTheBoxesHint) {
    fhobiccall w;
    auto* box = testsupport::control<QWidget>(&w, "cbotype");
    ASSERT_NE(box, nullptr);
    QLabel* label = nullptr;
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->buddy() == box) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->toolTip(), box->toolTip());
}

// Each window's progress while the server holds the first line of its work.
struct ProgressCase {
    const char* window;
    const char* first;
    const char* longest;
    const char* held;
    const char* list;  // the list whose first entry is chosen before the run
};
void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.window;
}

class UtilityProgress : public UtilityWindows,
                        public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(UtilityProgress, RunsToItsLongestTextAndStartsAgain) {
    const ProgressCase& c = GetParam();
    const auto window = makers().at(c.window)();
    window->show();
    QStringList round;
    testsupport::lookWhileHeld(server, QRegularExpression(c.held), [&] {
        round = testsupport::progressRound(window.get(), "lblrunning", c.longest);
    });
    auto* list = testsupport::control<QListWidget>(window.get(), c.list);
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(0);
    testsupport::click(*window, "cmdadd");
    prompter.allowUnusedAnswers().yes().ok().ok();
    testsupport::click(*window, "Command1");
    EXPECT_EQ(round.join('|').toStdString(),
              testsupport::dotsFrom(c.first, c.longest).join('|').toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, UtilityProgress,
    ::testing::Values(ProgressCase{"fdeletecalls", "Deleting Calls.", "Deleting Calls..........",
                                   "^echo ", "lstDivision"},
                      ProgressCase{"frmprintjobs", "Deleting Print Jobs.",
                                   "Deleting Print Jobs..........", "^sudo lprm ", "lstDivision"}),
    [](const auto& info) { return std::string(info.param.window); });

}  // namespace
