// Navigation costs on a world the size of an island with its road and parks:
// 600 m x 600 m at 2 m cells (300 x 300) with scattered obstacles and walls.
// Path query corner to corner (target <= 200 us), a full scan (report), and a
// frame of 40 agents with local avoidance, also among avoidance obstacles (report).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "ground_world.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/navigation_system.h"
#include "platform/nav/rvo.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"

namespace {

using namespace platform;

struct World : bench::GroundWorld {
    GridGraph* graph = nullptr;

    // `obstacles` scattered buildings; `walls` adds four long walls whose gaps alternate sides.
    explicit World(int obstacles = 150, bool walls = false) {
        Scene& scene = engine->GetScene();
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-280.f, 280.f), size(2.f, 14.f), yaw(0.f, 90.f);
        for (int i = 0; i < obstacles; ++i) {
            Node* n = scene.CreateNode("obstacle");
            n->SetLayer(Layers::kObstacle);
            n->SetPosition({pos(rng), 1.5f, pos(rng)});
            n->SetEulerAngles({0.f, yaw(rng), 0.f});
            n->AddComponent<BoxCollider>()->size = {size(rng), 3.f, size(rng)};
        }
        // Long walls with gaps, so paths must wind.
        for (int k = 0; k < (walls ? 4 : 0); ++k) {
            const float z = -180.f + 120.f * static_cast<float>(k);
            const float gap = k % 2 == 0 ? 200.f : -200.f;
            for (float x0 : {-300.f, gap + 15.f}) {
                const float x1 = x0 < gap ? gap - 15.f : 300.f;
                Node* n = scene.CreateNode("wall");
                n->SetLayer(Layers::kObstacle);
                n->SetPosition({(x0 + x1) * 0.5f, 1.5f, z});
                n->AddComponent<BoxCollider>()->size = {x1 - x0, 3.f, 4.f};
            }
        }
        GridGraphSettings s;
        s.width = 300;
        s.depth = 300;
        s.cellSize = 2.f;
        s.rowsPerStep = 10;
        graph = &engine->Navigation().AddGraph(s);
    }
};

// Args: obstacle count, walls (0/1).
void BM_NavPathAcrossWorld(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)), state.range(1) != 0);
    NavigationSystem& nav = world.engine->Navigation();
    nav.Scan();
    const std::vector<std::pair<glm::vec3, glm::vec3>> queries = {
        {{-290, 0, -290}, {290, 0, 290}},
        {{290, 0, -290}, {-290, 0, 290}},
        {{-290, 0, 0}, {290, 0, 10}},
        {{0, 0, -290}, {5, 0, 290}},
    };
    size_t i = 0, points = 0;
    int64_t expanded = 0;
    for (auto _ : state) {
        const auto& q = queries[i++ % queries.size()];
        PathResult r = nav.FindPath(q.first, q.second);
        points += r.points.size();
        expanded += nav.LastSearchExpanded();
        benchmark::DoNotOptimize(r);
    }
    state.counters["corners"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
    state.counters["expanded"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavPathAcrossWorld)->Args({150, 0})->Args({400, 0})->Args({400, 1})->Unit(benchmark::kMicrosecond);

void BM_NavFullScan(benchmark::State& state) {
    World world;
    NavigationSystem& nav = world.engine->Navigation();
    for (auto _ : state) {
        nav.Scan();
        benchmark::DoNotOptimize(world.graph->WalkableCount());
    }
}
BENCHMARK(BM_NavFullScan)->Unit(benchmark::kMillisecond);

void BM_NavRegionalUpdate(benchmark::State& state) {
    // The box a delivery refreshes: 80 m x 80 m around a point, where a building
    // appears or goes each time (an update where nothing changed costs only the cell tests).
    World world;
    NavigationSystem& nav = world.engine->Navigation();
    Node* building = world.engine->GetScene().CreateNode("building");
    building->SetLayer(Layers::kObstacle);
    building->SetPosition({10, 1.5f, 10});
    building->AddComponent<BoxCollider>()->size = {12, 3, 12};
    nav.Scan();
    bool shown = true;
    for (auto _ : state) {
        building->SetActive(shown = !shown);
        nav.UpdateGraphs(Bounds{{10, 0, 10}, {40, 20, 40}});
    }
}
BENCHMARK(BM_NavRegionalUpdate)->Unit(benchmark::kMicrosecond);

// Arg: avoidance obstacles (octagons of 3 m radius, as round buildings have) among the agents.
void BM_NavFrame40Agents(benchmark::State& state) {
    World world;
    Engine& engine = *world.engine;
    engine.Navigation().Scan();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-250.f, 250.f);
    for (int i = 0; i < state.range(0); ++i) {
        const glm::vec3 c(pos(rng), 0.f, pos(rng));
        std::vector<glm::vec3> ring;
        for (int k = 0; k < 8; ++k) {
            const float a = 0.785398f * static_cast<float>(k);
            ring.push_back(c + glm::vec3(3.f * std::cos(a), 0.f, 3.f * std::sin(a)));
        }
        engine.Navigation().AddObstacle(ring, 8.f, nullptr, false);
    }
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        Node* n = engine.GetScene().CreateNode("agent");
        n->SetPosition({pos(rng), 0.f, pos(rng)});
        auto* a = n->AddComponent<NavAgent>();
        a->maxSpeed = 20.f;
        a->endReachedDistance = 4.f;
        a->destination = {pos(rng), 0.f, pos(rng)};
        n->AddComponent<RVOController>()->radius = 2.f;
        agents.push_back(a);
    }
    engine.Step(1.f / 60.f);  // first searches
    for (auto _ : state) {
        for (NavAgent* a : agents)
            if (a->reachedEndOfPath()) a->destination = {pos(rng), 0.f, pos(rng)};
        engine.Step(1.f / 60.f);
    }
}
BENCHMARK(BM_NavFrame40Agents)->Arg(0)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
