/*
 * Runs tweens on scene nodes and plain values in fixed time steps and checks where they stand on
 * the way and at the end. It covers rotation, position, scale, generic properties and paths,
 * including world against local space and delayed starts. Each test creates its targets, starts
 * tweens through the fixture's shared tween object and advances time with Step or Steps before
 * reading the result. Linear easing is set where a halfway value has to be predictable. The last
 * test shows how a newer tween takes over what a running one was driving.
 */
#include <gtest/gtest.h>

#include "platform/math/rotation.h"
#include "tween_fixture.h"

namespace platform {
namespace {

using tween_test::Near;
using tween_test::TweenTest;

// ---------------------------------------------------------------- rotation

struct YawCase {
    float from;
    float to;
    float mid;  // yaw halfway with linear easing, in [0,360)
};

TEST_F(TweenTest, EulerRotationTakesTheShortWayPerAxis) {
    // The halfway yaw reveals the direction taken. From 350 to 10 the short way is +20, passing 0
    // rather than 180; from 0 to 270 it is -90, passing 315. For an exact half turn, 90 to 270,
    // the tween is expected to go up through 180.
    const YawCase cases[] = {
        {350, 10, 0}, {10, 350, 0}, {0, -90, 315}, {0, 270, 315}, {270, 0, 315}, {0, 90, 45}, {90, 180 + 90, 180},
    };
    for (const auto& c : cases) {
        Node* n = MakeNode();
        n->SetEulerAngles({0, c.from, 0});
        Tween t = tweens.Rotate(n, {0, c.to, 0}, 1.f).SetEase(Ease::Linear);
        Steps(5, 0.1f);
        // The small offset is added before wrapping, so that a yaw a hair below 0 does not wrap to
        // nearly 360 and miss an expected 0.
        EXPECT_NEAR(math::WrapAngle360(n->EulerAngles().y + 0.001f), c.mid + 0.001f, 1e-2f) << c.from << "->" << c.to;
        Steps(5, 0.1f);
        EXPECT_FALSE(t.IsActive());
        // Directions are compared because equal rotations can read back as different angles, such
        // as -90 and 270.
        const glm::vec3 expectedForward = math::EulerToQuat({0, c.to, 0}) * math::kForward;
        EXPECT_TRUE(Near(n->Forward(), expectedForward)) << c.from << "->" << c.to;
        scene.DestroyImmediate(n);
    }
}

TEST_F(TweenTest, WorldAndLocalRotationTweens) {
    Node* parent = MakeNode("parent");
    parent->SetEulerAngles({0, 90, 0});
    Node* truck = MakeNode("truck", parent);
    tweens.Rotate(truck, {0, 180, 0}, 0.5f);  // world angles, whatever the parent
    Node* bed = MakeNode("bed", parent);
    tweens.LocalRotate(bed, {-30, 0, 0}, 1.f).SetEase(Ease::Linear);
    Steps(10, 0.1f);
    // World yaw 180 faces -z; had the angles been taken as local, the parent's 90 degrees would
    // have been added.
    EXPECT_TRUE(Near(truck->Forward(), {0, 0, -1}));
    // Angles read back from 0 up to 360, so the target of -30 appears as 330.
    EXPECT_TRUE(Near(bed->LocalEulerAngles(), {330, 0, 0}, 1e-3f));
    EXPECT_TRUE(Near(parent->InverseTransformDirection(bed->Forward()), math::EulerToQuat({-30, 0, 0}) * math::kForward));
}

TEST_F(TweenTest, LookAtTurnsTowardsTheTargetAimedAtTheStart) {
    Node* heli = MakeNode();
    heli->SetPosition({0, 50, 0});
    Tween t = tweens.LookAt(heli, {10, 50, 0}, 0.4f).SetEase(Ease::Linear);
    Steps(2, 0.1f);
    EXPECT_TRUE(Near(heli->Forward(), glm::normalize(glm::vec3(1, 0, 1)), 1e-3f)) << "halfway along the short arc";
    heli->SetPosition({20, 50, 0});  // moving past the target does not re-aim a running turn
    Steps(2, 0.1f);
    EXPECT_FALSE(t.IsActive());
    // From its new place the target lies towards -x, so still facing +x proves that the aim was
    // fixed when the turn started.
    EXPECT_TRUE(Near(heli->Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(heli->Up(), {0, 1, 0}));
}

// ---------------------------------------------------------------- position and scale

TEST_F(TweenTest, PositionTweensInWorldAndLocalSpace) {
    Node* parent = MakeNode("parent");
    parent->SetPosition({100, 0, 0});
    parent->SetLocalScale(2.f);
    Node* a = MakeNode("a", parent);
    Node* b = MakeNode("b", parent);
    Node* c = MakeNode("c", parent);
    tweens.Move(a, {110, 5, 0}, 1.f);
    tweens.LocalMove(b, {1, 2, 3}, 1.f);
    c->SetLocalPosition({7, 8, 9});
    tweens.LocalMoveX(c, -750.f, 0.5f);
    // The delay equals the length of the move above, so the two do not compete for the position: x
    // stays at 110 while y goes on from 5 to 60.
    tweens.MoveY(a, 60.f, 0.5f).SetDelay(1.f);  // after the move
    Steps(10, 0.1f);
    EXPECT_TRUE(Near(a->Position(), {110, 5, 0}));
    EXPECT_TRUE(Near(b->LocalPosition(), {1, 2, 3}));
    // The parent's scale of 2 and offset of 100 apply to the local target: x is 100 + 2 * 1, y is
    // 2 * 2 and z is 2 * 3.
    EXPECT_TRUE(Near(b->Position(), {102, 4, 6}));
    // A single-axis move leaves the other two as they were, here 8 and 9.
    EXPECT_TRUE(Near(c->LocalPosition(), {-750, 8, 9}));
    Steps(5, 0.1f);
    EXPECT_TRUE(Near(a->Position(), {110, 60, 0}));
}

TEST_F(TweenTest, ScaleTweensUniformVectorAndSingleAxes) {
    Node* a = MakeNode("a");
    Node* b = MakeNode("b");
    Node* c = MakeNode("c");
    c->SetLocalScale({0.31f, 0.5f, 0.7f});
    tweens.Scale(a, 0.f, 0.3f);
    tweens.Scale(b, glm::vec3(1, 2, 3), 0.3f);
    tweens.ScaleX(c, 1.f, 0.3f);
    tweens.ScaleY(c, 0.1f, 0.3f);  // both axes of one node run together
    Steps(3, 0.1f);
    EXPECT_EQ(a->LocalScale(), glm::vec3(0.f));
    EXPECT_EQ(b->LocalScale(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(Near(c->LocalScale(), {1.f, 0.1f, 0.7f}));
}

TEST_F(TweenTest, GenericPropertiesDriveUiStyleValues) {
    float fill = 0.f;
    FloatProperty p;
    // Getter and setter hold a reference to the local, so the tween must not run on after the
    // local is gone; the 50 steps below cover its full 5 seconds.
    p.get = [&] { return fill; };
    p.set = [&](const float& v) { fill = v; };
    p.target = &fill;
    p.channel = TweenChannel::FillAmount;
    tweens.To(p, 1.f, 5.f).SetEase(Ease::Linear);
    Steps(25, 0.1f);
    EXPECT_NEAR(fill, 0.5f, 1e-4f);
    Steps(25, 0.1f);
    EXPECT_EQ(fill, 1.f);

    glm::vec2 anchored{-120, 0};
    Vec2Property q;
    q.get = [&] { return anchored; };
    q.set = [&](const glm::vec2& v) { anchored = v; };
    q.target = &anchored;
    q.channel = TweenChannel::AnchoredX;
    tweens.To(q, glm::vec2(110, -20), 0.5f).SetEase(Ease::Linear);
    Steps(5, 0.1f);
    EXPECT_EQ(anchored, glm::vec2(110, -20));
}

// ---------------------------------------------------------------- paths

PathOptions Linear(PathMode mode = PathMode::Full3D, bool orient = false) {
    PathOptions o;
    o.type = PathType::Linear;
    o.mode = mode;
    o.orientToPath = orient;
    return o;
}

struct PathStepCase {
    int frames;  // of 0.1 s, on a 1 s linear-eased tween
    glm::vec3 position;
};

TEST_F(TweenTest, StraightCatmullRomPathPassesKnownPoints) {
    Node* n = MakeNode();
    Tween t = tweens.Path(n, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, 1.f).SetEase(Ease::Linear);
    // Frames count from the previous case, so the checks fall at 0.2, 0.5, 0.8 and 1 second.
    // Distance must grow evenly with time, also across the middle waypoint.
    const PathStepCase cases[] = {{2, {2, 0, 0}}, {3, {5, 0, 0}}, {3, {8, 0, 0}}, {2, {10, 0, 0}}};
    int frame = 0;
    for (const auto& c : cases) {
        Steps(c.frames, 0.1f);
        frame += c.frames;
        EXPECT_TRUE(Near(n->Position(), c.position, 1e-3f)) << "frame " << frame;
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(n->Position(), glm::vec3(10, 0, 0));
}

TEST_F(TweenTest, RightAngleLinearPathAndQueries) {
    Node* n = MakeNode();
    n->SetPosition({0, 0, 0});
    Tween t = tweens.Path(n, {{10, 0, 0}, {10, 0, 10}}, 2.f, Linear()).SetEase(Ease::Linear);
    // The node's position is the first point of the path, so the total length is 20. Three
    // quarters are 15: the whole first leg of 10 and then 5 along the second.
    EXPECT_TRUE(Near(t.PathPoint(0.75f), {10, 0, 5})) << "queries work before the first update";
    Steps(5, 0.1f);
    EXPECT_TRUE(Near(n->Position(), {5, 0, 0}));
    EXPECT_NEAR(t.ElapsedPercentage(), 0.25f, 1e-5f);
    // 0.26 of 20 is 5.2, slightly ahead of the node.
    EXPECT_TRUE(Near(t.PathPoint(t.ElapsedPercentage() + 0.01f), {5.2f, 0, 0}));
    Steps(5, 0.1f);
    EXPECT_TRUE(Near(n->Position(), {10, 0, 0}));
    Steps(5, 0.1f);
    EXPECT_TRUE(Near(n->Position(), {10, 0, 5}));
    // Fractions outside 0 to 1 are clamped to the ends of the path.
    EXPECT_TRUE(Near(t.PathPoint(2.f), {10, 0, 10}));
    EXPECT_TRUE(Near(t.PathPoint(-1.f), {0, 0, 0}));
}

TEST_F(TweenTest, PathStartsAtTheCurrentPositionWhenItStarts) {
    Node* n = MakeNode();
    n->SetPosition({0, 0, -10});
    tweens.Path(n, {{0, 0, 0}, {0, 0, 10}}, 1.f, Linear()).SetEase(Ease::Linear).SetDelay(0.5f);
    Steps(3, 0.1f);
    // The node is moved while the delay still runs. A path fixed at creation would be 20 long and
    // have its middle at z = 0; starting from -30 it is 40 long with its middle at -10.
    n->SetPosition({0, 0, -30});
    Steps(2, 0.1f);  // delay over: the path is (0,0,-30) -> (0,0,0) -> (0,0,10)
    Steps(5, 0.1f);
    EXPECT_TRUE(Near(n->Position(), {0, 0, -10}, 1e-3f)) << "half of 40 along the path";
}

TEST_F(TweenTest, OrientedPathFacesTheDirectionOfTravel) {
    Node* n = MakeNode();
    tweens.Path(n, {{10, 0, 0}, {10, 0, 10}}, 1.f, Linear(PathMode::Full3D, true)).SetEase(Ease::Linear);
    // With 20 units per second the node is 6 units along the first leg here, and after four more
    // steps 4 units into the second.
    Steps(3, 0.1f);
    EXPECT_TRUE(Near(n->Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(n->Up(), {0, 1, 0}));
    Steps(4, 0.1f);
    EXPECT_TRUE(Near(n->Forward(), {0, 0, 1}));
    Steps(3, 0.1f);
    EXPECT_TRUE(Near(n->Forward(), {0, 0, 1})) << "the end keeps facing along the last segment";

    // On a curve the forward follows the motion: it matches the chord from the frame before to the one after.
    Node* c = MakeNode();
    PathOptions curved;
    curved.orientToPath = true;
    tweens.Path(c, {{10, 0, 10}, {20, 0, 0}}, 1.f, curved).SetEase(Ease::Linear);
    Step(0.01f);
    // Each round reads the forward at the middle of three neighbouring frames and compares it with
    // the chord between the outer two. A round takes 12 frames, so with the first step 97 of 100
    // are used and the path is still running.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 before = c->Position();
        Step(0.01f);
        const glm::vec3 forward = c->Forward();
        Step(0.01f);
        EXPECT_TRUE(Near(forward, glm::normalize(c->Position() - before), 2e-3f)) << i;
        Steps(10, 0.01f);
    }
}

TEST_F(TweenTest, TopDownPathIgnoresTheSlopeForOrientation) {
    const glm::vec3 climb{10, 10, 0};
    Node* full = MakeNode("full");
    Node* flat = MakeNode("flat");
    Node* none = MakeNode("none");
    // A yaw other than the default makes it visible if the ignored mode turned the node after all.
    none->SetEulerAngles({0, 45, 0});
    tweens.Path(full, {climb}, 1.f, Linear(PathMode::Full3D, true));
    tweens.Path(flat, {climb}, 1.f, Linear(PathMode::TopDown2D, true));
    tweens.Path(none, {climb}, 1.f, Linear(PathMode::Ignore, true));
    Steps(5, 0.1f);
    // The path is one straight segment, so its direction is the same wherever the default easing
    // has brought the node.
    EXPECT_TRUE(Near(full->Forward(), glm::normalize(climb)));
    EXPECT_TRUE(Near(flat->Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(flat->Up(), {0, 1, 0}));
    EXPECT_TRUE(Near(flat->Position(), full->Position())) << "the mode changes only the orientation";
    EXPECT_TRUE(Near(none->EulerAngles(), {0, 45, 0}, 1e-3f));
}

TEST_F(TweenTest, LocalPathRunsInParentSpace) {
    Node* truck = MakeNode("truck");
    truck->SetPosition({100, 0, 0});
    truck->SetEulerAngles({0, 90, 0});
    Node* item = MakeNode("item", truck);
    item->SetLocalPosition({0, 0, -4});
    PathOptions local;
    local.space = Space::Local;
    const glm::vec3 top{0, 1.16f, 0};
    // The middle point is halfway between start and end, raised by 15: (0, 15.58, -2) in the
    // parent's space.
    Tween t = tweens.Path(item, {(item->LocalPosition() + top) * 0.5f + glm::vec3(0, 15, 0), top}, 0.25f, local);
    EXPECT_TRUE(Near(t.PathPoint(1.f), truck->TransformPoint(top))) << "queries answer in world space";
    // 0.3 seconds overshoot the duration of 0.25, yet the item must end exactly on the last point.
    Steps(3, 0.1f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(item->LocalPosition(), top);
}

TEST_F(TweenTest, NewerTweenTakesPositionFromARunningPath) {
    Node* n = MakeNode();
    bool pathDone = false;
    Tween path = tweens.Path(n, {{10, 0, 0}, {10, 0, 10}}, 1.f, Linear(PathMode::Full3D, true))
                     .SetEase(Ease::Linear)
                     .OnComplete([&] { pathDone = true; });
    Step(0.1f);
    tweens.LocalRotate(n, {0, 0, 0}, 0.1f);  // takes rotation only: the path keeps moving
    Steps(2, 0.1f);
    EXPECT_TRUE(path.IsActive());
    // At 0.3 seconds the path is still on its first leg, which would face the node towards +x if
    // it still controlled the rotation.
    EXPECT_TRUE(Near(n->Forward(), {0, 0, 1})) << "the path no longer turns the node";
    tweens.Move(n, {0, 0, 0}, 0.1f);  // takes the rest: the path is killed
    Step(0.1f);
    EXPECT_FALSE(path.IsActive());
    // Runs well past the time at which the path would have ended: a killed tween must neither move
    // the node again nor call its completion callback.
    Steps(10, 0.1f);
    EXPECT_FALSE(pathDone);
    EXPECT_TRUE(Near(n->Position(), {0, 0, 0}));
}

}  // namespace
}  // namespace platform
