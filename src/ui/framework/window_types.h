// The enumerations of the window framework: the drawing layer of a window,
// its opening and closing animations, and whether a mask is in use.
#pragma once

#include "core/framework/enum_names.h"

namespace game {

enum class WindowType { Normal = 0, Modal = 1, Tips = 2, System = 3 };
enum class OpenAnimType { None = 0, Position = 1, Scale = 2, Alpha = 3, ScaleAndAlpha = 4, Custom = 5 };
enum class UIMaskState { None = 0, Use = 1 };

}  // namespace game

ISLE_ENUM_NAMES(game::WindowType, {game::WindowType::Normal, "Normal"}, {game::WindowType::Modal, "Modal"},
                {game::WindowType::Tips, "Tips"}, {game::WindowType::System, "System"})
ISLE_ENUM_NAMES(game::OpenAnimType, {game::OpenAnimType::None, "None"}, {game::OpenAnimType::Position, "Position"},
                {game::OpenAnimType::Scale, "Scale"}, {game::OpenAnimType::Alpha, "Alpha"},
                {game::OpenAnimType::ScaleAndAlpha, "ScaleAndAlpha"}, {game::OpenAnimType::Custom, "Custom"})
ISLE_ENUM_NAMES(game::UIMaskState, {game::UIMaskState::None, "None"}, {game::UIMaskState::Use, "Use"})
