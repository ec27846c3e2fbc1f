/*
 * Works out the slope of the ground from the movement since the last call and eases the body
 * towards it. Update tweens the local x rotation to the negated result of Steepness. Steepness
 * also moves m_lastPosition on, so a second call in the same frame sees no movement and has no
 * direction to probe.
 */
#include "units/truck_rotation_proxy.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_manager.h"

namespace game {
namespace {

platform::LayerMask DefaultLayer() { return platform::LayerMask::FromLayer(platform::Layers::kDefault); }

}  // namespace

void TruckRotationProxy::Update() {
    const float s = Steepness();
    // A new tween every frame; it takes the rotation over from the previous one.
    platform::Engine::Current().Tweens().LocalRotate(GetNode(), glm::vec3(-s, 0.f, 0.f), kTiltTime);
}

float TruckRotationProxy::Steepness() {
    const glm::vec3 p = GetNode()->Position();
    const glm::vec3 moved = p - m_lastPosition;
    const float len = glm::length(moved);
    // A body that did not move has no direction (not a NaN).
    m_forward = len > 1e-5f ? moved / len : glm::vec3(0.f);
    m_lastPosition = p;

    platform::PhysicsWorld& physics = platform::Engine::Current().Physics();
    const glm::vec3 down(0.f, -1.f, 0.f);
    const glm::vec3 lift(0.f, needleHeightOffset, 0.f);
    if (!physics.Raycast(p + lift, down, kRayLength, DefaultLayer(), hitCur)) return 0.f;
    if (physics.RaycastAll(p + m_forward * needleDistance + lift, down, kRayLength, DefaultLayer(), m_hits) == 0)
        return 0.f;
    // front() must be the hit nearest to the start of the ray, whatever order the query used.
    std::stable_sort(m_hits.begin(), m_hits.end(),
                     [](const platform::RaycastHit& x, const platform::RaycastHit& y) { return x.distance < y.distance; });
    const glm::vec3 a = m_hits.front().point;
    const glm::vec3 b = hitCur.point;
    const float m = glm::length(a - b);
    if (m == 0.f) return 0.f;
    // A point 0.5 higher and 1 further along gives m = 1.118, and asin(0.5 / 1.118) is 26.6
    // degrees. The inner clamp keeps a rounding error from leaving the range of asin.
    const float angle = std::asin(std::clamp((a.y - b.y) / m, -1.f, 1.f)) * 180.f / 3.1415927f;
    return std::clamp(angle, -kMaxTilt, kMaxTilt);
}

}  // namespace game
