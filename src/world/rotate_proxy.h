// Spins its node steadily: `speed` degrees per second about the node's own
// x, y and z axes (a template value). Disable the component to stop it.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/math/rotation.h"

namespace game {

class RotateProxy : public platform::Component {
public:
    void Update() override;

    glm::vec3 speed{0.f};

private:
    platform::math::EulerToQuatCache m_step;
};

}  // namespace game
