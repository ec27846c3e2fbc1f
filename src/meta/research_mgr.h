// Research levels and their profit additions.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class ResearchMgr : public Singleton<ResearchMgr> {
public:
    void Init() {}
};

}  // namespace game
