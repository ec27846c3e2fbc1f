// A ray: origin and unit direction. Shared by the camera (screen rays) and
// the physics queries, so a screen ray can be cast without conversion.
#pragma once

#include <glm/glm.hpp>

namespace platform {

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
