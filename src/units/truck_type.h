// The states a truck moves through and the three kinds of truck. The expedition
// truck uses TruckType to pick the cargo it shows; the truck classes themselves
// are told apart by their class.
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class TruckState : int {
    None = 0,    // not working: new, finished or being recycled
    Wait = 1,    // never entered
    Load = 2,    // sand trucks only: to and through the loading bay
    Enter = 3,   // to the unload target
    Unload = 4,  // the unload sequence runs
    Leave = 5,   // away to the road
};

enum class TruckType : int { Sand = 0, Grass = 1, Brick = 2 };

}  // namespace game

ISLE_ENUM_NAMES(game::TruckState, {game::TruckState::None, "None"}, {game::TruckState::Wait, "Wait"},
                {game::TruckState::Load, "Load"}, {game::TruckState::Enter, "Enter"},
                {game::TruckState::Unload, "Unload"}, {game::TruckState::Leave, "Leave"})
ISLE_ENUM_NAMES(game::TruckType, {game::TruckType::Sand, "Sand"}, {game::TruckType::Grass, "Grass"},
                {game::TruckType::Brick, "Brick"})
