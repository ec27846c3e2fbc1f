// Pulses its node's uniform scale between `minScale` and `maxScale` at
// `speed` units per second, starting from the node's x scale and growing.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/component.h"

namespace game {

class ScaleProxy : public platform::Component {
public:
    void Awake() override;
    void Update() override;

    float maxScale = 1.f;
    float minScale = 1.f;
    float speed = 1.f;
    float timer = 0.f;
    bool isScale = true;
    glm::vec3 local{1.f};
};

}  // namespace game
