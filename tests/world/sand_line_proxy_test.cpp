/*
 * Tests the sand conveyor of an island: lumps travel along z, and each one that reaches the end
 * returns to the start and raises the pile, whose height is sandY. ReduceSand and AddSand change
 * that height within fixed limits, and the sand node's y scale follows it as frames run. SetAcitve
 * switches the movement and the rollers together.
 */
#include "world/sand_line_proxy.h"

#include <gtest/gtest.h>

#include "platform/scene/node.h"
#include "world/rotate_proxy.h"
#include "world/world_fixture.h"

namespace game::world_testing {
namespace {

class SandLineProxyTest : public WorldTest {
protected:
    SandLineProxy& Line() { return *island->sandLineProxy; }
    void SetUp() override {
        WorldTest::SetUp();
        island = MakeIsland();
    }
    Island* island = nullptr;
};

TEST_F(SandLineProxyTest, ThePileStaysBetweenAHundredthAndOneAndAHalf) {
    // The pile starts at 1.5 and loses 0.2 a call, so five calls leave 0.5. Five more would give
    // -0.5 and stop at 0.01.
    for (int i = 0; i < 5; ++i) Line().ReduceSand();
    EXPECT_NEAR(Line().sandY, 0.5f, 1e-5f);
    for (int i = 0; i < 5; ++i) Line().ReduceSand();
    EXPECT_FLOAT_EQ(Line().sandY, 0.01f);
    Frames(10);
    EXPECT_FLOAT_EQ(Line().sand->LocalScale().y, 0.01f);
    for (int i = 0; i < 40; ++i) Line().AddSand();
    EXPECT_FLOAT_EQ(Line().sandY, 1.5f);
}

TEST_F(SandLineProxyTest, LumpsReachingTheEndGoBackAndFeedThePile) {
    ASSERT_TRUE(Line().active);
    Line().ReduceSand();  // 1.3
    platform::Node* lump = Line().sandList[0];
    // The lump is put just short of the end so that a single frame carries it over.
    lump->SetLocalPosition({0.f, 21.95f, -7.05f});
    Frames(1);
    EXPECT_FLOAT_EQ(lump->LocalPosition().z, -105.7f);
    EXPECT_NEAR(Line().sandY, 1.35f, 1e-5f);

    Line().SetAcitve(false);
    EXPECT_FALSE(Line().rotate1->Enabled());
    // The same spot as before, so with the belt running this lump would again have gone back
    // within a frame.
    lump->SetLocalPosition({0.f, 21.95f, -7.05f});
    Frames(5);
    EXPECT_FLOAT_EQ(lump->LocalPosition().z, -7.05f) << "an idle belt moves nothing";
    EXPECT_NEAR(Line().sandY, 1.35f, 1e-5f);
}

TEST_F(SandLineProxyTest, RollersTurnAtTheirTemplateSpeed) {
    Line().rotate1->speed = {90.f, 0.f, 0.f};
    Frames(30);
    // 90 degrees a second over 30 frames of 1/60 s makes 45.
    EXPECT_NEAR(Line().rotate1->GetNode()->LocalEulerAngles().x, 45.f, 0.5f);
}

}  // namespace
}  // namespace game::world_testing
