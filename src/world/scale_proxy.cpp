/*
 * Moves one scale value up and down and applies it to all axes, turning round once a limit is
 * reached.
 */
#include "world/scale_proxy.h"

#include "platform/engine.h"
#include "platform/scene/node.h"

namespace game {

void ScaleProxy::Awake() {
    local = GetNode()->LocalScale();
    timer = local.x;
}

void ScaleProxy::Update() {
    const float d = platform::Engine::Current().Time().deltaTime * speed;
    if (isScale) {
        timer += d;
        GetNode()->SetLocalScale(timer);
        // The value may pass the limit by up to one step.
        if (timer >= maxScale) isScale = false;
    } else {
        timer -= d;
        GetNode()->SetLocalScale(timer);
        if (timer <= minScale) isScale = true;
    }
}

}  // namespace game
