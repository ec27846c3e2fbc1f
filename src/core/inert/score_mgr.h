// Score keeping: kept in the start-up order, holds no game behaviour.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class ScoreMgr : public Singleton<ScoreMgr> {
public:
    void Init() {}
};

}  // namespace game
