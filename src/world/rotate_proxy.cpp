#include "world/rotate_proxy.h"

#include "platform/engine.h"
#include "platform/scene/node.h"

namespace game {

void RotateProxy::Update() { GetNode()->Rotate(speed * platform::Engine::Current().Time().deltaTime); }

}  // namespace game
