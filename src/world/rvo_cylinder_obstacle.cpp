/*
 * Replaces the obstacle's outline with a regular polygon on the plane y = 0, after bringing its
 * size fields into range.
 */
#include "world/rvo_cylinder_obstacle.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

void RVOCylinderObstacle::CreateObstacles() {
    edge = std::clamp(edge, 5, 12);
    if (radius < 0.1f) radius = 0.1f;
    radius = std::fabs(radius);
    height = std::fabs(height);
    std::vector<glm::vec3> vertices;
    vertices.reserve(static_cast<size_t>(edge));
    // Five edges give steps of 72 degrees, with corners at 0, 72, 144, 216 and 288.
    const float step = 360.f / static_cast<float>(edge);
    float angle = 0.f;
    for (int i = 0; i < edge; ++i) {
        const float rad = glm::radians(angle);
        // The 2D centre's y is an offset along z.
        vertices.emplace_back(center.x + radius * std::cos(rad), 0.f, center.y + radius * std::sin(rad));
        angle += step;
    }
    AddObstacle(vertices, height);
}

}  // namespace game
