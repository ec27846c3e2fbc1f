// Copies a live node with its subtree, the way windows duplicate a hidden row
// template ("Cell_AddCoin", list cells): names, activity, layers, local
// transforms and every registered component with the fields it can read back.
//   Node* cell = CloneNode(*cellTemplate, cellTemplate->Parent());
// References to nodes inside the copied subtree point at their copies; others stay.
#pragma once

#include "platform/template/component_registry.h"

namespace platform {

class Node;

// Under `parent` (null: a scene root), keeping the original's local placement.
// Components whose type is not registered are left out, with an error line.
Node* CloneNode(const Node& original, Node* parent, const ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace platform
