// Internal: tells tweens that their node is gone. The first tween on a node
// adds a hidden TweenLifetime component; its token expires when the scene
// frees the node, so a tween never reads or writes a freed node.
#pragma once

#include <memory>

#include "platform/scene/component.h"

namespace platform {

class Node;

class TweenLifetime final : public Component {
public:
    TweenLifetime() { SetFrameCalls(false); }
    std::weak_ptr<void> Token() const { return m_token; }

private:
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

namespace detail {
// The node's liveness token (adds the TweenLifetime component on first use).
std::weak_ptr<void> NodeLifetimeToken(Node* node);
}  // namespace detail

}  // namespace platform
