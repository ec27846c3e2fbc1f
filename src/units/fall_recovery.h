// The fall recovery of trucks and workers on the uneven island, where gravity
// keeps their agents on the ground: one that has dropped below `fallLimit`
// (world height) fell through the ground and is put back at local height
// `recoverHeight`, above it. Nothing happens without an agent or while its
// gravity does not pull down.
//   RecoverFromFall(*GetNode(), ai, kFallLimit, kRecoverHeight);  // every frame
#pragma once

#include "platform/nav/nav_agent.h"
#include "platform/scene/node.h"

namespace game {

// Inline: asked every frame by every truck and worker, nearly always without gravity.
inline void RecoverFromFall(platform::Node& node, const platform::NavAgent* ai, float fallLimit, float recoverHeight) {
    if (!ai || ai->gravity.y >= 0.f) return;
    if (node.Position().y >= fallLimit) return;
    glm::vec3 p = node.LocalPosition();
    p.y = recoverHeight;
    node.SetLocalPosition(p);
}

}  // namespace game
