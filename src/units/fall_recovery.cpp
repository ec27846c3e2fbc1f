/*
 * Checks the world height against the limit but writes only the local height, so local x and z are
 * kept.
 */
#include "units/fall_recovery.h"

#include "platform/nav/nav_agent.h"
#include "platform/scene/node.h"

namespace game {

void RecoverFromFall(platform::Node& node, const platform::NavAgent* ai, float fallLimit, float recoverHeight) {
    if (!ai || ai->gravity.y >= 0.f) return;
    if (node.Position().y >= fallLimit) return;
    glm::vec3 p = node.LocalPosition();
    p.y = recoverHeight;
    node.SetLocalPosition(p);
}

}  // namespace game
