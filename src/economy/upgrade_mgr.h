// The fifteen upgrades of the current island.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class UpgradeMgr : public Singleton<UpgradeMgr> {
public:
    void Init() {}
};

}  // namespace game
