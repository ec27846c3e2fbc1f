// The manager of the laying-phase workers. It holds no state: the island
// creates, drives and recycles its workers; start-up only calls Init().
#pragma once

#include "core/framework/singleton.h"

namespace game {

class WorkerMgr : public Singleton<WorkerMgr> {
public:
    void Init() { InitMsg(); }
    void InitMsg() {}
    void Clear() { ClearMsg(); }
    void ClearMsg() {}
};

}  // namespace game
