#include "world/next_world_flow.h"

#include "core/util/tool_mgr.h"
#include "economy/island_mgr.h"
#include "economy/upgrade_info_group.h"
#include "economy/upgrade_mgr.h"
#include "expedition/ex_machine_mgr.h"
#include "platform/log.h"
#include "ui/framework/window_mgr.h"
#include "units/camera_ctrl.h"
#include "world/ground_ctrl.h"
#include "world/island_view_mgr.h"

namespace game {
namespace {

// The expedition machines are written alongside; their step takes effect as
// soon as their manager offers it.
template <typename Machines>
void MachinesNextWorld(Machines& machines) {
    if constexpr (requires { machines.NextWorld(); }) machines.NextWorld();
}

// Closes a window only if it was ever made: one never made cannot be open,
// and asking for it would make it (or log a missing template).
void CloseIfMade(const std::string& name) {
    WindowMgr& windows = WindowMgr::Instance();
    if (windows.AllList().count(name)) windows.CloseWindow(name);
}

void MoveOn() {
    NextWorldFlowState& state = NextWorldFlowState::Instance();
    CameraCtrl::Instance().ToDefault();
    if (UpgradeInfoGroup* group = UpgradeMgr::Instance().GetCurGroup()) group->Reset();
    IslandMgr::Instance().NextWorld();
    IslandViewMgr::Instance().NextWorld();
    if (state.mainReset) state.mainReset();
    MachinesNextWorld(ExMachineMgr::Instance());
    GroundCtrl::Instance().RefreshIsland();
    WindowMgr::Instance().CloseWindow("LoadingWindow");
    state.running = false;
    ++state.completed;
    platform::Log::Info("NextWorld: island " + std::to_string(IslandMgr::Instance().CurIslandID()) + ", reset " +
                        std::to_string(IslandMgr::Instance().ResetNumber()));
}

}  // namespace

void NextWorldFlow::Run() {
    NextWorldFlowState& state = NextWorldFlowState::Instance();
    // A second tap during the move would skip an island.
    if (state.running) return;
    state.running = true;
    WindowMgr& windows = WindowMgr::Instance();
    windows.OpenWindow("LoadingWindow");
    CloseIfMade("FlyRewardWindow");
    CloseIfMade("GoldItemWindow");
    CloseIfMade("TipGiftWindow");
    // The celebration window is left behind when the move is started another way (console, simulator).
    CloseIfMade("NextWorldWindow");
    if (state.mainBeforeDelay) state.mainBeforeDelay();
    ToolMgr::DelayCallBack(MoveOn, kDelay);
}

bool NextWorldFlow::Running() { return NextWorldFlowState::Exists() && NextWorldFlowState::Instance().running; }

int NextWorldFlow::Completed() { return NextWorldFlowState::Exists() ? NextWorldFlowState::Instance().completed : 0; }

void NextWorldFlow::SetMainWindowSteps(std::function<void()> beforeDelay, std::function<void()> reset) {
    NextWorldFlowState& state = NextWorldFlowState::Instance();
    state.mainBeforeDelay = std::move(beforeDelay);
    state.mainReset = std::move(reset);
}

}  // namespace game
