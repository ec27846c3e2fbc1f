/*
 * Records the new state and the one before it, clears the screen of window groups and opens what
 * the new state shows. Entering Main also starts the battle.
 */
#include "core/state/game_state_mgr.h"

#include "core/state/battle_mgr.h"
#include "platform/log.h"
#include "ui/framework/window_mgr.h"

namespace game {

void GameStateMgr::SwitchState(GameState state) {
    // Repeating a state is logged but still carried out, so its windows are closed and opened
    // again.
    if (state == curState) platform::Log::Error("The Same State, Please Check Code");
    preState = curState;
    curState = state;
    // One pass per game state value: groups 0..4.
    for (int g = 0; g <= 4; ++g) WindowMgr::Instance().CloseGroupWindow(g);
    switch (curState) {
        case GameState::None: break;
        case GameState::Loading: WindowMgr::Instance().OpenWindow("LoadingWindow"); break;
        case GameState::Main:
            // Sets the battle state to Game, which lets Launch::Update run.
            BattleMgr::Instance().StartBattle();
            WindowMgr::Instance().OpenWindow("MainWindow");
            WindowMgr::Instance().OpenWindow("TopDataWindow");
            break;
        case GameState::Battle: WindowMgr::Instance().OpenWindow("BattleWindow"); break;
        case GameState::GameOver: WindowMgr::Instance().OpenWindow("GameOverWindow"); break;
        default: platform::Log::Error("Undefined:" + EnumName(curState)); break;
    }
}

}  // namespace game
