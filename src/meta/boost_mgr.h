// Boost inventory and running boost timers.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class BoostMgr : public Singleton<BoostMgr> {
public:
    void Init() {}
    void Update() {}
};

}  // namespace game
