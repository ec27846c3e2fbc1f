// Makes the island world's components and their template fields known to a
// component registry, so world templates can carry them. Call once at start-up,
// before the first world template is loaded:
//   game::RegisterWorldComponents(platform::ComponentRegistry::Global());
#pragma once

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterWorldComponents(platform::ComponentRegistry& registry);

}  // namespace game
