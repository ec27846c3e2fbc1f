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
    for (const glm::vec3& p : points)
        if (m_points.empty() || glm::length(p - m_points.back()) > kSamePointDistance) m_points.push_back(p);
    if (m_points.size() < 2) return;

    double total = 0.0;
    m_cumulative.push_back(0.f);
    if (m_type == PathType::Linear) {
        for (size_t i = 1; i < m_points.size(); ++i) {
            total += glm::length(m_points[i] - m_points[i - 1]);
            m_cumulative.push_back(static_cast<float>(total));
        }
        return;
    }
    const size_t samples = Segments() * static_cast<size_t>(m_resolution);
    glm::vec3 prev = m_points.front();
    for (size_t k = 1; k <= samples; ++k) {
        const glm::vec3 cur = CurvePoint(static_cast<double>(k) / m_resolution);
        total += glm::length(cur - prev);
        m_cumulative.push_back(static_cast<float>(total));
        prev = cur;
    }
}

double TweenPath::ParameterAt(float percentage) const {
    if (m_points.size() < 2) return 0.0;
    const float p = std::clamp(percentage, 0.f, 1.f);
    const float target = p * Length();
    const size_t n = m_cumulative.size();
    const size_t upper = static_cast<size_t>(std::upper_bound(m_cumulative.begin(), m_cumulative.end(), target) -
                                             m_cumulative.begin());
    const size_t k = std::min(upper == 0 ? 0 : upper - 1, n - 2);
    const float span = m_cumulative[k + 1] - m_cumulative[k];
    const double frac = span > 0.f ? std::clamp((target - m_cumulative[k]) / span, 0.f, 1.f) : 0.0;
    const double perSegment = m_type == PathType::Linear ? 1.0 : static_cast<double>(m_resolution);
    return (static_cast<double>(k) + frac) / perSegment;
}

void TweenPath::CurveControls(size_t segment, glm::vec3& a, glm::vec3& b, glm::vec3& c, glm::vec3& d) const {
    b = m_points[segment];
    c = m_points[segment + 1];
    // Open ends: mirror the neighbour so the curve leaves and enters along the end segments.
    a = segment > 0 ? m_points[segment - 1] : 2.f * b - c;
    d = segment + 2 < m_points.size() ? m_points[segment + 2] : 2.f * c - b;
}

glm::vec3 TweenPath::CurvePoint(double u) const {
    const size_t seg = std::min(static_cast<size_t>(std::max(0.0, std::floor(u))), Segments() - 1);
    const float t = static_cast<float>(u - static_cast<double>(seg));
    if (m_type == PathType::Linear) return glm::mix(m_points[seg], m_points[seg + 1], t);
    glm::vec3 a, b, c, d;
    CurveControls(seg, a, b, c, d);
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((-a + 3.f * b - 3.f * c + d) * t3 + (2.f * a - 5.f * b + 4.f * c - d) * t2 + (-a + c) * t + 2.f * b);
}

glm::vec3 TweenPath::CurveDerivative(double u) const {
    const size_t seg = std::min(static_cast<size_t>(std::max(0.0, std::floor(u))), Segments() - 1);
    const float t = static_cast<float>(u - static_cast<double>(seg));
    if (m_type == PathType::Linear) return m_points[seg + 1] - m_points[seg];
    glm::vec3 a, b, c, d;
    CurveControls(seg, a, b, c, d);
    return 0.5f * (3.f * (-a + 3.f * b - 3.f * c + d) * (t * t) + 2.f * (2.f * a - 5.f * b + 4.f * c - d) * t +
                   (-a + c));
}

glm::vec3 TweenPath::PointAt(float percentage) const {
    if (m_points.empty()) return glm::vec3(0.f);
    if (m_points.size() < 2 || percentage <= 0.f) return m_points.front();
    if (percentage >= 1.f) return m_points.back();
    return CurvePoint(ParameterAt(percentage));
}

glm::vec3 TweenPath::TangentAt(float percentage) const {
    if (m_points.size() < 2) return glm::vec3(0.f);
    const glm::vec3 tangent = CurveDerivative(ParameterAt(percentage));
    if (glm::dot(tangent, tangent) > 1e-12f) return tangent;
    // A cusp of the curve: use the chord around the point instead.
    const float p = std::clamp(percentage, 0.f, 1.f);
    return PointAt(std::min(p + 1e-3f, 1.f)) - PointAt(std::max(p - 1e-3f, 0.f));
}

}  // namespace platform
