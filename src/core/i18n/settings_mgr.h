// Player settings (music, vibration).
#pragma once

#include "core/framework/singleton.h"

namespace game {

class SettingsMgr : public Singleton<SettingsMgr> {
public:
    void Init() {}
};

}  // namespace game
