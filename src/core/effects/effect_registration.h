// Makes the effect components known to the global component registry before
// templates that use them are parsed: ParticleSystem, Animator, AudioSource
// and RecycleParticle. Cheap to call again; the pool and the window manager call it.
#pragma once

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterEffectComponents(platform::ComponentRegistry& registry);
// Registers into the global registry unless already done.
void EnsureEffectComponentsRegistered();

}  // namespace game
