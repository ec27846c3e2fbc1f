/*
 * Takes an effect from the pool, places it and then starts it; the three overloads differ in the
 * parent and in how the position is read. A null from the pool ends the call with null and nothing
 * started.
 */
#include "core/effects/particle_mgr.h"

#include "core/effects/recycle_particle.h"
#include "core/pool/object_pool.h"
#include "platform/scene/node.h"
#include "platform/ui/rect_transform.h"

namespace game {

platform::Node* ParticleMgr::Take(ParticleType type, platform::Node* parent) {
    // The enum name picks the template: ParticleType::Hit asks for "Hit" in "Particle".
    return ObjectPool::Instance().GetGO("Particle", EnumName(type), parent, false);
}

void ParticleMgr::Start(platform::Node* obj) { obj->GetOrAddComponent<RecycleParticle>()->Play(); }

platform::Node* ParticleMgr::CreateParticle(ParticleType type, platform::Node* parent, const glm::vec3& localPos) {
    platform::Node* obj = Take(type, parent);
    if (!obj) return nullptr;
    // Placed before Start, so the effect does not begin at a position left from an earlier use.
    obj->SetLocalPosition(localPos);
    Start(obj);
    return obj;
}

platform::Node* ParticleMgr::CreateParticle(ParticleType type, const glm::vec3& worldPos) {
    platform::Node* obj = Take(type, ObjectPool::Instance().GetTrans());
    if (!obj) return nullptr;
    obj->SetPosition(worldPos);
    Start(obj);
    return obj;
}

platform::Node* ParticleMgr::CreateParticle(ParticleType type, const glm::vec2& uiPos, platform::Node* parent) {
    platform::Node* obj = Take(type, parent);
    if (!obj) return nullptr;
    if (auto* rect = obj->GetComponent<platform::RectTransform>())
        rect->SetAnchoredPosition(uiPos);
    else
        obj->SetLocalPosition({uiPos.x, uiPos.y, 0.f});
    Start(obj);
    return obj;
}

}  // namespace game
