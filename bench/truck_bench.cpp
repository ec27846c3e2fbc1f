// Island 1 in the headless game with the largest sand fleet at work: a whole
// frame (trucks, their agents and avoidance, tweens, sequences, the island),
// and the trucks' own per-frame checks alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/game_host.h"
#include "core/state/game_state_mgr.h"
#include "economy/currency_mgr.h"
#include "economy/upgrade_mgr.h"
#include "platform/effects/effect_components.h"
#include "platform/log.h"
#include "platform/nav/component_registration.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "units/sand_truck.h"
#include "units/unit_components.h"
#include "world/island.h"
#include "world/island_view_mgr.h"
#include "world/world_components.h"

namespace {

// A game on island 1 whose Sand phase has every truck it can buy, all past their first start.
class SandFleet {
public:
    SandFleet() {
        platform::Log::SetEchoToStderr(false);
        auto& registry = platform::ComponentRegistry::Global();
        platform::RegisterEffectComponents(registry);
        platform::RegisterPhysicsNavAnimationComponents(registry);
        game::RegisterWorldComponents(registry);
        game::RegisterUnitComponents(registry);
        app::GameOptions options;
        options.memorySave = true;
        options.clockUnixSeconds = 1700000000;
        host = std::make_unique<app::GameHost>(options);
        for (int i = 0; i < 600 && game::GameStateMgr::Instance().curState != game::GameState::Main; ++i)
            host->StepFrame();
        game::UpgradeInfo* number = game::UpgradeMgr::Instance().GetCurGroup()->Get(game::UpgradeType::SandTruckNumber);
        while (number && !number->IsMax()) {
            game::CurrencyMgr::Instance().AddCoin(std::ceil(number->Cost));
            number->TryUpgrade();
        }
        // Long enough for the fleet to spread over loading, driving and unloading.
        host->StepSeconds(40.0);
        if (game::Island* island = game::IslandViewMgr::Instance().curIsland)
            for (platform::Node* n : island->sandTrucks)
                if (auto* t = n->GetComponent<game::SandTruck>()) trucks.push_back(t);
    }

    std::unique_ptr<app::GameHost> host;
    std::vector<game::SandTruck*> trucks;
};

void BM_IslandOneFrameMaxSandTrucks(benchmark::State& state) {
    SandFleet fleet;
    for (auto _ : state) fleet.host->StepFrame();
    state.counters["trucks"] = static_cast<double>(fleet.trucks.size());
}
// A fixed count: a frame stays in the same moment of the game (about 50 s of game
// time); left to run as long as it likes, the phase ends and the frames empty.
BENCHMARK(BM_IslandOneFrameMaxSandTrucks)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The trucks' own Update (state checks, progress bar, fall check) for the whole fleet.
void BM_SandTruckChecksMaxFleet(benchmark::State& state) {
    SandFleet fleet;
    for (auto _ : state)
        for (game::SandTruck* t : fleet.trucks) t->Update();
    state.counters["trucks"] = static_cast<double>(fleet.trucks.size());
}
BENCHMARK(BM_SandTruckChecksMaxFleet)->Unit(benchmark::kMicrosecond);

}  // namespace
