#include "app/sim/auto_player.h"

#include <fmt/format.h>

#include <limits>

#include "economy/currency_mgr.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_mgr.h"

namespace app {

void AutoPlayer::Tick(float deltaTime) {
    m_timer += deltaTime;
    if (m_timer < kThinkInterval) return;
    m_timer = 0.f;
    // Keep buying while something is affordable: a player taps several cards in a row.
    for (int i = 0; i < 20 && Act(); ++i) {
    }
}

game::UpgradeInfo* AutoPlayer::BestUpgrade() const {
    using namespace game;
    IslandInfo* island = IslandMgr::Instance().GetCurIslandInfo();
    UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup();
    if (!island || !group) return nullptr;
    const double gold = CurrencyMgr::Instance().Gold();
    const double now = island->GetPerSecondIncome();
    UpgradeInfo* best = nullptr;
    double bestValue = -1;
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

bool AutoPlayer::Act() {
    game::UpgradeInfo* best = BestUpgrade();
    if (!best) return false;
    const int before = best->Level();
    best->TryUpgrade();
    if (best->Level() == before) return false;
    ++m_bought;
    m_log.push_back(fmt::format("{} {}", game::EnumName(best->type), best->Level()));
    return true;
}

}  // namespace app
