#include "app/sim/auto_player.h"

#include <fmt/format.h>

#include <limits>

#include "economy/build_progress.h"
#include "economy/currency_mgr.h"
#include "economy/island_info.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_mgr.h"
#include "world/island.h"
#include "world/island_plants.h"
#include "world/island_view_mgr.h"
#include "world/plant_view.h"
#include "world/next_world_flow.h"

namespace app {

void AutoPlayer::Tick(float deltaTime) {
    m_timer += deltaTime;
    if (m_timer < kThinkInterval) return;
    m_timer = 0.f;
    if (MoveOnIfDone()) return;
    // Keep buying while something is affordable: a player taps several cards in a row.
    for (int i = 0; i < 20 && Act(); ++i) {
    }
}

game::UpgradeInfo* AutoPlayer::BestUpgrade(double& bestValue) const {
    using namespace game;
    bestValue = -1;
    IslandInfo* island = IslandMgr::Instance().GetCurIslandInfo();
    UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup();
    if (!island || !group) return nullptr;
    const double gold = CurrencyMgr::Instance().Gold();
    const double now = island->GetPerSecondIncome();
    UpgradeInfo* best = nullptr;
    for (auto& [phase, infos] : group->upgradeDic) {
        const BuildProgress* progress = island->Progress(phase);
        if (!progress || !progress->CanUpgrade() || progress->IsComplete()) continue;
        for (auto& [type, info] : infos) {
            if (info->IsMax() || info->Cost > gold) continue;
            double value;
            if (info->Cost <= 0) {
                value = std::numeric_limits<double>::max();
            } else {
                const double gain = island->GetPerSecondIncome(info.get(), info->Level() + 1) - now;
                // Upgrades that add no income now (a capacity with no workers yet) still
                // speed the phase up a little; rank them after every earning one.
                value = gain > 0 ? gain / info->Cost : 1e-300 / info->Cost;
            }
            if (value > bestValue) {
                bestValue = value;
                best = info.get();
            }
        }
    }
    return best;
}

double AutoPlayer::PlantValue() {
    using namespace game;
    const Island* island = IslandViewMgr::Instance().curIsland;
    const IslandPlants* plants = island ? island->islandPlants : nullptr;
    if (!plants || !island->IslandInfo || plants->AllBought() || !plants->CanUnlock()) return -1;
    if (!island->IslandInfo->Progress(UpgradePhase::SetGrass)->IsComplete()) return -1;
    const PlantView* next = plants->plantViews[static_cast<size_t>(plants->CurPlantID())];
    const double cost = plants->GetUnlockCost();
    if (!next || next->rewardTime <= 0 || cost <= 0) return -1;
    // A plant pays ten seconds of the island's income once per cycle.
    const double gain = IslandMgr::Instance().PerSecondIncome() * 10.0 / static_cast<double>(next->rewardTime);
    return gain > 0 ? gain / cost : -1;
}

bool AutoPlayer::MoveOnIfDone() {
    using namespace game;
    if (NextWorldFlow::Running()) return true;
    IslandInfo* island = IslandMgr::Instance().GetCurIslandInfo();
    const BuildProgress* build = island ? island->Progress(UpgradePhase::Build) : nullptr;
    if (!build || !build->IsComplete()) return false;
    // The player's two taps: the finished-island window's button, then the panel's next-world button.
    m_log.push_back(fmt::format("next world from island {}", island->IslandID));
    ++m_islandsLeft;
    NextWorldFlow::Run();
    return true;
}

bool AutoPlayer::Act() {
    double upgradeValue = -1;
    game::UpgradeInfo* best = BestUpgrade(upgradeValue);
    const double plantValue = PlantValue();
    if (plantValue > 0 && plantValue > upgradeValue) {
        game::IslandPlants* plants = game::IslandViewMgr::Instance().curIsland->islandPlants;
        const int before = plants->CurPlantID();
        plants->Unlock(false);
        if (plants->CurPlantID() == before) return false;
        ++m_plants;
        m_log.push_back(fmt::format("Plant {}", plants->CurPlantID()));
        return true;
    }
    if (!best) return false;
    const int before = best->Level();
    best->TryUpgrade();
    if (best->Level() == before) return false;
    ++m_bought;
    m_log.push_back(fmt::format("{} {}", game::EnumName(best->type), best->Level()));
    return true;
}

}  // namespace app
