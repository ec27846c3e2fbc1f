// Mission slots and their progress.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class MissionMgr : public Singleton<MissionMgr> {
public:
    void InitList() {}
    void InitMsg() {}
    // The world-cycle reset of progress.
    void ResetAll() {}
};

}  // namespace game
