#include "units/truck_report.h"

#include "core/framework/enum_names.h"
#include "platform/scene/node.h"
#include "units/truck.h"
#include "world/island.h"
#include "world/island_view_mgr.h"

namespace game {
namespace {

template <typename F>
void ForEachTruck(F&& f) {
    Island* island = IslandViewMgr::Instance().curIsland;
    if (!island) return;
    for (const auto* list : {&island->sandTrucks, &island->grassTrucks, &island->brickTrucks})
        for (platform::Node* node : *list)
            if (Truck* t = node ? node->GetComponent<Truck>() : nullptr) f(*t);
}

}  // namespace

nlohmann::json TrucksJson() {
    nlohmann::json trucks = nlohmann::json::array();
    ForEachTruck([&](const Truck& t) {
        const glm::vec3 p = t.GetNode()->Position();
        trucks.push_back({{"type", EnumName(t.Type())},
                          {"state", EnumName(t.state)},
                          {"position", {p.x, p.y, p.z}},
                          {"target", t.DescribeTarget()},
                          {"scripted", t.HasScriptedMove()}});
    });
    return trucks;
}

nlohmann::json TruckCountsJson() {
    nlohmann::json counts = {{"Sand", 0}, {"Grass", 0}, {"Brick", 0}};
    ForEachTruck([&](const Truck& t) {
        auto& n = counts[EnumName(t.Type())];
        n = n.get<int>() + 1;
    });
    return counts;
}

}  // namespace game
