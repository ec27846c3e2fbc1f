// Shop items bought with diamonds.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class ShopMgr : public Singleton<ShopMgr> {
public:
    void Init() {}
};

}  // namespace game
