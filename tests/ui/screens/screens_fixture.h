// The real headless game in its main state with the screens open; helpers
// to press the screens' controls through the real input and hit test, and to
// complete phases the way the island reports them.
#pragma once

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/bus/send.h"
#include "core/state/game_state_mgr.h"
#include "economy/currency_mgr.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_info.h"
#include "economy/upgrade_info_group.h"
#include "economy/upgrade_mgr.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/scene/node.h"
#include "support/engine_fixture.h"
#include "ui/framework/window_debug.h"
#include "ui/framework/window_mgr.h"
#include "ui/screens/bottom_panel_proxy.h"
#include "ui/screens/main_window.h"
#include "world/island.h"
#include "world/island_view_mgr.h"

namespace game::screens_testing {

class ScreensTest : public testing_support::GameTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(RunUntil([] { return GameStateMgr::Instance().curState == GameState::Main; }, 10.f));
        main = MainWindow::Instance();
        ASSERT_NE(main, nullptr);
        ASSERT_NE(main->bottomPanelProxy, nullptr);
        panel = main->bottomPanelProxy.get();
        island = IslandViewMgr::Instance().curIsland;
        ASSERT_NE(island, nullptr);
    }

    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / kDt) + 1;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (done()) return true;
        }
        return false;
    }
    void RunSeconds(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }

    platform::HeadlessInputFeeder& Feeder() { return *engine().HeadlessInput(); }
    // A tap on the centre of a control, as the console's `click` does.
    void Click(const std::string& window, const std::string& path) {
        std::string error;
        auto point = WindowControlScreenPoint(window, path, &error);
        ASSERT_TRUE(point.has_value()) << error;
        Feeder().Tap(*point);
        Frames(2);
    }
    void Tap(glm::vec2 p) {
        Feeder().Tap(p);
        Frames(2);
    }
    platform::Node* Ui(const std::string& path) { return main->GetNode()->Find(path); }
    bool Shown(const std::string& path) {
        platform::Node* n = Ui(path);
        return n && n->ActiveInHierarchy();
    }
    UpgradeInfo& Upgrade(UpgradeType type) { return *UpgradeMgr::Instance().GetCurGroup()->Get(type); }
    BuildProgress& Progress(UpgradePhase phase) { return *island->IslandInfo->Progress(phase); }
    // Completes a phase on the island and tells the game, as a last delivery does.
    void CompletePhase(UpgradePhase phase) {
        island->CompletePhase(phase);
        Send::SendMsg(SendType::ChangePhaseComplete, {static_cast<int>(phase)});
    }
    std::vector<UpgradeType> CardTypes() const {
        std::vector<UpgradeType> types;
        for (const auto& card : panel->upgradeBtnViews)
            if (card->upgradeInfo) types.push_back(card->upgradeInfo->type);
        return types;
    }

    MainWindow* main = nullptr;
    BottomPanelProxy* panel = nullptr;
    Island* island = nullptr;
};

}  // namespace game::screens_testing
