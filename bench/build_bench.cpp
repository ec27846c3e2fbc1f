// The heaviest moment of island 1 in the headless game: the Brick and Build
// phases at once, with every brick truck and every builder the upgrades allow
// at work (trucks unloading into the boxes, builders fetching and throwing,
// the buildings growing). The earlier phases are finished by the shortcut.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "app/game_host.h"
#include "core/bus/send.h"
#include "core/state/game_state_mgr.h"
#include "economy/currency_mgr.h"
#include "economy/upgrade_info_group.h"
#include "economy/upgrade_mgr.h"
#include "platform/log.h"
#include "world/island.h"
#include "world/island_view_mgr.h"

namespace {

class BrickAndBuild {
public:
    BrickAndBuild() {
        platform::Log::SetEchoToStderr(false);
        app::GameOptions options;
        options.memorySave = true;
        options.clockUnixSeconds = 1700000000;
        host = std::make_unique<app::GameHost>(options);
        for (int i = 0; i < 600 && game::GameStateMgr::Instance().curState != game::GameState::Main; ++i)
            host->StepFrame();
        auto& view = game::IslandViewMgr::Instance();
        for (game::UpgradePhase p : {game::UpgradePhase::Sand, game::UpgradePhase::Grass, game::UpgradePhase::SetGrass})
            view.CompletePhase(p);
        for (game::UpgradeType t : {game::UpgradeType::BrickTruckNumber, game::UpgradeType::BuildWorkerNumber,
                                    game::UpgradeType::BuildWorkerCapacity}) {
            game::UpgradeInfo* info = game::UpgradeMgr::Instance().GetCurGroup()->Get(t);
            while (info && !info->IsMax()) {
                game::CurrencyMgr::Instance().AddCoin(std::ceil(info->Cost));
                info->TryUpgrade();
            }
        }
        // Long enough for trucks and builders to spread over their cycles.
        host->StepSeconds(40.0);
        if (game::Island* island = view.curIsland) {
            trucks = island->brickTrucks.size();
            workers = island->buildWorkers.size();
        }
    }

    std::unique_ptr<app::GameHost> host;
    size_t trucks = 0;
    size_t workers = 0;
};

void BM_IslandOneFrameBrickAndBuild(benchmark::State& state) {
    BrickAndBuild game;
    for (auto _ : state) game.host->StepFrame();
    state.counters["trucks"] = static_cast<double>(game.trucks);
    state.counters["workers"] = static_cast<double>(game.workers);
}
// A fixed count: a frame stays in the same moment of the game (about 50 s of game time).
BENCHMARK(BM_IslandOneFrameBrickAndBuild)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
