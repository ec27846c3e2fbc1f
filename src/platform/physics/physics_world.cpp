#include "platform/physics/physics_world.h"

namespace platform {

PhysicsWorld::PhysicsWorld(const FrameTime* clock, float cellSize) : m_clock(clock), m_cellSize(cellSize) {}
PhysicsWorld::~PhysicsWorld() {
    for (auto& e : m_entries)
        if (e.collider) e.collider->m_world = nullptr;
}
bool PhysicsWorld::Raycast(const glm::vec3&, const glm::vec3&, float, LayerMask, RaycastHit&) { return false; }
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3&, const glm::vec3&, float, LayerMask) { return {}; }
size_t PhysicsWorld::RaycastAll(const glm::vec3&, const glm::vec3&, float, LayerMask, std::vector<RaycastHit>& out) {
    out.clear();
    return 0;
}
bool PhysicsWorld::CheckBox(const glm::vec3&, const glm::vec3&, LayerMask) { return false; }
void PhysicsWorld::SyncTransforms() {}
void PhysicsWorld::Add(Collider* c) {
    m_entries.push_back({});
    m_entries.back().collider = c;
    c->m_world = this;
    c->m_slot = static_cast<int>(m_entries.size() - 1);
}
void PhysicsWorld::Remove(Collider* c) {
    if (c->m_slot >= 0) m_entries[static_cast<size_t>(c->m_slot)].collider = nullptr;
    m_free.push_back(c->m_slot);
    c->m_world = nullptr;
    c->m_slot = -1;
}
void PhysicsWorld::MarkDirty(Collider*) {}

}  // namespace platform
