// A visible low-poly primitive on a node: which unit mesh, its size, where it
// sits in the node's frame and its material (colour, optional texture from
// "textures/NAME.png" under the asset root, emission added on top of the lit
// colour). A positive `shadow` drops a soft round blob of that radius on the
// ground below the node. Drawn while the node is active and the component enabled.
//   {"type": "MeshShape", "fields": {"mesh": "cylinder", "radius": 2, "height": 6, "color": "#7A5230"}}
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace platform {

class ComponentRegistry;

class MeshShape : public Component {
public:
    std::string mesh = "box";  // box, cylinder, cone, sphere, plane, roundedbox
    glm::vec3 size{1.f};       // box, plane (x, z), rounded box
    float radius = 0.5f;       // cylinder, cone, sphere
    float height = 1.f;        // cylinder, cone
    std::string axis = "y";    // cylinder / cone axis: x, y or z
    glm::vec3 offset{0.f};     // centre in the node's frame
    glm::vec4 color{1.f};
    std::string texture;       // empty: colour only
    glm::vec4 emission{0.f};   // rgb added unlit; a = 0 means none
    float shadow = 0.f;        // blob shadow radius; 0: none

    // The mesh to draw; Box for an unknown name.
    MeshKind Kind() const;
    // Unit mesh to node space: offset, axis turn and size.
    glm::mat4 ShapeMatrix() const;
    // Unit mesh to world space.
    glm::mat4 WorldMatrix() const;
};

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace platform
