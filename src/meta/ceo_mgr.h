// Hired CEOs and their skill additions.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class CEOMgr : public Singleton<CEOMgr> {
public:
    void Init() {}
};

}  // namespace game
