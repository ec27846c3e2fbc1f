// Daily tasks: kept in the start-up order, holds no game behaviour.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class TaskMgr : public Singleton<TaskMgr> {
public:
    void Init() {}
};

}  // namespace game
