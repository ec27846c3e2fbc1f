/*
 * Supplies a two-group fill order; the base Init reaches it through the virtual InitLandPoints.
 */
#include "world/snad_island_w3.h"

#include "platform/scene/node.h"

namespace game {

void SnadIslandW3::Init() { SandIsland::Init(); }

void SnadIslandW3::InitLandPoints() {
    std::vector<PointGroup> groups(2);
    groups[0].compare = SandPointOrder::NearFirst;
    groups[1].compare = SandPointOrder::XDown;
    for (platform::Node* n : PointNodes("Island/1")) {
        const glm::vec3 p = n->LocalPosition();
        // Beyond z -430, points with x 50 or more still fill with the main body.
        if ((p.z > -430.f && p.z < -50.f) || (p.z < -430.f && p.x >= 50.f))
            groups[0].nodes.push_back(n);
        else if (p.z < -430.f && p.x < 50.f)
            groups[1].nodes.push_back(n);
    }
    BuildLandPoints(groups);
}

}  // namespace game
