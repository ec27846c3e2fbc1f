// A building whose pieces are the direct children of "Root" (no descent into
// grand-children), each growing in 20 steps.
#pragma once

#include "world/building_view.h"

namespace game {

class OtherBuildingView : public BuildingView {
public:
    void Init() override;
};

}  // namespace game
