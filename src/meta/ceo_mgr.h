// Hired CEOs and the summed addition of each skill kind.
#pragma once

#include "core/framework/singleton.h"
#include "meta/ceo_skill_type.h"

namespace game {

class CEOMgr : public Singleton<CEOMgr> {
public:
    void Init() {}
    // The summed addition of one skill kind; 0 while no CEO is hired.
    float GetTypeAddition(CEOSkillType /*skillType*/) const { return 0.f; }
};

}  // namespace game
