// The look of a mesh node: which material it is drawn with. Nothing is drawn
// headless; the material name is kept so that a renderer (and a test) reads what
// the game chose, e.g. the grass material of the island on a carried roll.
//   node->GetComponent<platform::MeshRenderer>()->material = "Materials/UI";
#pragma once

#include <string>

#include "platform/scene/component.h"

namespace platform {

class MeshRenderer : public Component {
public:
    // Template data: the material asset the mesh is drawn with (empty: the mesh's own).
    std::string material;
};

}  // namespace platform
