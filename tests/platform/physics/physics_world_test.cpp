/*
 * Puts boxes, spheres and triangle meshes into a bare engine and checks what the physics world
 * answers to rays and box overlaps. Expected values come from hand-worked geometry, from a pass
 * over each collider in turn, or from the same query asked outside a still scope. Several tests
 * change a node and query at once, while others call SyncTransforms or step a frame first, and
 * that order is part of what they check. The later tests also follow the numbered list of changes
 * that a caller can read to learn which places may now answer differently.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math/rotation.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"
#include "platform/physics/engine_scope.h"

namespace platform {
namespace {

// Unit length, so from a start at height y a hit's distance is simply y minus the height of the
// hit point.
constexpr glm::vec3 kDown{0.f, -1.f, 0.f};

class PhysicsTest : public test_support::EngineScope {
protected:
    PhysicsWorld& physics() { return engine->Physics(); }
    // The size is the full extent in the node's own units, before scale: a height of 1 at y 10
    // puts the top face at 10.5. Tests query straight after this call, so a new collider must be
    // found without a sync or a frame.
    Node* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, int layer = Layers::kDefault) {
        Node* n = scene().CreateNode(name);
        n->SetPosition(pos);
        n->SetLayer(layer);
        n->AddComponent<BoxCollider>()->size = size;
        return n;
    }
    // Keeps the order of the hits, so comparing the result with a list also checks that nearer
    // colliders come first.
    std::vector<std::string> HitNames(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> names;
        for (const auto& h : hits) names.push_back(h.node->Name());
        return names;
    }
};

// Seen from y 20 the top faces at 10.5, 5.5 and 0.5 lie 9.5, 14.5 and 19.5 away. A length of 14
// therefore ends before mid, while 14.5 ends right on its face and must count as a hit.
TEST_F(PhysicsTest, FirstHitAndAllHitsFollowMaskAndLength) {
    // Three slabs stacked under a downward ray: top (y 10, layer Obstacle), mid (y 5, Default), low (y 0, Ground).
    Box("top", {0, 10, 0}, {4, 1, 4}, Layers::kObstacle);
    Box("mid", {0, 5, 0}, {4, 1, 4}, Layers::kDefault);
    Box("low", {0, 0, 0}, {4, 1, 4}, Layers::kGround);
    // Spans x 18 to 22 while the ray falls at x 0.5, so its absence from the lists shows that rays
    // are tested by place as well as by layer.
    Box("aside", {20, 5, 0}, {4, 1, 4}, Layers::kDefault);

    struct Case {
        const char* label;
        LayerMask mask;
        float length;
        std::vector<std::string> all;
    };
    const std::vector<Case> cases = {
        {"all layers, long", LayerMask::All(), 100.f, {"top", "mid", "low"}},
        {"Default only", LayerMask::FromLayer(Layers::kDefault), 100.f, {"mid"}},
        {"Default and Ground", LayerMask::GetMask({"Default", "Ground"}), 100.f, {"mid", "low"}},
        {"too short for mid", LayerMask::All(), 14.f, {"top"}},
        {"reaches mid's top face exactly", LayerMask::All(), 14.5f, {"top", "mid"}},
        {"nothing on Water", LayerMask::FromLayer(Layers::kWater), 100.f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const glm::vec3 origin{0.5f, 20.f, -0.5f};
        EXPECT_EQ(HitNames(physics().RaycastAll(origin, kDown, c.length, c.mask)), c.all);
        RaycastHit hit;
        const bool any = physics().Raycast(origin, kDown, c.length, c.mask, hit);
        // The single query must agree with the list, and its hit is read only when there is one.
        ASSERT_EQ(any, !c.all.empty());
        if (any) {
            EXPECT_EQ(hit.node->Name(), c.all.front());
            EXPECT_NEAR(hit.point.y, hit.node->Position().y + 0.5f, 1e-4f);
            EXPECT_NEAR(hit.distance, 20.f - hit.point.y, 1e-4f);
            EXPECT_NEAR(hit.normal.y, 1.f, 1e-5f);
            EXPECT_EQ(hit.collider, hit.node->GetComponent<BoxCollider>());
        }
    }
}

TEST_F(PhysicsTest, DirectionIsNormalisedAndZeroDirectionHitsNothing) {
    Box("b", {0, 0, 0}, {2, 2, 2});
    RaycastHit hit;
    // The direction is 50 long, yet the distance must come back in world units: from y 10 to the
    // top face at y 1 is 9, not 9 / 50.
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, {0, -50, 0}, 100.f, LayerMask::All(), hit));
    EXPECT_NEAR(hit.distance, 9.f, 1e-4f);
    EXPECT_FALSE(physics().Raycast({0, 10, 0}, {0, 0, 0}, 100.f, LayerMask::All(), hit));
}

TEST_F(PhysicsTest, RotatedAndUnevenlyScaledBoxesAreHitWhereTheyAre) {
    // A unit box stretched 10 along its x, then turned 90 degrees about y: it now lies along world z.
    Node* beam = Box("beam", {0, 0, 0}, {1, 1, 1});
    beam->SetLocalScale(glm::vec3(10.f, 1.f, 1.f));
    beam->SetEulerAngles({0.f, 90.f, 0.f});
    RaycastHit hit;
    // The beam now reaches from -5 to 5 along z and from -0.5 to 0.5 along x. A ray at z 4.5 hits,
    // one at z 5.5 is past the end, and one at x 4.5 would hit only if the turn were ignored.
    EXPECT_TRUE(physics().Raycast({0, 10, 4.5f}, kDown, 100.f, LayerMask::All(), hit));
    EXPECT_FALSE(physics().Raycast({0, 10, 5.5f}, kDown, 100.f, LayerMask::All(), hit));
    EXPECT_FALSE(physics().Raycast({4.5f, 10, 0}, kDown, 100.f, LayerMask::All(), hit));

    // A slab rolled 30 degrees: the top face's normal turns with it, and the hit height follows the slope.
    Node* ramp = Box("ramp", {50, 0, 0}, {20, 1, 20});
    ramp->SetEulerAngles({0.f, 0.f, 30.f});
    ASSERT_TRUE(physics().Raycast({52, 10, 0}, kDown, 100.f, LayerMask::All(), hit));
    EXPECT_EQ(hit.node, ramp);
    // Taking the slab's own up direction as the reference keeps the check independent of which way
    // a positive roll leans.
    const glm::vec3 up = ramp->Up();
    EXPECT_NEAR(glm::dot(hit.normal, up), 1.f, 1e-4f);
    // Point on the top plane: (p - centre)·up = half thickness.
    EXPECT_NEAR(glm::dot(hit.point - ramp->Position(), up), 0.5f, 1e-3f);

    // Under a scaled parent the box grows with it.
    Node* parent = scene().CreateNode("parent");
    parent->SetPosition({-50, 0, 0});
    parent->SetLocalScale(glm::vec3(1.f, 4.f, 1.f));
    Node* child = Box("child", {-50, 0, 0}, {1, 1, 1});
    child->SetParent(parent, false);
    child->SetLocalPosition({0, 0, 0});
    ASSERT_TRUE(physics().Raycast({-50, 10, 0}, kDown, 100.f, LayerMask::All(), hit));
    // The half height of 0.5 times the parent's scale of 4 gives a top face at y 2.
    EXPECT_NEAR(hit.point.y, 2.f, 1e-4f);
}

TEST_F(PhysicsTest, SphereHitPointNormalAndNoHitFromInside) {
    Node* n = scene().CreateNode("ball");
    n->SetPosition({0, 0, 0});
    n->SetLocalScale(glm::vec3(1.f, 3.f, 1.f));  // radius follows the largest axis
    auto* s = n->AddComponent<SphereCollider>();
    s->radius = 1.f;
    RaycastHit hit;
    // Along x the node's scale is 1, but the radius is 1 times the largest scale, 3, so the
    // surface is met at x -3 and not at -1.
    ASSERT_TRUE(physics().Raycast({-10, 0, 0}, {1, 0, 0}, 100.f, LayerMask::All(), hit));
    EXPECT_NEAR(hit.point.x, -3.f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-4f);
    // From the centre the ray does cross the surface on its way out, and that far side must not be
    // reported.
    EXPECT_FALSE(physics().Raycast({0, 0, 0}, {1, 0, 0}, 100.f, LayerMask::All(), hit));
}

TEST_F(PhysicsTest, RayStartingInsideABoxPassesIt) {
    Box("outer", {0, 0, 0}, {10, 10, 10});
    Box("below", {0, -20, 0}, {2, 2, 2});
    // The ray leaves the outer box through its bottom face at y -5, which does not count, and goes
    // on to the box below.
    EXPECT_EQ(HitNames(physics().RaycastAll({0, 0, 0}, kDown, 100.f, LayerMask::All())), (std::vector<std::string>{"below"}));
}

TEST_F(PhysicsTest, MeshColliderIsRebuiltFromNewVertices) {
    Node* sand = scene().CreateNode("sand");
    sand->SetPosition({100, 0, 0});
    auto* mesh = sand->AddComponent<MeshCollider>();
    // Corners are in the node's space. With the node at x 100 the quad covers world x 95 to 105,
    // which is why the later ray at x 106 misses.
    auto quad = [](float y) {
        return std::vector<glm::vec3>{{-5, y, -5}, {5, y, -5}, {5, y, 5}, {-5, y, 5}};
    };
    const std::vector<uint32_t> idx = {0, 1, 2, 0, 2, 3};
    RaycastHit hit;
    EXPECT_FALSE(physics().Raycast({100, 50, 0}, kDown, 100.f, LayerMask::All(), hit));  // no mesh yet

    mesh->SetMesh(quad(-15.f), idx);
    // In the quad's space this ray falls at (1, 1), on the diagonal shared by the two triangles,
    // so it also checks that no gap opens along a common edge.
    ASSERT_TRUE(physics().Raycast({101, 50, 1}, kDown, 100.f, LayerMask::All(), hit));
    EXPECT_NEAR(hit.point.y, -15.f, 1e-4f);
    // The corner order gives a cross product pointing down, so an upward normal means it was
    // turned towards the ray's start.
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);  // faces the ray whatever the winding

    // No sync or frame follows, so the next query itself must see the new surface and no longer
    // the one at y -15.
    mesh->SetMesh(quad(2.f), idx);  // the point was filled: same frame, new surface
    ASSERT_TRUE(physics().Raycast({101, 50, 1}, kDown, 100.f, LayerMask::All(), hit));
    EXPECT_NEAR(hit.point.y, 2.f, 1e-4f);
    EXPECT_FALSE(physics().Raycast({106, 50, 1}, kDown, 100.f, LayerMask::All(), hit));

    mesh->ClearMesh();
    EXPECT_FALSE(physics().Raycast({101, 50, 1}, kDown, 100.f, LayerMask::All(), hit));
}

TEST_F(PhysicsTest, MeshColliderDropsTrianglesWithBadIndices) {
    Node* n = scene().CreateNode("bad");
    auto* mesh = n->AddComponent<MeshCollider>();
    // The three groups are 0 1 2, which is valid, 0 1 7, which names a vertex beyond the three
    // given, and a lone 1 that cannot form a triangle. The message counts just the middle one as
    // dropped.
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 7, 1});
    EXPECT_EQ(mesh->TriangleCount(), 1u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "MeshCollider bad: dropped 1 triangle(s)"));
}

TEST_F(PhysicsTest, LargeMeshMatchesEveryTriangleItWasGiven) {
    // A 64 x 64 height field; rays at cell centres must hit the interpolated height.
    const int n = 64;
    std::vector<glm::vec3> v;
    std::vector<uint32_t> idx;
    // Heights run from 0 to 2.5 in steps of 0.25 and change from vertex to vertex, so a hit on a
    // wrong cell would usually show as a wrong height.
    auto h = [](int x, int z) { return 0.25f * static_cast<float>((x * 7 + z * 13) % 11); };
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) v.push_back({static_cast<float>(x), h(x, z), static_cast<float>(z)});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // A row holds n + 1 vertices, so a + n + 1 is the vertex one row further on and a + n
            // + 2 the one diagonally across. Both triangles of the cell use the edge from a to a +
            // n + 2.
            const uint32_t a = static_cast<uint32_t>(z * (n + 1) + x);
            idx.insert(idx.end(), {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1});
        }
    Node* node = scene().CreateNode("terrain");
    node->AddComponent<MeshCollider>()->SetMesh(v, idx);
    for (int z = 0; z < n; z += 5)
        for (int x = 0; x < n; x += 3) {
            // Point on the diagonal of the cell: both triangles agree on the height there.
            const float fx = static_cast<float>(x) + 0.5f, fz = static_cast<float>(z) + 0.5f;
            // The cell's centre is the midpoint of that diagonal, so its height is the mean of the
            // two ends. For x 0, z 0 the ends are 0 and 0.25 * (20 % 11) = 2.25, giving 1.125.
            const float expected = 0.5f * (h(x, z) + h(x + 1, z + 1));
            RaycastHit hit;
            ASSERT_TRUE(physics().Raycast({fx, 20, fz}, kDown, 100.f, LayerMask::All(), hit)) << x << "," << z;
            EXPECT_NEAR(hit.point.y, expected, 1e-3f) << x << "," << z;
        }
}

TEST_F(PhysicsTest, InactiveNodesAndDisabledCollidersAreNotHit) {
    Node* b = Box("b", {0, 0, 0}, {2, 2, 2});
    auto* box = b->GetComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, kDown, 100.f, LayerMask::All(), hit));
    // Each switch below is followed at once by a query, so activity and enabling must take effect
    // without a sync.
    b->SetActive(false);
    EXPECT_FALSE(physics().Raycast({0, 10, 0}, kDown, 100.f, LayerMask::All(), hit));
    b->SetActive(true);
    EXPECT_TRUE(physics().Raycast({0, 10, 0}, kDown, 100.f, LayerMask::All(), hit));
    box->SetEnabled(false);
    EXPECT_FALSE(physics().Raycast({0, 10, 0}, kDown, 100.f, LayerMask::All(), hit));
    box->SetEnabled(true);
    // After being switched off and on in both ways the collider must be registered once, neither
    // lost nor listed twice.
    EXPECT_EQ(physics().ColliderCount(), 1u);
    scene().DestroyImmediate(b);
    EXPECT_EQ(physics().ColliderCount(), 0u);
    EXPECT_FALSE(physics().Raycast({0, 10, 0}, kDown, 100.f, LayerMask::All(), hit));
}

TEST_F(PhysicsTest, MovedCollidersAreSeenNextFrameOrAfterSync) {
    Node* b = Box("b", {0, 0, 0}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 10, 0}, kDown, 100.f, LayerMask::All(), hit));
    b->SetPosition({200, 0, 0});
    // A query may rely on where colliders stood at the last sync, so a far move is made known here
    // before asking. The second move below leaves that to the engine's frame step.
    physics().SyncTransforms();
    EXPECT_FALSE(physics().Raycast({0, 10, 0}, kDown, 100.f, LayerMask::All(), hit));
    EXPECT_TRUE(physics().Raycast({200, 10, 0}, kDown, 100.f, LayerMask::All(), hit));
    b->SetPosition({-300, 0, 40});
    b->GetComponent<BoxCollider>()->size = {1, 1, 1};
    Frames(1);
    ASSERT_TRUE(physics().Raycast({-300, 10, 40}, kDown, 100.f, LayerMask::All(), hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);  // the smaller size was picked up too
}

TEST_F(PhysicsTest, StillScopeQueriesMatchPlainOnesAtEdgesCornersAndAfterUnsyncedMoves) {
    // Rays aimed at faces, edges and corners (a hair inside and outside) of boxes and
    // spheres that move, turn, stretch and change their fields between rounds without a
    // sync: inside a still scope every answer must be the plain query's, bit for bit.
    struct Pose {
        glm::vec3 position, euler, scale, center, size;
    };
    // The third and fourth poses differ only in the sign of the box's x size, and the last
    // squeezes the box to a thickness of 0.001, so mirrored and nearly flat shapes are compared
    // too.
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {2, 2, 2}},
        {{300, -4, 250}, {0, 37, 0}, {3, 1, 0.5f}, {1, 0, -2}, {4, 1, 6}},
        {{-120, 7, 640}, {25, 80, -10}, {1, 5, 1}, {0, 0.5f, 0}, {0.2f, 3, 8}},
        {{-120, 7, 640}, {25, 80, -10}, {1, 5, 1}, {0, 0.5f, 0}, {-0.2f, 3, 8}},
        {{5, 0, 5}, {0, 0, 0}, {0.001f, 1, 1}, {0, 0, 0}, {1, 1, 1}},
    };
    Node* n = Box("box", {0, 0, 0}, {1, 1, 1});
    auto* box = n->GetComponent<BoxCollider>();
    Node* ball = scene().CreateNode("ball");
    auto* sphere = ball->AddComponent<SphereCollider>();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    int hits = 0;
    for (int round = 0; round < 10; ++round) {
        // Each of the five poses is used for two rounds: the even one is queried as synced, the
        // odd one after a further small change.
        const Pose& pose = poses[round / 2];
        n->SetPosition(pose.position);
        n->SetEulerAngles(pose.euler);
        n->SetLocalScale(pose.scale);
        box->center = pose.center;
        box->size = pose.size;
        ball->SetPosition(pose.position + glm::vec3(0, 0, 3));
        sphere->radius = pose.size.z * 0.5f;
        physics().SyncTransforms();
        if (round % 2 == 1) {  // moved a little after the sync: still listed where it was
            n->SetPosition(pose.position + glm::vec3(0.05f, -0.02f, 0.03f));
            n->SetEulerAngles(pose.euler + glm::vec3(0, 0.5f, 0));
            box->size = pose.size * 1.01f;
            sphere->radius *= 1.01f;
        }
        const glm::mat4& toWorld = n->LocalToWorldMatrix();
        // A size may be negative here; the half extents are taken as positive so that a nudge
        // above 0 still means outside.
        const glm::vec3 h = glm::abs(box->size) * 0.5f;
        for (int r = 0; r < 400; ++r) {
            glm::vec3 local(unit(rng), unit(rng), unit(rng));
            // Sets one to three coordinates to the box's surface. With r % 3 at 0 only x is
            // pinned, at 1 y and z, and at 2 all three.
            for (int a = 0; a < 1 + r % 3; ++a) local[(r + a) % 3] = unit(rng) < 0.f ? -1.f : 1.f;  // face, edge, corner
            // A quarter of the rays aim exactly at the surface, a quarter slightly outside it and
            // half slightly inside, where rounding could make two ways of computing the same test
            // disagree.
            const float nudge = r % 4 == 0 ? 0.f : (r % 4 == 1 ? 1e-4f : -1e-4f);
            glm::vec3 target = glm::vec3(toWorld * glm::vec4(box->center + local * (h * (1.f + nudge)), 1.f));
            // At least one coordinate of local is 1 or -1 by now, so normalising it never divides
            // by zero.
            if (r % 7 == 0) target = ball->Position() + glm::normalize(local) * sphere->radius * (1.f + nudge);
            const glm::vec3 from = target + 30.f * glm::normalize(glm::vec3(unit(rng), unit(rng), unit(rng)));
            const glm::vec3 dir = r % 9 == 0 ? kDown : target - from;
            // The start is 30 from the target, so a length of 29 stops 1 short of it; such a ray
            // hits only if some nearer surface lies in its way.
            const float length = r % 5 == 0 ? 29.f : PhysicsWorld::kInfinity;
            RaycastHit plain, still;
            const bool wanted = physics().Raycast(from, dir, length, LayerMask::All(), plain);
            const std::vector<RaycastHit> plainAll = physics().RaycastAll(from, dir, length, LayerMask::All());
            bool got;
            std::vector<RaycastHit> stillAll;
            {
                // The inner block ends the scope before the next ray, so that ray's plain queries
                // run outside any still scope again.
                const PhysicsWorld::StillScope scope(physics());
                got = physics().Raycast(from, dir, length, LayerMask::All(), still);
                stillAll = physics().RaycastAll(from, dir, length, LayerMask::All());
            }
            ASSERT_EQ(got, wanted) << "round " << round << " ray " << r;
            ASSERT_EQ(stillAll.size(), plainAll.size()) << "round " << round << " ray " << r;
            // After a miss there is no hit to compare; the agreement on missing was checked above.
            if (!wanted) continue;
            ++hits;
            EXPECT_EQ(still.distance, plain.distance);
            EXPECT_EQ(still.point, plain.point);
            EXPECT_EQ(still.normal, plain.normal);
            EXPECT_EQ(still.collider, plain.collider);
        }
    }
    // There are 10 * 400 = 4000 rays, so more than half must hit.
    EXPECT_GT(hits, 2000) << "the rays must mostly hit for the comparison to mean anything";
}

TEST_F(PhysicsTest, ChangesGiveTheOldAndNewPlacesOfWhatTheQueriesSee) {
    Node* b = Box("b", {0, 0, 0}, {2, 2, 2});
    physics().SyncTransforms();
    // The area of a change is flat: the y of lo and hi holds world z. An entry marked as
    // everywhere is refused, since it would cover any point and prove nothing.
    auto covers = [](const PhysicsWorld::Change& c, float x, float z) {
        return !c.everywhere && c.lo.x <= x && x <= c.hi.x && c.lo.y <= z && z <= c.hi.y;
    };
    uint64_t seen = physics().ChangeCount();
    b->SetPosition({50, 0, 0});
    physics().SyncTransforms();
    // One move adds two entries, first the place left and then the place reached. A caller needs
    // both, because answers can change at either.
    ASSERT_EQ(physics().ChangeCount(), seen + 2);
    EXPECT_TRUE(covers(physics().ChangeAt(seen), 0.9f, -0.9f)) << "where it was";
    EXPECT_FALSE(covers(physics().ChangeAt(seen), 50.f, 0.f));
    EXPECT_TRUE(covers(physics().ChangeAt(seen + 1), 50.9f, 0.9f)) << "where it is";
    EXPECT_GE(physics().ChangeAt(seen + 1).reach, 1000.f);

    seen = physics().ChangeCount();
    physics().SyncTransforms();  // nothing moved
    EXPECT_EQ(physics().ChangeCount(), seen);
    {
        const PhysicsWorld::StillScope scope(physics());
        EXPECT_TRUE(physics().RegionAsSynced({40, -10}, {60, 10}));
        // The change of layer is not synced. Asking about the region adds the entry, and the
        // region still counts as synced because the box has not moved.
        b->SetLayer(Layers::kObstacle);  // read live by the queries, so noted when looked at
        EXPECT_TRUE(physics().RegionAsSynced({40, -10}, {60, 10}));
        ASSERT_EQ(physics().ChangeCount(), seen + 1);
        EXPECT_TRUE(covers(physics().ChangeAt(seen), 50.f, 0.f));
    }
    {
        // The colliders met there, live on the mask's layers, with the bounds the box tests use.
        Node* other = Box("other", {45, 0, 0}, {2, 2, 2});
        Node* off = Box("off", {55, 0, 0}, {2, 2, 2});
        off->SetLayer(Layers::kObstacle);
        off->GetComponent<BoxCollider>()->SetEnabled(false);
        physics().SyncTransforms();
        seen = physics().ChangeCount();
        const PhysicsWorld::StillScope scope(physics());
        // Starts with three entries so that the checks show the call replaces the list's contents
        // instead of adding to them.
        std::vector<Bounds> met(3);
        EXPECT_TRUE(physics().RegionAsSynced({40, -10}, {60, 10}, LayerMask::FromLayer(Layers::kObstacle), &met));
        // Of the three boxes there, "other" is on another layer and "off" is disabled, which
        // leaves the box at x 50.
        ASSERT_EQ(met.size(), 1u);
        EXPECT_EQ(met[0].center, glm::vec3(50, 0, 0));
        EXPECT_TRUE(physics().RegionAsSynced({-200, -10}, {-180, 10}, LayerMask::All(), &met));
        EXPECT_TRUE(met.empty()) << "nothing there";
        EXPECT_TRUE(physics().RegionAsSynced({40, -10}, {60, 10}, LayerMask::All(), &met));
        EXPECT_EQ(met.size(), 2u) << "the disabled one is not met";
        // None of these questions may add an entry, since nothing changed after the sync.
        EXPECT_EQ(physics().ChangeCount(), seen);
        scene().DestroyImmediate(other);
        scene().DestroyImmediate(off);
    }
    // The last sync still has the box at x 50. Being out of step spoils the answer for the region
    // around it, but not for one far away.
    b->SetPosition({52, 0, 0});  // moved without a sync: the queries there read it live
    {
        const PhysicsWorld::StillScope scope(physics());
        EXPECT_FALSE(physics().RegionAsSynced({40, -10}, {60, 10}));
        EXPECT_TRUE(physics().RegionAsSynced({-200, -10}, {-180, 10})) << "far from it";
    }
    EXPECT_FALSE(physics().RegionAsSynced({40, -10}, {60, 10})) << "only inside a still scope";

    seen = physics().ChangeCount();
    scene().DestroyImmediate(b);
    // A removal adds a single entry, as there is no new place. It covers x 50, where the box was
    // last synced; at its live position it would span 51 to 53.
    ASSERT_EQ(physics().ChangeCount(), seen + 1);
    EXPECT_TRUE(covers(physics().ChangeAt(seen), 50.f, 0.f)) << "removed from where it was synced";
    // Adds as many boxes as there are entries kept, which pushes the entry for the removal out.
    // Its number can still be asked for, and the answer then is that anything may have changed.
    for (size_t i = 0; i < PhysicsWorld::kKeptChanges; ++i) Box("n" + std::to_string(i), {0, 0, 0}, {1, 1, 1});
    physics().SyncTransforms();
    EXPECT_TRUE(physics().ChangeAt(seen).everywhere) << "no longer kept";
}

TEST_F(PhysicsTest, GridAgreesWithTestingEveryColliderForManyRays) {
    // 3000 random boxes and spheres; every query must match a brute-force pass over all of them.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-300.f, 300.f), sz(0.5f, 12.f), ang(0.f, 360.f);
    std::vector<Collider*> all;
    for (int i = 0; i < 3000; ++i) {
        Node* n = scene().CreateNode("c" + std::to_string(i));
        // Heights stay within 15 of zero, and half the diagonal of the largest box is about 10.4,
        // so rays starting at y 40 never begin inside a collider.
        n->SetPosition({pos(rng), pos(rng) * 0.05f, pos(rng)});
        n->SetEulerAngles({ang(rng) * 0.1f, ang(rng), 0.f});
        n->SetLayer(i % 3 == 0 ? Layers::kObstacle : Layers::kDefault);
        if (i % 4 == 0) {
            auto* s = n->AddComponent<SphereCollider>();
            s->radius = sz(rng) * 0.5f;
            all.push_back(s);
        } else {
            auto* b = n->AddComponent<BoxCollider>();
            b->size = {sz(rng), sz(rng), sz(rng)};
            all.push_back(b);
        }
    }
    const LayerMask mask = LayerMask::FromLayer(Layers::kDefault);
    for (int r = 0; r < 150; ++r) {
        glm::vec3 origin{pos(rng), 40.f, pos(rng)};
        glm::vec3 dir = r % 2 == 0 ? kDown : glm::normalize(glm::vec3(pos(rng), -100.f, pos(rng)));
        // Replaces the direction chosen above for every fifth ray. A small drop over a long way
        // makes the ray pass over much more ground than a steep one.
        if (r % 5 == 0) dir = glm::normalize(glm::vec3(pos(rng), -5.f, pos(rng)));  // long, shallow rays
        const float length = r % 3 == 0 ? PhysicsWorld::kInfinity : 200.f;
        std::vector<float> expected;
        for (Collider* c : all) {
            RaycastHit h;
            // The collider is asked directly, so the layer has to be checked here by hand.
            if (mask.Contains(c->GetNode()->Layer()) && c->Raycast(Ray{origin, dir}, length, h))
                expected.push_back(h.distance);
        }
        // The distances were gathered in order of creation, while the world returns the nearest
        // hit first.
        std::sort(expected.begin(), expected.end());
        const auto hits = physics().RaycastAll(origin, dir, length, mask);
        // The sizes must match before the loop below, which reads both lists with one index.
        ASSERT_EQ(hits.size(), expected.size()) << "ray " << r;
        // The world normalises the direction again, so distances agree to rounding.
        for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i].distance, expected[i], 0.01f);
        RaycastHit first;
        ASSERT_EQ(physics().Raycast(origin, dir, length, mask, first), !expected.empty());
        if (!expected.empty()) {
            EXPECT_NEAR(first.distance, expected.front(), 0.01f);
        }
    }
}

TEST_F(PhysicsTest, CheckBoxTouchesTheRealShapeNotJustItsBounds) {
    // Turned by 45 degrees the box covers the points where |x| + |z| is at most 2.83, while its
    // bounds are a full square of that half width.
    Node* diamond = Box("diamond", {0, 0, 0}, {4, 2, 4});
    diamond->SetEulerAngles({0.f, 45.f, 0.f});  // corners now at (±2.83, 0) and (0, ±2.83)
    Node* ball = scene().CreateNode("ball");
    ball->SetPosition({20, 0, 0});
    ball->AddComponent<SphereCollider>()->radius = 2.f;
    Node* tri = scene().CreateNode("tri");
    tri->SetPosition({40, 0, 0});
    tri->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {4, 0, 0}, {0, 0, 4}}, {0, 1, 2});

    struct Case {
        const char* label;
        glm::vec3 center, half;
        bool expected;
    };
    // The misses are placed where the bounds overlap but the shapes do not. By the sphere, the
    // box's nearest corner is 1.6 away along x and z, which is 2.26 from the centre and beyond the
    // radius of 2. By the triangle, the nearest corner is at (3.2, 3.2), and 6.4 exceeds the 4
    // that its long side allows.
    const std::vector<Case> cases = {
        {"inside the turned box", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true},
        {"in the bounds corner, outside the turned box", {2.4f, 0, 2.4f}, {0.2f, 0.2f, 0.2f}, false},
        {"on the turned box's corner", {2.7f, 0, 0}, {0.2f, 0.2f, 0.2f}, true},
        {"box corner near the sphere but outside", {21.8f, 0, 1.8f}, {0.2f, 0.2f, 0.2f}, false},
        {"touching the sphere", {21.5f, 0, 0}, {0.2f, 0.2f, 0.2f}, true},
        {"over the triangle", {41, 0.1f, 1}, {0.2f, 0.2f, 0.2f}, true},
        {"beyond the hypotenuse", {43.5f, 0, 3.5f}, {0.3f, 0.3f, 0.3f}, false},
        {"above the triangle", {41, 1, 1}, {0.2f, 0.2f, 0.2f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(physics().CheckBox(c.center, c.half, LayerMask::All()), c.expected) << c.label;
    // The same box touched the diamond under the full mask, so the layer alone makes the
    // difference here.
    EXPECT_FALSE(physics().CheckBox({0, 0, 0}, {0.2f, 0.2f, 0.2f}, LayerMask::FromLayer(Layers::kObstacle)));
}

// Layers and masks work without an engine, so this is a plain test and has to quiet and clear the
// log itself before looking for messages.
TEST(LayersTest, NamesMasksAndErrors) {
    Log::SetEchoToStderr(false);
    Log::ClearCaptured();
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::LayerToName(Layers::kUI), "UI");
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_TRUE(Layers::Define(20, "Props"));
    // Each layer is the bit of its own number, and a name defined a moment ago can be used in a
    // mask at once.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Props"}).bits, (1u << 0) | (1u << 20));
    EXPECT_FALSE(Layers::Define(21, "Props"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Layers: name \"Props\" is already layer 20"));
    // Layer 32 is refused: a mask of 32 bits has room for numbers 0 to 31.
    EXPECT_FALSE(Layers::Define(32, "Far"));
    // An unknown name adds no bit, so a mask made from it alone matches nothing, and the error in
    // the log is what tells the caller.
    EXPECT_EQ(LayerMask::GetMask({"Nope"}).bits, 0u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "LayerMask: unknown layer \"Nope\""));
    EXPECT_FALSE(LayerMask::DefaultRaycastLayers().Contains(Layers::kIgnoreRaycast));
    EXPECT_TRUE(LayerMask::DefaultRaycastLayers().Contains(Layers::kDefault));
}

}  // namespace
}  // namespace platform
