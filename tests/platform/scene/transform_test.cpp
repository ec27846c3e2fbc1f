/*
 * Exercises the transforms of scene nodes by building small trees, editing local or world values
 * and reading the results back. The conventions checked are +z forward, +y up, +x right and angles
 * in degrees, with a child's world value made from its parent's world value and its own local one.
 * Hand-worked numbers are compared within a tolerance. Two of the cache tests instead rebuild the
 * world values from the local ones through ExpectFreshWorld and demand identical bits. Their steps
 * mix reads with edits, because a read may store a value that the next edit has to make stale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include "platform/math/rotation.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    // The tolerance applies to each component separately, not to the distance. A NaN component
    // compares false, so it fails here rather than slipping through. Angles get no special
    // treatment: 359.999 and 0 count as far apart.
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(a) << " != " << glm::to_string(b);
}

// Two rotations are the same when they turn every axis the same way.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-4f) {
    // Comparing turned axes instead of the four components lets q and -q pass as equal, since both
    // describe the same rotation.
    for (const glm::vec3 axis : {math::kForward, math::kUp, math::kRight}) {
        auto r = Near(a * axis, b * axis, eps);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

class TransformTest : public ::testing::Test {
protected:
    // Must stay declared before the scene, which is given its address: members are constructed in
    // this order and destroyed in reverse, so the time object outlives the scene that points to
    // it.
    FrameTime time;
    Scene scene{&time};
};

struct EulerCase {
    glm::vec3 euler;
    glm::vec3 forward;
    glm::vec3 up;
};

TEST_F(TransformTest, EulerAnglesTurnAxesAsTheGameExpects) {
    // Each row lists the angles (x pitch, y yaw, z roll) and the world directions they should
    // give. For {45, 35, 0}, pitch first tips forward to (0, -0.707, 0.707); yaw then splits the
    // level part by sin 35 = 0.574 into x and cos 35 = 0.819 into z.
    const EulerCase cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},     // yaw right
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},   // yaw left
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},    // pitch down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},    // roll: up leans left
        {{45, 35, 0}, {0.70710678f * 0.57357644f, -0.70710678f, 0.70710678f * 0.81915204f},
         {0.70710678f * 0.57357644f, 0.70710678f, 0.70710678f * 0.81915204f}},
        // Roll first (up to -x), pitch (forward down), yaw last (-x to +z).
        {{90, 90, 90}, {0, -1, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        Node* n = scene.CreateNode("n");
        n->SetLocalEulerAngles(c.euler);
        EXPECT_TRUE(Near(n->Forward(), c.forward)) << glm::to_string(c.euler);
        EXPECT_TRUE(Near(n->Up(), c.up)) << glm::to_string(c.euler);
        // With up (0, 1, 0) and forward (0, 0, 1) this product is (1, 0, 0). Swapping the two
        // operands would give the left direction, so the order states the handedness.
        EXPECT_TRUE(Near(glm::cross(n->Up(), n->Forward()), n->Right())) << "left-handed basis";
        scene.DestroyImmediate(n);
    }
}

TEST_F(TransformTest, EulerOrderIsZThenXThenY) {
    // Three different non-zero angles are needed: with two of them at 0, every multiplication
    // order would give the same rotation and the check below for a different result could not
    // hold.
    const glm::vec3 e{30, 50, 70};
    // In a quaternion product the rightmost factor acts on a vector first, so this reads
    // backwards: roll about z, then pitch about x, then yaw about y.
    const glm::quat composed = math::AngleAxis(e.y, math::kUp) * math::AngleAxis(e.x, math::kRight) *
                               math::AngleAxis(e.z, math::kForward);
    EXPECT_TRUE(SameRotation(math::EulerToQuat(e), composed));
    // Another order gives another rotation: the order matters for these numbers.
    const glm::quat xyz = math::AngleAxis(e.z, math::kForward) * math::AngleAxis(e.y, math::kUp) *
                          math::AngleAxis(e.x, math::kRight);
    EXPECT_FALSE(SameRotation(math::EulerToQuat(e), xyz));
}

TEST_F(TransformTest, EulerReadBackIsWrappedIntoZeroTo360) {
    // What is read back may differ from what was set, but must be the same rotation in a fixed
    // form. Pitch 190 leaves the forward direction 10 degrees above the horizon, pointing
    // backwards and upside down, which reads as pitch -10 = 350 with yaw 180 and roll 180. A set
    // yaw of 360 must read as 0, because Near would reject 359.999.
    struct Case {
        glm::vec3 set, read;
    } cases[] = {
        {{0, -90, 0}, {0, 270, 0}},     {{10, 20, 30}, {10, 20, 30}},  {{0, 0, 0}, {0, 0, 0}},
        {{-30, 400, -10}, {330, 40, 350}}, {{0, 360, 0}, {0, 0, 0}},
        {{190, 0, 0}, {350, 180, 180}},  // pitch past vertical flips yaw and roll
        {{90, 30, 0}, {90, 30, 0}},      // gimbal: all of the turn about y goes into yaw
    };
    for (const auto& c : cases) {
        Node* n = scene.CreateNode("n");
        n->SetLocalEulerAngles(c.set);
        EXPECT_TRUE(Near(n->LocalEulerAngles(), c.read, 2e-3f)) << glm::to_string(c.set);
        // Checks the reading as a rotation too, which matters for rows such as 190 where the
        // numbers change: writing the angles back must leave the node turned as it was.
        EXPECT_TRUE(SameRotation(math::EulerToQuat(n->LocalEulerAngles()), n->LocalRotation()));
        scene.DestroyImmediate(n);
    }
}

TEST_F(TransformTest, EulerRoundTripsOverManyAngles) {
    // Pitch stays 5 degrees short of vertical at both ends. At 90 degrees yaw and roll turn about
    // the same axis, a case the table in the previous test covers.
    for (float x = -85; x <= 85; x += 17)
        for (float y = -180; y < 180; y += 23)
            for (float z = -180; z < 180; z += 31) {
                const glm::quat q = math::EulerToQuat({x, y, z});
                const glm::vec3 back = math::QuatToEuler(q);
                for (int i = 0; i < 3; ++i) {
                    // The range is half open: 0 is allowed and 360 is not, so a full turn has a
                    // single reading.
                    EXPECT_GE(back[i], 0.f);
                    EXPECT_LT(back[i], 360.f);
                }
                // The angles themselves cannot be compared with x, y and z, since an input of -180
                // reads back as 180. Rebuilding the rotation removes that difference.
                EXPECT_TRUE(SameRotation(math::EulerToQuat(back), q)) << x << " " << y << " " << z;
            }
}

// Shares one parent and child whose position, turn and scale all matter. A yaw of 90 takes local
// +z to world +x and local +x to world -z, and the scale doubles local distances, so a step left
// out or done in the wrong order shows up in the numbers.
class ParentChildTest : public TransformTest {
protected:
    void SetUp() override {
        parent = scene.CreateNode("parent");
        parent->SetLocalPosition({10, 0, 0});
        parent->SetLocalEulerAngles({0, 90, 0});
        parent->SetLocalScale(2.f);
        child = scene.CreateNode("child", parent);
        child->SetLocalPosition({0, 0, 1});
    }
    Node* parent = nullptr;
    Node* child = nullptr;
};

TEST_F(ParentChildTest, ChildWorldFollowsParentTransform) {
    // Local forward 1 under a parent that faces +x at scale 2: two units along +x.
    EXPECT_TRUE(Near(child->Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child->Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(child->LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(child->EulerAngles(), {0, 90, 0}));

    // The parent is edited after the child's world position has been read, so a value kept from
    // that read would still say (12, 0, 0). The right answer is the new origin plus the unchanged
    // offset of 2 along +x.
    parent->SetLocalPosition({0, 5, 0});
    EXPECT_TRUE(Near(child->Position(), {2, 5, 0})) << "cached world value refreshed after parent moved";
    parent->SetLocalEulerAngles({0, 180, 0});
    EXPECT_TRUE(Near(child->Position(), {0, 5, -2}));
    EXPECT_TRUE(Near(child->Forward(), {0, 0, -1}));
}

TEST_F(ParentChildTest, GrandchildSeesEveryAncestorChange) {
    Node* grandchild = scene.CreateNode("grandchild", child);
    // One unit along local +x becomes two units along world -z, giving (12, 0, 0) + (0, 0, -2).
    // Once the child also turns by 90 the yaws add to 180, the same offset points along -x, and
    // the result is (10, 0, 0).
    grandchild->SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Near(grandchild->Position(), {12, 0, -2}));
    child->SetLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(Near(grandchild->Position(), {10, 0, 0}));
    // Halves both offsets at once: the child goes to 10 + 1 = 11 and the grandchild to 11 - 1 =
    // 10. The grandchild's position happens to stay put although both steps leading to it changed.
    parent->SetLocalScale(1.f);
    EXPECT_TRUE(Near(child->Position(), {11, 0, 0}));
    EXPECT_TRUE(Near(grandchild->Position(), {10, 0, 0}));
}

TEST_F(ParentChildTest, SettingWorldValuesSolvesForLocal) {
    // The setter has to undo the parent. The world offset from the parent is (0, 0, 4); undoing
    // the yaw makes it (-4, 0, 0), and dividing by the scale of 2 gives (-2, 0, 0).
    child->SetPosition({10, 0, 4});
    EXPECT_TRUE(Near(child->LocalPosition(), {-2, 0, 0}));
    EXPECT_TRUE(Near(child->Position(), {10, 0, 4}));
    // To face world +z under a parent with yaw 90 the child needs a local yaw of -90, which reads
    // back as 270.
    child->SetEulerAngles({0, 0, 0});
    EXPECT_TRUE(Near(child->LocalEulerAngles(), {0, 270, 0}));
    EXPECT_TRUE(Near(child->Forward(), {0, 0, 1}));
    child->SetRotation(math::EulerToQuat({20, 40, 60}));
    EXPECT_TRUE(Near(child->EulerAngles(), {20, 40, 60}, 1e-3f));
}

TEST_F(ParentChildTest, ReparentKeepingWorldPlacement) {
    Node* other = scene.CreateNode("other");
    other->SetLocalPosition({0, 0, 100});
    other->SetLocalEulerAngles({0, -90, 0});
    // The world placement is recorded before the move, since it is the local values that SetParent
    // rewrites when the world ones are kept.
    const glm::vec3 worldPos = child->Position();
    const glm::quat worldRot = child->Rotation();
    child->SetParent(other);  // default keeps world placement
    EXPECT_EQ(child->Parent(), other);
    EXPECT_TRUE(Near(child->Position(), worldPos));
    EXPECT_TRUE(SameRotation(child->Rotation(), worldRot));
    EXPECT_TRUE(Near(child->LossyScale(), {2, 2, 2}));
    // The new parent has scale 1, so the factor of 2 that came from the old parent must now sit in
    // the child's own scale for its world size to hold.
    EXPECT_TRUE(Near(child->LocalScale(), {2, 2, 2}));

    // Without a parent, local and world values are the same thing, so the kept world placement can
    // be read straight from the local getters.
    child->SetParent(nullptr, true);
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_TRUE(Near(child->LocalPosition(), worldPos));
    EXPECT_TRUE(Near(child->LocalEulerAngles(), {0, 90, 0}));
}

TEST_F(ParentChildTest, ReparentKeepingLocalPlacement) {
    Node* other = scene.CreateNode("other");
    other->SetLocalPosition({0, 0, 100});
    child->SetLocalEulerAngles({0, 45, 0});
    // Passing false keeps the local numbers and lets the world placement jump: the child lands one
    // unit ahead of the new parent at (0, 0, 101), and its world scale drops from 2 to 1.
    child->SetParent(other, false);
    EXPECT_TRUE(Near(child->LocalPosition(), {0, 0, 1}));
    EXPECT_TRUE(Near(child->LocalEulerAngles(), {0, 45, 0}));
    EXPECT_TRUE(Near(child->Position(), {0, 0, 101}));
    EXPECT_TRUE(Near(child->LossyScale(), {1, 1, 1}));
}

TEST_F(ParentChildTest, ReparentIntoOwnSubtreeIsRefused) {
    Node* grandchild = scene.CreateNode("grandchild", child);
    // Accepting this would close a loop of parents, and a walk up through Parent(), as in
    // ExpectFreshWorld, would never reach a null pointer. The call must leave both links as they
    // were.
    parent->SetParent(grandchild);
    EXPECT_EQ(parent->Parent(), nullptr);
    EXPECT_EQ(grandchild->Parent(), child);
}

TEST_F(ParentChildTest, TransformPointAndInverseAreOpposites) {
    const glm::vec3 local{1, 2, 3};
    const glm::vec3 world = child->TransformPoint(local);
    // child origin (12,0,0), axes scaled 2 and turned +90 about y: x->-z, z->+x.
    EXPECT_TRUE(Near(world, {12 + 6, 4, -2}));
    EXPECT_TRUE(Near(child->InverseTransformPoint(world), local));
    // The three kinds of transform differ in what they apply: a point takes scale, rotation and
    // position, a direction takes rotation alone and keeps its length, and a vector takes rotation
    // and scale, hence (1, 0, 0) here against (2, 0, 0) on the next line.
    EXPECT_TRUE(Near(child->TransformDirection({0, 0, 1}), {1, 0, 0}));
    EXPECT_TRUE(Near(child->TransformVector({0, 0, 1}), {2, 0, 0}));
    EXPECT_TRUE(Near(child->InverseTransformDirection({1, 0, 0}), {0, 0, 1}));
    const glm::mat4 identity = child->LocalToWorldMatrix() * child->WorldToLocalMatrix();
    // glm indexes a matrix by column, so columns 0 to 2 are the axes and column 3 is the
    // translation. The first three components of each are compared.
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(Near(glm::vec3(identity[c]), glm::vec3(glm::mat4(1.f)[c])));
}

TEST_F(ParentChildTest, ZeroScaleParentGivesNoNaN) {
    // A scale of 0 cannot be undone by division: a non-zero offset over 0 gives infinity, and 0 /
    // 0 gives NaN. Both setters that solve for local values are tried against such a parent.
    parent->SetLocalScale(0.f);
    child->SetPosition({3, 3, 3});
    const glm::vec3 p = child->LocalPosition();
    EXPECT_FALSE(glm::any(glm::isnan(p)));
    Node* moved = scene.CreateNode("moved");
    // The moved node sits at the world origin, offset (-10, 0, 0) from the parent, so two of its
    // components would be 0 / 0 in a plain division.
    moved->SetParent(parent);
    EXPECT_FALSE(glm::any(glm::isnan(moved->LocalPosition())));
}

TEST_F(TransformTest, LookAtFacesTheTarget) {
    Node* n = scene.CreateNode("n");
    n->SetPosition({1, 0, 1});
    n->LookAt(glm::vec3(1, 0, 11));
    EXPECT_TRUE(Near(n->EulerAngles(), {0, 0, 0}));
    n->LookAt(glm::vec3(11, 0, 1));
    EXPECT_TRUE(Near(n->EulerAngles(), {0, 90, 0}));
    // From (1, 0, 1) the direction is (0, -10, 10), equally far down and ahead, so the pitch is
    // 45. Right stays level because the remaining freedom is settled by world up.
    n->LookAt(glm::vec3(1, -10, 11));
    EXPECT_TRUE(Near(n->EulerAngles(), {45, 0, 0}));
    EXPECT_TRUE(Near(n->Right(), {1, 0, 0}));
    // Straight down: up cannot stay, forward still hits the target.
    n->LookAt(glm::vec3(1, -5, 1));
    EXPECT_TRUE(Near(n->Forward(), {0, -1, 0}));
    // Target at the node's own position keeps the rotation.
    const glm::quat before = n->Rotation();
    // The direction has zero length here and cannot be normalised without producing NaN, so the
    // node must keep the rotation it had.
    n->LookAt(n->Position());
    EXPECT_TRUE(SameRotation(n->Rotation(), before));

    Node* parent = scene.CreateNode("p");
    // The parent is turned and rolled to show that LookAt aims in world space: the child's up must
    // come out as world up, without the parent's roll of 30.
    parent->SetLocalEulerAngles({0, 90, 30});
    Node* c = scene.CreateNode("c", parent);
    c->LookAt(glm::vec3(0, 0, -10));
    EXPECT_TRUE(Near(c->Forward(), {0, 0, -1}));
    EXPECT_TRUE(Near(c->Up(), {0, 1, 0}));
}

TEST_F(TransformTest, RotateInSelfAndWorldSpace) {
    Node* parent = scene.CreateNode("p");
    parent->SetLocalEulerAngles({0, 0, 90});  // the child's local up lies along world -x
    Node* n = scene.CreateNode("n", parent);
    // The last argument picks the axes: false means the node's own, true the world's. After this
    // turn the local forward is the parent's +x, which the parent's roll of 90 has carried to
    // world +y.
    n->Rotate(glm::vec3(0, 90, 0), false);    // about its own up
    EXPECT_TRUE(Near(n->LocalEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(n->Forward(), {0, 1, 0}));
    // The glm constructor takes w first, so this is the identity. It clears the previous turn and
    // lets the next call start from the same pose.
    n->SetLocalRotation(glm::quat(1, 0, 0, 0));
    n->Rotate(glm::vec3(0, 1, 0), 90.f, true);  // about world up
    EXPECT_TRUE(Near(n->Forward(), {1, 0, 0}));
    // The child's up lay along world -x before the turn, and a yaw of 90 about world up carries -x
    // to +z.
    EXPECT_TRUE(Near(n->Up(), {0, 0, 1}));
    n->SetLocalRotation(glm::quat(1, 0, 0, 0));
    n->Rotate(glm::vec3(0, 90, 0), true);  // Euler form, world axes
    EXPECT_TRUE(Near(n->Forward(), {1, 0, 0}));

    // Per-frame spinning accumulates: 4 x 90 = a full turn.
    Node* spin = scene.CreateNode("spin");
    for (int i = 0; i < 4; ++i) spin->Rotate(glm::vec3(0, 90, 0));
    EXPECT_TRUE(Near(spin->Forward(), {0, 0, 1}));
}

TEST_F(TransformTest, RotateAroundAPointMovesAndTurns) {
    Node* n = scene.CreateNode("n");
    n->SetPosition({0, 0, 10});
    // Position and rotation have to turn together: the node swings from +z to +x and gains the
    // same yaw of 90, so it still faces away from the centre.
    n->RotateAround(glm::vec3(0, 0, 0), glm::vec3(0, 1, 0), 90.f);
    EXPECT_TRUE(Near(n->Position(), {10, 0, 0}));
    EXPECT_TRUE(Near(n->EulerAngles(), {0, 90, 0}));
}

// Stricter than operator== in one way and looser in another: 0 and -0 differ, while two NaNs with
// the same bits match. T must be free of padding bytes, whose contents could differ between equal
// values.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every world value of `node` must equal, bit for bit, the full matrix product
// of the local values from the root down, whatever was cached before.
void ExpectFreshWorld(const Node* node, const char* what) {
    std::vector<const Node*> chain;
    // Inserting at the front while walking upwards puts the root at index 0 and the node itself
    // last, the order in which the products below are taken.
    for (const Node* n = node; n; n = n->Parent()) chain.insert(chain.begin(), n);
    glm::mat4 world(1.f);
    glm::quat rotation(1.f, 0.f, 0.f, 0.f);
    for (size_t i = 0; i < chain.size(); ++i) {
        glm::mat4 local = glm::mat4_cast(chain[i]->LocalRotation());
        // Scaling the columns of the rotation matrix applies scale before rotation. Writing the
        // position into the last column then completes translation * rotation * scale.
        for (int k = 0; k < 3; ++k) local[k] *= chain[i]->LocalScale()[k];
        local[3] = glm::vec4(chain[i]->LocalPosition(), 1.f);
        // The root is copied rather than multiplied by the identity, because that product adds
        // zeros and would turn a -0 in it into +0. Multiplying from the root down also matters:
        // float products round differently when grouped another way.
        world = i == 0 ? local : world * local;
        rotation = i == 0 ? chain[i]->LocalRotation() : rotation * chain[i]->LocalRotation();
    }
    // These getters count as reads as well. Once a check has gone over a whole tree, the next step
    // starts with all its world values already read, which is the state where a missed
    // invalidation shows.
    EXPECT_TRUE(SameBits(node->LocalToWorldMatrix(), world)) << what << ": " << node->Name();
    EXPECT_TRUE(SameBits(node->Position(), glm::vec3(world[3]))) << what << ": " << node->Name();
    EXPECT_TRUE(SameBits(node->Rotation(), rotation)) << what << ": " << node->Name();
    EXPECT_TRUE(SameBits(node->WorldToLocalMatrix(), glm::inverse(world))) << what << ": " << node->Name();
    const glm::vec3 v(0.3f, -1.2f, 2.5f);
    // Goes through the rotation alone, so scale must not affect it, unlike the inverse matrix
    // checked above.
    EXPECT_TRUE(SameBits(node->InverseTransformDirection(v), glm::inverse(rotation) * v)) << what << ": " << node->Name();
}

// Pairs an edit with the label printed on failure. The lambdas capture the test's local node
// pointers by reference, so a step may run only while that test function is active.
struct Step {
    const char* what;
    std::function<void()> apply;
};

TEST_F(TransformTest, CachedWorldValuesMatchAFreshComputationBitForBit) {
    // A three-node chain edited and read in many orders; after each step every
    // world value must equal, bit for bit, the full matrix product of the local
    // values, whatever was cached before.
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    Node* c = scene.CreateNode("c", b);
    a->SetLocalPosition({3.3f, -1.7f, 0.9f});
    a->SetLocalEulerAngles({12.5f, 33.3f, -7.1f});
    b->SetLocalPosition({0.31f, 2.2f, -5.5f});
    b->SetLocalScale({1.5f, 0.7f, 2.1f});
    c->SetLocalPosition({1.1f, 0.f, 0.4f});
    c->SetLocalEulerAngles({0.f, 71.f, 0.f});
    // The order is part of the test, as each step builds on the tree and the reads left by those
    // before it. Reads placed ahead of an edit store a value that must then be dropped; reads
    // placed after it refresh one kind of value and must not make the others look fresh.
    const Step steps[] = {
        {"first read of the leaf", [&] { c->Position(); }},
        {"root moves, leaf read", [&] { a->SetLocalPosition({-2.f, 0.5f, 8.f}); c->Position(); }},
        {"matrix read, then root turns", [&] { c->LocalToWorldMatrix(); a->SetLocalEulerAngles({0.f, 91.f, 3.f}); }},
        {"middle matrix read, middle scaled", [&] { b->LocalToWorldMatrix(); b->SetLocalScale(0.25f); }},
        {"middle position read, then its matrix is stale", [&] { b->Position(); a->SetLocalPosition({1.f, 1.f, 1.f}); }},
        {"inverse read, then leaf set in world space", [&] { b->WorldToLocalMatrix(); c->SetPosition({4.f, -3.f, 2.f}); }},
        {"leaf world rotation set", [&] { c->SetRotation(math::EulerToQuat({5.f, 200.f, 0.f})); }},
        {"same local values again", [&] { c->SetLocalPosition(c->LocalPosition()); a->SetLocalScale(a->LocalScale()); }},
        {"middle turned, only the leaf's rotation read", [&] { b->SetLocalEulerAngles({0.f, 33.f, 12.f}); c->Rotation(); }},
        {"leaf turned, its position read", [&] { c->Position(); c->SetLocalEulerAngles({9.f, 8.f, 7.f}); c->Position(); }},
        {"middle scaled after a rotation read", [&] { c->Rotation(); b->SetLocalScale({2.f, 1.f, 0.5f}); c->Rotation(); }},
        {"root x becomes -0", [&] { a->SetLocalPosition({0.f, 2.f, 0.f}); a->Position(); a->SetLocalPosition({-0.f, 2.f, 0.f}); }},
        {"middle detached keeping world", [&] { b->SetParent(nullptr); }},
        {"middle reattached keeping local", [&] { b->SetParent(a, false); c->Rotation(); }},
    };
    for (const Step& step : steps) {
        step.apply();
        for (Node* node : {a, b, c}) ExpectFreshWorld(node, step.what);
    }
    // Needs its own check: if the setter skipped the write because -0 == 0, the local value would
    // still be +0, the recomputed matrix would agree with it, and the bit comparison above would
    // pass. No step after the one that sets -0 touches the root's position.
    EXPECT_TRUE(std::signbit(a->Position().x)) << "an equal but differently signed zero is stored";
}

TEST_F(TransformTest, SiblingsReadAtDifferentTimesFollowEveryEdit) {
    // A unit with parts: some read every frame, others only now and then. Each
    // step reads a few nodes only; the check after it must still see every node
    // (and the ones read in the step) follow all edits made above them.
    Node* root = scene.CreateNode("root");
    Node* body = scene.CreateNode("body", root);
    Node* wheel = scene.CreateNode("wheel", body);
    Node* door = scene.CreateNode("door", body);
    Node* handle = scene.CreateNode("handle", door);
    Node* flag = scene.CreateNode("flag", root);
    root->SetLocalPosition({1.f, 0.f, 2.f});
    body->SetLocalPosition({0.f, 0.5f, 0.f});
    wheel->SetLocalPosition({0.7f, -0.3f, 1.1f});
    door->SetLocalPosition({-0.6f, 0.1f, 0.f});
    handle->SetLocalPosition({0.f, 0.f, 0.2f});
    flag->SetLocalPosition({0.f, 3.f, 0.f});
    std::vector<Node*> all{root, body, wheel, door, handle, flag};
    const Step steps[] = {
        {"only the wheel read while the body moves", [&] {
             // Door and handle hang from the same body but are not read here. Refreshing the wheel
             // must not mark the body's changes as handled for them too.
             for (int i = 0; i < 3; ++i) {
                 body->SetLocalPosition({0.1f * static_cast<float>(i), 0.5f, 0.f});
                 wheel->Position();
             }
         }},
        {"root moves after the wheel was read", [&] { wheel->Position(); root->SetLocalPosition({-4.f, 0.f, 7.f}); }},
        {"handle read, then the door turns", [&] { handle->Position(); door->SetLocalEulerAngles({0.f, 75.f, 0.f}); }},
        {"flag read between two root turns", [&] {
             // The flag takes in the first turn and the other nodes do not, so the second turn
             // meets branches that are out of date by different amounts.
             root->SetLocalEulerAngles({0.f, 30.f, 0.f});
             flag->Rotation();
             root->SetLocalEulerAngles({0.f, 31.f, 0.f});
         }},
        {"the body read, then its scale changes", [&] { body->Position(); body->SetLocalScale(2.f); }},
        {"a part moves to a sibling branch", [&] { wheel->Position(); wheel->SetParent(flag, false); }},
        {"the new parent moves", [&] { wheel->Position(); flag->SetLocalPosition({0.f, 4.f, 1.f}); }},
        {"a part's rotation read while its parent moves", [&] {
             // Moving a parent leaves the rotation of its children alone but not their position,
             // so a fresh rotation must not be taken as proof that the position is fresh.
             wheel->Rotation();
             flag->SetLocalPosition({1.f, 4.f, 1.f});
             wheel->Rotation();
         }},
        {"a part's position read while its parent turns", [&] {
             wheel->Position();
             flag->SetLocalEulerAngles({10.f, 0.f, 5.f});
             wheel->Position();
         }},
        {"a part turns in place, then its subtree is read", [&] {
             // Turning the door does not move its own origin, yet it does move the handle below
             // it. The change therefore has to reach the subtree even though the door's position
             // reads the same before and after.
             door->Position();
             door->SetLocalEulerAngles({0.f, 20.f, 0.f});
             door->Position();
             handle->Rotation();
         }},
        {"a part set in world space before and after its parent turns", [&] {
             const glm::quat aim = math::EulerToQuat({0.f, 45.f, 0.f});
             wheel->SetRotation(aim);
             flag->SetLocalEulerAngles({0.f, 60.f, 20.f});
             // Asks for the same world rotation as before, but the flag has turned in between, so
             // a different local rotation is needed. Treating the call as a repeat would leave the
             // wheel turned with its parent.
             wheel->SetRotation(aim);
             EXPECT_TRUE(SameRotation(wheel->Rotation(), aim));
         }},
        {"the root scaled, then moved, between reads of one part", [&] {
             // Scale leaves the handle's rotation unchanged but alters its matrix and position.
             // Reading the rotation on both sides of the edit must not hide that, nor the root's
             // move that follows.
             handle->Rotation();
             root->SetLocalScale({1.f, 2.f, 0.5f});
             handle->Rotation();
             root->SetLocalPosition({0.f, 0.f, 0.f});
             flag->Position();
         }},
    };
    for (const Step& step : steps) {
        step.apply();
        for (Node* node : all) ExpectFreshWorld(node, step.what);
    }
}

TEST_F(TransformTest, WorldCacheStaysCorrectThroughMixedEdits) {
    // A deep chain read from the middle and the bottom while edits land above.
    std::vector<Node*> chain{scene.CreateNode("0")};
    for (int i = 1; i < 50; ++i) {
        chain.push_back(scene.CreateNode(std::to_string(i), chain.back()));
        chain.back()->SetLocalPosition({0, 0, 1});
    }
    EXPECT_TRUE(Near(chain.back()->Position(), {0, 0, 49}));
    // Node 10 stays at (0, 0, 10) and the links after it now run along +x. Node 30 is 20 links
    // further, hence (20, 0, 10), and the last node is 39 links further.
    chain[10]->SetLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(Near(chain[30]->Position(), {20, 0, 10}));
    chain[0]->SetLocalPosition({0, 1, 0});
    EXPECT_TRUE(Near(chain.back()->Position(), {39, 1, 10}));
    EXPECT_TRUE(Near(chain[30]->Position(), {20, 1, 10}));
    // The default keeps the world placement, so node 20 and those below it stay at height 1 when
    // the old root rises to 100. Node 19 is still attached and follows to (9, 100, 10).
    chain[20]->SetParent(nullptr);
    chain[0]->SetLocalPosition({0, 100, 0});
    EXPECT_TRUE(Near(chain.back()->Position(), {39, 1, 10})) << "detached branch no longer follows the old root";
    EXPECT_TRUE(Near(chain[19]->Position(), {9, 100, 10}));
}

}  // namespace
}  // namespace platform
