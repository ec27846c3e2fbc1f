/*
 * Turns waypoints into a path that is queried by fraction of its length. The constructor does the
 * heavy work: it filters the points, builds the cubics of a curve and records the running length
 * at each sample. A query then goes from percentage to target length, to the sample interval that
 * holds it, to a curve parameter u, and last to a segment with a local t. Queries are const but
 * move m_lastSample, so two threads must not query one path object at the same time.
 */
#include "platform/tween/tween_path.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr float kSamePointDistance = 1e-5f;
}

TweenPath::TweenPath(std::vector<glm::vec3> points, PathType type, int resolution)
    : m_type(type), m_resolution(std::max(1, resolution)) {
    m_points.reserve(points.size());
    // Each point is compared with the last one kept, not with its input neighbour, so a run of
    // tiny steps still adds a point once it has drifted far enough.
    for (const glm::vec3& p : points)
        if (m_points.empty() || glm::length(p - m_points.back()) > kSamePointDistance) m_points.push_back(p);
    // Without a segment m_cumulative stays empty and Length() is 0. Queries must test the size
    // first, because Segments() would wrap around on an empty list.
    if (m_points.size() < 2) return;

    // Summed in double and rounded only when stored, so the error of many short steps does not
    // pile up.
    double total = 0.0;
    m_cumulative.push_back(0.f);
    if (m_type == PathType::Linear) {
        for (size_t i = 1; i < m_points.size(); ++i) {
            total += glm::length(m_points[i] - m_points[i - 1]);
            m_cumulative.push_back(static_cast<float>(total));
        }
        return;
    }
    m_cubics.reserve(Segments());
    for (size_t seg = 0; seg < Segments(); ++seg) {
        const glm::vec3 b = m_points[seg];
        const glm::vec3 c = m_points[seg + 1];
        // Open ends: mirror the neighbour so the curve leaves and enters along the end segments.
        const glm::vec3 a = seg > 0 ? m_points[seg - 1] : 2.f * b - c;
        const glm::vec3 d = seg + 2 < m_points.size() ? m_points[seg + 2] : 2.f * c - b;
        // The common factor 0.5 is left out here and applied in PointOn and DerivativeOn. At t = 0
        // only 2b remains, which gives b; at t = 1 the four terms add up to 2c, which gives c, so
        // the curve meets its waypoints.
        m_cubics.push_back({-a + 3.f * b - 3.f * c + d, 2.f * a - 5.f * b + 4.f * c - d, -a + c, 2.f * b});
    }
    // Three points at resolution 10 make 20 samples and, with the leading 0, 21 entries in
    // m_cumulative.
    const size_t samples = Segments() * static_cast<size_t>(m_resolution);
    glm::vec3 prev = m_points.front();
    for (size_t k = 1; k <= samples; ++k) {
        const glm::vec3 cur = CurvePoint(static_cast<double>(k) / m_resolution);
        total += glm::length(cur - prev);
        m_cumulative.push_back(static_cast<float>(total));
        prev = cur;
    }
}

// Worked example for a straight path with cumulative lengths 0, 3, 7 at 0.5: the target is 3.5,
// the first larger entry is 2, so k = 1, frac = 0.5 / 4 = 0.125 and u = 1.125.
double TweenPath::ParameterAt(float percentage) const {
    if (m_points.size() < 2) return 0.0;
    const float p = std::clamp(percentage, 0.f, 1.f);
    const float target = p * Length();
    const size_t n = m_cumulative.size();
    const size_t upper = SampleAbove(target);
    // At the full length the search returns n; the cap at n - 2 keeps k + 1 inside the array and
    // frac becomes 1.
    const size_t k = std::min(upper == 0 ? 0 : upper - 1, n - 2);
    const float span = m_cumulative[k + 1] - m_cumulative[k];
    const double frac = span > 0.f ? std::clamp((target - m_cumulative[k]) / span, 0.f, 1.f) : 0.0;
    const double perSegment = m_type == PathType::Linear ? 1.0 : static_cast<double>(m_resolution);
    return (static_cast<double>(k) + frac) / perSegment;
}

size_t TweenPath::SampleAbove(float target) const {
    const std::vector<float>& c = m_cumulative;
    const size_t n = c.size();
    // The lengths only grow, so the sample `i` with c[i - 1] <= target < c[i] is the
    // one upper_bound finds (a path with an infinite or NaN length is searched).
    if (std::isfinite(c.back())) {
        // Index n is a valid answer too: it means that no sample lies above the target. Going
        // backwards or jumping just fails both tries and costs a binary search.
        for (size_t i = m_lastSample; i <= n && i <= m_lastSample + 1; ++i)
            if ((i == 0 || !(target < c[i - 1])) && (i == n || target < c[i])) return m_lastSample = i;
    }
    m_lastSample = static_cast<size_t>(std::upper_bound(c.begin(), c.end(), target) - c.begin());
    return m_lastSample;
}

size_t TweenPath::SegmentOf(double u, float& t) const {
    // floor(u) clamped to the segments; below the last one u >= 0 truncates to it
    // (and a NaN u lands on the first, as max(0, floor(NaN)) did).
    const size_t last = Segments() - 1;
    // The range is tested before the cast, since converting a negative or huge double to size_t is
    // undefined. With two segments u = 2 gives segment 1 and t = 1, not a third segment.
    const size_t seg = u >= static_cast<double>(last) ? last : u > 0.0 ? static_cast<size_t>(u) : 0;
    t = static_cast<float>(u - static_cast<double>(seg));
    return seg;
}

glm::vec3 TweenPath::CurvePoint(double u) const {
    float t;
    const size_t seg = SegmentOf(u, t);
    return PointOn(seg, t);
}

glm::vec3 TweenPath::PointOn(size_t seg, float t) const {
    if (m_type == PathType::Linear) return glm::mix(m_points[seg], m_points[seg + 1], t);
    const Cubic& k = m_cubics[seg];
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * (k.c3 * t3 + k.c2 * t2 + k.c1 * t + k.c0);
}

// The derivative is taken by t, not by length, so its size changes along the path and only its
// direction is meaningful.
glm::vec3 TweenPath::DerivativeOn(size_t seg, float t) const {
    if (m_type == PathType::Linear) return m_points[seg + 1] - m_points[seg];
    const Cubic& k = m_cubics[seg];
    return 0.5f * (3.f * k.c3 * (t * t) + 2.f * k.c2 * t + k.c1);
}

glm::vec3 TweenPath::PointAt(float percentage) const {
    if (m_points.empty()) return glm::vec3(0.f);
    // The ends come straight from the waypoints, so a finished tween lands on them exactly,
    // without rounding from the cubic.
    if (m_points.size() < 2 || percentage <= 0.f) return m_points.front();
    if (percentage >= 1.f) return m_points.back();
    return CurvePoint(ParameterAt(percentage));
}

glm::vec3 TweenPath::TangentAt(float percentage) const {
    if (m_points.size() < 2) return glm::vec3(0.f);
    float t;
    const size_t seg = SegmentOf(ParameterAt(percentage), t);
    return TangentAt(percentage, seg, t);
}

glm::vec3 TweenPath::TangentAt(float percentage, size_t seg, float t) const {
    const glm::vec3 tangent = DerivativeOn(seg, t);
    if (glm::dot(tangent, tangent) > 1e-12f) return tangent;
    // A cusp of the curve: use the chord around the point instead.
    const float p = std::clamp(percentage, 0.f, 1.f);
    // At the ends the chord becomes one-sided, for example from 0.999 to 1. Its length is
    // unrelated to that of the derivative.
    return PointAt(std::min(p + 1e-3f, 1.f)) - PointAt(std::max(p - 1e-3f, 0.f));
}

void TweenPath::PointAndTangentAt(float percentage, glm::vec3& point, glm::vec3& tangent) const {
    if (m_points.size() < 2) {
        point = PointAt(percentage);
        tangent = glm::vec3(0.f);
        return;
    }
    float t;
    const size_t seg = SegmentOf(ParameterAt(percentage), t);
    // The same end rule as in PointAt, so both calls give the same point.
    if (percentage <= 0.f) point = m_points.front();
    else if (percentage >= 1.f) point = m_points.back();
    else point = PointOn(seg, t);
    tangent = TangentAt(percentage, seg, t);
}

}  // namespace platform
