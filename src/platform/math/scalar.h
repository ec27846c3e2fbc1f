// Scalar and vector easing helpers the game's controllers use every frame:
// clamps, linear interpolation and a critically damped spring (SmoothDamp).
// They never read the frame clock; callers pass the frame's delta time.
#pragma once

#include <limits>

#include <glm/glm.hpp>

namespace platform::math {

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
// t is clamped to [0,1]; LerpUnclamped extrapolates.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }
// Where `v` lies between a and b, clamped to [0,1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// Moves `current` towards `target` by at most `maxDelta`.
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

// Critically damped spring towards `target`; reaches it in about `smoothTime` seconds.
// `velocity` is the caller's state between frames. Never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = std::numeric_limits<float>::infinity());
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float deltaTime, float maxSpeed = std::numeric_limits<float>::infinity());

}  // namespace platform::math
