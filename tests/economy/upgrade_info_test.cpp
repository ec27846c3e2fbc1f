/*
 * Compares the prices, effects and limits of the upgrades with a second copy of the formulas, and
 * checks what a purchase sets off. RefOf gives the constants of a type, and ReferenceCost and
 * ReferenceProfit work out the expected numbers from them. The remaining tests buy levels through
 * TryUpgrade, which checks price and maximum, or through Upgrade, which raises the level without
 * those checks. They then look at gold, messages, windows and the save. The fixture initialises
 * the economy before each test.
 */
#include "economy/upgrade_info.h"

#include <gtest/gtest.h>

#include <cmath>

#include "economy_fixture.h"
#include "meta/mission_type.h"
#include "ui/framework/window_mgr.h"
#include "units/tutorial_mgr.h"

namespace game {
namespace {

// The price and value formulas, written out again from the game's rules so
// that a slip in either copy shows.
struct Reference {
    // Controls how fast cost, and for income types also profit, grows with the level.
    float grind;
    double baseCost;
    int64_t incomeBase;  // 0 for non-income types
    enum Kind { Speed, Income, Number, Capacity } kind;
};

Reference RefOf(UpgradeType t) {
    switch (t) {
        case UpgradeType::SandTruckSpeed: return {0.4f, 10, 0, Reference::Speed};
        case UpgradeType::SandTruckIncome: return {0.4f, 10, 20, Reference::Income};
        case UpgradeType::SandTruckNumber: return {0.8f, 10, 0, Reference::Number};
        case UpgradeType::GrassTruckSpeed: return {0.4f, 1e6, 0, Reference::Speed};
        case UpgradeType::GrassTruckIncome: return {0.4f, 1e6, 500000, Reference::Income};
        case UpgradeType::GrassTruckNumber: return {1.6f, 1e6, 0, Reference::Number};
        case UpgradeType::GrassWorkerCapacity: return {0.4f, 1e8, 0, Reference::Capacity};
        case UpgradeType::GrassWorkerIncome: return {0.4f, 1e8, 5000000, Reference::Income};
        case UpgradeType::GrassWorkerNumber: return {0.8f, 1e8, 0, Reference::Number};
        case UpgradeType::BrickTruckSpeed: return {0.4f, 1e11, 0, Reference::Speed};
        case UpgradeType::BrickTruckIncome: return {0.4f, 1e11, 10000000000LL, Reference::Income};
        case UpgradeType::BrickTruckNumber: return {1.6f, 1e11, 0, Reference::Number};
        case UpgradeType::BuildWorkerCapacity: return {0.45f, 1e14, 0, Reference::Capacity};
        case UpgradeType::BuildWorkerIncome: return {0.45f, 1e14, 4000000000000LL, Reference::Income};
        case UpgradeType::BuildWorkerNumber: return {0.9f, 1e14, 0, Reference::Number};
    }
    return {};
}

// Results are compared with exact equality, so the float and double types and the order of steps
// must stay as they are. For SandTruckSpeed at level 5, e2 is 0.4 * 0.43 * 6 * 2 = 2.064; its
// whole part gives a factor of 100 and its fraction 1.064, so the cost is 10 * 100 * 1.064 = 1064.
double ReferenceCost(UpgradeType t, int level, int island) {
    const Reference r = RefOf(t);
    // The first unit of each kind is free on every island, so a player without gold can always
    // start a phase.
    if (r.kind == Reference::Number && level == 0) return 0;
    float e = r.grind * (0.43f * (float)(level + 1));
    float e2 = e + e;
    double p = std::pow(10.0, (double)(int)e2);
    float frac = std::fmod(e2, 1.0f) + 1.0f;
    double c = r.baseCost * p * (double)frac;
    // Each further island multiplies prices by 1e18: island 1 by 1, island 3 by 1e36.
    return c * std::pow(1e18, island - 1);
}

float ReferenceProfit(UpgradeType t, int level) {
    const Reference r = RefOf(t);
    switch (r.kind) {
        case Reference::Speed: return (float)level + 20;
        case Reference::Number: return (float)level;
        case Reference::Capacity: return (float)level + 1;
        case Reference::Income: {
            // Truncated twice, first by the cast and then by the integer division. SandTruckIncome
            // at level 5 has 0.4 * 6 = 2.4, then 2, then k = 1, which gives 10 * (20 * 5) + 20 =
            // 1020. At level 0 the product is zero and the base of 20 remains.
            int k = ((int)(r.grind * (float)(level + 1))) / 2;
            return std::pow(10.0f, (float)k) * (float)(r.incomeBase * level) + (float)r.incomeBase;
        }
    }
    return 0;
}

class UpgradeInfoTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        InitEconomy();
    }
};

// Islands 1 and 3 show that the factor per island applies to cost and income but not to profit.
// Types that earn nothing must report an income of exactly zero.
TEST_F(UpgradeInfoTest, CostAndProfitFollowTheFloatStepsForEveryTypeLevelAndIsland) {
    for (int island : {1, 3}) {
        for (int t = 0; t < 15; ++t) {
            const auto type = static_cast<UpgradeType>(t);
            for (int level : {0, 1, 5, 20}) {
                SCOPED_TRACE(EnumName(type) + " island " + std::to_string(island) + " level " + std::to_string(level));
                UpgradeInfo& info = Upgrade(type, island);
                info.SetLevel(level);
                EXPECT_EQ(info.GetCost(), ReferenceCost(type, level, island));
                EXPECT_EQ(info.GetProfit(), ReferenceProfit(type, level));
                const double income = RefOf(type).kind == Reference::Income
                                          ? (double)ReferenceProfit(type, level) * std::pow(1e18, island - 1)
                                          : 0.0;
                EXPECT_EQ(info.GetIncome(), income);
            }
        }
    }
}

// Pins the formula to a plain number, so an error made in both copies would still show: e2 is
// 0.344, hence 10 * 1 * 1.344. The tolerance allows for the float steps.
TEST_F(UpgradeInfoTest, TheFirstSandTruckSpeedLevelCostsAbout13Point44) {
    const UpgradeInfo& info = Upgrade(UpgradeType::SandTruckSpeed, 1);
    EXPECT_NEAR(info.Cost, 13.44, 1e-5);
    EXPECT_EQ(info.GetProfit(), 20.f);  // speed at level 0
    EXPECT_EQ(info.GetIncome(), 0.0);
}

// Gold is 0 throughout, so the purchase can only succeed at a price of 0. Even then the spending
// is reported, with amount 0, ahead of the report for the upgrade itself.
TEST_F(UpgradeInfoTest, FirstLevelOfNumberTypesIsFreeAndBuyableWithNoCash) {
    for (UpgradeType type : {UpgradeType::SandTruckNumber, UpgradeType::GrassTruckNumber, UpgradeType::GrassWorkerNumber,
                             UpgradeType::BrickTruckNumber, UpgradeType::BuildWorkerNumber}) {
        SCOPED_TRACE(EnumName(type));
        UpgradeInfo& info = Upgrade(type);
        EXPECT_EQ(info.Cost, 0);
        MsgRecorder missions(SendType::MissionValueAdd);
        info.TryUpgrade();
        EXPECT_EQ(info.Level(), 1);
        ASSERT_GE(missions.received.size(), 2u);
        EXPECT_EQ(missions.received[0].Get<MissionType>(0), MissionType::Spend);
        EXPECT_EQ(missions.received[0].Get<double>(1), 0.0);
        EXPECT_GT(info.Cost, 0);
    }
}

// The table gives 60 for every type, so 15 can only come from the special limit on these two
// islands. The speed type shows that the limit does not spread to others.
TEST_F(UpgradeInfoTest, SandTruckNumberStopsAtFifteenOnIslandsTwoAndFive) {
    for (int island = 1; island <= 5; ++island) {
        SCOPED_TRACE(island);
        const int expected = (island == 2 || island == 5) ? 15 : 60;
        EXPECT_EQ(Upgrade(UpgradeType::SandTruckNumber, island).maxLevel, expected);
        EXPECT_EQ(Upgrade(UpgradeType::SandTruckSpeed, island).maxLevel, 60);
    }
}

TEST_F(UpgradeInfoTest, CanUpgradeNeedsTheFullCostAndALevelBelowTheMaximum) {
    UpgradeInfo& info = Upgrade(UpgradeType::SandTruckSpeed);
    CurrencyMgr::Instance().SetGold(13);
    EXPECT_FALSE(info.CanUpgrade());  // 13 < 13.44
    CurrencyMgr::Instance().SetGold(14);
    EXPECT_TRUE(info.CanUpgrade());
    info.SetLevel(info.maxLevel);
    // Far more than any price here, so the refusal can only come from the level.
    CurrencyMgr::Instance().SetGold(1e30);
    EXPECT_FALSE(info.CanUpgrade());
    info.TryUpgrade();
    EXPECT_EQ(info.Level(), info.maxLevel);

    // Back to level 0 with the price refreshed, so the purchase below costs 13.44 again.
    info.SetLevel(0);
    info.Refresh();
    CurrencyMgr::Instance().SetGold(14);
    info.TryUpgrade();
    EXPECT_EQ(info.Level(), 1);
    // The remainder of 0.56 is rounded up, so the player in effect pays 13.
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 1);  // 14 - 13.44 rounds to 1
    EXPECT_EQ(LocalSave::GetInt("Island_1_SandTruckSpeed", -1), 1);
}

TEST_F(UpgradeInfoTest, UpgradeSideEffectsRunInOrder) {
    UpgradeInfo& number = Upgrade(UpgradeType::SandTruckNumber);
    // The tutorial has to be running before the first upgrade, because that upgrade completes its
    // first step.
    TutorialMgr::Instance().Init();
    // The recorders are in place before the upgrade, so exactly one message of each kind proves
    // that nothing is sent twice. Upgrade itself takes no gold, so no spending report appears.
    MsgRecorder changes(SendType::UpgradeInfoChange);
    MsgRecorder missions(SendType::MissionValueAdd);

    number.Upgrade();
    EXPECT_EQ(TutorialMgr::Instance().TutorialID(), 1);  // the first tutorial step is done
    ASSERT_EQ(changes.received.size(), 1u);
    EXPECT_EQ(changes.received[0].Get<UpgradeType>(0), UpgradeType::SandTruckNumber);
    ASSERT_EQ(missions.received.size(), 1u);
    EXPECT_EQ(missions.received[0].Get<MissionType>(0), MissionType::UpgradeSandTruck);
    EXPECT_EQ(missions.received[0].Get<double>(1), 1.0);
    EXPECT_EQ(missions.received[0].Get<int>(2), 1);

    // Reads the list afresh at each call, as windows open and close between the checks.
    auto rateOpen = [] {
        const auto& open = WindowMgr::Instance().OpenList();
        return std::find(open.begin(), open.end(), "RateWindow") != open.end();
    };
    number.Upgrade();
    EXPECT_FALSE(rateOpen());
    number.Upgrade();  // level 3 on island 1 in the first cycle
    EXPECT_TRUE(rateOpen());
    // Closed by hand, so that a second prompt at level 4 or 5 would be noticed.
    WindowMgr::Instance().CloseWindow("RateWindow");
    // This is level 4, one short of the level that sets the flag.
    number.Upgrade();
    EXPECT_EQ(LocalSave::GetInt("ShowNotAds", 0), 0);
    number.Upgrade();  // level 5 reveals the shop button for good
    EXPECT_EQ(LocalSave::GetInt("ShowNotAds", 0), 1);
    EXPECT_FALSE(rateOpen());

    // A speed upgrade reaching level 3 asks for no rating.
    UpgradeInfo& speed = Upgrade(UpgradeType::SandTruckSpeed);
    for (int i = 0; i < 3; ++i) speed.Upgrade();
    EXPECT_FALSE(rateOpen());
}

TEST_F(UpgradeInfoTest, NoRatingPromptOnLaterIslandsOrCycles) {
    // The island is still 1 and the level still reaches 3, so the cycle number alone must hold the
    // prompt back.
    IslandMgr::Instance().SetResetNumber(1);
    UpgradeInfo& number = Upgrade(UpgradeType::SandTruckNumber);
    for (int i = 0; i < 3; ++i) number.Upgrade();
    const auto& open = WindowMgr::Instance().OpenList();
    EXPECT_EQ(std::find(open.begin(), open.end(), "RateWindow"), open.end());
}

// Reset has to bring level, price and save back together. The default of -1 makes sure that a 0
// was really written and the key not just left out.
TEST_F(UpgradeInfoTest, ResetBringsTheWholeIslandBackToLevelZero) {
    for (int t = 0; t < 15; ++t) Upgrade(static_cast<UpgradeType>(t)).SetLevel(4);
    UpgradeMgr::Instance().GetCurGroup()->Reset();
    for (int t = 0; t < 15; ++t) {
        const auto type = static_cast<UpgradeType>(t);
        EXPECT_EQ(Upgrade(type).Level(), 0);
        EXPECT_EQ(Upgrade(type).Cost, ReferenceCost(type, 0, 1));
        EXPECT_EQ(LocalSave::GetInt("Island_1_" + EnumName(type), -1), 0);
    }
}

// SetLevel writes to the save by itself, with no separate save step. The upgrade is fetched again
// after the restart because the old manager and its objects are gone.
TEST_F(UpgradeInfoTest, LevelsSurviveARestart) {
    Upgrade(UpgradeType::GrassTruckIncome, 2).SetLevel(7);
    Restart();
    InitEconomy();
    EXPECT_EQ(Upgrade(UpgradeType::GrassTruckIncome, 2).Level(), 7);
}

// The table ends at row 61. Upgrade does not stop at the maximum, so from level 60 it reaches 61
// and looks for row 62. The level still rises and the row pointer becomes null, so code that reads
// refUpgradeLvCost must be ready for that.
TEST_F(UpgradeInfoTest, AMissingLevelCostRowIsLoggedAndHarmless) {
    UpgradeInfo& info = Upgrade(UpgradeType::SandTruckSpeed);
    info.SetLevel(60);
    platform::Log::ClearCaptured();
    info.Upgrade();  // level 61 asks for row 62
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "error RefUpgradeLvCost key:62"));
    EXPECT_EQ(info.refUpgradeLvCost, nullptr);
    EXPECT_EQ(info.Level(), 61);
}

}  // namespace
}  // namespace game
