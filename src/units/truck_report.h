// A snapshot of the current island's trucks for the QA console: one record per
// truck (type, state, position, target) and the number of trucks per type.
//   console.Register("trucks", "...", [](const Console::Args&) { return game::TrucksJson().dump(); });
#pragma once

#include <nlohmann/json.hpp>

namespace game {

// [{"type": "Sand", "state": "Load", "position": [x, y, z], "target": "...", "scripted": false,
//   "agent": {"canMove", "reachedEnd", "pathComplete", "remaining", "velocity", "path"}}, ...]
nlohmann::json TrucksJson();
// {"Sand": n, "Grass": n, "Brick": n}
nlohmann::json TruckCountsJson();

}  // namespace game
