// Makes the physics, navigation and animation components and their template
// fields known to a component registry. Call it after the effect components,
// so "Animator" creates the state-machine animator. Safe to call again.
//   platform::RegisterPhysicsNavAnimationComponents(platform::ComponentRegistry::Global());
#pragma once

namespace platform {

class ComponentRegistry;

void RegisterPhysicsNavAnimationComponents(ComponentRegistry& registry);

}  // namespace platform
