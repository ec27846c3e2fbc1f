// Makes the vehicle components known to a template registry, so truck and
// sign templates can name them: SandTruck, GrassTruck, BrickTruck,
// TruckRotationProxy, TruckUnlockUI, the helicopter parts.
// Call once at start-up, before the first truck template is parsed.
//   game::RegisterUnitComponents(platform::ComponentRegistry::Global());
#pragma once

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterUnitComponents(platform::ComponentRegistry& registry);

}  // namespace game
