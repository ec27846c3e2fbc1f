// Wall-clock time stamps and the per-minute play counter.
#pragma once

#include <cstdint>

#include "core/framework/singleton.h"

namespace game {

class TimeMgr : public Singleton<TimeMgr> {
public:
    void Update() {}
};

}  // namespace game
