// Collider components: shapes on a node that the physics queries can hit.
// A collider takes part while it is enabled on an active node, on its node's
// layer, in the node's world transform (rotation and non-uniform scale too):
//   auto* box = node->AddComponent<BoxCollider>();  box->size = {4, 1, 4};
//   mesh->SetMesh(vertices, indices);  // local space; call again to rebuild
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/physics/bounds.h"
#include "platform/scene/component.h"

namespace platform {

class Collider;
class Node;
class PhysicsWorld;

struct RaycastHit {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};  // unit, facing back along the ray
    float distance = 0.f;
    Node* node = nullptr;
    Collider* collider = nullptr;
};

class Collider : public Component {
public:
    ~Collider() override;

    // The shape alone (no layer or activity test): first point where the world-space
    // ray (unit direction) enters it within maxDistance. A ray that starts inside a
    // box or sphere does not hit it; mesh triangles are hit from both sides.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
    // Does the shape touch this world-space axis-aligned box?
    virtual bool Overlaps(const Bounds& box) const = 0;
    // World-space box around the shape, from the node's current transform.
    virtual Bounds ComputeWorldBounds() const = 0;

    // The world this collider is registered with (null while disabled or inactive).
    PhysicsWorld* World() const { return m_world; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() { SetFrameCalls(false); }
    // Field values the world compares at each sync to notice shape edits (unused ones 0).
    using ShapeKey = std::array<float, 6>;
    virtual ShapeKey ShapeSignature() const = 0;
    // Tells the registered world to refresh this collider's bounds now.
    void NotifyShapeChanged();

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_world = nullptr;
    int m_slot = -1;
};

class BoxCollider : public Collider {
public:
    glm::vec3 center{0.f};  // local space
    glm::vec3 size{1.f};

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool Overlaps(const Bounds& box) const override;
    Bounds ComputeWorldBounds() const override;

protected:
    ShapeKey ShapeSignature() const override;
};

// World radius = radius × the largest absolute axis of the node's world scale.
class SphereCollider : public Collider {
public:
    glm::vec3 center{0.f};
    float radius = 0.5f;

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool Overlaps(const Bounds& box) const override;
    Bounds ComputeWorldBounds() const override;

protected:
    ShapeKey ShapeSignature() const override;
};

// A triangle mesh in the node's local space with its own bounding-volume tree.
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    // Replaces the mesh (three indices per triangle; out-of-range triangles are dropped
    // with an error line) and rebuilds the tree. Cheap enough to call per delivery.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices);
    void ClearMesh();
    const std::vector<glm::vec3>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }
    size_t TriangleCount() const { return m_indices.size() / 3; }
    // Bumped by every SetMesh / ClearMesh.
    uint32_t Version() const { return m_version; }

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool Overlaps(const Bounds& box) const override;
    Bounds ComputeWorldBounds() const override;

protected:
    ShapeKey ShapeSignature() const override;

private:
    struct TreeNode;
    void BuildTree();
    std::vector<glm::vec3> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<TreeNode> m_tree;
    std::vector<uint32_t> m_triOrder;  // triangle indices in tree-leaf order
    Bounds m_localBounds = Bounds::Empty();
    uint32_t m_version = 0;
};

}  // namespace platform
