// Scene objects by pool group and template name.
#pragma once

#include "core/framework/singleton.h"

namespace game {

class ObjectPool : public Singleton<ObjectPool> {
public:
    void Init() {}
};

}  // namespace game
