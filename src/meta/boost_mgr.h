// Boost inventory and running boost timers.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class BoostMgr : public Singleton<BoostMgr> {
public:
    static constexpr float SpeedBoostMul = 2.0f;

    void Init() {}
    void Update() {}
    // The income multiplier: 1 while no boost runs.
    float GetTotalMul() const { return 1.0f; }
    bool SpeedBoostOpen() const { return false; }
    bool AircraftOpen() const { return false; }
};

}  // namespace game
