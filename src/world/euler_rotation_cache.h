// The rotation of the last Euler angles asked for. Spinning parts turn by the
// same step frame after frame and some parts hold a fixed angle, so the sines
// and cosines are worked out again only when the angles change.
#pragma once

#include <cstring>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/math/rotation.h"

namespace game {

class EulerRotationCache {
public:
    // The same as math::EulerToQuat(degrees). Angles are compared bit for bit:
    // -0 and 0 give rotations that differ in the sign of a zero.
    const glm::quat& Of(const glm::vec3& degrees) {
        if (!m_valid || std::memcmp(&degrees, &m_degrees, sizeof(glm::vec3)) != 0) {
            m_degrees = degrees;
            m_rotation = platform::math::EulerToQuat(degrees);
            m_valid = true;
        }
        return m_rotation;
    }

private:
    bool m_valid = false;
    glm::vec3 m_degrees{0.f};
    glm::quat m_rotation{1.f, 0.f, 0.f, 0.f};
};

}  // namespace game
