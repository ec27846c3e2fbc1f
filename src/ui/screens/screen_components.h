// Makes the screens' window components available to templates.
#pragma once

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterScreenComponents(platform::ComponentRegistry& registry);

}  // namespace game
