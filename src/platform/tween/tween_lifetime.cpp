#include "platform/tween/tween_lifetime.h"

#include <typeinfo>

#include "platform/scene/node.h"
#include "platform/template/component_registry.h"

namespace platform::detail {

std::weak_ptr<void> NodeLifetimeToken(Node* node) {
    if (auto* existing = node->GetComponent<TweenLifetime>()) return existing->Token();
    // Registered so that copying a live node (list cells) copies it without an
    // "is not registered" error; the copy gets a token of its own.
    auto& registry = ComponentRegistry::Global();
    if (!registry.FindByType(typeid(TweenLifetime))) registry.Register<TweenLifetime>("TweenLifetime");
    return node->AddComponent<TweenLifetime>()->Token();
}

}  // namespace platform::detail
