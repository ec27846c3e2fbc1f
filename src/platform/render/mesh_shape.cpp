/*
 * Turns a shape's fields into the matrix that places its unit mesh. Kind decides which size fields
 * count, ShapeMatrix combines them with the offset and axis turn, and WorldMatrix puts the node's
 * transform in front. RegisterRenderComponents ties field names to the members they fill.
 */
#include "platform/render/mesh_shape.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/node.h"
#include "platform/template/component_registry.h"

namespace platform {

MeshKind MeshShape::Kind() const {
    MeshKind kind = MeshKind::Box;
    ParseMeshKind(mesh, kind);
    return kind;
}

glm::mat4 MeshShape::ShapeMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), offset);
    glm::vec3 scale = size;
    switch (Kind()) {
        case MeshKind::Cylinder:
        case MeshKind::Cone:
            // The unit radius is 0.5, so the scale takes the diameter: radius 2 and height 6 give
            // (4, 6, 4).
            scale = glm::vec3(radius * 2.f, height, radius * 2.f);
            // The unit mesh stands along y; lay it along x or z when asked.
            if (axis == "x")
                m = glm::rotate(m, glm::radians(-90.f), glm::vec3(0, 0, 1));
            else if (axis == "z")
                m = glm::rotate(m, glm::radians(90.f), glm::vec3(1, 0, 0));
            break;
        case MeshKind::Sphere: scale = glm::vec3(radius * 2.f); break;
        // A size of (10, 5, 0) is read as 10 by 5, with y standing in for the depth.
        case MeshKind::Plane: scale = glm::vec3(size.x, 1.f, size.z == 0.f ? size.y : size.z); break;
        default: break;
    }
    // The scale is the rightmost factor, so it acts along the mesh's own axes before the turn.
    return glm::scale(m, scale);
}

glm::mat4 MeshShape::WorldMatrix() const {
    const Node* node = GetNode();
    return node ? node->LocalToWorldMatrix() * ShapeMatrix() : ShapeMatrix();
}

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<MeshShape>("MeshShape")
        .Field("mesh", &MeshShape::mesh)
        .Field("size", &MeshShape::size)
        .Field("radius", &MeshShape::radius)
        .Field("height", &MeshShape::height)
        .Field("axis", &MeshShape::axis)
        .Field("offset", &MeshShape::offset)
        .Field("color", &MeshShape::color)
        .Field("texture", &MeshShape::texture)
        .Field("emission", &MeshShape::emission)
        .Field("shadow", &MeshShape::shadow);
}

}  // namespace platform
