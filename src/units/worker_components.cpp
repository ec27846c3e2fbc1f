/*
 * Registers two component types under the exact strings by which a template must name them.
 */
#include "units/worker_components.h"

#include "platform/template/component_registry.h"
#include "units/build_worker.h"
#include "units/grass_worker.h"

namespace game {

void RegisterWorkerComponents(platform::ComponentRegistry& registry) {
    registry.Register<GrassWorker>("GrassWorker");
    registry.Register<BuildWorker>("BuildWorker");
}

}  // namespace game
