/*
 * Maps an island to its world style, finds the material loaded for that style and copies it onto a
 * carried piece.
 */
#include "units/grass_material.h"

#include "platform/effects/mesh_renderer.h"
#include "platform/scene/node.h"
#include "world/island_view_mgr.h"

namespace game {

const std::string* GrassMaterial(int islandID) {
    const auto& materials = IslandViewMgr::Instance().matGrassDic;
    auto it = materials.find(IslandViewMgr::WorldStyle(islandID));
    // Points into matGrassDic, so use it at once and do not keep it.
    return it != materials.end() ? &it->second : nullptr;
}

void DressWithGrass(platform::Node* piece, int islandID) {
    const std::string* material = GrassMaterial(islandID);
    if (!material || !piece || piece->ChildCount() == 0) return;
    if (auto* mesh = piece->Child(0)->GetComponent<platform::MeshRenderer>()) mesh->material = *material;
}

}  // namespace game
