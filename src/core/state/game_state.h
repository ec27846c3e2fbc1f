// The game states and the battle states that gate the manager tick.
#pragma once

#include "core/framework/enum_names.h"

namespace game {

// GameState selects the windows that GameStateMgr::SwitchState opens, while BattleState decides
// whether Launch::Update does its work: it returns early in every value but Game. A battle starts
// in Wait, and BattleMgr::StartBattle moves it to Game.
enum class GameState { None = 0, Loading = 1, Main = 2, Battle = 3, GameOver = 4 };
enum class BattleState { Wait = 0, Game = 1, Pause = 2, WaitRevive = 3, GameOver = 4 };

}  // namespace game

ISLE_ENUM_NAMES(game::GameState, {game::GameState::None, "None"}, {game::GameState::Loading, "Loading"},
                {game::GameState::Main, "Main"}, {game::GameState::Battle, "Battle"},
                {game::GameState::GameOver, "GameOver"})
ISLE_ENUM_NAMES(game::BattleState, {game::BattleState::Wait, "Wait"}, {game::BattleState::Game, "Game"},
                {game::BattleState::Pause, "Pause"}, {game::BattleState::WaitRevive, "WaitRevive"},
                {game::BattleState::GameOver, "GameOver"})
