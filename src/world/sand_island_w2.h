// Sand land of the second world layout: a long tongue of land filled from the
// middle out, then both flanks from the far end, then the two sides of "Island/2".
#pragma once

#include "world/sand_island.h"

namespace game {

class SandIslandW2 : public SandIsland {
public:
    void Init() override;
    void InitLandPoints() override;
};

}  // namespace game
