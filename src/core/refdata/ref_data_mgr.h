// Loads the data tables at start-up: four at once (InitBasic), then all
// eleven one per resumption of a timed sequence (Init).
#pragma once

#include "core/framework/singleton.h"
#include "platform/sequence.h"

namespace game {

class RefDataMgr : public Singleton<RefDataMgr> {
public:
    void InitBasic();
    platform::Sequence Init();
};

}  // namespace game
