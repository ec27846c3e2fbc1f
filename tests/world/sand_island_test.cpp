/*
 * Covers the order in which sand points are filled and how their state is saved, raised and reset.
 * The parameterised tests build a world from lists of local positions and compare the resulting
 * landPoints with an expected sequence, once for each sand component and once with the node
 * turned. The SandLandTest cases then work on the default world through GetSandPoint, AddSand,
 * Complete and Clear. Saved values must be written before MakeIsland, because binding an island is
 * what reads them.
 */
#include "world/sand_island.h"

#include <gtest/gtest.h>

#include "core/save/local_save.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/scene/node.h"
#include "world/sand_point_order.h"
#include "world/world_fixture.h"

namespace game::world_testing {
namespace {

using Points = std::vector<std::pair<float, float>>;

// The fill order as "container:x,z" of each point's local position.
std::vector<std::string> FillOrder(const SandIsland& sand) {
    std::vector<std::string> out;
    for (const auto& p : sand.landPoints) {
        const glm::vec3 l = p->Trans->LocalPosition();
        // The parent's name, "1" or "2", tells which container a point came from. The casts lose
        // nothing, as the cases use whole numbers.
        out.push_back(p->Trans->Parent()->Name() + ":" + std::to_string(static_cast<int>(l.x)) + "," +
                      std::to_string(static_cast<int>(l.z)));
    }
    return out;
}

// One world variant: points1 and points2 fill the containers "1" and "2", yaw turns the sand node,
// and expected lists the used points in fill order. A point missing from expected is one that the
// component must leave out.
struct OrderCase {
    const char* name;
    const char* component;
    float yaw;
    Points points1;
    Points points2;
    std::vector<std::string> expected;
};

class SandOrderTest : public WorldTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SandOrderTest, PointsAreGroupedByLocalPositionAndSortedByWorldPosition) {
    const OrderCase& c = GetParam();
    WorldSpec spec;
    spec.sandComponent = c.component;
    spec.sandYaw = c.yaw;
    spec.points1 = c.points1;
    spec.points2 = c.points2;
    Island* island = MakeIsland(spec);
    ASSERT_NE(island, nullptr);
    ASSERT_NE(island->sandIsland, nullptr);
    EXPECT_EQ(FillOrder(*island->sandIsland), c.expected);
    // MaxNumber counts the points that were kept, not the nodes in the template.
    EXPECT_EQ(island->sandIsland->MaxNumber, static_cast<int>(c.expected.size()));
    // Ids follow the fill order, so an id is also the index into landPoints and the first number
    // in a save key such as Sand_0_1.
    for (size_t i = 0; i < island->sandIsland->landPoints.size(); ++i)
        EXPECT_EQ(island->sandIsland->landPoints[i]->id, static_cast<int>(i));
}

// Many inputs sit in pairs on either side of a limit. In World2, x = 64 at z = -100 is still in
// the middle strip while 65 falls to the flank, and at z = -600 the strip ends between 32 and 33.
// In World1Turned the half turn negates world x as well, so local (10, -40) lies at world x = -10
// and comes before local (-10, -40).
INSTANTIATE_TEST_SUITE_P(
    Variants, SandOrderTest,
    ::testing::Values(
        // A: -30 <= z < 180 near first (equal z: larger |x| first); B: z < -30 by x, then larger z;
        // z >= 180 unused; C: all of "Island/2", near first.
        OrderCase{"World1",
                  "SandIsland",
                  0.f,
                  {{10, 0}, {-20, 0}, {5, 50}, {0, -30}, {10, -60}, {-10, -40}, {10, -40}, {0, 180}},
                  {{0, 10}, {0, -10}},
                  {"1:0,-30", "1:-20,0", "1:10,0", "1:5,50", "1:-10,-40", "1:10,-40", "1:10,-60", "2:0,-10",
                   "2:0,10"}},
        // The node turned half round: groups still by local z, order by world z (= -local z).
        OrderCase{"World1Turned",
                  "SandIsland",
                  180.f,
                  {{0, 0}, {0, 50}, {0, 100}, {-10, -40}, {10, -40}},
                  {},
                  {"1:0,100", "1:0,50", "1:0,0", "1:10,-40", "1:-10,-40"}},
        // A: the middle strip and the narrow far end; B / C: the flanks, far end first (z descending);
        // D / E: the two sides of "Island/2" (x = 0 unused); z >= -50 unused.
        OrderCase{"World2",
                  "SandIslandW2",
                  0.f,
                  {{0, -100}, {64, -100}, {65, -100}, {-65, -100}, {32, -600}, {33, -600}, {-33, -600}, {0, -40},
                   {0, -515}, {40, -515}, {90, -100}, {-90, -100}},
                  {{5, 0}, {-5, 0}, {0, 3}, {9, 2}, {-9, 1}},
                  {"1:32,-600", "1:40,-515", "1:0,-515", "1:64,-100", "1:0,-100", "1:65,-100", "1:90,-100",
                   "1:33,-600", "1:-65,-100", "1:-90,-100", "1:-33,-600", "2:9,2", "2:5,0", "2:-9,1",
                   "2:-5,0"}},
        // A: -430 < z < -50, or the far end at x >= 50; B: the far end at x < 50 by x descending;
        // z >= -50 and z = -430 unused; "Island/2" is not read.
        OrderCase{"World3",
                  "SnadIslandW3",
                  0.f,
                  {{0, -100}, {60, -500}, {49, -500}, {-10, -500}, {0, -430}, {0, -50}, {0, -40}},
                  {{0, -100}},
                  {"1:60,-500", "1:0,-100", "1:49,-500", "1:-10,-500"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(SandPointOrderTest, ComparisonsOnTies) {
    const glm::vec3 a{20, 0, 5}, mirrored{-20, 0, 5};
    // Equal z and equal |x| compare as 0, so mirrored points count as a tie and their order is
    // left to the sort.
    EXPECT_EQ(SandPointOrder::NearFirst(a, mirrored), 0);
    EXPECT_EQ(SandPointOrder::NearFirst(mirrored, a), 0);
    // These comparisons answer 1 even for a point against itself, which matters to whatever sort
    // they are passed to.
    EXPECT_EQ(SandPointOrder::XUp(a, a), 1);
    EXPECT_EQ(SandPointOrder::XDown(a, a), 1);
    EXPECT_EQ(SandPointOrder::ZDownXDown(a, a), 1);
    EXPECT_EQ(SandPointOrder::ZDownXUp(a, a), -1) << "a first when a.x <= b.x";
    // With z equal, the smaller x goes first: 20 against -20 puts the mirrored point ahead, hence
    // 1.
    EXPECT_EQ(SandPointOrder::ZDownXUp(a, mirrored), 1);
}

class SandLandTest : public WorldTest {};

TEST_F(SandLandTest, SavedPointsStartRaisedOnlyWhenStoredAsOne) {
    LocalSave::SetInt("Sand_0_1", 1);
    // A stored 2 is not read as done, so point 1 stays lowered.
    LocalSave::SetInt("Sand_1_1", 2);
    Island* island = MakeIsland();
    ASSERT_NE(island, nullptr);
    SandIsland& sand = *island->sandIsland;
    EXPECT_TRUE(sand.landPoints[0]->IsComplete);
    // The template places points at y = 5, which is the raised height; an unfilled point is
    // lowered by 20 to -15.
    EXPECT_FLOAT_EQ(sand.landPoints[0]->Trans->Position().y, 5.f);
    EXPECT_FALSE(sand.landPoints[1]->IsComplete);
    EXPECT_FLOAT_EQ(sand.landPoints[1]->Trans->Position().y, -15.f);
    EXPECT_EQ(sand.GetSandPoint(), sand.landPoints[1].get());
    // GetSandPoint gives the first point that is neither complete nor in use, so reserving point 1
    // makes it move on to point 2.
    sand.landPoints[1]->InUse = true;
    EXPECT_EQ(sand.GetSandPoint(), sand.landPoints[2].get());
}

TEST_F(SandLandTest, AddSandCountsAtOnceAndRaisesThePointOverTheTween) {
    Island* island = MakeIsland();
    SandIsland& sand = *island->sandIsland;
    LandPoint& p = *sand.landPoints[0];
    sand.AddSand(0);
    EXPECT_EQ(sand.CompleteNumber(), 1);
    EXPECT_EQ(LocalSave::GetInt("SandLand_1", 0), 1);
    // No frame has run yet: the count and the save are already updated while the node is still at
    // its low position.
    EXPECT_FLOAT_EQ(p.Trans->Position().y, -15.f);
    Frames(60 * 4);
    EXPECT_FLOAT_EQ(p.Trans->Position().y, 5.f);
}

TEST_F(SandLandTest, CompleteSwitchesToTheFinishedLookAndClearKeepsIt) {
    Island* island = MakeIsland();
    SandIsland& sand = *island->sandIsland;
    sand.Complete();
    EXPECT_EQ(sand.CompleteNumber(), sand.MaxNumber);
    EXPECT_FALSE(sand.goIsland->ActiveSelf());
    EXPECT_TRUE(sand.goFinish->ActiveSelf());
    // Unlike AddSand, Complete raises the points at once, without a frame in between.
    for (const auto& p : sand.landPoints) EXPECT_FLOAT_EQ(p->Trans->Position().y, 5.f);

    sand.Clear();
    EXPECT_EQ(sand.CompleteNumber(), 0);
    EXPECT_TRUE(sand.goFinish->ActiveSelf()) << "the finished look stays until the island is bound again";
    for (const auto& p : sand.landPoints) EXPECT_FLOAT_EQ(p->Trans->Position().y, -15.f);
    // Binding is what picks the look again. Clear has set the progress to 0, so the unfinished
    // node comes back.
    sand.SetID(1);
    EXPECT_TRUE(sand.goIsland->ActiveSelf());
    EXPECT_FALSE(sand.goFinish->ActiveSelf());
}

TEST_F(SandLandTest, DeveloperKeyFillsOnePointPerFrame) {
    Island* island = MakeIsland();
    engine->HeadlessInput()->HoldKey("A", 2);
    // The key is held for two of the four frames, so two of the default three points are filled
    // and the remaining frames add none.
    Frames(4);
    EXPECT_EQ(island->sandIsland->CompleteNumber(), 2);
    // The phase progress in the island info must agree with the count on the sand itself.
    EXPECT_EQ(Phase(UpgradePhase::Sand).CompleteNumber(), 2);
}

}  // namespace
}  // namespace game::world_testing
