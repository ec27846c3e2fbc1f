// Spins its node steadily: `speed` degrees per second about the node's own
// x, y and z axes (a template value). Disable the component to stop it.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "world/euler_rotation_cache.h"

namespace game {

class RotateProxy : public platform::Component {
public:
    void Update() override;

    glm::vec3 speed{0.f};

private:
    EulerRotationCache m_step;
};

}  // namespace game
