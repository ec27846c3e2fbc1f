// The real headless game on island 1 with the world and truck components
// registered, run until the main state is reached; helpers to buy upgrades,
// run game time until a condition holds and find the sand trucks.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "core/bus/send.h"
#include "core/state/game_state_mgr.h"
#include "economy/currency_mgr.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_mgr.h"
#include "platform/scene/node.h"
#include "platform/template/component_registry.h"
#include "platform/template/template_library.h"
#include "support/engine_fixture.h"
#include "platform/effects/effect_components.h"
#include "platform/nav/component_registration.h"
#include "units/sand_truck.h"
#include "units/unit_components.h"
#include "world/island.h"
#include "world/island_view_mgr.h"
#include "world/sand_island.h"
#include "world/world_components.h"

namespace game {

class SandGameTest : public testing_support::GameTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        auto& registry = platform::ComponentRegistry::Global();
        RegisterWorldComponents(registry);
        RegisterUnitComponents(registry);
        platform::RegisterEffectComponents(registry);
        platform::RegisterPhysicsNavAnimationComponents(registry);
        platform::TemplateLibrary::Global().Clear();
        GameTest::SetUp();
        ASSERT_TRUE(RunUntil([] { return GameStateMgr::Instance().curState == GameState::Main; }, 10.f))
            << "the game never reached the main state";
        island = IslandViewMgr::Instance().curIsland;
        ASSERT_NE(island, nullptr);
        ASSERT_NE(island->sandIsland, nullptr);
    }

    // Runs frames until `done` holds (checked after every frame) or `seconds` of game time passed.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / kDt) + 1;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (done()) return true;
        }
        return false;
    }
    void RunSeconds(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }
    float Now() { return static_cast<float>(engine().Time().time); }

    UpgradeInfo& Upgrade(UpgradeType type) { return *UpgradeMgr::Instance().GetCurGroup()->Get(type); }
    // Buys one level with its price given as cash first (cash is whole, so rounded up).
    void Buy(UpgradeType type) {
        UpgradeInfo& info = Upgrade(type);
        CurrencyMgr::Instance().AddCoin(std::ceil(info.Cost));
        const int before = info.Level();
        info.TryUpgrade();
        ASSERT_EQ(info.Level(), before + 1) << EnumName(type);
    }

    std::vector<SandTruck*> SandTrucks() const {
        std::vector<SandTruck*> trucks;
        for (platform::Node* n : island->sandTrucks)
            if (auto* t = n->GetComponent<SandTruck>()) trucks.push_back(t);
        return trucks;
    }
    SandTruck* FirstTruck() const {
        auto trucks = SandTrucks();
        return trucks.empty() ? nullptr : trucks.front();
    }
    BuildProgress& Progress(UpgradePhase phase) const { return *island->IslandInfo->Progress(phase); }

    Island* island = nullptr;
};

}  // namespace game
