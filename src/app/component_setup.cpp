/*
 * Fills the global component registry with the game's components, one group after another. A
 * static flag lets the first call do the work and makes later calls return at once, so several
 * entry points may call it. The order of the groups is part of the result, since a later
 * registration can replace an earlier one of the same name.
 */
#include "app/component_setup.h"

#include "core/effects/effect_registration.h"
#include "core/i18n/lang_proxy.h"
#include "platform/nav/component_registration.h"
#include "platform/ui/ui_components.h"
#include "ui/framework/framework_components.h"
#include "ui/screens/screen_components.h"
#include "units/unit_components.h"
#include "units/worker_components.h"
#include "world/world_components.h"
#include "platform/template/component_registry.h"

namespace app {

void RegisterGameComponents() {
    static bool done = false;
    if (done) return;
    // The flag lasts as long as the process and is not tied to the registry's contents.
    done = true;
    platform::ComponentRegistry& registry = platform::ComponentRegistry::Global();
    platform::RegisterUiComponents(registry);
    game::RegisterEffectComponents(registry);
    // After the effects: its state-machine "Animator" replaces the parameter-only one.
    platform::RegisterPhysicsNavAnimationComponents(registry);
    game::RegisterWindowComponents(registry);
    game::LangProxy::Register(registry);
    game::RegisterWorldComponents(registry);
    game::RegisterUnitComponents(registry);
    game::RegisterWorkerComponents(registry);
    game::RegisterScreenComponents(registry);
}

}  // namespace app
