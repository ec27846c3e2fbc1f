/*
 * Lets the base class create the building first, and layers the root's direct children only if
 * pieceList is still empty, before resetting.
 */
#include "world/other_building_view.h"

#include "platform/scene/node.h"

namespace game {

namespace {
constexpr int kOtherSteps = 20;
}  // namespace

void OtherBuildingView::Init() {
    Create();
    if (pieceList.empty()) {
        if (platform::Node* root = Root()) {
            LayerMap yDic;
            for (size_t i = 0; i < root->ChildCount(); ++i) AddToLayers(yDic, root->Child(i));
            SortPiece(yDic, true, kOtherSteps);
        }
    }
    Reset();
}

}  // namespace game
