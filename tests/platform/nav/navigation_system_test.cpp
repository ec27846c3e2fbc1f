#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <queue>
#include <random>

#include "platform/log.h"
#include "platform/nav/navigation_system.h"
#include "platform/nav/nav_test_world.h"
#include "platform/nav/rvo.h"

namespace platform {
namespace {

class NavGraphTest : public test_support::NavWorld {};

float PathLength(const std::vector<glm::vec3>& pts) {
    float len = 0.f;
    for (size_t i = 1; i < pts.size(); ++i) len += glm::distance(glm::vec2(pts[i - 1].x, pts[i - 1].z), glm::vec2(pts[i].x, pts[i].z));
    return len;
}

TEST_F(NavGraphTest, PathGoesAroundAWallAndIsSmoothed) {
    Ground({0, 0, 0}, {100, 100});
    Wall(-2, -30, 2, 30);
    GridGraph& g = Graph(50, 50, 2.f);
    nav().Scan();
    ASSERT_TRUE(g.Scanned());
    int x, z;
    ASSERT_TRUE(g.WorldToCell({0, 0, 0}, x, z));
    EXPECT_FALSE(g.IsWalkable(x, z));
    EXPECT_TRUE(g.IsWalkable(0, 0));
    EXPECT_NEAR(g.GroundHeight(0, 0), 0.f, 1e-4f);

    const glm::vec3 from{-20, 0, 0}, to{20, 0, 0.5f};
    const PathResult r = nav().FindPath(from, to);
    ASSERT_TRUE(r.found);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.points.front(), from);
    EXPECT_FLOAT_EQ(r.points.back().x, to.x);
    EXPECT_FLOAT_EQ(r.points.back().z, to.z);
    for (size_t i = 1; i < r.points.size(); ++i)
        EXPECT_FALSE(SegmentCrossesRect(r.points[i - 1], r.points[i], -2, -30, 2, 30)) << "segment " << i;
    // Round one end of the wall (cells touching it are blocked, so corners sit at x = +-5,
    // z = +-33): close to that detour, and string-pulled to a few corners.
    const float detour = 2.f * std::hypot(15.f, 33.f) + 10.f;
    EXPECT_GT(PathLength(r.points), std::hypot(20.f, 30.f) * 2.f);
    EXPECT_LT(PathLength(r.points), detour + 1.f);
    EXPECT_LE(r.points.size(), 5u);
}

TEST_F(NavGraphTest, StraightLineWhenNothingIsInTheWay) {
    Ground({0, 0, 0}, {100, 100});
    Graph(50, 50, 2.f);
    nav().Scan();
    const PathResult r = nav().FindPath({-30, 0, -20}, {35, 0, 27});
    ASSERT_TRUE(r.complete);
    ASSERT_EQ(r.points.size(), 2u);
}

TEST_F(NavGraphTest, NoUsableGraphGivesAStraightTwoPointPath) {
    Ground({0, 0, 0}, {100, 100});
    // Far away from any graph.
    PathResult r = nav().FindPath({500, 0, 500}, {600, 0, 500});
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.points.size(), 2u);
    // A graph that was never scanned behaves the same.
    Graph(50, 50, 2.f);
    r = nav().FindPath({-10, 0, 0}, {10, 0, 0});
    EXPECT_EQ(r.points.size(), 2u);
    EXPECT_TRUE(r.complete);
}

TEST_F(NavGraphTest, UnreachableDestinationEndsAtTheNearestReachableCell) {
    Ground({0, 0, 0}, {100, 100});
    Wall(-2, -60, 2, 60);  // splits the ground in two
    Graph(50, 50, 2.f);
    nav().Scan();
    const PathResult r = nav().FindPath({-20, 0, 0}, {20, 0, 0});
    ASSERT_TRUE(r.found);
    EXPECT_FALSE(r.complete);
    EXPECT_LT(r.points.back().x, -2.f);
    EXPECT_GT(r.points.back().x, -6.f);
    EXPECT_NEAR(r.points.back().z, 0.f, 1.5f);
}

// The cell a search ends at for an unreachable destination follows the graph: a wall
// put over it, or walls taken away, change where the same search ends.
TEST_F(NavGraphTest, NearestReachableCellFollowsChangesOfTheGraph) {
    Ground({0, 0, 0}, {100, 100});
    Node* first = Wall(-2, -60, 2, 60);
    Graph(50, 50, 2.f);
    nav().Scan();
    const glm::vec3 from{-30, 0, 0}, to{20, 0, 0};
    struct Stage {
        const char* label;
        std::function<void()> apply;
        bool complete;
        float minX, maxX;  // where the path ends
    };
    Node* second = nullptr;
    const std::vector<Stage> stages = {
        {"a wall between", [] {}, false, -6.f, -2.f},
        {"asked again", [] {}, false, -6.f, -2.f},
        {"a second wall against the first",
         [&] {
             second = Wall(-8, -60, -2, 60, "second");
             nav().UpdateGraphs(Bounds::FromMinMax({-10, -5, -62}, {0, 5, 62}));
         },
         false, -12.f, -8.f},
        {"both gone",
         [&] {
             first->SetActive(false);
             second->SetActive(false);
             nav().UpdateGraphs(Bounds::FromMinMax({-10, -5, -62}, {4, 5, 62}));
         },
         true, 19.f, 21.f},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.label);
        stage.apply();
        const PathResult r = nav().FindPath(from, to);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.complete, stage.complete);
        EXPECT_GT(r.points.back().x, stage.minX);
        EXPECT_LT(r.points.back().x, stage.maxX);
        EXPECT_NEAR(r.points.back().z, 0.f, 1.5f);
    }
}

// A result filled again holds the latest search only, whatever the one before left in it.
TEST_F(NavGraphTest, AResultFilledAgainMatchesAFreshSearch) {
    Ground({0, 0, 0}, {100, 100});
    Wall(-2, -60, 2, 60);
    Wall(-30, 10, -10, 14);
    Graph(50, 50, 2.f);
    nav().Scan();
    const std::vector<std::pair<glm::vec3, glm::vec3>> queries = {
        {{-40, 0, 30}, {-20, 0, -30}},  // round the short wall: several points
        {{-20, 0, 0}, {20, 0, 0}},      // across the long wall: not complete
        {{-20, 0, 20}, {-18, 0, 22}},   // two points
        {{500, 0, 500}, {600, 0, 500}}, // off the graph: a straight line
        {{-40, 0, 30}, {-20, 0, -30}},
    };
    PathResult reused;
    reused.points.assign(9, glm::vec3(7.f));
    for (size_t q = 0; q < queries.size(); ++q) {
        nav().FindPath(queries[q].first, queries[q].second, reused);
        const PathResult fresh = nav().FindPath(queries[q].first, queries[q].second);
        EXPECT_EQ(reused.found, fresh.found) << "query " << q;
        EXPECT_EQ(reused.complete, fresh.complete) << "query " << q;
        EXPECT_EQ(reused.points, fresh.points) << "query " << q;
    }
}

TEST_F(NavGraphTest, CellsWithoutGroundAndHighStepsAreNotCrossed) {
    Ground({-25, 0, 0}, {50, 100}, 0.f, "west");
    Ground({25, 0, 0}, {50, 100}, 0.f, "east");
    Ground({0, 0, 0}, {10, 20}, 5.f, "plateau");  // 5 m up: more than maxClimb
    GridGraph& g = Graph(50, 50, 2.f);
    nav().Scan();
    int x, z;
    g.WorldToCell({0, 0, 0}, x, z);
    EXPECT_TRUE(g.IsWalkable(x, z));
    EXPECT_NEAR(g.GroundHeight(x, z), 5.f, 1e-4f);
    EXPECT_NE(g.Area(x, z), g.Area(0, 0));
    const PathResult r = nav().FindPath({-20, 0, 0}, {20, 0, 0});
    ASSERT_TRUE(r.complete);
    for (size_t i = 1; i < r.points.size(); ++i)
        EXPECT_FALSE(SegmentCrossesRect(r.points[i - 1], r.points[i], -5, -10, 5, 10));
    // Beyond the ground there is nothing to stand on.
    Node* hole = scene().FindRoot("east");
    hole->SetActive(false);
    nav().Scan();
    g.WorldToCell({20, 0, 0}, x, z);
    EXPECT_FALSE(g.IsWalkable(x, z));
    EXPECT_TRUE(std::isnan(g.GroundHeight(x, z)));
}

TEST_F(NavGraphTest, RegionalUpdatesKeepUntouchedReadsAndSeeEveryKindOfChange) {
    // After each change, an update of the whole grid must leave every cell as a fresh full
    // scan of another graph over the same world reads it, while re-reading only some cells.
    Ground({0, 0, 0}, {100, 100});
    Node* step = Ground({-20, 0, 10}, {6, 6}, 1.f, "step");
    Node* block = Ground({15, 0, -15}, {5, 9}, 3.f, "block");
    Node* wall = Wall(10, 10, 14, 30);
    GridGraph& g = Graph(50, 50, 2.f);
    nav().Scan();
    NavigationSystem reference(nav().Physics());
    reference.AddGraph(g.Settings());
    ObstacleHandle fence = kNoObstacle, refFence = kNoObstacle;
    const std::vector<glm::vec3> fenceCorners = {{-30, 0, -30}, {-24, 0, -30}, {-27, 0, -25}};

    // keeps: most reads can be kept (not after an unsynced move or an obstacle change,
    // nor just after an update that could keep none).
    struct Change {
        const char* label;
        bool keeps;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"nothing", true, [] {}},
        {"a step moved and synced", true, [&] { step->SetPosition({-18, 0.5f, 12}); nav().Physics().SyncTransforms(); }},
        {"a step moved within the frame, not synced", false, [&] { step->SetPosition({-30, 0.5f, 20}); }},
        {"moved back before any sync", false, [&] { step->SetPosition({-18, 0.5f, 12}); }},
        {"a wall put on the walkable layer", true, [&] { wall->SetLayer(Layers::kDefault); }},
        {"a collider disabled", true, [&] { block->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"enabled again", true, [&] { block->GetComponent<BoxCollider>()->SetEnabled(true); }},
        {"a node made inactive", true, [&] { step->SetActive(false); }},
        {"active again, a frame later", true, [&] { step->SetActive(true); Frames(1); }},
        {"a box grown, not synced", false, [&] { block->GetComponent<BoxCollider>()->size = {9, 1, 9}; }},
        {"the next frame", false, [&] { Frames(1); }},
        {"an obstacle polygon added", false, [&] {
             fence = nav().AddObstacle(fenceCorners, 2.f);
             refFence = reference.AddObstacle(fenceCorners, 2.f);
         }},
        {"and removed", false, [&] {
             nav().RemoveObstacle(fence);
             reference.RemoveObstacle(refFence);
         }},
        {"moved while a rescan runs", true, [&] {
             nav().ScanAsync();
             nav().StepScan();
             step->SetPosition({-10, 2.f, -40});
             nav().Physics().SyncTransforms();
             nav().UpdateGraphs(Bounds::FromMinMax({-16, -10, -46}, {-4, 10, -34}));
             while (nav().StepScan()) {
             }
         }},
    };
    const Bounds everything = g.WorldBounds();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.label);
        c.apply();
        const uint64_t keptBefore = g.keptReads;
        nav().UpdateGraphs(everything);
        reference.Scan();
        const GridGraph& r = *reference.Graphs().front();
        int differing = 0;
        for (int z = 0; z < g.Depth(); ++z)
            for (int x = 0; x < g.Width(); ++x) {
                const float a = g.GroundHeight(x, z), b = r.GroundHeight(x, z);
                const bool same = (std::isnan(a) ? std::isnan(b) : a == b) && g.IsWalkable(x, z) == r.IsWalkable(x, z);
                differing += same ? 0 : 1;
            }
        EXPECT_EQ(differing, 0);
        if (c.keeps) {
            EXPECT_GT(g.keptReads - keptBefore, static_cast<uint64_t>(g.Width() * g.Depth() / 2));
        }
    }
}

TEST_F(NavGraphTest, CellsAreClosedExactlyWhereTheirBoxTouchesAnObstacleCollider) {
    // Whatever the obstacle colliders did, every cell with ground must be closed just when
    // the physics' own box test at that cell finds one, after a full scan and an update.
    Ground({0, 0, 0}, {100, 100});
    Node* wall = Wall(10, 10, 14, 30);
    Node* post = Wall(-21, -21, -19, -19, "post");
    GridGraph& g = Graph(50, 50, 2.f);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"as built", [] {}},
        {"a wall moved and synced", [&] { wall->SetPosition({-5, 0.f, 0}); nav().Physics().SyncTransforms(); }},
        {"a post moved, not synced", [&] { post->SetPosition({30, 0.f, -30}); }},
        {"the next frame", [&] { Frames(1); }},
        {"a wall taken off the obstacle layer", [&] { wall->SetLayer(Layers::kDefault); }},
        {"and put back", [&] { wall->SetLayer(Layers::kObstacle); }},
        {"a collider disabled", [&] { post->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"a new one, the next frame", [&] { Wall(20, -10, 24, -6, "new"); Frames(1); }},
        {"enabled again", [&] { post->GetComponent<BoxCollider>()->SetEnabled(true); }},
    };
    const GridGraphSettings& s = g.Settings();
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        int closed = 0;
        for (int z = 0; z < g.Depth(); ++z)
            for (int x = 0; x < g.Width(); ++x) {
                const GridGraph::Cell& c = g.Cells()[g.Index(x, z)];
                ASSERT_TRUE(c.ground);
                const float half = 0.5f * s.cellSize * s.obstacleDiameter;
                const float lo = c.height + 0.1f, hi = c.height + s.obstacleHeight;
                const bool touches = nav().Physics().CheckBox({g.CellCenterX(x), 0.5f * (lo + hi), g.CellCenterZ(z)},
                                                              {half, 0.5f * (hi - lo), half}, s.obstacleMask);
                EXPECT_EQ(c.open, !touches) << x << "," << z;
                closed += touches ? 1 : 0;
            }
        EXPECT_GT(closed, 0) << "the comparison must meet obstacles";
    };
    nav().Scan();
    for (const auto& [label, apply] : changes) {
        SCOPED_TRACE(label);
        apply();
        nav().UpdateGraphs(g.WorldBounds());
        check("update");
        nav().Scan();
        check("full scan");
    }
}

// A field split by a wall whose middle part (the gate) can open, scanned once,
// and how often each of its cells had been read by then.
class GatedFieldTest : public NavGraphTest {
protected:
    GridGraph& BuildField() {
        Ground({0, 0, 0}, {100, 100});
        gate = Wall(-2, -6, 2, 6, "gate");
        Wall(-2, -60, 2, -6, "south");
        Wall(-2, 6, 2, 60, "north");
        GridGraph& g = Graph(50, 50, 2.f);
        nav().Scan();
        for (int z = 0; z < g.Depth(); ++z)
            for (int x = 0; x < g.Width(); ++x) before.push_back(g.EvaluationCount(x, z));
        return g;
    }

    Node* gate = nullptr;
    std::vector<uint32_t> before;
};

TEST_F(GatedFieldTest, RegionalUpdateOpensARouteAndTouchesOnlyCellsInsideTheBounds) {
    GridGraph& g = BuildField();
    EXPECT_FALSE(nav().FindPath({-20, 0, 0}, {20, 0, 0}).complete);

    // The gate opens, and so does a stretch of the north wall outside the updated box.
    gate->SetActive(false);
    scene().FindRoot("north")->GetComponent<BoxCollider>()->SetEnabled(false);
    const Bounds box{{0, 0, 0}, {5, 20, 7}};
    nav().UpdateGraphs(box);

    const PathResult r = nav().FindPath({-20, 0, 0}, {20, 0, 0});
    ASSERT_TRUE(r.complete);
    for (size_t i = 1; i < r.points.size(); ++i) {
        EXPECT_FALSE(SegmentCrossesRect(r.points[i - 1], r.points[i], -2, -60, 2, -6));
        EXPECT_FALSE(SegmentCrossesRect(r.points[i - 1], r.points[i], -2, 8, 2, 60));
    }
    size_t i = 0;
    for (int z = 0; z < g.Depth(); ++z)
        for (int x = 0; x < g.Width(); ++x, ++i) {
            const glm::vec3 c = g.CellCenter(x, z);
            const bool inside = std::fabs(c.x) <= 5.f && std::fabs(c.z) <= 7.f;
            EXPECT_EQ(g.EvaluationCount(x, z), before[i] + (inside ? 1u : 0u)) << x << "," << z;
        }
    // The north wall's cells beyond the box keep their old (blocked) state until they are updated.
    int nx, nz;
    g.WorldToCell({0, 0, 20}, nx, nz);
    EXPECT_FALSE(g.IsWalkable(nx, nz));
}

TEST_F(GatedFieldTest, OverlappingShapesUpdatedTogetherReadEachCellOnceAndMatchAFullScan) {
    GridGraph& g = BuildField();

    // Two boxes 20 wide overlapping by 10 around the gate, plus a second, identical
    // pass over the left one: each cell of the union is read once.
    auto square = [](float x, float z, float half) {
        GraphUpdateShape s;
        s.points = {{x - half, 0, z - half}, {x + half, 0, z - half}, {x + half, 0, z + half}, {x - half, 0, z + half}};
        s.minimumHeight = 10.f;
        return s;
    };
    const std::vector<GraphUpdateShape> shapes = {square(-5, 0, 10), square(5, 0, 10), square(-5, 0, 10)};
    gate->SetActive(false);
    nav().UpdateGraphs(shapes);
    EXPECT_TRUE(nav().FindPath({-20, 0, 0}, {20, 0, 0}).complete);

    struct Snapshot {
        std::vector<float> heights;
        std::vector<uint8_t> links;
    };
    auto snapshot = [&] {
        Snapshot s;
        for (int z = 0; z < g.Depth(); ++z)
            for (int x = 0; x < g.Width(); ++x) {
                s.heights.push_back(g.GroundHeight(x, z));
                s.links.push_back(g.Links(x, z));
            }
        return s;
    };
    size_t i = 0;
    for (int z = 0; z < g.Depth(); ++z)
        for (int x = 0; x < g.Width(); ++x, ++i) {
            const glm::vec3 c = g.CellCenter(x, z);
            const bool inside = c.x >= -15.f && c.x <= 15.f && std::fabs(c.z) <= 10.f;
            EXPECT_EQ(g.EvaluationCount(x, z), before[i] + (inside ? 1u : 0u)) << x << "," << z;
        }
    const Snapshot updated = snapshot();
    nav().Scan();
    const Snapshot scanned = snapshot();
    EXPECT_EQ(updated.links, scanned.links);
    for (size_t k = 0; k < updated.heights.size(); ++k)
        EXPECT_TRUE(updated.heights[k] == scanned.heights[k] ||
                    (std::isnan(updated.heights[k]) && std::isnan(scanned.heights[k])))
            << k;
}

TEST_F(NavGraphTest, GraphUpdateShapeOfEightCornersCoversItsHullOnly) {
    // The shape an update of the ground around a point uses: a box 80 x 40 x 80.
    const glm::vec3 point{10, 0, -5};
    const glm::vec3 offsets[8] = {{20, 10, 20},   {-20, 10, 20},  {20, 10, -20},  {-20, 10, -20},
                                  {20, -10, 20},  {-20, -10, 20}, {20, -10, -20}, {-20, -10, -20}};
    GraphUpdateShape shape;
    for (const auto& o : offsets) shape.points.push_back(point + 2.f * o);
    shape.minimumHeight = 10.f;
    const Bounds b = shape.GetBounds();
    EXPECT_EQ(b.center, point);
    EXPECT_EQ(b.Size(), glm::vec3(80, 40, 80));
    EXPECT_TRUE(shape.Contains({49, 0, 34}));
    EXPECT_FALSE(shape.Contains({51, 0, 0}));
    // A flat shape still gets the minimum height.
    GraphUpdateShape flat{{{0, 0, 0}, {4, 0, 0}, {0, 0, 4}}, glm::mat4(1.f), 10.f};
    EXPECT_FLOAT_EQ(flat.GetBounds().Size().y, 10.f);
    EXPECT_TRUE(flat.Contains({1, 0, 1}));
    EXPECT_FALSE(flat.Contains({3, 0, 3}));  // beyond the hypotenuse: the hull, not the bounds
}

TEST_F(NavGraphTest, AsyncScanSpreadsOverStepsAndKeepsTheOldGraphUntilItEnds) {
    Ground({0, 0, 0}, {100, 100});
    GridGraphSettings s;
    s.width = 32;
    s.depth = 64;
    s.cellSize = 2.f;
    s.rowsPerStep = 8;
    s.rayHeight = 50.f;
    s.rayLength = 100.f;
    GridGraph& g = nav().AddGraph(s);
    nav().Scan();
    ASSERT_TRUE(g.IsWalkable(16, 32));

    Node* wall = Wall(-64, -1, 64, 1);  // across the whole graph
    nav().ScanAsync();
    EXPECT_TRUE(nav().IsScanning());
    int steps = 0;
    float progress = 0.f;
    while (nav().IsScanning()) {
        // Paths still see the graph as it was.
        EXPECT_TRUE(g.IsWalkable(16, 32));
        if (steps == 3) {
            // A change reported while the rows it touches were already read must not be lost.
            wall->SetActive(false);
            nav().UpdateGraphs(Bounds{{0, 0, 0}, {70, 10, 2}});
        }
        nav().StepScan();
        ++steps;
        EXPECT_GE(nav().ScanProgress(), progress);
        progress = nav().ScanProgress();
        ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(steps, 8);  // 64 rows, 8 per step
    EXPECT_FLOAT_EQ(nav().ScanProgress(), 1.f);
    EXPECT_TRUE(g.IsWalkable(16, 32));  // the wall row was read with the wall, then updated without it
    EXPECT_FALSE(nav().StepScan());
}

TEST_F(NavGraphTest, ObstaclePolygonsCarveTheGraphAndFollowTheirNode) {
    Ground({0, 0, 0}, {100, 100});
    GridGraph& g = Graph(50, 50, 2.f);
    Node* box = scene().CreateNode("box");
    box->SetPosition({10, 0, 10});
    auto* sq = box->AddComponent<RVOSquareObstacle>();
    sq->size = {6, 6};
    // The component was enabled with the default size; re-create it with the new one.
    sq->SetEnabled(false);
    sq->SetEnabled(true);
    ASSERT_EQ(sq->Handles().size(), 1u);
    EXPECT_EQ(nav().ObstacleCount(), 1u);
    nav().Scan();
    int x, z;
    g.WorldToCell({10, 0, 10}, x, z);
    EXPECT_FALSE(g.IsWalkable(x, z));
    g.WorldToCell({20, 0, 10}, x, z);
    EXPECT_TRUE(g.IsWalkable(x, z));

    // Local coordinates: the polygon moves with its node.
    box->SetPosition({20, 0, 10});
    nav().RefreshObstacles();
    const NavObstacle* o = nav().GetObstacle(sq->Handles()[0]);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->ContainsXZ({20, 0, 10}));
    EXPECT_FALSE(o->ContainsXZ({10, 0, 10}));

    sq->SetEnabled(false);
    EXPECT_EQ(nav().ObstacleCount(), 0u);

    // A plain polygon from code, removable by its handle.
    const ObstacleHandle h = nav().AddObstacle({{-10, 0, -10}, {-6, 0, -10}, {-8, 0, -6}}, 2.f);
    nav().Scan();
    g.WorldToCell({-8, 0, -9}, x, z);
    EXPECT_FALSE(g.IsWalkable(x, z));
    nav().RemoveObstacle(h);
    nav().UpdateGraphs(Bounds{{-8, 0, -8}, {4, 5, 4}});
    EXPECT_TRUE(g.IsWalkable(x, z));
}

// Shortest 8-way grid distance without cutting corners (plain Dijkstra), or -1.
float GridOptimum(const GridGraph& g, int sx, int sz, int gx, int gz) {
    const int w = g.Width(), d = g.Depth();
    std::vector<float> dist(static_cast<size_t>(w * d), 1e30f);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[static_cast<size_t>(sz * w + sx)] = 0.f;
    open.push({0.f, sz * w + sx});
    while (!open.empty()) {
        auto [dc, c] = open.top();
        open.pop();
        if (dc > dist[static_cast<size_t>(c)]) continue;
        const int cx = c % w, cz = c / w;
        if (cx == gx && cz == gz) return dc;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dz == 0) || !g.IsWalkable(cx + dx, cz + dz)) continue;
                if (dx != 0 && dz != 0 && (!g.IsWalkable(cx + dx, cz) || !g.IsWalkable(cx, cz + dz))) continue;
                const float nd = dc + g.CellSize() * (dx != 0 && dz != 0 ? std::sqrt(2.f) : 1.f);
                const int n = (cz + dz) * w + cx + dx;
                if (nd < dist[static_cast<size_t>(n)]) {
                    dist[static_cast<size_t>(n)] = nd;
                    open.push({nd, n});
                }
            }
    }
    return -1.f;
}

TEST_F(NavGraphTest, PathsInRandomObstacleFieldsAreValidAndNoLongerThanTheGridOptimum) {
    Ground({0, 0, 0}, {120, 120});
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-55.f, 55.f), len(1.f, 12.f);
    for (int i = 0; i < 70; ++i) {
        const float x = pos(rng), z = pos(rng);
        Wall(x, z, x + len(rng), z + len(rng) * 0.4f, "w" + std::to_string(i));
    }
    GridGraph& g = Graph(60, 60, 2.f);
    nav().Scan();
    int checked = 0;
    for (int q = 0; q < 60; ++q) {
        const glm::vec3 a{pos(rng), 0, pos(rng)}, b{pos(rng), 0, pos(rng)};
        int sx, sz, gx, gz;
        g.WorldToCell(a, sx, sz);
        g.WorldToCell(b, gx, gz);
        if (!g.IsWalkable(sx, sz) || !g.IsWalkable(gx, gz)) continue;
        ++checked;
        const PathResult r = nav().FindPath(a, b);
        const float optimum = GridOptimum(g, sx, sz, gx, gz);
        ASSERT_EQ(r.complete, optimum >= 0.f) << "query " << q;
        ASSERT_TRUE(r.found);
        if (!r.complete) continue;
        // Every point of every segment stands on a walkable cell.
        for (size_t i = 1; i < r.points.size(); ++i) {
            const glm::vec3 p0 = r.points[i - 1], p1 = r.points[i];
            const int samples = 1 + static_cast<int>(glm::distance(p0, p1) / 0.05f);
            for (int k = 0; k <= samples; ++k) {
                int cx, cz;
                g.WorldToCell(p0 + (p1 - p0) * (static_cast<float>(k) / static_cast<float>(samples)), cx, cz);
                ASSERT_TRUE(g.IsWalkable(cx, cz)) << "query " << q << " segment " << i;
            }
        }
        // From the exact start to the exact end: never worse than the best cell-to-cell route
        // plus the two half cells at its ends.
        EXPECT_LE(PathLength(r.points), optimum + 2.f * g.CellSize() + 1e-3f) << "query " << q;
    }
    EXPECT_GT(checked, 30);
}


// Regional rebuilds keep links, runs and areas only where walkability changed; a
// second graph over the same ground, rebuilt from scratch after every change, must
// agree cell for cell (area ids may differ, the cells sharing one may not).
TEST_F(NavGraphTest, RegionalRebuildsAgreeWithAFullRebuild) {
    Ground({0, 0, 0}, {100, 100});
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-48.f, 48.f), len(1.f, 20.f);
    std::vector<Node*> walls;
    for (int i = 0; i < 40; ++i) {
        const float x = pos(rng), z = pos(rng);
        const bool along = i % 2 == 0;
        walls.push_back(along ? Wall(x, z, x + len(rng), z + 2.f, "w" + std::to_string(i))
                              : Wall(x, z, x + 2.f, z + len(rng), "w" + std::to_string(i)));
    }
    // Walls right across the ground, cut in pieces: taking a piece away joins the halves,
    // putting it back splits them far from where the seeds of the split lie.
    for (int i = 0; i < 5; ++i) walls.push_back(Wall(-50.f + 20.f * i, -2.f, -30.f + 20.f * i, 2.f, "cut" + std::to_string(i)));
    for (int i = 0; i < 5; ++i) walls.push_back(Wall(-1.f, -50.f + 20.f * i, 1.f, -30.f + 20.f * i, "col" + std::to_string(i)));
    GridGraph& g = Graph(50, 50, 2.f);
    GridGraph& full = Graph(50, 50, 2.f);
    nav().Scan();
    auto check = [&](int step) {
        std::map<uint32_t, uint32_t> mine, theirs;
        ASSERT_EQ(g.WalkableCount(), full.WalkableCount()) << "step " << step;
        for (int z = 0; z < g.Depth(); ++z)
            for (int x = 0; x < g.Width(); ++x) {
                ASSERT_EQ(g.IsWalkable(x, z), full.IsWalkable(x, z)) << step << ": " << x << "," << z;
                ASSERT_EQ(g.Links(x, z), full.Links(x, z)) << step << ": " << x << "," << z;
                for (int d = 0; d < 4; ++d) ASSERT_EQ(g.JumpRun(d, x, z), full.JumpRun(d, x, z)) << step << ": " << x << "," << z << " dir " << d;
                const uint32_t a = g.Area(x, z), b = full.Area(x, z);
                ASSERT_EQ(a == 0, b == 0) << step << ": " << x << "," << z;
                if (a == 0) continue;
                // The same partition: each id of one graph maps to exactly one of the other.
                ASSERT_EQ(mine.emplace(a, b).first->second, b) << step << ": " << x << "," << z;
                ASSERT_EQ(theirs.emplace(b, a).first->second, a) << step << ": " << x << "," << z;
            }
    };
    check(0);
    std::uniform_int_distribution<size_t> pick(0, walls.size() - 1);
    for (int step = 1; step <= 120; ++step) {
        Node* w = walls[pick(rng)];
        w->SetActive(!w->ActiveSelf());
        const glm::vec3 size = w->GetComponent<BoxCollider>()->size;
        nav().UpdateGraphs(Bounds{w->Position(), size * 0.5f + glm::vec3(2.f)});
        full.RebuildDerived();
        check(step);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace platform
