/*
 * Builds the road's piece list from the children of the root node and gives the centre of the next
 * waiting piece as the target. Init collects the children into one layer, and SortPiece orders
 * that layer and hands each node to AddPiece.
 */
#include "world/road_building_view.h"

#include <algorithm>

#include "platform/scene/node.h"

namespace game {

namespace {
constexpr int kRoadSteps = 10;
}  // namespace

void RoadBuildingView::Init() {
    Create();
    // A repeated Init keeps the existing pieces and goes straight to Reset, so no child is added
    // twice.
    if (pieceList.empty()) {
        if (platform::Node* root = Root()) {
            LayerMap yDic;
            auto& layer = yDic[0.f];
            for (size_t i = 0; i < root->ChildCount(); ++i) layer.push_back(root->Child(i));
            SortPiece(yDic, true, kRoadSteps);
        }
    }
    Reset();
}

void RoadBuildingView::SortPiece(LayerMap& yDic, bool change, int length) {
    for (auto& [y, nodes] : yDic) {
        if (sort)
            std::stable_sort(nodes.begin(), nodes.end(), [](platform::Node* a, platform::Node* b) {
                // The stable sort leaves pieces equal in both z and x in child order.
                const float az = ExactValue(a->Position().z), bz = ExactValue(b->Position().z);
                if (az != bz) return az < bz;
                return ExactValue(a->Position().x) < ExactValue(b->Position().x);
            });
        for (platform::Node* n : nodes) AddPiece(n, change, length);
    }
}

glm::vec3 RoadBuildingView::GetCenterPos() {
    // With no piece waiting, the base class decides the centre.
    if (!idleList.empty()) return idleList.front()->GetCenterPos();
    return BuildingView::GetCenterPos();
}

}  // namespace game
