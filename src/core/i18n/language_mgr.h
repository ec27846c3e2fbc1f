// Chosen language and the text lookups (filled in with localisation).
#pragma once

#include "core/framework/singleton.h"

namespace game {

class LanguageMgr : public Singleton<LanguageMgr> {
public:
    void Init() {}
};

}  // namespace game
