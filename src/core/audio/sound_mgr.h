// Music and sound effects. The game makes no sound yet; the component exists
// so that start-up finds it where the game expects it.
#pragma once

#include "core/framework/scene_singleton.h"

namespace game {

class SoundMgr : public SceneSingleton<SoundMgr> {};

}  // namespace game
