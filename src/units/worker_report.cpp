/*
 * Builds JSON from the live workers of the current island, read afresh on each call. Both public
 * functions hand a callback to one walker, which goes through the grass list and then the build
 * list, so the records come in that order. With no current island the results are an empty array
 * and zero counts.
 */
#include "units/worker_report.h"

#include <cmath>

#include "core/framework/enum_names.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/node.h"
#include "units/worker.h"
#include "world/box_proxy.h"
#include "world/island.h"
#include "world/island_view_mgr.h"

namespace game {
namespace {

// Null nodes and nodes without a Worker component are skipped, so the callback can rely on a valid
// worker.
template <typename F>
void ForEachWorker(F&& f) {
    Island* island = IslandViewMgr::Instance().curIsland;
    if (!island) return;
    for (const auto* list : {&island->grassWorkers, &island->buildWorkers})
        for (platform::Node* node : *list)
            if (Worker* w = node ? node->GetComponent<Worker>() : nullptr) f(*w);
}

nlohmann::json Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

nlohmann::json WorkersJson() {
    nlohmann::json workers = nlohmann::json::array();
    ForEachWorker([&](const Worker& w) {
        // A destination whose x is not finite counts as none and becomes null, since JSON has no
        // number for infinity.
        const bool heading = w.ai && std::isfinite(w.ai->destination.x);
        workers.push_back({{"type", EnumName(w.Type())},
                           {"state", EnumName(w.state)},
                           {"position", Vec(w.GetNode()->Position())},
                           {"box", w.target ? nlohmann::json(w.target->ID) : nlohmann::json(nullptr)},
                           {"carrying", w.itemList.size()},
                           {"destination", heading ? Vec(w.ai->destination) : nlohmann::json(nullptr)}});
    });
    return workers;
}

nlohmann::json WorkerCountsJson() {
    // Both keys start at zero so that a kind without workers still appears; they must match the
    // WorkerType names.
    nlohmann::json counts = {{"Grass", 0}, {"Brick", 0}};
    ForEachWorker([&](const Worker& w) {
        auto& n = counts[EnumName(w.Type())];
        n = n.get<int>() + 1;
    });
    return counts;
}

}  // namespace game
