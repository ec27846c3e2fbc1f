// The reward kind column of the mission and sign-in tables. Read with the
// rows; every mission reward is paid in diamonds whatever it says.
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class RewardType : int { Coin = 0, Item = 1, Diamond = 2 };

}  // namespace game

ISLE_ENUM_NAMES(game::RewardType, {game::RewardType::Coin, "Coin"}, {game::RewardType::Item, "Item"},
                {game::RewardType::Diamond, "Diamond"})
