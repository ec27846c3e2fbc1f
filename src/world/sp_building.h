// A special building raised as a single piece: the "Root" node itself grows in 20 steps.
#pragma once

#include "world/building_view.h"

namespace game {

class SPBuilding : public BuildingView {
public:
    void Init() override;
};

}  // namespace game
