// The avoidance search takes the nearest obstacle edges first and stops early
// (at edges a candidate cannot reach sooner, at candidates that cannot win); it
// must choose bit for bit what the full search over every candidate and edge chooses.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_test_world.h"
#include "platform/nav/rvo.h"

namespace platform {
namespace {

class RvoSearchTest : public test_support::NavWorld {
protected:
    void SetUp() override {
        NavWorld::SetUp();
        Ground({0, 0, 0}, {200, 200});
        Graph(100, 100, 2.f);
        nav().Scan();
    }
    NavAgent* Agent(const std::string& name, glm::vec3 at, float speed, float radius) {
        Node* n = scene().CreateNode(name);
        n->SetPosition(at);
        auto* a = n->AddComponent<NavAgent>();
        a->maxSpeed = speed;
        a->acceleration = 1000.f;
        a->endReachedDistance = 1.f;
        a->GetNode()->AddComponent<RVOController>()->radius = radius;
        return a;
    }
    RVOSquareObstacle* Square(glm::vec3 at, glm::vec2 size, float yaw = 0.f) {
        Node* n = scene().CreateNode("square");
        n->SetPosition(at);
        n->SetLocalEulerAngles({0.f, yaw, 0.f});
        auto* sq = n->AddComponent<RVOSquareObstacle>();
        sq->blocksGraph = false;
        sq->size = size;
        sq->SetEnabled(false);
        sq->SetEnabled(true);
        return sq;
    }
    // Both searches on the same state.
    static void ExpectSameChoice(const NavAgent& a, glm::vec3 desired) {
        RVOController* rvo = a.Controller();
        rvo->exhaustiveSearch = true;
        const glm::vec3 full = rvo->Avoid(a, desired);
        rvo->exhaustiveSearch = false;
        const glm::vec3 quick = rvo->Avoid(a, desired);
        EXPECT_EQ(full.x, quick.x);
        EXPECT_EQ(full.y, quick.y);
        EXPECT_EQ(full.z, quick.z);
    }
};

TEST_F(RvoSearchTest, SameChoiceNextToEdgesCornersAndAtTheLookAheadLimit) {
    Square({0, 0, 0}, {4, 4});
    // A long wall whose ends lie far outside the look-ahead while its middle is near,
    // a turned square, a triangle and a polygon with a repeated vertex (a zero-length edge).
    nav().AddObstacle({{-60, 0, 10}, {60, 0, 10}}, 3.f);
    Square({12, 0, -6}, {3, 5}, 37.f);
    nav().AddObstacle({{-12, 0, -4}, {-8, 0, -4}, {-10, 0, -1}}, 2.f);
    nav().AddObstacle({{20, 0, 4}, {24, 0, 4}, {24, 0, 4}, {22, 0, 7}}, 2.f);
    struct Case {
        const char* what;
        glm::vec3 at, desired;
    };
    const float limit = 10.f * 2.f + 0.5f;  // speed * obstacleTimeHorizon + radius, for radius 0.5
    const Case cases[] = {
        {"head-on", {-8, 0, 0.3f}, {10, 0, 0}},
        {"grazing a corner", {-8, 0, 2.5f}, {10, 0, 0}},
        {"touching a face", {-2.4f, 0, 0}, {10, 0, 0}},
        {"touching, moving away", {-2.4f, 0, 0}, {-10, 0, 0}},
        {"inside", {0, 0, 0}, {0, 0, 10}},
        {"on a corner", {2, 0, 2}, {7, 0, 7}},
        {"beside the long wall's middle", {0, 0, 7}, {0, 0, 10}},
        {"along the long wall", {0, 0, 8.9f}, {10, 0, 0}},
        {"at the look-ahead limit", {-2 - limit, 0, 0}, {10, 0, 0}},
        {"just inside the limit", {-2 - limit + 1e-3f, 0, 0}, {10, 0, 0}},
        {"just outside the limit", {-2 - limit - 1e-3f, 0, 0}, {10, 0, 0}},
        {"standing", {-3, 0, 0}, {0, 0, 0}},
        {"slow", {-3, 0, 0}, {0.01f, 0, 0}},
        {"between the turned square and the triangle", {0, 0, -5}, {-10, 0, 0}},
        {"at the repeated vertex", {24, 0, 4}, {0, 0, 10}},
    };
    for (float radius : {0.5f, 2.5f}) {
        NavAgent* a = Agent("a", {0, 0, 0}, 10.f, radius);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", radius " + std::to_string(radius));
            a->GetNode()->SetPosition(c.at);
            ExpectSameChoice(*a, c.desired);
        }
        scene().DestroyImmediate(a->GetNode());
    }
}

TEST_F(RvoSearchTest, SameChoicePassingEdgesJustOutsideTheSkippedBand) {
    // Edges a candidate's path passes at about the radius, beside it, ahead of its end
    // and behind it, near the origin and far from it, fast and slow: the search skips
    // an edge only when it lies wholly outside a band about the path.
    for (glm::vec2 origin : {glm::vec2(0.f), glm::vec2(900.f, -700.f)}) {
        const float ox = origin.x, oz = origin.y;
        nav().AddObstacle({{ox - 40, 0, oz}, {ox + 40, 0, oz}}, 3.f);              // a wall along x
        nav().AddObstacle({{ox + 30, 0, oz + 3}, {ox + 30, 0, oz + 9}}, 3.f);      // a wall across the way
        NavAgent* a = Agent("a", {ox, 0, oz + 1}, 10.f, 0.5f);
        for (float speed : {10.f, 0.05f}) {
            const float ahead = speed * 2.f + 0.5f;  // speed * obstacleTimeHorizon + radius
            for (float gap : {-1e-3f, 0.f, 1e-4f, 1e-2f, 0.03f, 0.3f, 2.f}) {
                struct Case {
                    const char* what;
                    glm::vec3 at, desired;
                };
                const Case cases[] = {
                    {"alongside", {ox, 0, oz + 0.5f + gap}, {speed, 0, 0}},
                    {"alongside, turning in", {ox, 0, oz + 0.5f + gap}, {speed, 0, -speed * 0.01f}},
                    {"alongside, turning away", {ox, 0, oz + 0.5f + gap}, {speed, 0, speed * 0.01f}},
                    {"towards the wall ahead", {ox + 30 - ahead - gap, 0, oz + 5}, {speed, 0, 0}},
                    {"away from the wall behind", {ox + 30 + 0.5f + gap, 0, oz + 5}, {speed, 0, 0}},
                    {"past the wall's end", {ox + 29.f - gap, 0, oz + 9.5f + gap}, {speed, 0, 0}},
                };
                for (const Case& c : cases) {
                    SCOPED_TRACE(std::string(c.what) + ", gap " + std::to_string(gap) + ", speed " +
                                 std::to_string(speed) + ", x " + std::to_string(ox));
                    a->maxSpeed = speed;
                    a->GetNode()->SetPosition(c.at);
                    ExpectSameChoice(*a, c.desired);
                }
            }
        }
        scene().DestroyImmediate(a->GetNode());
    }
}

TEST_F(RvoSearchTest, SameChoiceForACrowdAmongMovingAndRemovedObstacles) {
    std::mt19937 rng(11);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<RVOSquareObstacle*> squares;
    for (int i = 0; i < 24; ++i)
        squares.push_back(Square({uni(-40, 40), 0, uni(-40, 40)}, {uni(1, 8), uni(1, 8)}, uni(0, 90)));
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 c(uni(-40, 40), 0, uni(-40, 40));
        std::vector<glm::vec3> ring;
        const int n = 3 + i;
        for (int k = 0; k < n; ++k) {
            const float ang = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
            ring.push_back(c + glm::vec3(std::cos(ang), 0, std::sin(ang)) * uni(1, 5));
        }
        nav().AddObstacle(ring, 2.f);
    }
    std::vector<NavAgent*> crowd;
    for (int i = 0; i < 12; ++i) {
        NavAgent* a = Agent("a" + std::to_string(i), {uni(-45, 45), 0, uni(-45, 45)}, uni(3, 15), i % 3 == 0 ? 2.5f : 0.5f);
        a->Controller()->priority = uni(0, 1);
        crowd.push_back(a);
    }
    for (int frame = 0; frame < 240; ++frame) {
        if (frame % 60 == 0)
            for (NavAgent* a : crowd) a->destination = {uni(-45, 45), 0, uni(-45, 45)};
        // One square follows its node about, another is taken away and put back.
        Node* mover = squares[static_cast<size_t>(frame) % squares.size()]->GetNode();
        mover->SetPosition(mover->Position() + glm::vec3(uni(-1, 1), 0, uni(-1, 1)));
        nav().RefreshObstacles();
        RVOSquareObstacle* blinker = squares[static_cast<size_t>(frame / 20) % squares.size()];
        blinker->SetEnabled(frame % 20 >= 10);
        Frames(1);
        for (NavAgent* a : crowd) {
            SCOPED_TRACE("frame " + std::to_string(frame) + ", " + a->GetNode()->Name());
            ExpectSameChoice(*a, a->desiredVelocity());
            if (HasFailure()) return;
        }
    }
}

TEST_F(RvoSearchTest, ObstaclesKeptBetweenCallsGiveWhatAFreshLookGives) {
    // The controller keeps the obstacle edges near where it last looked; an unused twin
    // at the same place looks at every obstacle afresh. Steps below, at and above how
    // far the kept list may be used (about 2 m at this speed), with obstacles moved and
    // taken away meanwhile.
    std::vector<RVOSquareObstacle*> squares;
    for (int i = 0; i < 8; ++i)
        squares.push_back(Square({-36.f + 10.f * static_cast<float>(i), 0, 6.f * static_cast<float>(i % 3) - 6.f},
                                 {3, 3}, 15.f * static_cast<float>(i)));
    for (float step : {0.5f, 1.9f, 2.1f, 3.9f, 4.f, 4.1f, 7.9f, 8.1f, 30.f}) {
        SCOPED_TRACE("step " + std::to_string(step));
        NavAgent* a = Agent("a", {-45, 0, -1}, 6.f, 2.5f);
        for (int k = 0; k * step < 90.f; ++k) {
            a->GetNode()->SetPosition({-45.f + static_cast<float>(k) * step, 0, -1});
            if (k % 5 == 4) {
                Node* moved = squares[static_cast<size_t>(k) % squares.size()]->GetNode();
                moved->SetPosition(moved->Position() + glm::vec3(0, 0, 1.5f));
                nav().RefreshObstacles();
            }
            if (k % 7 == 6) squares[static_cast<size_t>(k) % squares.size()]->SetEnabled(k % 14 != 6);
            Node* twinNode = scene().CreateNode("twin");
            twinNode->SetPosition(a->GetNode()->Position());
            auto* twin = twinNode->AddComponent<RVOController>();
            twin->radius = a->Controller()->radius;
            // A wanted velocity above the agent's speed widens the reach for that call.
            for (glm::vec3 desired : {glm::vec3(6, 0, 0), glm::vec3(4, 0, 4), glm::vec3(40, 0, 0), glm::vec3(0, 0, -6)}) {
                const glm::vec3 kept = a->Controller()->Avoid(*a, desired);
                const glm::vec3 fresh = twin->Avoid(*a, desired);
                EXPECT_EQ(kept.x, fresh.x) << "at " << a->GetNode()->Position().x;
                EXPECT_EQ(kept.z, fresh.z) << "at " << a->GetNode()->Position().x;
            }
            scene().DestroyImmediate(twinNode);
        }
        scene().DestroyImmediate(a->GetNode());
    }
}

TEST_F(RvoSearchTest, EdgesKeptWhileMovedByOtherMeansGiveWhatTheFullSearchGives) {
    // The controller keeps its edge list while the agent moves a little; a twin
    // doing the full search looks at every edge afresh. The agent is put about by
    // steps below and above how far the kept list serves (2 m), heading into walls
    // and along them, with its radius, its wanted speed and the obstacles changed
    // meanwhile.
    std::mt19937 rng(5);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<RVOSquareObstacle*> squares;
    for (int i = 0; i < 16; ++i)
        squares.push_back(Square({uni(-30, 30), 0, uni(-30, 30)}, {uni(1, 6), uni(1, 6)}, uni(0, 90)));
    nav().AddObstacle({{-35, 0, 33}, {35, 0, 33}}, 3.f);   // a long wall to walk into
    nav().AddObstacle({{33, 0, -35}, {33, 0, 35}}, 3.f);
    NavAgent* a = Agent("a", {0, 0, 0}, 8.f, 0.5f);
    Node* twinNode = scene().CreateNode("twin");
    auto* twin = twinNode->AddComponent<RVOController>();
    twin->exhaustiveSearch = true;
    glm::vec3 at(0.f);
    for (int k = 0; k < 1500; ++k) {
        // Mostly small steps towards the long walls, now and then a jump.
        const float step = k % 50 == 49 ? uni(2, 12) : uni(0, k % 3 == 0 ? 2.2f : 0.4f);
        const float heading = k % 200 < 100 ? 1.5708f : 0.f;
        const float ang = heading + uni(-0.6f, 0.6f);
        at += glm::vec3(std::cos(ang), 0, std::sin(ang)) * step;
        if (std::fabs(at.x) > 34.f || std::fabs(at.z) > 34.f) at = glm::vec3(uni(-30, 30), 0, uni(-30, 30));
        a->GetNode()->SetPosition(at);
        if (k % 97 == 96) a->Controller()->radius = a->Controller()->radius == 0.5f ? 2.5f : 0.5f;
        if (k % 41 == 40) {
            Node* moved = squares[static_cast<size_t>(k) % squares.size()]->GetNode();
            moved->SetPosition(moved->Position() + glm::vec3(uni(-2, 2), 0, uni(-2, 2)));
            nav().RefreshObstacles();
        }
        if (k % 131 == 130) squares[static_cast<size_t>(k) % squares.size()]->SetEnabled(k % 262 != 130);
        twinNode->SetPosition(at);
        twin->radius = a->Controller()->radius;
        // A wanted speed above the agent's widens the reach for that call.
        const float speed = k % 7 == 0 ? uni(8, 30) : uni(0, 8);
        const glm::vec3 desired(std::cos(ang) * speed, 0, std::sin(ang) * speed);
        const glm::vec3 kept = a->Controller()->Avoid(*a, desired);
        const glm::vec3 full = twin->Avoid(*a, desired);
        ASSERT_EQ(kept.x, full.x) << "step " << k << " at " << at.x << ", " << at.z;
        ASSERT_EQ(kept.z, full.z) << "step " << k << " at " << at.x << ", " << at.z;
    }
}

}  // namespace
}  // namespace platform
