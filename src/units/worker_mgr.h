// Workers of the laying phases.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class WorkerMgr : public Singleton<WorkerMgr> {
public:
    void Init() {}
};

}  // namespace game
