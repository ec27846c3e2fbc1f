// Where blob shadows land: the walkable ground (layer Default) under a point.
#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/physics/physics_world.h"

namespace platform {

float GroundHeightBelow(const glm::vec3& point) {
    if (Engine::HasCurrent()) {
        RaycastHit hit;
        if (Engine::Current().Physics().Raycast(point + glm::vec3(0.f, 3.f, 0.f), {0.f, -1.f, 0.f}, 40.f,
                                                LayerMask::FromLayer(0), hit))
            return hit.point.y;
    }
    return point.y;
}

}  // namespace platform
