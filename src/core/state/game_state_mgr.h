// Switches the game state: closes every window group, then opens the state's windows.
#pragma once

#include "core/framework/singleton.h"
#include "core/state/game_state.h"

namespace game {

class GameStateMgr : public Singleton<GameStateMgr> {
public:
    void Init() {}
    void Clear() {}
    void SwitchState(GameState state);

    GameState curState = GameState::None;
    GameState preState = GameState::None;
};

}  // namespace game
