/*
 * Ties three window classes to the component names under which templates ask for them, so a name
 * changed here must change in the templates too.
 */
#include "ui/screens/screen_components.h"

#include "platform/template/component_registry.h"
#include "ui/screens/main_window.h"
#include "ui/screens/next_world_window.h"
#include "ui/screens/top_data_window.h"

namespace game {

void RegisterScreenComponents(platform::ComponentRegistry& registry) {
    registry.Register<MainWindow>("MainWindow");
    registry.Register<TopDataWindow>("TopDataWindow");
    registry.Register<NextWorldWindow>("NextWorldWindow");
}

}  // namespace game
