/*
 * Scalar and vector helpers for easing a value towards a target. MoveTowards takes a step of
 * bounded length, while SmoothDamp follows a critically damped spring. The spring keeps no state
 * here: its speed lives in the caller's `velocity`, which must be handed back unchanged on the
 * next call.
 */
#include "platform/math/scalar.h"

#include <algorithm>
#include <cmath>

namespace platform::math {
namespace {
// The spring's decay factor exp(-omega*dt), by a cheap polynomial that is exact enough per frame.
float Decay(float x) { return 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x); }
}  // namespace

float InverseLerp(float a, float b, float v) {
    // An empty range would divide by zero. A reversed one works: a=10, b=0, v=2.5 gives -7.5 / -10
    // = 0.75.
    if (a == b) return 0.f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 d = target - current;
    const float len = glm::length(d);
    // The zero test matters only for a negative maxDelta, where the division below would otherwise
    // yield NaN.
    if (len <= maxDelta || len == 0.f) return target;
    return current + d / len * maxDelta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    // Leaves `velocity` untouched, and keeps deltaTime nonzero for the division further down.
    if (deltaTime <= 0.f) return current;
    const float omega = 2.f / smoothTime;
    const float decay = Decay(omega * deltaTime);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. From 0 to 100 with maxSpeed 10 and smoothTime 0.5,
    // change is -5 and the spring aims at 5; a 0.1 step from rest then gives about 0.31.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Tested against the caller's target, not the nearer one aimed at above: a step that passes it
    // lands on it and stops.
    if ((originalTarget - current > 0.f) == (out > originalTarget)) {
        out = originalTarget;
        velocity = (out - originalTarget) / deltaTime;
    }
    return out;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0.f) return current;
    const float omega = 2.f / smoothTime;
    const float decay = Decay(omega * deltaTime);
    const glm::vec3 originalTarget = target;
    glm::vec3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    // Shortens the whole vector, not each component, so the direction is kept.
    if (len > maxChange) change = change / len * maxChange;
    const glm::vec3 clampedTarget = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 out = clampedTarget + (change + temp) * decay;
    // A positive dot means the step went beyond the target as seen from `current`.
    if (glm::dot(originalTarget - current, out - originalTarget) > 0.f) {
        out = originalTarget;
        velocity = glm::vec3(0.f);
    }
    return out;
}

}  // namespace platform::math
