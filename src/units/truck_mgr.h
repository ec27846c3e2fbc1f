// Trucks of the hauling phases.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class TruckMgr : public Singleton<TruckMgr> {
public:
    void Init() {}
};

}  // namespace game
