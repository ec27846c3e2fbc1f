// The truck manager. It holds no state: the island creates and recycles its
// trucks (see Island and Truck); Launch calls Init during start-up.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class TruckMgr : public Singleton<TruckMgr> {
public:
    void Init() { InitMsg(); }
    void InitMsg() {}
    void Clear() { ClearMsg(); }
    void ClearMsg() {}
};

}  // namespace game
