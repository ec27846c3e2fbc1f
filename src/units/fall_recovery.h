// The fall recovery of trucks and workers on the uneven island, where gravity
// keeps their agents on the ground: one that has dropped below `fallLimit`
// (world height) fell through the ground and is put back at local height
// `recoverHeight`, above it. Nothing happens without an agent or while its
// gravity does not pull down.
//   RecoverFromFall(*GetNode(), ai, kFallLimit, kRecoverHeight);  // every frame
#pragma once

namespace platform {
class NavAgent;
class Node;
}  // namespace platform

namespace game {

void RecoverFromFall(platform::Node& node, const platform::NavAgent* ai, float fallLimit, float recoverHeight);

}  // namespace game
