// Tips and gifts offered during play.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class TipMgr : public Singleton<TipMgr> {
public:
    void Init() {}
    void Update() {}
};

}  // namespace game
