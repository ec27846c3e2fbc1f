/*
 * Registers the platform's effect components and the game's own RecycleParticle in a component
 * registry.
 */
#include "core/effects/effect_registration.h"

#include "core/effects/recycle_particle.h"
#include "platform/effects/effect_components.h"
#include "platform/effects/particle_system.h"
#include "platform/template/component_registry.h"

namespace game {

void RegisterEffectComponents(platform::ComponentRegistry& registry) {
    platform::RegisterEffectComponents(registry);
    registry.Register<RecycleParticle>("RecycleParticle");
}

void EnsureEffectComponentsRegistered() {
    auto& registry = platform::ComponentRegistry::Global();
    // One type from each group is looked up, so a registry holding only the platform's components
    // still gets RecycleParticle.
    if (registry.FindByType(typeid(RecycleParticle)) && registry.FindByType(typeid(platform::ParticleSystem))) return;
    game::RegisterEffectComponents(registry);
}

}  // namespace game
