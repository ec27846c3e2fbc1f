// Sand land of the third world layout (no "Island/2"): the main body first,
// then the far corner on the low-x side.
#pragma once

#include "world/sand_island.h"

namespace game {

class SnadIslandW3 : public SandIsland {
public:
    void Init() override;
    void InitLandPoints() override;
};

}  // namespace game
