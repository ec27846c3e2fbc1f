/*
 * Turns the trucks of the current island into JSON. Both public functions walk the three truck
 * lists through ForEachTruck, which hands each Truck it finds to a callback, so the choice of
 * lists and the null checks stay in one place. Nothing is cached: a call reads positions, states
 * and agents as they are at that moment.
 */
#include "units/truck_report.h"

#include "core/framework/enum_names.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/node.h"
#include "units/truck.h"
#include "world/island.h"
#include "world/island_view_mgr.h"

namespace game {
namespace {

template <typename F>
void ForEachTruck(F&& f) {
    Island* island = IslandViewMgr::Instance().curIsland;
    // Without a current island the callback does not run: TrucksJson gives an empty array and
    // TruckCountsJson three zeros.
    if (!island) return;
    for (const auto* list : {&island->sandTrucks, &island->grassTrucks, &island->brickTrucks})
        for (platform::Node* node : *list)
            if (Truck* t = node ? node->GetComponent<Truck>() : nullptr) f(*t);
}

}  // namespace

static nlohmann::json AgentJson(const platform::NavAgent* ai) {
    // A truck without an agent gets a null here and keeps the other fields of its record.
    if (!ai) return nullptr;
    const glm::vec3 v = ai->velocity();
    nlohmann::json path = nlohmann::json::array();
    for (const glm::vec3& c : ai->Path()) path.push_back({c.x, c.y, c.z});
    return {{"canMove", ai->canMove},
            {"reachedEnd", ai->reachedEndOfPath()},
            {"pathComplete", ai->PathComplete()},
            {"remaining", ai->RemainingDistance()},
            {"velocity", {v.x, v.y, v.z}},
            {"path", path}};
}

nlohmann::json TrucksJson() {
    nlohmann::json trucks = nlohmann::json::array();
    ForEachTruck([&](const Truck& t) {
        const glm::vec3 p = t.GetNode()->Position();
        trucks.push_back({{"type", EnumName(t.Type())},
                          {"state", EnumName(t.state)},
                          {"position", {p.x, p.y, p.z}},
                          {"target", t.DescribeTarget()},
                          {"scripted", t.HasScriptedMove()},
                          {"agent", AgentJson(t.ai)}});
    });
    return trucks;
}

nlohmann::json TruckCountsJson() {
    // The zeros keep a type without trucks in the result, and give the int read below a number: on
    // a null entry it would throw.
    nlohmann::json counts = {{"Sand", 0}, {"Grass", 0}, {"Brick", 0}};
    ForEachTruck([&](const Truck& t) {
        auto& n = counts[EnumName(t.Type())];
        n = n.get<int>() + 1;
    });
    return counts;
}

}  // namespace game
