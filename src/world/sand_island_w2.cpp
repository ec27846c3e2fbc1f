/*
 * Supplies the fill order for a layout split into five groups. The base Init calls the virtual
 * InitLandPoints, which lands here, and BuildLandPoints then joins the groups in the order A to E.
 */
#include "world/sand_island_w2.h"

#include "platform/scene/node.h"

namespace game {

void SandIslandW2::Init() { SandIsland::Init(); }

void SandIslandW2::InitLandPoints() {
    enum { A, B, C, D, E };
    std::vector<PointGroup> groups(5);
    groups[A].compare = SandPointOrder::NearFirst;
    groups[B].compare = SandPointOrder::ZDownXUp;
    groups[C].compare = SandPointOrder::ZDownXDown;
    groups[D].compare = SandPointOrder::XDown;
    groups[E].compare = SandPointOrder::XUp;
    for (platform::Node* n : PointNodes("Island/1")) {
        const glm::vec3 p = n->LocalPosition();
        // The middle strip is narrower past z -515: a point at x 40 belongs to A at z -100 but to
        // B at z -600. Points at z -50 or above join no group.
        if ((p.z >= -515.f && p.z < -50.f && p.x > -65.f && p.x < 65.f) ||
            (p.z < -515.f && p.x > -33.f && p.x < 33.f))
            groups[A].nodes.push_back(n);
        else if ((p.z < -515.f && p.x >= 33.f) || (p.z < -50.f && p.x >= 65.f))
            groups[B].nodes.push_back(n);
        else if ((p.z < -515.f && p.x <= -33.f) || (p.z < -50.f && p.x <= -65.f))
            groups[C].nodes.push_back(n);
    }
    for (platform::Node* n : PointNodes("Island/2")) {
        const float x = n->LocalPosition().x;
        // A point at exactly x 0 joins neither side.
        if (x > 0.f)
            groups[D].nodes.push_back(n);
        else if (x < 0.f)
            groups[E].nodes.push_back(n);
    }
    BuildLandPoints(groups);
}

}  // namespace game
