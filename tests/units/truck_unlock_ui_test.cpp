/*
 * Checks the sign that sells the next truck: first the static rule for offering a video, then a
 * sign built from its template and bound to the truck-number upgrade and the sand phase's
 * progress. The sign tests set gold, level or phase flags, call SetData once to bind the sign and
 * Refresh after later changes, then read what it shows. Where a price matters, the upgrade is
 * refreshed after SetLevel, so that its Cost belongs to the new level before the sign reads it.
 */
#include "units/truck_unlock_ui.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/util/tool_mgr.h"
#include "economy/build_progress.h"
#include "economy/island_info.h"
#include "platform/scene/node.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "units/truck_test_fixture.h"

namespace game {
namespace {

struct VideoCase {
    // Becomes the suffix of the generated test name, so it has to be unique and hold only letters,
    // digits or underscores.
    const char* name;
    bool canUpgrade;
    double cost;
    double income;
    int leftTime;
    bool shown;
};

class TruckUnlockVideoRule : public ::testing::TestWithParam<VideoCase> {};

TEST_P(TruckUnlockVideoRule, OffersAVideoOnlyForAnUnaffordableLevelWithinReachAfterTheCountdown) {
    const VideoCase& c = GetParam();
    EXPECT_EQ(TruckUnlockUI::ShowVideoButton(c.canUpgrade, c.cost, c.income, c.leftTime), c.shown);
}

// The limit is 300 seconds of income, inclusive: at 10 a second a cost of 3000 is offered and 3001
// is not. With no income even a cost of 1 is out of reach. A countdown blocks the offer only while
// above zero, so -5 counts as finished.
INSTANTIATE_TEST_SUITE_P(
    Cases, TruckUnlockVideoRule,
    ::testing::Values(VideoCase{"unaffordable", false, 1000, 10, 0, true},
                      VideoCase{"affordable", true, 1000, 10, 0, false},
                      VideoCase{"exactly300s", false, 3000, 10, 0, true},
                      VideoCase{"beyond300s", false, 3001, 10, 0, false},
                      VideoCase{"countdownRunning", false, 1000, 10, 1, false},
                      VideoCase{"countdownPast", false, 1000, 10, -5, true},
                      VideoCase{"noIncome", false, 1, 0, 0, false}),
    [](const ::testing::TestParamInfo<VideoCase>& i) { return std::string(i.param.name); });

class TruckUnlockUITest : public TruckUnitTest {
protected:
    void SetUp() override {
        TruckUnitTest::SetUp();
        signNode = Make("Truck/UnLockUI");
        ASSERT_NE(signNode, nullptr);
        sign = signNode->GetComponent<TruckUnlockUI>();
        ASSERT_NE(sign, nullptr);
        progress = IslandMgr::Instance().GetCurIslandInfo()->Progress(UpgradePhase::Sand);
        // An open, unfinished phase keeps the sign visible by default; tests that want it hidden
        // change one condition at a time.
        progress->SetCanUpgrade(true);
        progress->SetIsComplete(false);
        number = &Upgrade(UpgradeType::SandTruckNumber);
    }

    std::string CostText() const { return sign->txtCost->GetText(); }
    bool GreyShown() const { return sign->goGray->ActiveSelf(); }
    bool VideoShown() const { return sign->btnAD->GetNode()->ActiveSelf(); }
    bool SignShown() const { return signNode->ActiveSelf(); }

    platform::Node* signNode = nullptr;
    TruckUnlockUI* sign = nullptr;
    BuildProgress* progress = nullptr;
    UpgradeInfo* number = nullptr;
};

TEST_F(TruckUnlockUITest, FindsItsControlsInTheTemplate) {
    EXPECT_NE(sign->btnUpgrade, nullptr);
    EXPECT_NE(sign->btnAD, nullptr);
    EXPECT_NE(sign->txtCost, nullptr);
    EXPECT_NE(sign->goGray, nullptr);
    EXPECT_FALSE(platform::Log::Contains(platform::LogLevel::Error, "TruckUnlockUI"));
}

TEST_F(TruckUnlockUITest, RefreshBeforeDataDoesNothing) {
    // No upgrade or progress is bound yet, so Refresh has to leave both the label and the
    // visibility alone.
    sign->Refresh();
    EXPECT_TRUE(SignShown());
    EXPECT_EQ(CostText(), "0") << "the template's label stays";
}

TEST_F(TruckUnlockUITest, AFreeFirstTruckShowsFreeWithoutGreyOrVideo) {
    ASSERT_EQ(number->Cost, 0);
    sign->SetData(number, progress);
    EXPECT_EQ(CostText(), "Free");
    EXPECT_FALSE(GreyShown());
    EXPECT_FALSE(VideoShown());
    EXPECT_TRUE(SignShown());
}

TEST_F(TruckUnlockUITest, AnUnaffordablePriceIsGreyAndShownShort) {
    number->SetLevel(1);
    // Without this, Cost could still be the price of the earlier level.
    number->Refresh();
    ASSERT_GT(number->Cost, 0);
    CurrencyMgr::Instance().SetGold(0);
    sign->SetData(number, progress);
    EXPECT_EQ(CostText(), ToolMgr::ACNum(number->Cost, false, 3));
    EXPECT_TRUE(GreyShown());
    const double income = IslandMgr::Instance().GetCurIslandInfo()->GetPerSecondIncome();
    // Price and income both come from the economy tables, so the expected answer is worked out
    // from the 300-second rule instead of being fixed.
    EXPECT_EQ(VideoShown(), number->Cost <= income * 300.0);

    // Gold exactly equal to the price counts as affordable.
    CurrencyMgr::Instance().SetGold(number->Cost);
    sign->Refresh();
    EXPECT_FALSE(GreyShown());
    EXPECT_FALSE(VideoShown());
}

TEST_F(TruckUnlockUITest, TheVideoIsOfferedForANearPriceButNotForAFarOne) {
    CurrencyMgr::Instance().SetGold(0);
    int near = -1, far = -1;
    // Looks for the first level priced within 300 seconds of income and the first priced beyond
    // it, and stops once both are found. The maximum level is left out because the sign is hidden
    // there and could show no video.
    for (int lv = 1; lv < number->maxLevel && (near < 0 || far < 0); ++lv) {
        number->SetLevel(lv);
        number->Refresh();
        // The island's income grows with the number of trucks too.
        const double income = IslandMgr::Instance().GetCurIslandInfo()->GetPerSecondIncome();
        if (number->Cost <= income * 300.0 && near < 0) near = lv;
        if (number->Cost > income * 300.0 && far < 0) far = lv;
    }
    // Without a level of each kind the checks below would prove nothing, so the test fails here if
    // the tables offer none.
    ASSERT_GE(near, 0);
    ASSERT_GE(far, 0);
    number->SetLevel(near);
    number->Refresh();
    sign->SetData(number, progress);
    EXPECT_TRUE(VideoShown());
    number->SetLevel(far);
    number->Refresh();
    // The sign is already bound to this upgrade object, so a refresh is enough to pick up the new
    // level.
    sign->Refresh();
    EXPECT_FALSE(VideoShown());
}

TEST_F(TruckUnlockUITest, TheSignShowsOnlyWhileThePhaseIsOpenAndTheUpgradeBelowMax) {
    sign->SetData(number, progress);
    EXPECT_TRUE(SignShown());

    progress->SetCanUpgrade(false);
    sign->Refresh();
    EXPECT_FALSE(SignShown()) << "phase not open yet";

    progress->SetCanUpgrade(true);
    // The phase stays open here, so completion alone has to hide the sign.
    progress->SetIsComplete(true);
    sign->Refresh();
    EXPECT_FALSE(SignShown()) << "a completed phase hides the sign whatever the level";

    progress->SetIsComplete(false);
    number->SetLevel(number->maxLevel);
    number->Refresh();
    sign->Refresh();
    EXPECT_FALSE(SignShown()) << "no more trucks to buy";
}

TEST_F(TruckUnlockUITest, TheBuyButtonPaysForOneLevel) {
    number->SetLevel(1);
    number->Refresh();
    const double cost = number->Cost;
    CurrencyMgr::Instance().SetGold(1000);
    sign->SetData(number, progress);
    ASSERT_TRUE(sign->btnUpgrade->Click());
    EXPECT_EQ(number->Level(), 2);
    // Gold is a whole number after the payment: a cost of 12.4 would leave 988, not 987.6.
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), std::nearbyint(1000 - cost));
}

TEST_F(TruckUnlockUITest, AWatchedVideoGivesOneFreeLevelButNoneAtTheMaximum) {
    CurrencyMgr::Instance().SetGold(0);
    number->SetLevel(1);
    number->Refresh();
    sign->SetData(number, progress);
    sign->OnBtnADClick();
    // The reward arrives with the video's answer in a later frame, not inside the click. That gap
    // lets the second half of the test change the level in between.
    Frames(2);
    EXPECT_EQ(number->Level(), 2);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0);

    // The level reaches its maximum while the video runs: the answer grants nothing.
    sign->OnBtnADClick();
    number->SetLevel(number->maxLevel);
    Frames(2);
    EXPECT_EQ(number->Level(), number->maxLevel);
}

}  // namespace
}  // namespace game
