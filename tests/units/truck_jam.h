// A jam for the stuck-truck tests: a standing agent that never gives way, just
// ahead of a truck on its way, close enough that the avoidance prefers standing.
#pragma once

#include <glm/glm.hpp>

#include "platform/nav/nav_agent.h"
#include "platform/nav/rvo.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "units/truck.h"

namespace game {

// Where the truck is heading next, flat on the ground (zero when it has no way ahead).
inline glm::vec3 FlatAhead(const Truck& truck) {
    glm::vec3 ahead = truck.ai->SteeringTarget() - truck.GetNode()->Position();
    ahead.y = 0.f;
    return ahead;
}

inline platform::Node* PlaceJamAhead(platform::Scene& scene, const Truck& truck) {
    platform::Node* jam = scene.CreateNode("Jam");
    jam->SetPosition(truck.GetNode()->Position() + glm::normalize(FlatAhead(truck)) * (2.f * truck.rvo->radius - 0.1f));
    jam->AddComponent<platform::NavAgent>()->canMove = false;
    auto* blocker = jam->AddComponent<platform::RVOController>();
    blocker->radius = truck.rvo->radius;
    blocker->locked = true;
    return jam;
}

}  // namespace game
