// A round obstacle for local avoidance: a regular polygon of `edge` sides
// (5 to 12) of `radius` around `center` on the node, `height` tall, in the
// node's local coordinates and following the node.
#pragma once

#include <glm/glm.hpp>

#include "platform/nav/rvo.h"

namespace game {

class RVOCylinderObstacle : public platform::RVOObstacle {
public:
    void CreateObstacles() override;
    bool StaticObstacle() const override { return false; }
    bool LocalCoordinates() const override { return true; }
    float Height() const override { return height; }

    float height = 1.f;
    int edge = 5;
    float radius = 1.f;
    glm::vec2 center{0.f, 0.f};
};

}  // namespace game
