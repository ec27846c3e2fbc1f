/*
 * Ranks what can be bought by the income per second it adds per unit of cash, then buys the best
 * of it or moves to the next island. BestUpgrade and PlantValue do the ranking for both modes, so
 * direct calls and taps choose alike. In direct mode Tick tries MoveOnIfDone and then repeats Act
 * within one frame. In click mode TickClicks runs a small state machine over several frames: a tap
 * sets m_pending, and two frames later CheckPending compares the game with what was noted before
 * the tap.
 */
#include "app/sim/auto_player.h"

#include <fmt/format.h>

#include <limits>

#include "economy/build_progress.h"
#include "economy/currency_mgr.h"
#include "economy/island_info.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_mgr.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/log.h"
#include "platform/scene/node.h"
#include "ui/framework/window_debug.h"
#include "ui/framework/window_mgr.h"
#include "ui/screens/bottom_panel_proxy.h"
#include "ui/screens/main_window.h"
#include "world/island.h"
#include "world/island_plants.h"
#include "world/island_view_mgr.h"
#include "world/plant_view.h"
#include "world/next_world_flow.h"

namespace app {

namespace {

// Looked up afresh on each call, so no panel pointer is held between frames. Null without a main
// window or without its panel, which the callers test.
game::BottomPanelProxy* Panel() {
    auto* main = game::WindowMgr::Instance().GetWindow<game::MainWindow>();
    return main ? main->bottomPanelProxy.get() : nullptr;
}

}  // namespace

void AutoPlayer::Tick(float deltaTime) {
    m_timer += deltaTime;
    // Click mode has to run on each frame, as a tap spans several; it tests the think interval
    // itself, using the timer advanced above.
    if (m_feeder) {
        TickClicks();
        return;
    }
    if (m_timer < kThinkInterval) return;
    // Time beyond the interval is dropped: with frames of 0.2 s the think comes at 0.6 s and the
    // next count starts at 0, not 0.1.
    m_timer = 0.f;
    if (MoveOnIfDone()) return;
    // Keep buying while something is affordable: a player taps several cards in a row.
    for (int i = 0; i < 20 && Act(); ++i) {
    }
}

// The returned pointer stays owned by the current upgrade group. With nothing affordable the
// result is null and bestValue stays -1, below any value computed here. On equal values the first
// one found wins, because the comparison is strict.
game::UpgradeInfo* AutoPlayer::BestUpgrade(double& bestValue) const {
    using namespace game;
    bestValue = -1;
    IslandInfo* island = IslandMgr::Instance().GetCurIslandInfo();
    UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup();
    if (!island || !group) return nullptr;
    const double gold = CurrencyMgr::Instance().Gold();
    // The island's income now, worked out once an affordable upgrade needs it (most thinks find none).
    CurIslandIncome now;
    UpgradeInfo* best = nullptr;
    for (auto& [phase, infos] : group->upgradeDic) {
        const BuildProgress* progress = island->Progress(phase);
        if (!progress || !progress->CanUpgrade() || progress->IsComplete()) continue;
        for (auto& [type, info] : infos) {
            // A cost exactly equal to the cash still counts as affordable.
            if (info->IsMax() || info->Cost > gold) continue;
            double value;
            // Free levels skip the division and get the largest double, which also puts them ahead
            // of any plant.
            if (info->Cost <= 0) {
                value = std::numeric_limits<double>::max();
            } else {
                // Going from 40 to 46 income per second for a cost of 30 gives 6 / 30 = 0.2. A
                // level that adds nothing at cost 50 gives 2e-302: tiny, but above the starting
                // -1, so it can still be chosen, the cheapest first.
                const double gain = island->GetPerSecondIncome(info.get(), info->Level() + 1) - now.Get();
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

// Uses the same unit as BestUpgrade, income per second per unit of cash, so that the two results
// can be compared directly.
double AutoPlayer::PlantValue() {
    using namespace game;
    const Island* island = IslandViewMgr::Instance().curIsland;
    const IslandPlants* plants = island ? island->islandPlants : nullptr;
    if (!plants || !island->IslandInfo || plants->AllBought() || !plants->CanUnlock()) return -1;
    if (!island->IslandInfo->Progress(UpgradePhase::SetGrass)->IsComplete()) return -1;
    const PlantView* next = plants->plantViews[static_cast<size_t>(plants->CurPlantID())];
    const double cost = plants->GetUnlockCost();
    // Both numbers are divisors below, so zero or negative ones are turned away here.
    if (!next || next->rewardTime <= 0 || cost <= 0) return -1;
    // A plant pays ten seconds of the island's income once per cycle.
    const double gain = IslandMgr::Instance().PerSecondIncome() * 10.0 / static_cast<double>(next->rewardTime);
    // With an island income of 100, a rewardTime of 50 and a cost of 400, the gain is 100 * 10 /
    // 50 = 20 and the value 20 / 400 = 0.05.
    return gain > 0 ? gain / cost : -1;
}

bool AutoPlayer::MoveOnIfDone() {
    using namespace game;
    // True also while an earlier move is still under way, so that Tick buys nothing until it is
    // over.
    if (NextWorldFlow::Running()) return true;
    IslandInfo* island = IslandMgr::Instance().GetCurIslandInfo();
    const BuildProgress* build = island ? island->Progress(UpgradePhase::Build) : nullptr;
    if (!build || !build->IsComplete()) return false;
    // The player's two taps: the finished-island window's button, then the panel's next-world button.
    m_log.push_back(fmt::format("next world from island {}", island->IslandID));
    // Counted when the move starts, not when the next island is reached.
    ++m_islandsLeft;
    NextWorldFlow::Run();
    return true;
}

bool AutoPlayer::Act() {
    double upgradeValue = -1;
    game::UpgradeInfo* best = BestUpgrade(upgradeValue);
    const double plantValue = PlantValue();
    // On a tie the upgrade wins. If the plant purchase then fails, the upgrade is not tried
    // instead; the false result ends Tick's loop.
    if (plantValue > 0 && plantValue > upgradeValue) return BuyPlant();
    if (!best) return false;
    const int before = best->Level();
    best->TryUpgrade();
    // An unchanged level means nothing was bought. Returning false keeps Tick from trying the same
    // upgrade again up to 20 times.
    if (best->Level() == before) return false;
    ++m_bought;
    m_log.push_back(fmt::format("{} {}", game::EnumName(best->type), best->Level()));
    return true;
}

// Needs a current island with plants. Both callers ensure this by calling it after PlantValue gave
// a positive value.
bool AutoPlayer::BuyPlant() {
    game::IslandPlants* plants = game::IslandViewMgr::Instance().curIsland->islandPlants;
    const int before = plants->CurPlantID();
    plants->Unlock(false);
    if (plants->CurPlantID() == before) return false;
    ++m_plants;
    // The id is read after the purchase: going from 3 to 4 logs "Plant 4".
    m_log.push_back(fmt::format("Plant {}", plants->CurPlantID()));
    return true;
}

void AutoPlayer::TickClicks() {
    // A tap made in frame N sets the count to 1; frame N+1 uses it up here, and frame N+2 goes on
    // to CheckPending.
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return;
    }
    if (m_pending != Pending::None) CheckPending();
    // Still pending here means that an opened tab led straight to a card tap, which needs its own
    // wait. Otherwise the next step may start in this same frame.
    if (m_pending != Pending::None) return;
    if (m_burst > 0) {
        --m_burst;
        if (!ClickNext()) m_burst = 0;
        return;
    }
    if (m_timer < kThinkInterval) return;
    m_timer = 0.f;
    if (MoveOnByClicks()) return;
    // With the click started right below, this makes 20 steps, the same cap as the direct mode's
    // loop. A tab tap and the card tap that follows it use one step together.
    m_burst = 19;
    if (!ClickNext()) m_burst = 0;
}

// Uses m_feeder unchecked: it is reached through TickClicks, which Tick calls when a feeder is
// set.
bool AutoPlayer::Click(const std::string& window, const std::string& path) {
    std::string error;
    const auto point = game::WindowControlScreenPoint(window, path, &error);
    if (!point) {
        platform::Log::Warning(fmt::format("autoplayer: cannot click {} {}: {}", window, path, error));
        return false;
    }
    // Press in the next frame, release in the one after; the result shows after both.
    m_feeder->Tap(*point);
    m_waitFrames = 1;
    return true;
}

bool AutoPlayer::ClickNext() {
    double upgradeValue = -1;
    game::UpgradeInfo* best = BestUpgrade(upgradeValue);
    const double plantValue = PlantValue();
    // Plants keep the direct call: the world's buy signs have no click path yet.
    if (plantValue > 0 && plantValue > upgradeValue) return BuyPlant();
    if (!best) return false;
    game::BottomPanelProxy* panel = Panel();
    if (!panel) {
        platform::Log::Warning("autoplayer: no bottom panel to click");
        return false;
    }
    // Kept for CheckPending, which runs in a later frame and tells a purchase by the level having
    // changed.
    m_target = best;
    m_levelBefore = best->Level();
    // A card of another phase needs its tab first; the card is then tapped from CheckPending once
    // the tab is seen open.
    if (panel->phase != game::PhaseOf(best->type)) {
        for (const auto& tab : panel->chooseBtnViews)
            if (tab->phase == game::PhaseOf(best->type)) {
                if (!Click("MainWindow", "Root/win/head/" + tab->ItemGO->Name())) return false;
                m_pending = Pending::Tab;
                return true;
            }
        platform::Log::Warning(fmt::format("autoplayer: no tab for the phase of {}", game::EnumName(best->type)));
        return false;
    }
    for (const auto& card : panel->upgradeBtnViews)
        if (card->upgradeInfo == best) {
            if (!Click("MainWindow", "Root/win/Content/" + card->ItemGO->Name())) return false;
            m_pending = Pending::Card;
            return true;
        }
    platform::Log::Warning(fmt::format("autoplayer: no card shows {}", game::EnumName(best->type)));
    return false;
}

void AutoPlayer::CheckPending() {
    const Pending pending = m_pending;
    // Cleared before the checks, so each early return leaves the state machine free; the tab case
    // alone sets it again.
    m_pending = Pending::None;
    switch (pending) {
        case Pending::None: break;
        case Pending::Tab: {
            game::BottomPanelProxy* panel = Panel();
            if (!panel || panel->phase != game::PhaseOf(m_target->type)) {
                platform::Log::Warning(
                    fmt::format("autoplayer: the tab of {} did not open", game::EnumName(game::PhaseOf(m_target->type))));
                m_burst = 0;
                return;
            }
            // The tab is open: the card's tap follows in this frame.
            for (const auto& card : panel->upgradeBtnViews)
                if (card->upgradeInfo == m_target && Click("MainWindow", "Root/win/Content/" + card->ItemGO->Name())) {
                    m_pending = Pending::Card;
                    return;
                }
            m_burst = 0;
            return;
        }
        case Pending::Card:
            if (m_target->Level() == m_levelBefore) {
                game::BottomPanelProxy* panel = Panel();
                platform::Log::Warning(fmt::format(
                    "autoplayer: clicking the card of {} did not buy it (cost {}, cash {}, panel {})",
                    game::EnumName(m_target->type), m_target->Cost, game::CurrencyMgr::Instance().Gold(),
                    panel ? game::EnumName(panel->phase) : "none"));
                m_burst = 0;
                return;
            }
            ++m_bought;
            m_log.push_back(fmt::format("{} {}", game::EnumName(m_target->type), m_target->Level()));
            return;
        // Nothing to verify: the next think looks again whether the window is open, and taps it
        // again if so.
        case Pending::Finish: return;
        case Pending::Next:
            if (!game::NextWorldFlow::Running()) {
                platform::Log::Warning("autoplayer: the next-world button did not start the move");
                return;
            }
            // For this step m_levelBefore holds the id of the island being left, stored by
            // MoveOnByClicks, not a level.
            m_log.push_back(fmt::format("next world from island {}", m_levelBefore));
            ++m_islandsLeft;
            return;
    }
}

bool AutoPlayer::MoveOnByClicks() {
    using namespace game;
    if (NextWorldFlow::Running()) return true;
    IslandInfo* island = IslandMgr::Instance().GetCurIslandInfo();
    const BuildProgress* build = island ? island->Progress(UpgradePhase::Build) : nullptr;
    if (!build || !build->IsComplete()) return false;
    // The finished-island window first, then the panel's next-world button.
    if (WindowMgr::Instance().IsOpen("NextWorldWindow")) {
        if (Click("NextWorldWindow", "Root/win/Btn_finish")) m_pending = Pending::Finish;
    } else if (Click("MainWindow", "Root/win/next/Btn_next")) {
        m_pending = Pending::Next;
        m_levelBefore = island->IslandID;
    }
    // True even when the tap failed: a finished island gets no purchases, and the next think tries
    // again.
    return true;
}

}  // namespace app
