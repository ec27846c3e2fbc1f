/*
 * Feeds bricks to the buildings of small test islands and checks how the brick count turns into
 * retired pieces, progress, messages and saved values. A piece takes six bricks, and a building
 * counts as complete one brick short of its full number. Binding an island reads the counts saved
 * under its ID and replays them on the views, so saved values have to be in place before
 * MakeIsland or SetIslandInfo runs. The remaining tests cover the order in which pieces grow and
 * the rounding that order relies on.
 */
#include "world/island_buildings.h"

#include <gtest/gtest.h>

#include "core/save/local_save.h"
#include "economy/island_mgr.h"
#include "platform/scene/node.h"
#include "platform/template/template_library.h"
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
    // Ten pieces give 10 + 5 x 10 = 60 bricks, while MaxNumber, the threshold for completion, is
    // one less.
    EXPECT_EQ(house.GetBrickCount(), 60);
    EXPECT_EQ(b.MaxNumber, 59);
    for (int i = 0; i < 58; ++i) b.AddBrick(1, 0.f);
    EXPECT_FALSE(house.IsComplete());
    EXPECT_EQ(b.GetBuildingView(), &house);
    // The count jumps from 58 to 60 and never equals the threshold of 59, so completion has to
    // mean "at least". The surplus brick stays in the count.
    b.AddBrick(2, 0.f);  // a double brick on the last one
    EXPECT_TRUE(house.IsComplete());
    EXPECT_EQ(b.BrickNumber(), 60);
    // idleList holds the pieces not yet retired. It shrinks as the building grows, and empty means
    // that nothing is left to grow.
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
    // The five entries are the other half of the building: 10 pieces minus the 30 / 6 = 5 that the
    // replay retired.
    EXPECT_EQ(house.idleList.size(), 5u) << "five pieces grown and retired (six steps each)";
    EXPECT_EQ(Visible(house), 5);
    // Progress divides by the full 60 bricks; dividing by the threshold of 59 would give about
    // 0.508.
    EXPECT_FLOAT_EQ(Buildings(island).GetProgress(), 0.5f);
}

TEST_F(IslandBuildingsTest, TheIslandCountsFinishedBuildingsForTheBuildPhase) {
    WorldSpec spec;
    spec.buildingPieces = 1;  // six bricks, finished by five
    Island* island = MakeIsland(spec);
    MsgRecorder complete(SendType::ChangePhaseComplete);
    // One piece has a threshold of 6 - 1 = 5, so four single bricks leave the building open. The
    // Build phase then counts the finished building as 1, not its bricks.
    for (int i = 0; i < 4; ++i) island->AddBuildBrick(false, 0.f);
    EXPECT_TRUE(complete.received.empty());
    island->AddBuildBrick(false, 0.f);
    EXPECT_EQ(Phase(UpgradePhase::Build).CompleteNumber(), 1);
    ASSERT_EQ(complete.received.size(), 1u);
    EXPECT_EQ(complete.received[0].Get<UpgradePhase>(0), UpgradePhase::Build);
    EXPECT_EQ(LocalSave::GetInt("Island_1_BuildingView_0", 0), 1);
}

// Pieces by layer of rounded world y (lowest first), each layer from the back
// (z descending) and then left to right; a node with two or more children gives
// its children instead of itself.
TEST_F(IslandBuildingsTest, PiecesGoLayerByLayerByTheirRoundedHeight) {
    // A, B and C round to 1.00 and D to 1.01. Within the first layer z 5 comes before z 0, and at
    // equal z C with x -2 comes before B with x 2. Raw heights would put A first. The group's
    // children stand at 3 + 0.5 = 3.5, below Single at 5.
    const Json root = Node("Root", {{"children", Json::array({
        At("A", {0.f, 1.001f, 0.f}),
        At("B", {2.f, 1.004f, 5.f}),
        At("C", {-2.f, 1.004f, 5.f}),
        At("D", {0.f, 1.006f, 9.f}),
        At("Group", {0.f, 3.f, 0.f}, {{"children", Json::array({At("G1", {1.f, 0.5f, 0.f}), At("G2", {-1.f, 0.5f, 0.f})})}}),
        At("Single", {0.f, 5.f, 0.f}, {{"children", Json::array({At("Inner", {0.f, 0.f, 0.f})})}}),
    })}});
    files["Test/Tower"] = Node("Tower", {{"components", Json::array({Comp("BuildingView")})},
                                         {"children", Json::array({root, Node("CenterPoint")})}})
                              .dump();
    platform::Node* tower = platform::TemplateLibrary::Global().Instantiate("Test/Tower", nullptr);
    ASSERT_NE(tower, nullptr);
    BuildingView* view = tower->GetComponent<BuildingView>();
    ASSERT_NE(view, nullptr);
    view->Init();
    std::vector<std::string> order;
    for (const auto& p : view->pieceList) order.push_back(p->tr->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A", "D", "G2", "G1", "Single"}));
    EXPECT_EQ(view->GetBrickCount(), 7 + 5 * 7);
    view->Init();  // a second Init keeps the pieces
    EXPECT_EQ(view->pieceList.size(), 7u);
}

TEST_F(IslandBuildingsTest, RebindingTheWorldToAnotherIslandCountsItsBricksAfresh) {
    WorldSpec spec;
    spec.buildingPieces = 2;  // 12 bricks
    Island* island = MakeIsland(spec);
    IslandBuildings& b = Buildings(island);
    EXPECT_EQ(b.MaxBrickNumber, 12);
    for (int i = 0; i < 4; ++i) b.AddBrick(1, 0.f);

    // These values are written before the rebind that reads them. ResetIsland then runs while the
    // buildings still belong to island 1, so island 1's count is zeroed and island 4's survives.
    LocalSave::SetInt("IslandBuildings_4", 6);
    LocalSave::SetInt("IslandBuildingsBrick_4", 6);
    island->ResetIsland();
    island->SetIslandInfo(IslandMgr::Instance().GetIslandInfo(4));
    EXPECT_EQ(b.ID, 4);
    EXPECT_EQ(b.MaxBrickNumber, 12) << "not added to island 1's count";
    const BuildingView& house = *b.buildingViews[0];
    EXPECT_EQ(house.idleList.size(), 1u) << "island 4's six bricks: the first piece grown and retired";
    EXPECT_EQ(Visible(house), 1);
    EXPECT_EQ(LocalSave::GetInt("IslandBuildingsBrick_1", -1), 0) << "island 1 was cleared on leaving";
    // Complete() finishes the building at once, although six of its twelve bricks were never
    // delivered.
    b.Complete();
    EXPECT_FLOAT_EQ(b.GetProgress(), 1.f);
    EXPECT_EQ(b.GetBuildingView(), nullptr);
    EXPECT_EQ(b.GetCurBuildingView(), nullptr);
}

// Two decimals absorb small placement differences such as 1.001 against 1.004, while 1.006 moves
// up a layer. The function is static, so the test needs no engine fixture.
TEST(BuildingViewRoundingTest, TwoDecimalLayers) {
    EXPECT_FLOAT_EQ(BuildingView::ExactValue(1.001f), 1.f);
    EXPECT_FLOAT_EQ(BuildingView::ExactValue(1.004f), 1.f);
    EXPECT_FLOAT_EQ(BuildingView::ExactValue(1.006f), 1.01f);
    EXPECT_FLOAT_EQ(BuildingView::ExactValue(-2.345f), -2.35f);
}

}  // namespace
}  // namespace game::world_testing
