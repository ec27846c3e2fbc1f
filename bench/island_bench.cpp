// A path query across the shipped World_01 (target <= 200 us): the world as
// its template builds it (every sand point at its designed height, plants and
// building obstacles in place), covered by the grid the island's actors use,
// with queries from the yards and the road to far corners of the island.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/component_setup.h"
#include "core/framework/singleton.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"
#include "platform/template/template_library.h"
#include "world/ground_ctrl.h"

namespace {

using namespace platform;

struct IslandWorld {
    std::unique_ptr<Engine> engine;
    Node* world = nullptr;

    IslandWorld() {
        Log::SetEchoToStderr(false);
        EngineConfig config;
        config.wallClock = std::make_unique<ManualWallClock>(int64_t{1700000000} * 1000);
        engine = std::make_unique<Engine>(std::move(config));
        Engine::SetCurrent(engine.get());
        app::RegisterGameComponents();
        world = TemplateLibrary::Global().Instantiate("Island/World_01", engine->GetScene());
        engine->Navigation().AddGraph(game::GroundCtrl::WorldGraph());
        engine->Physics().SyncTransforms();
        engine->Navigation().Scan();
    }
    ~IslandWorld() {
        game::SingletonRegistry::ResetAll();
        engine.reset();
        Engine::SetCurrent(nullptr);
        game::SingletonRegistry::ResetAll();
    }
};

void BM_IslandPathAcrossWorld01(benchmark::State& state) {
    IslandWorld w;
    if (!w.world) {
        state.SkipWithError("Island/World_01 could not be built");
        return;
    }
    NavigationSystem& nav = w.engine->Navigation();
    // Worker yard to the north cape, road's east end to the west shore,
    // truck park to the inlet, loading bay to the far north.
    const std::vector<std::pair<glm::vec3, glm::vec3>> queries = {
        {{-30, 2, -125}, {-40, 2, 205}},
        {{350, 2, -76}, {-120, 2, 80}},
        {{-190, 2, -72}, {130, 2, -45}},
        {{-77, 2, -95}, {0, 2, 170}},
    };
    size_t i = 0, points = 0, found = 0, complete = 0;
    for (auto _ : state) {
        const auto& q = queries[i++ % queries.size()];
        PathResult r = nav.FindPath(q.first, q.second);
        points += r.points.size();
        found += r.found ? 1 : 0;
        complete += r.complete ? 1 : 0;
        benchmark::DoNotOptimize(r);
    }
    state.counters["corners"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
    state.counters["complete"] =
        benchmark::Counter(static_cast<double>(complete), benchmark::Counter::kAvgIterations);
    state.counters["expanded"] = static_cast<double>(nav.LastSearchExpanded());
    state.counters["walkable"] = static_cast<double>(nav.Graphs()[0]->WalkableCount());
}
BENCHMARK(BM_IslandPathAcrossWorld01)->Unit(benchmark::kMicrosecond);

}  // namespace
