/*
 * Makes the root node itself the building's single piece, added once however often Init runs, and
 * then resets the building.
 */
#include "world/sp_building.h"

#include "platform/scene/node.h"

namespace game {

namespace {
constexpr int kSpecialSteps = 20;
}  // namespace

void SPBuilding::Init() {
    Create();
    if (pieceList.empty()) {
        if (platform::Node* root = Root()) {
            LayerMap yDic;
            yDic[0.f].push_back(root);
            SortPiece(yDic, true, kSpecialSteps);
        }
    }
    Reset();
}

}  // namespace game
