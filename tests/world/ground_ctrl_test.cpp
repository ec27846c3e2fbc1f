/*
 * Steps navigation and scene components through frames in a headless engine and reads back their
 * counters and flags. The scan tests share the GroundCtrl instance and the fixture's grid, whose
 * scan is spread over several frames, so a request can arrive while one is still in progress. The
 * area test compares how often chosen cells were evaluated as boxes are refreshed. The cylinder
 * test configures an inactive node and lets activation build the obstacle, and the scale test
 * watches a direction flag flip as a node pulses.
 */
#include "world/ground_ctrl.h"

#include <gtest/gtest.h>

#include "core/framework/co_delegator.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/colliders.h"
#include "platform/scene/node.h"
#include "support/engine_fixture.h"
#include "world/rvo_cylinder_obstacle.h"
#include "world/scale_proxy.h"

namespace game {
namespace {

class GroundCtrlTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Sixty rows at eight per step need 60 / 8 rounded up, that is eight steps. A grid done in
        // one step would leave no time to send requests in the middle of a scan.
        platform::GridGraphSettings s;
        s.width = 10;
        s.depth = 60;
        s.rowsPerStep = 8;  // eight frames per scan
        engine->Navigation().AddGraph(s);
    }
    GroundCtrl& Ground() { return GroundCtrl::Instance(); }
};

TEST_F(GroundCtrlTest, RequestsDuringAScanGiveExactlyOneMoreScan) {
    Ground().RefreshIsland();
    EXPECT_EQ(Ground().ScanCount(), 1);
    EXPECT_TRUE(Ground().IsScanning());
    // The five calls collapse into the single waitScan flag instead of queueing, so one follow-up
    // scan answers all of them.
    for (int i = 0; i < 5; ++i) Ground().RefreshIsland();
    EXPECT_TRUE(Ground().waitScan);
    EXPECT_EQ(Ground().ScanCount(), 1) << "no second scan runs alongside";
    // Two scans of eight frames need about sixteen, so thirty frames are enough for the second one
    // to start and end.
    Frames(30);
    EXPECT_EQ(Ground().ScanCount(), 2);
    EXPECT_FALSE(Ground().IsScanning());
    EXPECT_FALSE(Ground().waitScan);
    EXPECT_FALSE(engine->Navigation().IsScanning());
    EXPECT_TRUE(engine->Navigation().Graphs()[0]->Scanned());
}

TEST_F(GroundCtrlTest, AScanRequestedAfterTheLastOneEndedStartsAtOnce) {
    Ground().RefreshIsland();
    Frames(30);
    Ground().RefreshIsland();
    EXPECT_EQ(Ground().ScanCount(), 2);
    EXPECT_FALSE(Ground().waitScan);
}

TEST_F(GroundCtrlTest, DeveloperKeyRRescans) {
    Ground();  // the component exists before the key goes down
    engine->HeadlessInput()->HoldKey("R", 3);
    Frames(2);
    EXPECT_EQ(Ground().ScanCount(), 1) << "only the frame the key goes down counts";
}

TEST_F(GroundCtrlTest, PointAreaUpdatesTheCellsOfAnEightyUnitBox) {
    platform::GridGraph& graph = *engine->Navigation().Graphs()[0];
    // Scan() finishes within the call, with no frame run, so the cells checked below start from
    // one evaluation.
    engine->Navigation().Scan();
    Ground().RefreshPointArea({0.f, 0.f, 0.f});
    int x0 = 0, z0 = 0, xFar = 0, zFar = 0;
    ASSERT_TRUE(graph.WorldToCell({1.f, 0.f, 1.f}, x0, z0));
    ASSERT_TRUE(graph.WorldToCell({1.f, 0.f, 39.f}, xFar, zFar));
    EXPECT_EQ(graph.EvaluationCount(x0, z0), 2u) << "inside the box: scanned, then updated";
    EXPECT_EQ(graph.EvaluationCount(xFar, zFar), 2u) << "39 units off lies within the 40 half width";
    int xOut = 0, zOut = 0;
    ASSERT_TRUE(graph.WorldToCell({1.f, 0.f, -45.f}, xOut, zOut));
    EXPECT_EQ(graph.EvaluationCount(xOut, zOut), 1u) << "outside the box: scanned only";

    // Two areas refreshed together: a cell inside both is read once more, not twice.
    const std::vector<glm::vec3> centres = {{0.f, 0.f, 0.f}, {0.f, 0.f, 20.f}};
    // The boxes span z -40 to 40 and z -20 to 60. z 39 lies in both and goes from 2 to 3, z 50
    // lies in the second and goes from 1 to 2, and z -45 lies in neither.
    Ground().RefreshPointAreas(centres);
    EXPECT_EQ(graph.EvaluationCount(x0, z0), 3u) << "inside both";
    EXPECT_EQ(graph.EvaluationCount(xFar, zFar), 3u) << "inside both";
    int xNext = 0, zNext = 0;
    ASSERT_TRUE(graph.WorldToCell({1.f, 0.f, 50.f}, xNext, zNext));
    EXPECT_EQ(graph.EvaluationCount(xNext, zNext), 2u) << "inside the second only";
    EXPECT_EQ(graph.EvaluationCount(xOut, zOut), 1u) << "inside neither";
}

// edge, radius and height are the inputs; sides and usedRadius are what the obstacle must have
// once the inputs are limited.
struct CylinderCase {
    int edge;
    float radius;
    float height;
    size_t sides;
    float usedRadius;
};

class RVOCylinderTest : public testing_support::EngineTest, public ::testing::WithParamInterface<CylinderCase> {};

TEST_P(RVOCylinderTest, SidesAndRadiusAreKeptInRange) {
    const CylinderCase& c = GetParam();
    platform::Node* node = scene().CreateNode("Tree");
    // The node stays inactive while the fields are set, because activation builds the obstacle
    // from the values it finds then.
    node->SetActive(false);
    auto* cyl = node->AddComponent<RVOCylinderObstacle>();
    cyl->edge = c.edge;
    cyl->radius = c.radius;
    cyl->height = c.height;
    cyl->center = {1.f, 2.f};
    node->SetActive(true);
    ASSERT_EQ(cyl->Handles().size(), 1u);
    const platform::NavObstacle* o = engine->Navigation().GetObstacle(cyl->Handles()[0]);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->vertices.size(), c.sides);
    // A negative height is mirrored, so -3 gives 3, whereas a negative radius is raised to the
    // lower bound, so -2 gives 0.1.
    EXPECT_FLOAT_EQ(o->height, std::fabs(c.height));
    EXPECT_EQ(o->space, node);
    // The second number of center goes to z. The first vertex sits at angle zero, hence x = 1 +
    // radius and z = 2.
    EXPECT_NEAR(o->vertices[0].x, 1.f + c.usedRadius, 1e-5f);
    EXPECT_NEAR(o->vertices[0].z, 2.f, 1e-5f);
    for (const glm::vec3& v : o->vertices)
        EXPECT_NEAR(glm::length(glm::vec2(v.x - 1.f, v.z - 2.f)), c.usedRadius, 1e-4f);
}

// Edge counts are held between 5 and 12, so 3 becomes 5 and 20 becomes 12. Radii below 0.1 become
// 0.1, while 4 passes unchanged.
INSTANTIATE_TEST_SUITE_P(Shapes, RVOCylinderTest,
                         ::testing::Values(CylinderCase{3, 1.f, 1.f, 5, 1.f}, CylinderCase{20, 1.f, 2.f, 12, 1.f},
                                           CylinderCase{8, -2.f, -3.f, 8, 0.1f}, CylinderCase{6, 0.05f, 1.f, 6, 0.1f},
                                           CylinderCase{12, 4.f, 1.f, 12, 4.f}));

class ScaleProxyFrames : public testing_support::EngineTest {};

TEST_F(ScaleProxyFrames, PulsesBetweenItsBounds) {
    platform::Node* node = scene().CreateNode("Arrow");
    auto* s = node->AddComponent<ScaleProxy>();
    // With equal bounds a step in either direction reaches a bound, so isScale flips on each of
    // the four frames.
    s->minScale = 1.f;
    s->maxScale = 1.f;
    s->speed = 6.f;
    std::vector<bool> growing;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        growing.push_back(s->isScale);
    }
    EXPECT_EQ(growing, (std::vector<bool>{false, true, false, true}));
    EXPECT_NEAR(node->LocalScale().x, 1.f, 1e-5f);

    s->minScale = 0.5f;
    s->maxScale = 2.f;
    s->speed = 1.f;
    Frames(120);  // two seconds: up to 2 and back down
    // At sixty frames a second and speed 1 a step is about 0.017, so the margin of 0.02 allows one
    // step past a bound.
    EXPECT_LE(node->LocalScale().x, 2.02f);
    EXPECT_GE(node->LocalScale().x, 0.48f);
}

}  // namespace
}  // namespace game
