/*
 * Checks how grass patches fill with loads: how a saved total is spread over the land points,
 * which point is offered next, and how a patch's scale follows its load count. Each point takes
 * four loads, and landPoints and firstList match by index. AddGrass changes the counts at once but
 * the scale only after a delay, so frames are stepped before the visible size is checked.
 */
#include "world/grass_island.h"

#include <gtest/gtest.h>

#include "core/save/local_save.h"
#include "platform/scene/node.h"
#include "world/world_fixture.h"

namespace game::world_testing {
namespace {

class GrassIslandTest : public WorldTest {
protected:
    GrassIsland& Grass(Island* island) { return *island->grassIsland; }
};

TEST_F(GrassIslandTest, PatchesNamedGrassAreNoPoints) {
    WorldSpec spec;
    spec.grassPatches = 3;
    Island* island = MakeIsland(spec);
    EXPECT_EQ(Grass(island).firstList.size(), 3u) << "grass_edge is decoration";
    // Three patches of four loads each; a counted edge piece would raise this.
    EXPECT_EQ(Grass(island).MaxNumber, 12);
}

TEST_F(GrassIslandTest, SavedLoadsAreHandedOutOverThePointsInOrder) {
    // Written before the island is made, since the saved total is read while it is built.
    LocalSave::SetInt("GrassLand_1", 10);
    WorldSpec spec;
    spec.grassPatches = 4;
    Island* island = MakeIsland(spec);
    GrassIsland& grass = Grass(island);
    EXPECT_EQ(grass.CompleteNumber(), 10);
    const bool complete[] = {true, true, false, false};
    // 10 loads fill two points and leave 2 for the third, whose scale is 2 / 4 = 0.5.
    const int lengths[] = {4, 4, 2, 0};
    const float scales[] = {1.f, 1.f, 0.5f, 0.f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(grass.landPoints[i]->IsComplete, complete[i]) << i;
        EXPECT_EQ(grass.landPoints[i]->curLength, lengths[i]) << i;
        EXPECT_FLOAT_EQ(grass.firstList[i]->LocalScale().x, scales[i]) << i;
    }
    EXPECT_EQ(grass.GetGrassPoint(), grass.landPoints[2].get());
}

TEST_F(GrassIslandTest, PointsTakePromisedLoadsIntoAccount) {
    Island* island = MakeIsland();
    GrassIsland& grass = Grass(island);
    LandPoint* p = grass.GetGrassPoint();
    ASSERT_EQ(p, grass.landPoints[0].get());
    p->AddWaitLength(3);
    EXPECT_EQ(grass.GetGrassPoint(), p) << "one load is still free";
    // 3 + 5 is cut to 4. The point is then skipped although nothing has landed on it, because
    // promised loads take up room as well.
    p->AddWaitLength(5);
    EXPECT_EQ(p->waitLength, 4) << "clamped to the point's length";
    EXPECT_EQ(grass.GetGrassPoint(), grass.landPoints[1].get());
    p->ReduceWaitLength(9);
    EXPECT_EQ(p->waitLength, 0);
}

TEST_F(GrassIslandTest, LoadsGrowThePatchAfterTheDelay) {
    Island* island = MakeIsland();
    GrassIsland& grass = Grass(island);
    // True adds two loads, and the last argument is the delay in seconds before the patch grows.
    grass.AddGrass(0, true, 1.f);
    EXPECT_EQ(grass.CompleteNumber(), 2);
    EXPECT_EQ(grass.landPoints[0]->curLength, 2);
    Frames(30);
    EXPECT_FLOAT_EQ(grass.firstList[0]->LocalScale().x, 0.f) << "not yet: the piece is still in the air";
    // 100 frames in all, about 1.7 s, which leaves time for the growth after the one-second delay.
    Frames(70);
    EXPECT_FLOAT_EQ(grass.firstList[0]->LocalScale().x, 0.5f);
    grass.AddGrass(0, true, 0.f);
    EXPECT_TRUE(grass.landPoints[0]->IsComplete);
    grass.AddGrass(7, false, 0.f);
    EXPECT_EQ(grass.CompleteNumber(), 4) << "an index past the patches does nothing";
}

TEST_F(GrassIslandTest, ACompletePatchShowsFullSizeAndTheShoreStripAlwaysDoes) {
    WorldSpec spec;
    spec.grassPatches = 2;
    Island* island = MakeIsland(spec);
    GrassIsland& grass = Grass(island);
    grass.landPoints[1]->Complete();
    // The name alone marks the shore strip: its point has no loads, yet it is shown at full width,
    // flattened to zero height.
    grass.firstList[0]->SetName("Dummy1392");
    grass.RefreshGrass();
    Frames(1);
    EXPECT_FLOAT_EQ(grass.firstList[1]->LocalScale().x, 1.f);
    EXPECT_FLOAT_EQ(grass.firstList[0]->LocalScale().x, 1.f);
    EXPECT_FLOAT_EQ(grass.firstList[0]->LocalScale().y, 0.f);
    grass.Complete();
    EXPECT_TRUE(grass.CheckSetGrassIsComplete());
    EXPECT_FALSE(grass.goIsland->ActiveSelf());
    EXPECT_TRUE(grass.goFinish->ActiveSelf());
    grass.Clear();
    EXPECT_TRUE(grass.goIsland->ActiveSelf());
    // The default of -1 tells a zero written by Clear from a key that was not saved.
    EXPECT_EQ(LocalSave::GetInt("Grass_1_1", -1), 0);
}

}  // namespace
}  // namespace game::world_testing
