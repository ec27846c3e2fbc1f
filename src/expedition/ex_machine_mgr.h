// The expedition truck and robot.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class ExMachineMgr : public Singleton<ExMachineMgr> {
public:
    void Init() {}
    void SetData() {}
    void Update() {}
};

}  // namespace game
