// A small test world for the navigation tests: flat ground boxes, obstacle
// walls and a grid graph over them, on a bare engine.
#pragma once

#include <string>

#include "platform/nav/navigation_system.h"
#include "platform/physics/engine_scope.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"

namespace platform::test_support {

class NavWorld : public EngineScope {
protected:
    NavigationSystem& nav() { return engine->Navigation(); }
    // A slab whose top face is at `top`.
    Node* Ground(glm::vec3 center, glm::vec2 size, float top = 0.f, const std::string& name = "ground") {
        Node* n = scene().CreateNode(name);
        n->SetPosition({center.x, top - 0.5f, center.z});
        n->AddComponent<BoxCollider>()->size = {size.x, 1.f, size.y};
        return n;
    }
    // An obstacle-layer block standing on y = 0 from (x0,z0) to (x1,z1).
    Node* Wall(float x0, float z0, float x1, float z1, const std::string& name = "wall") {
        Node* n = scene().CreateNode(name);
        n->SetLayer(Layers::kObstacle);
        n->SetPosition({(x0 + x1) * 0.5f, 1.5f, (z0 + z1) * 0.5f});
        n->AddComponent<BoxCollider>()->size = {x1 - x0, 3.f, z1 - z0};
        return n;
    }
    GridGraph& Graph(int width, int depth, float cell, glm::vec3 center = glm::vec3(0.f)) {
        GridGraphSettings s;
        s.center = center;
        s.width = width;
        s.depth = depth;
        s.cellSize = cell;
        s.rayHeight = 50.f;
        s.rayLength = 100.f;
        return nav().AddGraph(s);
    }
    // Does the x/z segment pass through the rectangle?
    static bool SegmentCrossesRect(glm::vec3 a, glm::vec3 b, float x0, float z0, float x1, float z1) {
        for (int i = 0; i <= 200; ++i) {
            const glm::vec3 p = a + (b - a) * (static_cast<float>(i) / 200.f);
            if (p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1) return true;
        }
        return false;
    }
};

}  // namespace platform::test_support
