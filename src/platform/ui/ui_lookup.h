// Component lookups for the UI's hot paths (hit tests run over every element):
// a remembered component is checked by address, and canvases by their exact
// type, so no dynamic cast runs per element.
#pragma once

#include <typeinfo>

#include "platform/scene/node.h"
#include "platform/ui/canvas.h"

namespace platform::ui_detail {

// `cache` if it is still a component of `node`, else the first T on it (remembered).
// T is the exact type (a subclass would be looked up every time).
template <typename T>
T* CachedComponent(const Node* node, T*& cache) {
    if (!node) return cache = nullptr;
    if (cache) {
        for (const auto& c : node->Components())
            // The type check guards against a new component at a freed one's address.
            if (const Component* held = c.get(); held == static_cast<Component*>(cache) && typeid(*held) == typeid(T))
                return cache;
    }
    return cache = node->GetComponent<T>();
}

// The canvas on the node itself, or null. A node holds a few components while
// the scene may hold hundreds of canvases (pooled world labels), so the node is searched.
inline Canvas* CanvasOn(const Node* node) {
    if (!node) return nullptr;
    for (const auto& c : node->Components())
        if (Component* held = c.get(); typeid(*held) == typeid(Canvas)) return static_cast<Canvas*>(held);
    return nullptr;
}

}  // namespace platform::ui_detail
