// Research levels and their profit additions.
#pragma once

#include "core/framework/singleton.h"
#include "meta/research_type.h"

namespace game {

class ResearchMgr : public Singleton<ResearchMgr> {
public:
    void Init() {}
    // The research addition of one effect; 0 until research is bought.
    float GetProfit(ProfitType /*type*/) const { return 0.f; }
    // The world cycle sets every common research back to level 0.
    void ResetCommon() {}
};

}  // namespace game
