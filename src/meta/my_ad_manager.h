// The gate to the ad service: rewarded videos and interstitials.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class MyAdManager : public Singleton<MyAdManager> {
public:
    void Init() {}
};

}  // namespace game
