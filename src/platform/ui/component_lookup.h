// A component found on one node and kept until that node's components change,
// for lookups made every frame.
#pragma once

#include <cstdint>

#include "platform/scene/node.h"

namespace platform::ui_detail {

// The first live T on the node (as Node::GetComponent), looked up again only
// after a component was added to it or destroyed. The node must outlive the holder.
template <typename T>
class ComponentLookup {
public:
    T* On(const Node* node) {
        return On(node, [](const Node* n) { return n->GetComponent<T>(); });
    }
    // The same with a search of its own: find(node) gives the component.
    template <typename Find>
    T* On(const Node* node, Find&& find) {
        if (!node) return nullptr;
        if (node != m_node || node->ComponentsVersion() != m_version) {
            m_node = node;
            m_version = node->ComponentsVersion();
            m_found = find(node);
        }
        return m_found;
    }

private:
    const Node* m_node = nullptr;
    uint32_t m_version = 0;
    T* m_found = nullptr;
};

}  // namespace platform::ui_detail
