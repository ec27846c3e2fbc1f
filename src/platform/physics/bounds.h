// Axis-aligned boxes and rays in world space, shared by the physics queries
// and the navigation graph updates.
//   Bounds b = Bounds::FromMinMax(lo, hi);  if (b.Intersects(other)) ...
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "platform/math/ray.h"
#include <limits>

namespace platform {

struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f};  // half sizes, never negative

    static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    // An empty box that any Encapsulate replaces.
    static Bounds Empty() {
        constexpr float inf = std::numeric_limits<float>::infinity();
        return {glm::vec3(0.f), glm::vec3(-inf)};
    }
    bool IsEmpty() const { return extents.x < 0.f || extents.y < 0.f || extents.z < 0.f; }
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    glm::vec3 Size() const { return extents * 2.f; }

    void Encapsulate(const glm::vec3& p) {
        if (IsEmpty()) {
            center = p;
            extents = glm::vec3(0.f);
            return;
        }
        *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p));
    }
    void Encapsulate(const Bounds& b) {
        if (b.IsEmpty()) return;
        if (IsEmpty()) {
            *this = b;
            return;
        }
        *this = FromMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max()));
    }
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& b) const {
        const glm::vec3 d = glm::abs(b.center - center);
        const glm::vec3 e = b.extents + extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
};

// Slab test of a ray against an axis-aligned box; on a hit [tEnter, tExit] is the
// part of the ray inside (tEnter may be negative when the origin is inside).
// `invDir` is 1/direction per axis (infinite for zero components).
inline bool RayBoxSlab(const glm::vec3& origin, const glm::vec3& invDir, const glm::vec3& lo, const glm::vec3& hi,
                       float& tEnter, float& tExit) {
    float t0 = -std::numeric_limits<float>::infinity();
    float t1 = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        if (std::isinf(invDir[a])) {
            if (origin[a] < lo[a] || origin[a] > hi[a]) return false;
            continue;
        }
        float tn = (lo[a] - origin[a]) * invDir[a];
        float tf = (hi[a] - origin[a]) * invDir[a];
        if (tn > tf) std::swap(tn, tf);
        t0 = std::max(t0, tn);
        t1 = std::min(t1, tf);
        if (t0 > t1) return false;
    }
    tEnter = t0;
    tExit = t1;
    return true;
}

inline glm::vec3 SafeInverse(const glm::vec3& d) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {d.x != 0.f ? 1.f / d.x : inf, d.y != 0.f ? 1.f / d.y : inf, d.z != 0.f ? 1.f / d.z : inf};
}

}  // namespace platform
