// The geometry of a path tween: a curve through waypoints (Catmull-Rom or
// straight segments), sampled `resolution` times per segment so that a
// percentage of the path means that fraction of its length (constant speed).
//   TweenPath p({a, b, c}, PathType::CatmullRom);  p.PointAt(0.5f); p.TangentAt(0.5f);
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace platform {

enum class PathType { CatmullRom, Linear };

class TweenPath {
public:
    TweenPath() = default;
    // Consecutive duplicate points are dropped (they would make the curve loop back).
    TweenPath(std::vector<glm::vec3> points, PathType type, int resolution = 10);

    bool Empty() const { return m_points.empty(); }
    const std::vector<glm::vec3>& Points() const { return m_points; }
    PathType Type() const { return m_type; }
    // Length of the sampled path (exact for straight segments).
    float Length() const { return m_cumulative.empty() ? 0.f : m_cumulative.back(); }

    // Point at `percentage` (clamped to [0,1]) of the path's length.
    glm::vec3 PointAt(float percentage) const;
    // Direction of travel at `percentage`, not normalised; zero for a path without length.
    // At a corner of a straight path the direction of the segment ahead wins (behind at the end).
    glm::vec3 TangentAt(float percentage) const;
    // PointAt and TangentAt of one percentage, placing it on the curve once.
    void PointAndTangentAt(float percentage, glm::vec3& point, glm::vec3& tangent) const;

private:
    size_t Segments() const { return m_points.size() - 1; }
    // Curve parameter u in [0, segments] (integer part = segment) for a length fraction.
    double ParameterAt(float percentage) const;
    // Index of the first sample whose cumulative length exceeds `target` (upper_bound).
    size_t SampleAbove(float target) const;
    glm::vec3 CurvePoint(double u) const;
    // Point and derivative on segment `seg` at local parameter t.
    glm::vec3 PointOn(size_t seg, float t) const;
    glm::vec3 DerivativeOn(size_t seg, float t) const;
    glm::vec3 TangentAt(float percentage, size_t seg, float t) const;
    // Segment index and local parameter t in [0,1] of a curve parameter.
    size_t SegmentOf(double u, float& t) const;

    // A Catmull-Rom segment as a cubic: point(t) = 0.5 * (c3 t^3 + c2 t^2 + c1 t + c0).
    struct Cubic {
        glm::vec3 c3, c2, c1, c0;
    };

    std::vector<glm::vec3> m_points;
    std::vector<Cubic> m_cubics;  // one per segment (Catmull-Rom only)
    PathType m_type = PathType::Linear;
    int m_resolution = 10;
    // Cumulative length at each sample; samples sit at u = k / resolution
    // (Catmull-Rom) or at the waypoints (straight segments).
    std::vector<float> m_cumulative;
    // Where the last query found its sample: a tween asks for growing
    // percentages, so the next answer is mostly this one or the one after.
    mutable size_t m_lastSample = 0;
};

}  // namespace platform
