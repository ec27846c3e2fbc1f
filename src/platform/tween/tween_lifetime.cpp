#include "platform/tween/tween_lifetime.h"

#include "platform/scene/node.h"

namespace platform::detail {

std::weak_ptr<void> NodeLifetimeToken(Node* node) { return node->GetOrAddComponent<TweenLifetime>()->Token(); }

}  // namespace platform::detail
