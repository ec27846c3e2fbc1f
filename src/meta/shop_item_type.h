// Kinds of shop items and how an item is paid or unlocked (the ItemType and
// UnLockType columns of the shop table).
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class ItemType : int { TimeWarp = 0, Boost = 1, Parts = 2 };

enum class UnLockType : int { None = 0, Gold = 1, Task = 2, Diamond = 3 };

}  // namespace game

ISLE_ENUM_NAMES(game::ItemType, {game::ItemType::TimeWarp, "TimeWarp"}, {game::ItemType::Boost, "Boost"},
                {game::ItemType::Parts, "Parts"})
ISLE_ENUM_NAMES(game::UnLockType, {game::UnLockType::None, "None"}, {game::UnLockType::Gold, "Gold"},
                {game::UnLockType::Task, "Task"}, {game::UnLockType::Diamond, "Diamond"})
