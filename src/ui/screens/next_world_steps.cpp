/*
 * Splits the move to the next island into two halves joined by a delayed callback:
 * RunNextWorldSteps covers the screen and clears it, MoveOn advances the managers and uncovers it.
 * A shared running flag spans both halves, so a second request in between is dropped.
 */
#include "ui/screens/next_world_steps.h"

#include "core/framework/singleton.h"
#include "core/util/tool_mgr.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_info_group.h"
#include "economy/upgrade_mgr.h"
#include "ui/framework/window_mgr.h"
#include "ui/screens/bottom_panel_proxy.h"
#include "ui/screens/main_window.h"
#include "units/camera_ctrl.h"
#include "world/ground_ctrl.h"
#include "world/island_view_mgr.h"

namespace game {
namespace {

// A singleton so that tests reset it with the others.
class StepsState : public Singleton<StepsState> {
public:
    bool running = false;
};

// Checks the window list by name first, so a window that is not listed is never passed to
// CloseWindow.
void CloseIfMade(const std::string& name) {
    WindowMgr& windows = WindowMgr::Instance();
    if (windows.AllList().count(name)) windows.CloseWindow(name);
}

void MoveOn() {
    CameraCtrl::Instance().ToDefault();
    // Runs before IslandMgr moves on, so the group reset is the one current before the move.
    if (UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup()) group->Reset();
    IslandMgr::Instance().NextWorld();
    IslandViewMgr::Instance().NextWorld();
    if (MainWindow* main = MainWindow::Instance()) main->NextWorld();
    GroundCtrl::Instance().RefreshIsland();
    WindowMgr::Instance().CloseWindow("LoadingWindow");
    // Cleared last, so NextWorldStepsRunning stays true until the loading window has been told to
    // close.
    StepsState::Instance().running = false;
}

}  // namespace

void RunNextWorldSteps() {
    if (StepsState::Instance().running) return;
    StepsState::Instance().running = true;
    WindowMgr::Instance().OpenWindow("LoadingWindow");
    CloseIfMade("FlyRewardWindow");
    CloseIfMade("GoldItemWindow");
    CloseIfMade("TipGiftWindow");
    if (MainWindow* main = MainWindow::Instance()) {
        if (main->bottomPanelProxy) main->bottomPanelProxy->HideNextAndFinish();
        main->HideFlyReward();
    }
    ToolMgr::DelayCallBack(MoveOn, 0.1f);
}

bool NextWorldStepsRunning() { return StepsState::Exists() && StepsState::Instance().running; }

}  // namespace game
