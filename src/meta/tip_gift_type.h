// Kinds of tip gift (the TipGiftType column of the tip-gift table): a cash
// gift or a free investment.
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class TipGiftType : int { None = 0, Cash = 1, GoldProduct = 2 };

}  // namespace game

ISLE_ENUM_NAMES(game::TipGiftType, {game::TipGiftType::None, "None"}, {game::TipGiftType::Cash, "Cash"},
                {game::TipGiftType::GoldProduct, "GoldProduct"})
