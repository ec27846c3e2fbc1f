#include "core/state/load_scene_mgr.h"

#include "core/bus/send.h"
#include "core/framework/co_delegator.h"
#include "core/state/game_state_mgr.h"

namespace game {

void LoadSceneMgr::LoadScene(const std::string& sceneName, GameState nextState, bool syn) {
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    if (syn)
        LoadSceneSyn(sceneName, nextState);
    else
        CoDelegator::Instance().StartCo(LoadSceneAsyn(sceneName, nextState), "LoadSceneAsyn");
}

void LoadSceneMgr::LoadSceneSyn(const std::string& /*sceneName*/, GameState nextState) {
    // There is a single scene: loading it again is immediate.
    GameStateMgr::Instance().SwitchState(nextState);
}

platform::Sequence LoadSceneMgr::LoadSceneAsyn(std::string /*sceneName*/, GameState nextState) {
    // The one scene is always loaded: progress reaches 1 on the first frame.
    float progress = 1.0f;
    while (progress < 1.0f) {
        Send::SendMsg(SendType::LoadingProgress, {progress});
        co_await platform::NextFrame{};
    }
    GameStateMgr::Instance().SwitchState(nextState);
}

}  // namespace game
