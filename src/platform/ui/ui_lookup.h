// Component lookups for the UI's hot paths (hit tests run over every element):
// a remembered component is checked by address, and canvases are found in
// their short registry, so no type test runs per element.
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

// The canvas on the node itself, or null.
inline Canvas* CanvasOn(const Node* node) {
    if (!node) return nullptr;
    for (Canvas* c : Canvas::All())
        if (c->GetNode() == node) return c;
    return nullptr;
}

}  // namespace platform::ui_detail
