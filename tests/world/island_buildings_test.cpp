#include "world/island_buildings.h"

#include <gtest/gtest.h>

#include "core/save/local_save.h"
#include "platform/scene/node.h"
#include "world/building_view.h"
#include "world/world_fixture.h"

namespace game::world_testing {
namespace {

class IslandBuildingsTest : public WorldTest {
protected:
    IslandBuildings& Buildings(Island* island) { return *island->islandBuildings; }
    static int Visible(const BuildingView& view) {
        int n = 0;
        for (const auto& p : view.pieceList) n += p->tr->ActiveSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(IslandBuildingsTest, ATenPieceBuildingFinishesWithFiftyNineBricks) {
    WorldSpec spec;
    spec.buildingPieces = 10;
    Island* island = MakeIsland(spec);
    IslandBuildings& b = Buildings(island);
    BuildingView& house = *b.buildingViews[0];
    EXPECT_EQ(house.GetBrickCount(), 60);
    EXPECT_EQ(b.MaxNumber, 59);
    for (int i = 0; i < 58; ++i) b.AddBrick(1, 0.f);
    EXPECT_FALSE(house.IsComplete());
    EXPECT_EQ(b.GetBuildingView(), &house);
    b.AddBrick(2, 0.f);  // a double brick on the last one
    EXPECT_TRUE(house.IsComplete());
    EXPECT_EQ(b.BrickNumber(), 60);
    EXPECT_TRUE(house.idleList.empty()) << "the final refresh retires the last piece";
    EXPECT_EQ(Visible(house), 10);
    EXPECT_EQ(b.GetBuildingView(), nullptr);
    b.NextBuilding();
    EXPECT_EQ(b.GetCurBuildingView(), nullptr);
}

TEST_F(IslandBuildingsTest, RestoringHalfABuildingReplaysThirtySteps) {
    LocalSave::SetInt("IslandBuildings_1", 30);
    LocalSave::SetInt("IslandBuildingsBrick_1", 30);
    WorldSpec spec;
    spec.buildingPieces = 10;
    Island* island = MakeIsland(spec);
    const BuildingView& house = *Buildings(island).buildingViews[0];
    EXPECT_EQ(house.idleList.size(), 5u) << "five pieces grown and retired (six steps each)";
    EXPECT_EQ(Visible(house), 5);
    EXPECT_FLOAT_EQ(Buildings(island).GetProgress(), 0.5f);
}

TEST_F(IslandBuildingsTest, TheIslandCountsFinishedBuildingsForTheBuildPhase) {
    WorldSpec spec;
    spec.buildingPieces = 1;  // six bricks, finished by five
    Island* island = MakeIsland(spec);
    MsgRecorder complete(SendType::ChangePhaseComplete);
    for (int i = 0; i < 4; ++i) island->AddBuildBrick(false, 0.f);
    EXPECT_TRUE(complete.received.empty());
    island->AddBuildBrick(false, 0.f);
    EXPECT_EQ(Phase(UpgradePhase::Build).CompleteNumber(), 1);
    ASSERT_EQ(complete.received.size(), 1u);
    EXPECT_EQ(complete.received[0].Get<UpgradePhase>(0), UpgradePhase::Build);
    EXPECT_EQ(LocalSave::GetInt("Island_1_BuildingView_0", 0), 1);
}

TEST(BuildingViewRoundingTest, TwoDecimalLayers) {
    EXPECT_FLOAT_EQ(BuildingView::ExactValue(1.001f), 1.f);
    EXPECT_FLOAT_EQ(BuildingView::ExactValue(1.004f), 1.f);
    EXPECT_FLOAT_EQ(BuildingView::ExactValue(1.006f), 1.01f);
    EXPECT_FLOAT_EQ(BuildingView::ExactValue(-2.345f), -2.35f);
}

}  // namespace
}  // namespace game::world_testing
