// Per-window settings, set in the window template on the window's root node:
// layer, opening and closing animation, outside-click close, mask, the two
// positions of the Position animation and the exclusive group (0 = none).
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "ui/framework/window_types.h"

namespace game {

class WindowInfo : public platform::Component {
public:
    WindowType windowType = WindowType::Normal;
    OpenAnimType openAnimType = OpenAnimType::None;
    OpenAnimType closeAnimType = OpenAnimType::None;
    float animTime = 0.3f;
    bool closeOnEmpty = false;
    bool mask = false;
    glm::vec3 defaultPos{0.f};  // local position when hidden (Position animation)
    glm::vec3 openPos{0.f};     // local position when shown (Position animation)
    int group = 0;
};

}  // namespace game
