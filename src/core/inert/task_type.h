// Kinds of daily task of the inert task feature (the TaskType column of the
// never-loaded task table). The game defines no kinds, so only None exists.
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class TaskType : int { None = 0 };

}  // namespace game

ISLE_ENUM_NAMES(game::TaskType, {game::TaskType::None, "None"})
