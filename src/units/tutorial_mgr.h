// The first-play tutorial steps.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class TutorialMgr : public Singleton<TutorialMgr> {
public:
    void Init() {}
};

}  // namespace game
