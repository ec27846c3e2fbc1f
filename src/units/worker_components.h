// Makes the worker components known to a template registry, so the worker
// templates can name them: GrassWorker, BuildWorker. Call once at start-up,
// before the first worker template is parsed.
//   game::RegisterWorkerComponents(platform::ComponentRegistry::Global());
#pragma once

namespace platform {
class ComponentRegistry;
}

namespace game {

void RegisterWorkerComponents(platform::ComponentRegistry& registry);

}  // namespace game
