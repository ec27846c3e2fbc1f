// The ground under the islands and the navigation graph scans.
#pragma once

#include "core/framework/scene_singleton.h"

namespace game {

class GroundCtrl : public SceneSingleton<GroundCtrl> {
public:
    void Init() {}
};

}  // namespace game
