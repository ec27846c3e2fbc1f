// The battle state: Wait until the main state is reached, then Game for the
// rest of the run. Only the manager tick of Launch reads it.
#pragma once

#include "core/framework/singleton.h"
#include "core/state/game_state.h"

namespace game {

class BattleMgr : public Singleton<BattleMgr> {
public:
    void Init() {}
    void InitMsg() {}
    void Clear() {}
    void ClearMsg() {}
    void StartBattle();

    BattleState state = BattleState::Wait;
};

}  // namespace game
