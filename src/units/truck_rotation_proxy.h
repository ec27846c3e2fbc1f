// Tilts a truck body with the slope of the ground under it: two downward rays
// (under the body and one step ahead along the direction of travel) give the
// slope angle, clamped to ±45 degrees. Enabled only while the truck's gravity
// is on, that is on the island with uneven ground.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/colliders.h"
#include "platform/scene/component.h"

namespace game {

class TruckRotationProxy : public platform::Component {
public:
    static constexpr float kMaxTilt = 45.f;
    static constexpr float kRayLength = 100.f;
    static constexpr float kTiltTime = 0.3f;

    void Update() override;
    // The slope along the direction of travel in degrees (positive uphill), 0 without ground.
    float Steepness();

    glm::vec3 m_lastPosition{0.f};
    glm::vec3 m_forward{0.f};
    float needleDistance = 1.f;
    float needleHeightOffset = 1.f;
    platform::RaycastHit hitCur;

private:
    std::vector<platform::RaycastHit> m_hits;
};

}  // namespace game
