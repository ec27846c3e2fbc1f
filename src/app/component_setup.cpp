#include "app/component_setup.h"

#include "core/i18n/lang_proxy.h"
#include "platform/template/component_registry.h"

namespace app {

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    platform::ComponentRegistry& registry = platform::ComponentRegistry::Global();
    game::LangProxy::Register(registry);
}

}  // namespace app
