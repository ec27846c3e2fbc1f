// Physics queries the way a ground graph makes them: a downward ray and a small
// obstacle box per 4 m cell over a world of 60 m ground tiles, small raised pads
// (many colliders per grid column) and scattered obstacles. Plain queries
// against the same ones inside a StillScope (report).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "ground_world.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"

namespace {

using namespace platform;

struct World : bench::GroundWorld {
    World() {
        Scene& scene = engine->GetScene();
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> pos(-290.f, 290.f), size(2.f, 10.f), yaw(0.f, 90.f);
        for (int i = 0; i < 1500; ++i) {
            Node* n = scene.CreateNode("pad");
            n->SetPosition({pos(rng), 0.25f, pos(rng)});
            n->SetEulerAngles({0.f, yaw(rng), 0.f});
            n->AddComponent<BoxCollider>()->size = {size(rng), 0.5f, size(rng)};
        }
        for (int i = 0; i < 150; ++i) {
            Node* n = scene.CreateNode("obstacle");
            n->SetLayer(Layers::kObstacle);
            n->SetPosition({pos(rng), 1.5f, pos(rng)});
            n->SetEulerAngles({0.f, yaw(rng), 0.f});
            n->AddComponent<BoxCollider>()->size = {size(rng), 3.f, size(rng)};
        }
    }
};

// Arg: 1 = inside a StillScope.
void BM_PhysicsGroundCells(benchmark::State& state) {
    World world;
    PhysicsWorld& physics = world.engine->Physics();
    const LayerMask ground = LayerMask::FromLayer(Layers::kDefault), obstacles = LayerMask::FromLayer(Layers::kObstacle);
    int64_t cells = 0, blocked = 0;
    for (auto _ : state) {
        std::unique_ptr<PhysicsWorld::StillScope> still;
        if (state.range(0) != 0) still = std::make_unique<PhysicsWorld::StillScope>(physics);
        for (float z = -298.f; z < 300.f; z += 4.f)
            for (float x = -298.f; x < 300.f; x += 4.f) {
                RaycastHit hit;
                ++cells;
                if (!physics.Raycast({x, 100.f, z}, {0.f, -1.f, 0.f}, 200.f, ground, hit)) continue;
                blocked += physics.CheckBox({x, hit.point.y + 1.05f, z}, {2.f, 0.95f, 2.f}, obstacles) ? 1 : 0;
            }
    }
    state.counters["cells"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsRate);
    state.counters["blocked"] = benchmark::Counter(static_cast<double>(blocked), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsGroundCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
