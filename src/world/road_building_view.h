// The island's road, built as one building: every child of "Root" is a
// piece of 10 steps, in one layer, ordered near to far (z ascending, then x)
// when `sort` is set, else in child order. Carriers aim at the next waiting piece.
#pragma once

#include "world/building_view.h"

namespace game {

class RoadBuildingView : public BuildingView {
public:
    void Init() override;
    void SortPiece(LayerMap& yDic, bool change, int length) override;
    glm::vec3 GetCenterPos() override;

    bool sort = true;
};

}  // namespace game
