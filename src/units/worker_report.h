// A snapshot of the current island's workers for the QA console: one record per
// worker (type, state, position, target box, load) and the number per type.
//   console.Register("workers", "...", [](const Console::Args&) { return game::WorkersJson().dump(); });
#pragma once

#include <nlohmann/json.hpp>

namespace game {

// [{"type": "Grass", "state": "ToLoad", "position": [x, y, z], "box": 2 | null,
//   "carrying": n, "destination": [x, y, z] | null}, ...]
nlohmann::json WorkersJson();
// {"Grass": n, "Brick": n}
nlohmann::json WorkerCountsJson();

}  // namespace game
