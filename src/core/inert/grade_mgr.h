// Player grade: kept in the start-up order, holds no game behaviour.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class GradeMgr : public Singleton<GradeMgr> {
public:
    void Init() {}
};

}  // namespace game
