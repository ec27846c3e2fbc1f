// The three currencies, as reward messages name them.
#pragma once

#include "core/framework/enum_names.h"

namespace game {
enum class CurrencyType : int { Cash = 0, Diamond = 1, Part = 2 };
}

ISLE_ENUM_NAMES(game::CurrencyType, {game::CurrencyType::Cash, "Cash"}, {game::CurrencyType::Diamond, "Diamond"},
                {game::CurrencyType::Part, "Part"})
