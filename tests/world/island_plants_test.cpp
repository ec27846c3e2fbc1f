/*
 * Follows a plant from purchase to payout: price and cash check, saved purchase, state of the buy
 * button, and the income cycle that frames drive. CurPlantID() is both the number of plants bought
 * and the index of the next one, so the price, the button and the restored state hang on it. Cash
 * lives in the shared CurrencyMgr, which the tests set to chosen amounts before buying. Saved
 * counts and phase flags take effect when an island is bound or its ID is set again.
 */
#include "world/island_plants.h"

#include <gtest/gtest.h>

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "core/util/tool_mgr.h"
#include "economy/currency_mgr.h"
#include "platform/scene/node.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "world/fx_earn_proxy.h"
#include "world/plant_unlock_ui.h"
#include "world/plant_view.h"
#include "world/world_fixture.h"

namespace game::world_testing {
namespace {

class IslandPlantsTest : public WorldTest {
protected:
    IslandPlants& Plants(Island* island) { return *island->islandPlants; }
};

TEST_F(IslandPlantsTest, PlantPricesRiseByHalfPowersOfTen) {
    // Even counts n cost 1.5 x 10^(10 + n / 2) and odd ones 10^(10 + (n + 1) / 2): n = 4 gives
    // 1.5e12 and n = 5 gives 1e13.
    const std::pair<int, double> cases[] = {{0, 1.5e10}, {1, 1e11}, {2, 1.5e11}, {3, 1e12},
                                            {4, 1.5e12}, {5, 1e13}, {6, 1.5e13}};
    for (const auto& [n, cost] : cases) {
        // The count is saved first because binding reads it. Eight plants keep even n = 6 within
        // the list, so there is still a plant to price.
        LocalSave::SetInt("IslandPlants_CurPlant_3", n);
        WorldSpec spec;
        spec.plants = 8;
        Island* island = MakeIsland(spec, 3);
        EXPECT_EQ(Plants(island).CurPlantID(), n);
        EXPECT_DOUBLE_EQ(Plants(island).GetUnlockCost(), cost) << "plant " << n;
        // The world goes back to the pool before the next round binds the same island ID again.
        ObjectPool::Instance().Recycle(island->GetNode(), true);
    }
}

TEST_F(IslandPlantsTest, BuyingNeedsTheCashAndAPlantLeft) {
    Island* island = MakeIsland();
    IslandPlants& plants = Plants(island);
    MsgRecorder unlocked(SendType::PlantUnlock);
    // 1e10 is below the first price of 1.5e10, so neither the cash nor the plant count may move.
    CurrencyMgr::Instance().SetGold(1e10);
    plants.Unlock(false);
    EXPECT_EQ(plants.CurPlantID(), 0);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), 1e10) << "no purchase without the cash";

    // Enough for both plants with plenty left: by the price series above, 1.5e10 + 1e11 is spent
    // and 8.85e11 remains. The third attempt is therefore refused for want of a plant, not of
    // money.
    CurrencyMgr::Instance().SetGold(1e12);
    plants.Unlock(false);
    EXPECT_EQ(plants.CurPlantID(), 1);
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), 1e12 - 1.5e10);
    EXPECT_TRUE(plants.plantViews[0]->IsUnlock());
    EXPECT_TRUE(plants.plantViews[0]->GetNode()->ActiveSelf());
    EXPECT_EQ(LocalSave::GetInt("Island_1_Plant_0", 0), 1);
    EXPECT_EQ(LocalSave::GetInt("IslandPlants_CurPlant_1", 0), 1);
    plants.Unlock(false);
    EXPECT_EQ(plants.CurPlantID(), 2);
    EXPECT_EQ(unlocked.received.size(), 2u);

    const double cash = CurrencyMgr::Instance().Gold();
    plants.Unlock(false);
    EXPECT_EQ(plants.CurPlantID(), 2) << "every plant is bought";
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), cash);
    EXPECT_EQ(unlocked.received.size(), 2u);
    // With no next plant there is no position to report, and the zero vector stands in for it.
    EXPECT_EQ(plants.GetCurPlantPos(), glm::vec3(0.f));
}

TEST_F(IslandPlantsTest, TheBuyButtonShowsOnceTheGrassIsLaidAndGreysWithoutCash) {
    Island* island = MakeIsland();
    PlantUnlockUI& ui = *Plants(island).plantUnlockUI;
    EXPECT_FALSE(ui.ItemGO->ActiveSelf());
    island->CompletePhase(UpgradePhase::SetGrass);
    Plants(island).RefreshUI();
    EXPECT_TRUE(ui.ItemGO->ActiveSelf());
    // Too little cash greys the button without hiding it. Whether ItemGO shows depends on the laid
    // grass and on a plant being left.
    EXPECT_FALSE(ui.btnUnlock->Interactable());
    EXPECT_TRUE(ui.goGray->ActiveSelf());
    const glm::vec3 center = Plants(island).plantViews[0]->centerPoint->Position();
    EXPECT_FLOAT_EQ(ui.Trans->Position().y, center.y + 15.1f);

    CurrencyMgr::Instance().SetGold(2e10);
    Plants(island).RefreshUI();
    EXPECT_TRUE(ui.btnUnlock->Interactable());
    EXPECT_FALSE(ui.goGray->ActiveSelf());
    EXPECT_FALSE(ui.txtCost->GetText().empty());
    EXPECT_TRUE(ui.btnUnlock->Click());
    EXPECT_EQ(Plants(island).CurPlantID(), 1);
}

TEST_F(IslandPlantsTest, AfterARestartWithTheGrassLaidTheButtonShowsAgain) {
    // The flag is set before the island exists, so it is binding, and not the moment of
    // completion, that shows the button.
    Phase(UpgradePhase::SetGrass).SetIsComplete(true);
    Island* island = MakeIsland();
    EXPECT_TRUE(Plants(island).plantUnlockUI->ItemGO->ActiveSelf());
    LocalSave::SetInt("IslandPlants_CurPlant_1", 2);
    // Setting the same ID again reads the saved count afresh; 2 equals the number of plants, so
    // there is nothing to offer.
    Plants(island).SetID(1);
    EXPECT_FALSE(Plants(island).plantUnlockUI->ItemGO->ActiveSelf()) << "every plant is bought";
}

TEST_F(IslandPlantsTest, SavedPurchasesComeBackAndResetForgetsThem) {
    // The count alone restores the purchase: plant 0 comes back unlocked although Island_1_Plant_0
    // is not written here.
    LocalSave::SetInt("IslandPlants_CurPlant_1", 1);
    Island* island = MakeIsland();
    IslandPlants& plants = Plants(island);
    EXPECT_TRUE(plants.plantViews[0]->IsUnlock());
    EXPECT_TRUE(plants.plantViews[0]->GetNode()->ActiveSelf());
    EXPECT_FALSE(plants.plantViews[1]->GetNode()->ActiveSelf());
    const PlantView& p = *plants.plantViews[0];
    // A restored plant resumes somewhere in the first half of its cycle, whereas a newly bought
    // one starts at zero.
    EXPECT_GE(p.curTimer, 0.f);
    EXPECT_LE(p.curTimer, p.rewardTime * 0.5f);
    plants.Reset();
    EXPECT_EQ(plants.CurPlantID(), 0);
    EXPECT_FALSE(plants.plantViews[0]->GetNode()->ActiveSelf());
    // The default of 1 shows that Reset stored a 0, since a missing key would read as 1.
    EXPECT_EQ(LocalSave::GetInt("Island_1_Plant_0", 1), 0);
}

TEST_F(IslandPlantsTest, ABoughtPlantPaysTenSecondsOfIncomeEachCycle) {
    Upgrade(UpgradeType::SandTruckNumber).SetLevel(1);
    // The per-second figure has to be refreshed after the level changes, or the income read next
    // would not include the truck.
    IslandMgr::Instance().RefreshIslandIncome();
    const double income = IslandMgr::Instance().PerSecondIncome();
    ASSERT_GT(income, 0);
    WorldSpec spec;
    spec.plantRewardTime = 1.f;
    Island* island = MakeIsland(spec);
    PlantView& plant = *Plants(island).plantViews[0];
    // Exactly the price of the first plant, so the wallet is empty after the purchase and later
    // holds the payout alone.
    CurrencyMgr::Instance().SetGold(1.5e10);
    Plants(island).Unlock(false);
    ASSERT_TRUE(plant.IsUnlock());
    EXPECT_FLOAT_EQ(plant.curTimer, 0.f);
    MsgRecorder paid(SendType::PlantIncomeChange);

    // Thirty frames are half of the one-second cycle, so the ring is half full and nothing is due
    // yet.
    Frames(30);
    EXPECT_NEAR(plant.imgFill->FillAmount(), 0.5f, 0.05f);
    EXPECT_TRUE(paid.received.empty());
    Frames(32);  // past the 1 s ring, and one more frame to pay
    ASSERT_EQ(paid.received.size(), 1u);
    EXPECT_DOUBLE_EQ(paid.received[0].Get<double>(0), income * 10);
    // The wallet receives a whole amount, while the message carries the unrounded one.
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), std::nearbyint(income * 10));
    EXPECT_FLOAT_EQ(plant.imgFill->FillAmount(), plant.curTimer / plant.rewardTime);

    // The floating text shows the amount and goes back to the pool after 2 s.
    plant.rewardTime = 100.f;  // no further payout meanwhile
    platform::Node* fx = platform::Engine::Current().GetScene().Find("Pool/FxEarn(Clone)");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->ActiveSelf());
    const platform::Text* label = fx->GetComponent<FxEarnProxy>()->txtEarn;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "+" + ToolMgr::ACNum(income * 10, false, 3)) << "no x suffix at multiplier 1";
    Frames(125);
    EXPECT_FALSE(fx->ActiveSelf());
}

TEST_F(IslandPlantsTest, APlantPaysNothingWithoutIncome) {
    ASSERT_EQ(IslandMgr::Instance().PerSecondIncome(), 0);
    WorldSpec spec;
    spec.plantRewardTime = 0.5f;
    Island* island = MakeIsland(spec);
    CurrencyMgr::Instance().SetGold(1.5e10);
    Plants(island).Unlock(false);
    MsgRecorder paid(SendType::PlantIncomeChange);
    // Two seconds span about four cycles of half a second, and with zero income none of them pays
    // or sends a message.
    Frames(120);
    EXPECT_TRUE(paid.received.empty());
    EXPECT_DOUBLE_EQ(CurrencyMgr::Instance().Gold(), 0);
}

}  // namespace
}  // namespace game::world_testing
