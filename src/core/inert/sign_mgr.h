// Daily sign-in: kept in the start-up order, holds no game behaviour.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class SignMgr : public Singleton<SignMgr> {
public:
    void Init() {}
};

}  // namespace game
