#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_test_world.h"
#include "platform/nav/rvo.h"

namespace platform {
namespace {

float DistXZ(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class NavAgentTest : public test_support::NavWorld {
protected:
    void SetUp() override {
        NavWorld::SetUp();
        Ground({0, 0, 0}, {200, 200});
        Graph(100, 100, 2.f);
        nav().Scan();
    }
    NavAgent* Agent(const std::string& name, glm::vec3 at, float speed = 10.f) {
        Node* n = scene().CreateNode(name);
        n->SetPosition(at);
        auto* a = n->AddComponent<NavAgent>();
        a->maxSpeed = speed;
        a->acceleration = 1000.f;
        return a;
    }
    // Steps until `done` or the frame budget runs out; returns the frames used.
    template <typename F>
    int RunUntil(F&& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return i;
            Frames(1);
        }
        return maxFrames;
    }
};

TEST_F(NavAgentTest, ArrivesWithinTheArrivalDistanceAndReportsTheEnd) {
    NavAgent* a = Agent("truck", {-30, 0, 0});
    a->endReachedDistance = 4.f;
    a->destination = {30, 0, 10};
    EXPECT_FALSE(a->reachedEndOfPath());
    Frames(1);
    EXPECT_TRUE(a->HasPath());
    EXPECT_FALSE(a->reachedEndOfPath());
    EXPECT_NEAR(glm::length(a->velocity()), 10.f, 0.5f);

    const int frames = RunUntil([&] { return a->reachedEndOfPath(); });
    ASSERT_LT(frames, 2000);
    const glm::vec3 p = a->GetNode()->Position();
    // It stops once within the arrival distance, not at the destination itself.
    EXPECT_LE(DistXZ(p, a->destination), 4.f + 1e-3f);
    EXPECT_GT(DistXZ(p, a->destination), 3.f);
    // About (distance - 4) / speed seconds at 60 frames per second.
    EXPECT_NEAR(static_cast<float>(frames) / 60.f, (std::hypot(60.f, 10.f) - 4.f) / 10.f, 0.2f);
    Frames(10);
    EXPECT_EQ(a->velocity(), glm::vec3(0.f));
    EXPECT_TRUE(a->reachedEndOfPath());
    EXPECT_NEAR(a->GetNode()->Position().y, 0.f, 1e-5f);  // no gravity: the height stays

    // A new destination clears the flag at once, before any search.
    a->destination = {-30, 0, -30};
    EXPECT_FALSE(a->reachedEndOfPath());
    RunUntil([&] { return a->reachedEndOfPath(); });
    EXPECT_LE(DistXZ(a->GetNode()->Position(), a->destination), 4.f + 1e-3f);
}

TEST_F(NavAgentTest, FacesWhereItDrives) {
    NavAgent* a = Agent("truck", {0, 0, 0});
    a->destination = {40, 0, 0};
    Frames(60);
    EXPECT_NEAR(a->GetNode()->EulerAngles().y, 90.f, 1.f);  // +x is a yaw of 90
}

// A frame that starts from the rotation of the last reuses the last turn; a
// rotation set by someone else, or a parent that turns, must still be turned from.
TEST_F(NavAgentTest, TurnsFromRotationsSetByOthersAndUnderATurningParent) {
    Node* parent = scene().CreateNode("parent");
    NavAgent* a = Agent("truck", {0, 0, 0});
    a->GetNode()->SetParent(parent, true);
    a->rotationSpeed = 60.f;  // a degree a frame
    a->destination = {80, 0, 0};
    Frames(150);
    ASSERT_NEAR(a->GetNode()->EulerAngles().y, 90.f, 1e-3f);

    a->GetNode()->SetEulerAngles({0.f, 50.f, 0.f});
    Frames(1);
    EXPECT_NEAR(a->GetNode()->EulerAngles().y, 51.f, 1e-3f);
    Frames(60);
    ASSERT_NEAR(a->GetNode()->EulerAngles().y, 90.f, 1e-3f);

    // The parent turns the node's world rotation away; the node's local one is set again.
    const glm::vec3 at = a->GetNode()->Position();
    parent->SetPosition(at);
    a->GetNode()->SetPosition(at);
    parent->SetEulerAngles({0.f, 20.f, 0.f});
    ASSERT_NEAR(a->GetNode()->EulerAngles().y, 110.f, 1e-3f);
    Frames(1);
    EXPECT_NEAR(a->GetNode()->EulerAngles().y, 109.f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(a->GetNode()->EulerAngles().y, 90.f, 1e-3f);
    EXPECT_NEAR(a->GetNode()->LocalEulerAngles().y, 70.f, 1e-3f);
}

// Settled on a heading, the agent turns from the rotation it holds towards a new
// direction; with the direction kept, from each new rotation, and at a new rate.
TEST_F(NavAgentTest, TurnsTowardsANewDirectionFromTheRotationItHolds) {
    NavAgent* a = Agent("truck", {-60, 0, -60});
    a->rotationSpeed = 60.f;  // a degree a frame
    a->destination = {60, 0, -60};
    Frames(120);
    const auto yaw = [&] { return a->GetNode()->EulerAngles().y; };
    ASSERT_NEAR(yaw(), 90.f, 1e-3f);
    a->destination = a->GetNode()->Position() + glm::vec3(0, 0, 100);  // +z: a yaw of 0
    Frames(1);
    EXPECT_NEAR(yaw(), 89.f, 1e-3f);
    Frames(1);
    EXPECT_NEAR(yaw(), 88.f, 1e-3f);
    a->rotationSpeed = 120.f;
    Frames(1);
    EXPECT_NEAR(yaw(), 86.f, 1e-3f);
    Frames(60);
    EXPECT_NEAR(yaw(), 0.f, 1e-3f);
}

TEST_F(NavAgentTest, FollowsTheSearchedPathAroundAWall) {
    Wall(-2, -40, 2, 40);
    nav().UpdateGraphs(Bounds{{0, 0, 0}, {10, 10, 50}});
    NavAgent* a = Agent("walker", {-20, 0, 0});
    a->endReachedDistance = 1.f;
    a->destination = {20, 0, 0};
    float maxAbsZ = 0.f;
    for (int i = 0; i < 3000 && !a->reachedEndOfPath(); ++i) {
        Frames(1);
        const glm::vec3 p = a->GetNode()->Position();
        EXPECT_FALSE(std::fabs(p.x) < 2.f && std::fabs(p.z) < 40.f) << "inside the wall at frame " << i;
        maxAbsZ = std::max(maxAbsZ, std::fabs(p.z));
    }
    EXPECT_TRUE(a->reachedEndOfPath());
    EXPECT_GT(maxAbsZ, 40.f);
}

TEST_F(NavAgentTest, EndFlagAgreesWithTheRemainingDistanceAlongAWindingPath) {
    // Around a wall the path has several corners; arrival distances near the whole
    // length, near a leg's length and small ones all have to flip exactly when the
    // remaining distance comes within them.
    Wall(-2, -40, 2, 40);
    nav().UpdateGraphs(Bounds{{0, 0, 0}, {10, 10, 50}});
    for (float reach : {0.2f, 4.f, 30.f, 60.f, 95.f, 500.f}) {
        SCOPED_TRACE("arrival distance " + std::to_string(reach));
        NavAgent* a = Agent("walker", {-20, 0, 0});
        a->endReachedDistance = reach;
        a->destination = {20, 0, 0};
        bool reached = false;
        for (int i = 0; i < 3000 && !reached; ++i) {
            Frames(1);
            ASSERT_TRUE(a->HasPath());
            reached = a->reachedEndOfPath();
            EXPECT_EQ(reached, a->RemainingDistance() <= reach) << "frame " << i;
        }
        EXPECT_TRUE(reached);
        scene().DestroyImmediate(a->GetNode());
    }
}

TEST_F(NavAgentTest, MovementDisabledLeavesTheNodeToOthers) {
    NavAgent* a = Agent("truck", {-30, 0, 0});
    a->destination = {30, 0, 0};
    Frames(10);
    a->canMove = false;
    const glm::vec3 held = a->GetNode()->Position();
    Frames(30);
    EXPECT_EQ(a->GetNode()->Position(), held);
    EXPECT_EQ(a->velocity(), glm::vec3(0.f));
    // A scripted move puts it elsewhere; once enabled it plans from there.
    a->GetNode()->SetPosition({0, 0, 40});
    a->canMove = true;
    Frames(1);
    const glm::vec3 p = a->GetNode()->Position();
    EXPECT_LT(p.z, 40.f);  // heading for (30, 0, 0), not back to the old path
    EXPECT_GT(p.x, 0.f);
    RunUntil([&] { return a->reachedEndOfPath(); });
    EXPECT_TRUE(a->reachedEndOfPath());
}

// It searches again when the destination moves, when someone else put it elsewhere and
// when the repath time is up; otherwise it keeps the path it has.
TEST_F(NavAgentTest, SearchesAgainOnlyWhenSomethingCallsForIt) {
    NavAgent* a = Agent("truck", {-40, 0, 0});
    Node* node = a->GetNode();
    a->repathRate = 0.f;  // not by the clock until the last case
    a->destination = {40, 0, 0};
    Frames(1);
    struct Case {
        const char* label;
        std::function<void()> apply;
        bool searches;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [] {}, false},
        {"the destination moved", [&] { a->destination = {40, 0, 10}; }, true},
        {"the destination moved by a hair", [&] { a->destination.x += 1e-4f; }, false},
        {"moved a little by someone else", [&] { node->SetPosition(node->Position() + glm::vec3(0, 0, 0.5f)); }, false},
        {"put elsewhere by someone else", [&] { node->SetPosition({-40, 0, 30}); }, true},
        {"no destination any more", [&] { a->destination = glm::vec3(std::numeric_limits<float>::infinity()); }, false},
        {"a destination again", [&] { a->destination = {40, 0, -10}; }, true},
        {"the repath time is up", [&] { a->repathRate = 0.01f; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Frames(2);
        ASSERT_TRUE(a->HasPath());
        const glm::vec3 searchedFrom = a->Path().front();
        c.apply();
        const glm::vec3 at = node->Position();
        Frames(1);
        ASSERT_TRUE(a->HasPath());
        // A search starts the path where the node stood.
        EXPECT_EQ(a->Path().front() == at, c.searches);
        EXPECT_EQ(a->Path().front() == searchedFrom, !c.searches);
    }
}

TEST_F(NavAgentTest, StoppedFlagHaltsButKeepsThePath) {
    NavAgent* a = Agent("worker", {-30, 0, 0});
    a->acceleration = 20.f;
    a->destination = {30, 0, 0};
    Frames(60);
    a->isStopped = true;
    Frames(60);
    const glm::vec3 held = a->GetNode()->Position();
    Frames(10);
    EXPECT_EQ(a->GetNode()->Position(), held);
    EXPECT_EQ(glm::length(a->velocity()), 0.f);
    EXPECT_TRUE(a->HasPath());
    a->isStopped = false;
    Frames(30);
    EXPECT_GT(a->GetNode()->Position().x, held.x);
}

TEST_F(NavAgentTest, GravityDropsTheAgentOntoTheGroundAndOffTheEdge) {
    NavAgent* a = Agent("robot", {0, 20, 0});
    a->gravity = {0.f, -9.8f, 0.f};
    Frames(60);
    // Free fall for one second: about 4.9 m (explicit steps land a little lower).
    EXPECT_NEAR(a->GetNode()->Position().y, 20.f - 4.9f, 0.2f);
    Frames(120);
    EXPECT_NEAR(a->GetNode()->Position().y, 0.f, 1e-4f);
    EXPECT_EQ(a->velocity().y, 0.f);

    // Without gravity an agent above the ground stays up.
    NavAgent* b = Agent("truck", {10, 2, 0});
    Frames(60);
    EXPECT_EQ(b->GetNode()->Position().y, 2.f);

    // With nothing underneath it keeps falling.
    NavAgent* c = Agent("lost", {150, 0, 0});
    c->gravity = {0.f, -9.8f, 0.f};
    Frames(240);
    EXPECT_LT(c->GetNode()->Position().y, -50.f);
}

TEST_F(NavAgentTest, GravityKeepsItOnRisingGround) {
    Ground({20, 0, 0}, {10, 10}, 1.5f, "step");  // a small step within the climb limit
    nav().Scan();
    NavAgent* a = Agent("robot", {0, 0, 0}, 5.f);
    a->gravity = {0.f, -9.8f, 0.f};
    a->destination = {20, 0, 0};
    a->endReachedDistance = 0.5f;
    RunUntil([&] { return a->reachedEndOfPath(); });
    ASSERT_TRUE(a->reachedEndOfPath());
    EXPECT_NEAR(a->GetNode()->Position().y, 1.5f, 1e-3f);
}

TEST_F(NavAgentTest, LowerPriorityGivesWayToHigherPriority) {
    // Two agents head for each other's start; whichever has the lower priority swerves more.
    struct Case {
        float westPriority, eastPriority;
        bool westYields;
    };
    for (const Case c : {Case{0.5f, 1.f, true}, Case{1.f, 0.5f, false}}) {
        SCOPED_TRACE(c.westYields ? "west yields" : "east yields");
        NavAgent* west = Agent("west", {-30, 0, 0});
        NavAgent* east = Agent("east", {30, 0, 0.2f});
        for (NavAgent* a : {west, east}) {
            a->GetNode()->AddComponent<RVOController>()->radius = 1.5f;
            a->endReachedDistance = 1.f;
        }
        west->GetNode()->GetComponent<RVOController>()->priority = c.westPriority;
        east->GetNode()->GetComponent<RVOController>()->priority = c.eastPriority;
        west->destination = {30, 0, 0};
        east->destination = {-30, 0, 0.2f};
        float westDev = 0.f, eastDev = 0.f, closest = 1e9f;
        for (int i = 0; i < 600 && !(west->reachedEndOfPath() && east->reachedEndOfPath()); ++i) {
            Frames(1);
            westDev = std::max(westDev, std::fabs(west->GetNode()->Position().z));
            eastDev = std::max(eastDev, std::fabs(east->GetNode()->Position().z - 0.2f));
            closest = std::min(closest, DistXZ(west->GetNode()->Position(), east->GetNode()->Position()));
        }
        EXPECT_TRUE(west->reachedEndOfPath());
        EXPECT_TRUE(east->reachedEndOfPath());
        EXPECT_GT(closest, 2.7f);  // two radii of 1.5, give or take a step
        const float yielder = c.westYields ? westDev : eastDev;
        const float keeper = c.westYields ? eastDev : westDev;
        EXPECT_GT(yielder, 1.f);
        EXPECT_GT(yielder, keeper * 1.5f);
        scene().DestroyImmediate(west->GetNode());
        scene().DestroyImmediate(east->GetNode());
    }
}

TEST_F(NavAgentTest, AvoidanceSteersAroundASquareObstacleOnItsWay) {
    Node* box = scene().CreateNode("box");
    box->SetPosition({0, 0, 0});
    auto* sq = box->AddComponent<RVOSquareObstacle>();
    sq->blocksGraph = false;  // the graph does not know it: only local avoidance sees it
    sq->size = {4, 4};
    sq->SetEnabled(false);
    sq->SetEnabled(true);
    NavAgent* a = Agent("walker", {-20, 0, 0.3f}, 5.f);
    a->GetNode()->AddComponent<RVOController>()->radius = 0.5f;
    a->endReachedDistance = 1.f;
    a->destination = {20, 0, 0.3f};
    for (int i = 0; i < 1200 && !a->reachedEndOfPath(); ++i) {
        Frames(1);
        const glm::vec3 p = a->GetNode()->Position();
        EXPECT_FALSE(std::fabs(p.x) < 2.f && std::fabs(p.z) < 2.f) << "inside the box at frame " << i;
    }
    EXPECT_TRUE(a->reachedEndOfPath());
}

TEST_F(NavAgentTest, DisabledAgentLeavesTheSystem) {
    NavAgent* a = Agent("a", {0, 0, 0});
    EXPECT_EQ(nav().Agents().size(), 1u);
    a->GetNode()->SetActive(false);
    EXPECT_TRUE(nav().Agents().empty());
    a->GetNode()->SetActive(true);
    EXPECT_EQ(nav().Agents().size(), 1u);
    scene().DestroyImmediate(a->GetNode());
    EXPECT_TRUE(nav().Agents().empty());
}

}  // namespace
}  // namespace platform
