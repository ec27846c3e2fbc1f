/*
 * Registers the vehicle components under string keys, which must match the spelling used in the
 * templates, whatever the C++ class is called.
 */
#include "units/unit_components.h"

#include "platform/template/component_registry.h"
#include "units/brick_truck.h"
#include "units/grass_truck.h"
#include "units/helicopter_parts.h"
#include "units/sand_truck.h"
#include "units/truck_rotation_proxy.h"
#include "units/truck_unlock_ui.h"

namespace game {

void RegisterUnitComponents(platform::ComponentRegistry& registry) {
    registry.Register<HelicopterArea>("HelicopterArea");
    registry.Register<HelicopterView>("HelicopterView");
    registry.Register<SandTruck>("SandTruck");
    registry.Register<GrassTruck>("GrassTruck");
    registry.Register<BrickTruck>("BrickTruck");
    // The two probe distances can be set from a template; both start at 1 in the class.
    registry.Register<TruckRotationProxy>("TruckRotationProxy")
        .Field("needleDistance", &TruckRotationProxy::needleDistance)
        .Field("needleHeightOffset", &TruckRotationProxy::needleHeightOffset);
    registry.Register<TruckUnlockUI>("TruckUnlockUI");
}

}  // namespace game
