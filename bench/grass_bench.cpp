// Island 1 in the headless game with the sand laid, the largest grass fleet and
// the largest grass crew at work: a whole frame (trucks, workers, their agents
// and avoidance, tweens, sequences, boxes, the island), and the grass trucks'
// and workers' own per-frame checks alone. The phases are kept open between
// measurements, so the fleet and the crew never run out of work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/game_host.h"
#include "core/state/game_state_mgr.h"
#include "economy/build_progress.h"
#include "economy/currency_mgr.h"
#include "economy/island_info.h"
#include "economy/upgrade_mgr.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "units/grass_truck.h"
#include "units/grass_worker.h"
#include "world/box_proxy.h"
#include "world/grass_island.h"
#include "world/island.h"
#include "world/island_view_mgr.h"

namespace {

class GrassCrew {
public:
    static constexpr int kTopUpFrames = 300;

    GrassCrew() {
        platform::Log::SetEchoToStderr(false);
        app::GameOptions options;
        options.memorySave = true;
        options.clockUnixSeconds = 1700000000;
        host = std::make_unique<app::GameHost>(options);
        for (int i = 0; i < 600 && game::GameStateMgr::Instance().curState != game::GameState::Main; ++i)
            host->StepFrame();
        island = game::IslandViewMgr::Instance().curIsland;
        if (!island) return;
        game::IslandViewMgr::Instance().CompletePhase(game::UpgradePhase::Sand);
        for (game::BoxProxy* box : island->grassBoxList) box->SetNumber(box->Capacity());
        for (game::UpgradeType type : {game::UpgradeType::GrassTruckNumber, game::UpgradeType::GrassWorkerNumber}) {
            game::UpgradeInfo* number = game::UpgradeMgr::Instance().GetCurGroup()->Get(type);
            while (number && !number->IsMax()) {
                game::CurrencyMgr::Instance().AddCoin(std::ceil(number->Cost));
                number->TryUpgrade();
            }
        }
        // Long enough for trucks and workers to spread over their rounds.
        for (int i = 0; i < 40 * 60; ++i) Step();
        for (platform::Node* n : island->grassTrucks)
            if (auto* t = n->GetComponent<game::GrassTruck>()) trucks.push_back(t);
        for (platform::Node* n : island->grassWorkers)
            if (auto* w = n->GetComponent<game::GrassWorker>()) workers.push_back(w);
    }

    // One frame; every few seconds the two phases are opened up again so that nobody leaves.
    void Step() {
        host->StepFrame();
        if (++frames % kTopUpFrames == 0) TopUp();
    }

    void TopUp() {
        island->IslandInfo->Progress(game::UpgradePhase::Grass)->SetCompleteNumber(0);
        for (game::BoxProxy* box : island->grassBoxList) {
            box->SetRecordNumber(0);
            box->SetIsComplete(false);
        }
        game::BuildProgress* setGrass = island->IslandInfo->Progress(game::UpgradePhase::SetGrass);
        if (setGrass->CompleteNumber() > island->grassIsland->MaxNumber / 2) {
            setGrass->SetCompleteNumber(0);
            island->grassIsland->Clear();
        }
    }

    std::unique_ptr<app::GameHost> host;
    game::Island* island = nullptr;
    std::vector<game::GrassTruck*> trucks;
    std::vector<game::GrassWorker*> workers;
    int frames = 0;
};

void BM_IslandOneFrameMaxGrassCrew(benchmark::State& state) {
    GrassCrew crew;
    for (auto _ : state) {
        crew.host->StepFrame();
        if (++crew.frames % GrassCrew::kTopUpFrames == 0) {
            state.PauseTiming();
            crew.TopUp();
            state.ResumeTiming();
        }
    }
    state.counters["trucks"] = static_cast<double>(crew.trucks.size());
    state.counters["workers"] = static_cast<double>(crew.workers.size());
    state.counters["stillOut"] =
        static_cast<double>(crew.island ? crew.island->grassTrucks.size() + crew.island->grassWorkers.size() : 0);
}
BENCHMARK(BM_IslandOneFrameMaxGrassCrew)->Unit(benchmark::kMicrosecond);

// The grass trucks' and workers' own Update (state checks, animator flags, fall check).
void BM_GrassCrewChecks(benchmark::State& state) {
    GrassCrew crew;
    for (auto _ : state) {
        for (game::GrassTruck* t : crew.trucks) t->Update();
        for (game::GrassWorker* w : crew.workers) w->Update();
    }
    state.counters["trucks"] = static_cast<double>(crew.trucks.size());
    state.counters["workers"] = static_cast<double>(crew.workers.size());
}
BENCHMARK(BM_GrassCrewChecks)->Unit(benchmark::kMicrosecond);

}  // namespace
