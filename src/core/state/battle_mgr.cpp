#include "core/state/battle_mgr.h"

#include "core/inert/player_mgr.h"
#include "economy/island_mgr.h"
#include "ui/framework/window_mgr.h"

namespace game {

void BattleMgr::StartBattle() {
    PlayerMgr::Instance().StartBattle();
    state = BattleState::Game;
    // A player who quit right after finishing an island is offered the next world at once.
    if (IslandMgr::Instance().IsCurBuildComplete()) WindowMgr::Instance().OpenWindow("NextWorldWindow");
}

}  // namespace game
