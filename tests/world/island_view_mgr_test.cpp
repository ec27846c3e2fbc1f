/*
 * Exercises IslandViewMgr, which shows the world node belonging to the island IslandMgr holds as
 * current. A test sets or advances the island in IslandMgr first and then calls Init or NextWorld
 * on the view, which reads that id, fetches a world and exposes its Island as curIsland. Messages
 * sent through Send and the phase shortcuts are then checked for their effect on that island. The
 * singletons share the templates and economy that the fixture sets up for each test.
 */
#include "world/island_view_mgr.h"

#include <gtest/gtest.h>

#include "core/bus/send.h"
#include "core/save/local_save.h"
#include "platform/scene/node.h"
#include "world/ground_ctrl.h"
#include "economy/currency_mgr.h"
#include "platform/ui/button.h"
#include "world/island_plants.h"
#include "world/plant_unlock_ui.h"
#include "world/sand_island.h"
#include "world/world_fixture.h"

namespace game::world_testing {
namespace {

TEST(IslandViewMgrStyleTest, IslandsUseTheThreeWorldsInTurn) {
    const std::pair<int, const char*> cases[] = {
        {1, "World_01"}, {2, "World_02"}, {3, "World_03"}, {4, "World_01"}, {5, "World_02"}};
    // Style wraps after three: island 4 maps back to style 1 and so to World_01, island 5 to
    // World_02.
    for (const auto& [id, name] : cases) {
        EXPECT_EQ(IslandViewMgr::WorldName(IslandViewMgr::WorldStyle(id)), name) << "island " << id;
    }
    // WorldName formats the number it is given without wrapping it; the wrap belongs to
    // WorldStyle.
    EXPECT_EQ(IslandViewMgr::WorldName(12), "World_12");
}

class IslandViewMgrTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (const char* name : {"World_01", "World_02", "World_03"}) AddWorld(name);
    }
    IslandViewMgr& View() { return IslandViewMgr::Instance(); }
};

TEST_F(IslandViewMgrTest, InitTakesTheWorldOfTheCurrentIslandAndBindsIt) {
    IslandMgr::Instance().SetCurIslandID(3);
    View().Init();
    ASSERT_NE(View().goWorld, nullptr);
    EXPECT_EQ(View().goWorld->Name(), "World_03(Clone)");
    ASSERT_NE(View().curIsland, nullptr);
    EXPECT_EQ(View().curIsland->IslandID, 3);
    EXPECT_TRUE(View().curIsland->isInit);
    EXPECT_EQ(GroundCtrl::Instance().ScanCount(), 1);
}

TEST_F(IslandViewMgrTest, TheNextIslandOfTheSameStyleReusesTheWorldNodeWithoutAnotherInit) {
    View().Init();
    Island* first = View().curIsland;
    ASSERT_NE(first, nullptr);
    const LandPoint* firstPoint = first->sandIsland->landPoints[0].get();
    // Progress for island 4 is stored before the walk, since it is read when the node is bound to
    // that island. The count (SandLand_4) and the flag of point 0 (Sand_0_4) are separate keys, so
    // below the count is 2 while point 1 is still incomplete.
    LocalSave::SetInt("SandLand_4", 2);
    LocalSave::SetInt("Sand_0_4", 1);

    for (int id = 2; id <= 4; ++id) {
        // IslandMgr has to advance first, because the view looks up whichever island is current at
        // the time of its own call.
        IslandMgr::Instance().NextWorld();
        View().NextWorld();
        ASSERT_NE(View().curIsland, nullptr);
        EXPECT_EQ(View().curIsland->IslandID, id);
    }
    EXPECT_EQ(View().curIsland, first) << "island 4 shows the node island 1 used";
    EXPECT_EQ(View().curIsland->sandIsland->landPoints[0].get(), firstPoint) << "Init did not run again";
    EXPECT_EQ(View().curIsland->sandIsland->CompleteNumber(), 2);
    EXPECT_TRUE(View().curIsland->sandIsland->landPoints[0]->IsComplete);
    EXPECT_FALSE(View().curIsland->sandIsland->landPoints[1]->IsComplete);
    EXPECT_FLOAT_EQ(View().curIsland->roadWidth, 6.f);
    // Moving from island 3 to 4 has put the World_03 node back into the pool, where it waits for
    // the next island of that style.
    EXPECT_EQ(ObjectPool::Instance().PooledCount("World_03(Clone)"), 1u);
}

TEST_F(IslandViewMgrTest, MessagesReachTheCurrentIsland) {
    View().Init();
    Island* island = View().curIsland;
    Upgrade(UpgradeType::GrassWorkerNumber).SetLevel(1);
    Send::SendMsg(SendType::UpgradeInfoChange, {MsgArgs::Of(UpgradeType::GrassWorkerNumber)});
    EXPECT_EQ(island->grassWorkers.size(), 1u);

    island->CompletePhase(UpgradePhase::SetGrass);
    island->islandPlants->RefreshUI();
    const platform::Button* buy = island->islandPlants->plantUnlockUI->btnUnlock;
    EXPECT_FALSE(buy->Interactable());
    CurrencyMgr::Instance().SetGold(1.5e10);  // GoldChange refreshes the buy button
    EXPECT_TRUE(buy->Interactable());
}

TEST_F(IslandViewMgrTest, AMissingWorldLeavesNoIslandAndTheForwardersDoNothing) {
    // With the entry gone the fixture's text source finds no World_02, so the pool has no node to
    // hand out.
    files.erase("Island/World_02");
    IslandMgr::Instance().SetCurIslandID(2);
    View().Init();
    EXPECT_EQ(View().curIsland, nullptr);
    EXPECT_TRUE(platform::Log::Contains(platform::LogLevel::Error, "IslandViewMgr: no island to show for island 2"));
    View().CompletePhase(UpgradePhase::Sand);
    View().ClearPhase(UpgradePhase::Sand);
    EXPECT_EQ(View().GetCurSandPoint(), nullptr);
    EXPECT_FLOAT_EQ(View().GetCurIslandProgress(), 0.f);
    // Both messages have handlers that work on the current island; sending them here shows that
    // they tolerate its absence.
    Send::SendMsg(SendType::GoldChange, {0.0, 0.0});
    Send::SendMsg(SendType::PhaseStateChange);
    EXPECT_FALSE(Phase(UpgradePhase::Sand, 2).IsComplete());
}

TEST_F(IslandViewMgrTest, ThePhaseShortcutsGoThroughTheCurrentIsland) {
    View().Init();
    View().CompletePhase(UpgradePhase::Sand);
    EXPECT_TRUE(Phase(UpgradePhase::Sand).IsComplete());
    View().ClearPhase(UpgradePhase::Sand);
    EXPECT_FALSE(Phase(UpgradePhase::Sand).IsComplete());
}

}  // namespace
}  // namespace game::world_testing
