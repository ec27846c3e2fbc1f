// Makes the effect components (ParticleSystem, Animator, AudioSource, MeshRenderer) and
// their template fields known to a component registry. Safe to call again.
//   platform::RegisterEffectComponents(platform::ComponentRegistry::Global());
#pragma once

namespace platform {

class ComponentRegistry;

void RegisterEffectComponents(ComponentRegistry& registry);

}  // namespace platform
