// Main camera pan, zoom and follow.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class CameraCtrl : public Singleton<CameraCtrl> {
public:
    void Init() {}
    void Update() {}
};

}  // namespace game
