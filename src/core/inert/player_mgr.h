// Player record: its battle start does nothing.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class PlayerMgr : public Singleton<PlayerMgr> {
public:
    void Init() {}
    void StartBattle() {}
};

}  // namespace game
