// Scene loading with a loading screen. The whole game lives in the first
// scene, so nothing calls it; it is kept for the state flow it describes.
#pragma once

#include <string>

#include "core/framework/singleton.h"
#include "core/state/game_state.h"
#include "platform/sequence.h"

namespace game {

class LoadSceneMgr : public Singleton<LoadSceneMgr> {
public:
    void Init() {}
    void Clear() {}
    void LoadScene(const std::string& sceneName, GameState nextState, bool syn);
    void LoadSceneSyn(const std::string& sceneName, GameState nextState);
    platform::Sequence LoadSceneAsyn(std::string sceneName, GameState nextState);
};

}  // namespace game
