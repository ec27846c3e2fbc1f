// Builds and holds the scene of the island being played.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class IslandViewMgr : public Singleton<IslandViewMgr> {
public:
    void Init() {}
};

}  // namespace game
