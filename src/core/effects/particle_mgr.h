// Plays pooled particle effects by type: the effect comes from the pool
// (template "Particle/<type name>"), is placed, and returns to the pool by
// itself once played out (RecycleParticle).
//   ParticleMgr::Instance().CreateParticle(ParticleType::Hit, island, localPos);
#pragma once

#include <glm/glm.hpp>

#include "core/effects/particle_type.h"
#include "core/framework/singleton.h"

namespace platform {
class Node;
}

namespace game {

class ParticleMgr : public Singleton<ParticleMgr> {
public:
    // Under `parent` at a local position.
    platform::Node* CreateParticle(ParticleType type, platform::Node* parent, const glm::vec3& localPos);
    // Under the pool node at a world position.
    platform::Node* CreateParticle(ParticleType type, const glm::vec3& worldPos);
    // Inside a UI parent at an anchored position (local x, y without a rect).
    platform::Node* CreateParticle(ParticleType type, const glm::vec2& uiPos, platform::Node* parent);

private:
    friend class Singleton<ParticleMgr>;
    ParticleMgr() = default;
    platform::Node* Take(ParticleType type, platform::Node* parent);
    static void Start(platform::Node* obj);
};

}  // namespace game
