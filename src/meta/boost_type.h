// The boost multiplier classes: one boost timer per member. The member names
// appear in table cells and in the timers' save keys.
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class BoostType : int {
    Boost_x2 = 0,
    Boost_x4 = 1,
    Boost_x5 = 2,
    Boost_x10 = 3,
    Boost_x20 = 4,
    Boost_x50 = 5,
    Boost_x100 = 6,
    Boost_x500 = 7,
    Boost_x1000 = 8,
};

}  // namespace game

ISLE_ENUM_NAMES(game::BoostType, {game::BoostType::Boost_x2, "Boost_x2"}, {game::BoostType::Boost_x4, "Boost_x4"},
                {game::BoostType::Boost_x5, "Boost_x5"}, {game::BoostType::Boost_x10, "Boost_x10"},
                {game::BoostType::Boost_x20, "Boost_x20"}, {game::BoostType::Boost_x50, "Boost_x50"},
                {game::BoostType::Boost_x100, "Boost_x100"}, {game::BoostType::Boost_x500, "Boost_x500"},
                {game::BoostType::Boost_x1000, "Boost_x1000"})
