// What the price-list windows say, text by text: the menu, both lists in either price set with
// their column headers and hint, and both modify forms with the label of every box and the
// words and dots of their progress while the server is slow.
#include "prices/PriceList.h"
#include "prices/PriceListWindow.h"
#include "prices/PriceModifyForm.h"
#include "prices/frmDatabase.h"

#include "PriceTextRows.h"
#include "changes/ChangeRequest.h"
#include "common/Globals.h"
#include "support/Controls.h"
#include "support/FakeSiteWindowTest.h"
#include "support/Wait.h"
#include "support/WindowTexts.h"

#include <gtest/gtest.h>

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

// Two calc rows and two rate rows, with rate row n naming calc row n and one country on row 2.
// Lines end in \n rather than \r\n.
const QByteArray kCalc = "1,0,0,5,6,30,60,60,60,60,0,0\n2,10,0.25,7.5,6,30,60,30,60,30,1,0\n";
const QByteArray kRate = "1,0.30,0.20,0.30,0.20,0,1\n2,1.10,0.90,1.10,0.90,0,2\n";
const QByteArray kCc = "44,United Kingdom,9,2\n";

// A line of each list, as its modify form gets it.
PriceLine domesticLine() {
    // Built by hand from rate row 2 and calc row 2 above. Cells 60 and 30 are fields 7 and 8 of
    // calc row 2; 1.10 and 0.90 are the costs of rate row 2.
    return PriceLine{
        {"Local", "60", "1.10", "30", "0.90", "0", "10", "0.25", "7.5", "30", "6", "1", "0", "2"},
        {"2", "1.10", "0.90", "1.10", "0.90", "0", "2"},
        {"2", "10", "0.25", "7.5", "6", "30", "60", "30", "60", "30", "1", "0"}};
}
PriceLine internationalLine() {
    // value(0) gives a default PriceLine if the tables yield no line.
    return buildPriceList(PriceListKind::International, PriceSet::Guest, {kRate, kCalc, kCc})
        .lines.value(0);
}

const testsupport::WindowMakers& makers() {
    // Built once and kept for every test, while each maker runs anew per window. The Admin makers
    // set g_AdminPricing before making the window; the fixture clears it before and after each
    // test.
    static const testsupport::WindowMakers m{
        testsupport::byName("frmDatabase"),
        testsupport::byName("frmdomesticpricing"),
        testsupport::byName("frminternational"),
        {"frmdomesticpricing Admin",
         [] {
             G().g_AdminPricing = true;
             return testsupport::madeByName<frmdomesticpricing>("frmdomesticpricing");
         }},
        {"frminternational Admin",
         [] {
             G().g_AdminPricing = true;
             return testsupport::madeByName<frminternational>("frminternational");
         }},
        {"frmdomesticpricingmodify",
         [] {
             // The modify forms receive their line wrapped in a QVariant.
             return testsupport::madeByName("frmdomesticpricingmodify",
                                            QVariant::fromValue(domesticLine()));
         }},
        {"frminternationalpricingmodify",
         [] {
             return testsupport::madeByName("frminternationalpricingmodify",
                                            QVariant::fromValue(internationalLine()));
         }},
    };
    return m;
}

class PriceWindows : public testsupport::FakeSiteWindowTest {
protected:
    PriceWindows() {
        // Cleared first because an Admin maker may have left the flag set. The served tables are
        // the same bytes the line builders above use.
        G().g_AdminPricing = false;
        FakeSite::addServerTables(server);
        server.addFile(FakeSite::folder() + "/calc.csv", kCalc);
        server.addFile(FakeSite::folder() + "/rate.csv", kRate);
        server.addFile(FakeSite::folder() + "/cc.csv", kCc);
    }
    ~PriceWindows() override { G().g_AdminPricing = false; }
};

class PriceTexts : public PriceWindows, public ::testing::WithParamInterface<TextRow> {};

TEST_P(PriceTexts, StandAsTheUserMustSeeThem) {
    // One test per row of pricetexts::rows(), named by rowName.
    testsupport::expectShownText(makers(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Windows, PriceTexts, ::testing::ValuesIn(pricetexts::rows()),
                         testsupport::rowName);

// Both modify forms say "Saving Data" with up to ten dots while the server takes the request.
class PriceProgress : public PriceTexts {};

TEST_P(PriceProgress, RunsFromOneDotToTenWhileTheRequestIsSent) {
    const TextRow& row = GetParam();
    const auto window = makers().at(row.window)();
    window->show();
    QStringList round;
    // While requests matching "^echo " are looked at, progressRound records the label's successive
    // texts into round. The expected round runs from "Saving Data." up to the row's full text.
    testsupport::lookWhileHeld(server, QRegularExpression("^echo "), [&] {
        round = testsupport::progressRound(window.get(), row.control, row.expected);
    });
    // Two OK answers are queued for the messages the save raises, unused answers are allowed, and
    // at most one message may appear.
    prompter.allowUnusedAnswers().ok().ok();
    testsupport::click(*window, "cmdsave");
    EXPECT_TRUE(prompter.messages().size() <= 1) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(round.join('|').toStdString(),
              testsupport::dotsFrom("Saving Data.", row.expected).join('|').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Forms, PriceProgress,
                         ::testing::Values(TextRow{"frmdomesticpricingmodify", "lblrunning",
                                                   Shown::Text, 0, "Saving Data.........."},
                                           TextRow{"frminternationalpricingmodify", "lblrunning",
                                                   Shown::Text, 0, "Saving Data.........."}),
                         testsupport::rowName);

// After an accepted answer the form says that the tables are being refreshed while it pulls
// them.
TEST_P(PriceProgress, TellsTheRefreshWhileTheTablesArePulled) {
    const auto window = makers().at(GetParam().window)();
    auto& form = static_cast<ChangeForm&>(*window);
    window->show();
    testsupport::click(*window, "cmdsave");
    // A click on Save sends the request, and the form must then wait for its answer.
    ASSERT_EQ(form.state(), ChangeExchange::State::Waiting);
    const QString done = form.exchange().answerName();
    // The poll for the answer gets the answer's name back. The answer file holds one accepted line
    // for each of the two records.
    server.on(answerPollLine(done)).reply(done + "\n");
    server.addFile(FakeSite::folder() + "/" + done, "1,Record modify OK\n2,Record modify OK\n");
    // labelWhenFetched records the lblrunning label when rate.csv is fetched. prompter.ok() then
    // answers the message shown after the accepted answer.
    const auto seen = testsupport::labelWhenFetched(server, window.get(), "lblrunning",
                                                    FakeSite::folder() + "/rate.csv");
    prompter.ok();
    // Waits up to 5000 ms for the fetch to be seen.
    EXPECT_TRUE(testsupport::waitFor([&] { return seen->seen; }, 5000));
    EXPECT_TRUE(seen->visible);
    EXPECT_EQ(seen->text.toStdString(), "Refreshing System information. Please wait");
}

}  // namespace
