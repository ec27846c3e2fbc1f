#include "world/rotate_proxy.h"

#include "platform/engine.h"
#include "platform/scene/node.h"

namespace game {

// Node::Rotate in local space, with the step's rotation remembered.
void RotateProxy::Update() {
    platform::Node* node = GetNode();
    node->SetLocalRotation(node->LocalRotation() * m_step.Of(speed * platform::Engine::Current().Time().deltaTime));
}

}  // namespace game
