#include "platform/physics/colliders.h"

#include "platform/engine.h"
#include "platform/physics/physics_world.h"

namespace platform {

struct MeshCollider::TreeNode {
    Bounds bounds;
    int first = 0, count = 0;
};

Collider::~Collider() {
    if (m_world) m_world->Remove(this);
}
void Collider::OnEnable() {
    if (!m_world && Engine::HasCurrent()) Engine::Current().Physics().Add(this);
}
void Collider::OnDisable() {
    if (m_world) m_world->Remove(this);
}
void Collider::NotifyShapeChanged() {
    if (m_world) m_world->MarkDirty(this);
}

bool BoxCollider::Raycast(const Ray&, float, RaycastHit&) const { return false; }
bool BoxCollider::Overlaps(const Bounds&) const { return false; }
Bounds BoxCollider::ComputeWorldBounds() const { return Bounds::Empty(); }
void BoxCollider::ShapeSignature(std::vector<float>&) const {}
bool SphereCollider::Raycast(const Ray&, float, RaycastHit&) const { return false; }
bool SphereCollider::Overlaps(const Bounds&) const { return false; }
Bounds SphereCollider::ComputeWorldBounds() const { return Bounds::Empty(); }
void SphereCollider::ShapeSignature(std::vector<float>&) const {}

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;
void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    ++m_version;
}
void MeshCollider::ClearMesh() { SetMesh({}, {}); }
bool MeshCollider::Raycast(const Ray&, float, RaycastHit&) const { return false; }
bool MeshCollider::Overlaps(const Bounds&) const { return false; }
Bounds MeshCollider::ComputeWorldBounds() const { return Bounds::Empty(); }
void MeshCollider::ShapeSignature(std::vector<float>&) const {}
void MeshCollider::BuildTree() {}

}  // namespace platform
