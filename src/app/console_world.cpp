// Console commands for the current island: phase shortcuts, plants, trucks, workers.
#include <nlohmann/json.hpp>

#include "app/console.h"
#include "core/bus/send.h"
#include "core/framework/enum_names.h"
#include "economy/currency_mgr.h"
#include "economy/upgrade_type.h"
#include "units/truck_report.h"
#include "units/worker_report.h"
#include "world/box_proxy.h"
#include "world/grass_island.h"
#include "world/island.h"
#include "world/island_plants.h"
#include "world/island_view_mgr.h"
#include "world/land_point.h"
#include "world/sand_island.h"

namespace app {

namespace {

// Counts, and the first few points still open (where a stuck phase waits).
template <typename Points>
nlohmann::json PointsJson(const Points& points) {
    // This caps the listed open points, not the counting: the loop runs to the end. With 12 points
    // of which 4 are complete, the answer has complete 4, total 12 and the first 5 of the 8 open
    // ones, in the container's order.
    constexpr size_t kOpenShown = 5;
    int complete = 0;
    nlohmann::json open = nlohmann::json::array();
    for (const auto& p : points) {
        if (p->IsComplete) {
            ++complete;
        } else if (open.size() < kOpenShown) {
            open.push_back({{"id", p->id}, {"pos", {p->pos.x, p->pos.y, p->pos.z}}, {"inUse", p->InUse}});
        }
    }
    return {{"complete", complete}, {"total", points.size()}, {"open", open}};
}

nlohmann::json BoxesJson(const std::vector<game::BoxProxy*>& boxes) {
    // Made as an array from the start, because a default json value is null and an island without
    // boxes should answer [] instead.
    nlohmann::json list = nlohmann::json::array();
    for (const game::BoxProxy* box : boxes)
        list.push_back({{"id", box->ID},
                        {"number", box->Number()},
                        {"capacity", box->Capacity()},
                        {"isComplete", box->IsComplete()}});
    return list;
}

// The island half of `state`: null while no island is built.
nlohmann::json IslandStateJson() {
    using namespace game;
    const Island* island = IslandViewMgr::Instance().curIsland;
    if (!island) return nullptr;
    nlohmann::json j;
    j["id"] = island->IslandID;
    // A part that isn't there is reported as null with its key kept. The null is wrapped in a json
    // value because both sides of the conditional need a common type.
    j["sandPoints"] = island->sandIsland ? PointsJson(island->sandIsland->landPoints) : nlohmann::json(nullptr);
    j["grassPoints"] = island->grassIsland ? PointsJson(island->grassIsland->landPoints) : nlohmann::json(nullptr);
    j["grassBoxes"] = BoxesJson(island->grassBoxList);
    j["brickBoxes"] = BoxesJson(island->brickBoxList);
    // An island without plants leaves the "plants" key out altogether, unlike the point lists
    // above. The next cost is asked for while a plant is still unbought; once all are bought there
    // is no next one, and the field is null.
    if (const IslandPlants* plants = island->islandPlants)
        j["plants"] = {{"bought", plants->CurPlantID()},
                       {"total", plants->plantViews.size()},
                       {"nextCost", plants->AllBought() ? nlohmann::json(nullptr)
                                                        : nlohmann::json(plants->GetUnlockCost())}};
    return j;
}

// Turns a command word into a phase by its enum name. An unknown word throws, so a caller can use
// the result without checking it.
game::UpgradePhase ArgPhase(const Console::Args& args, size_t index) {
    const std::string& name = ArgString(args, index, "a phase (Sand, Grass, SetGrass, Brick, Build)");
    const auto phase = game::ParseEnum<game::UpgradePhase>(name);
    if (!phase) throw ConsoleError{"unknown phase '" + name + "'"};
    return *phase;
}

// For commands that can't work without an island: it throws where IslandStateJson would answer
// null, so the returned reference is to an existing island.
game::Island& CurIsland() {
    game::Island* island = game::IslandViewMgr::Instance().curIsland;
    if (!island) throw ConsoleError{"no island is built yet"};
    return *island;
}

}  // namespace

void RegisterWorldCommands(Console& console) {
    // State fields are handed over as functions, not values, so they can be registered before an
    // island exists and report what is there when they are called.
    console.AddStateField("island", IslandStateJson);
    console.AddStateField("trucks", [] { return game::TruckCountsJson(); });
    console.AddStateField("workers", [] { return game::WorkerCountsJson(); });

    console.Register("phase", "phase complete|clear PHASE: the island's phase shortcuts", [](const Console::Args& a) {
        const std::string& sub = ArgString(a, 1, "complete or clear");
        if (sub != "complete" && sub != "clear") throw ConsoleError{"expected complete or clear"};
        const game::UpgradePhase phase = ArgPhase(a, 2);
        // Called for its exception alone; the result isn't needed. Together with the argument
        // checks above it makes sure that nothing is changed and no message is sent when the
        // command can't be carried out.
        CurIsland();
        if (sub == "complete") {
            // The phase is completed first and announced second, so whoever handles the message
            // finds it already complete.
            game::IslandViewMgr::Instance().CompletePhase(phase);
            // Tell the game as the last delivery would, so the screens and the income follow.
            game::Send::SendMsg(game::SendType::ChangePhaseComplete, {static_cast<int>(phase)});
        } else {
            game::IslandViewMgr::Instance().ClearPhase(phase);
            // Clearing is announced by a different message that carries no phase, so its receivers
            // have to look up the state for themselves.
            game::Send::SendMsg(game::SendType::PhaseStateChange);
        }
        // The subcommand doubles as a key: "phase clear Sand" answers with "clear": true. The
        // island state is gathered here, after the change, so it shows the outcome.
        return nlohmann::json{{"phase", game::EnumName(phase)}, {sub, true}, {"island", IslandStateJson()}}.dump();
    });

    console.Register("plant", "plant buy: buys the next plant of the island (refused when cash is short)",
                     [](const Console::Args& a) {
                         if (ArgString(a, 1, "buy") != "buy") throw ConsoleError{"expected buy"};
                         game::IslandPlants* plants = CurIsland().islandPlants;
                         if (!plants) throw ConsoleError{"this island has no plants"};
                         // Success is judged by comparing the plant ID around Unlock: going from 3
                         // to 4 means bought, staying at 3 means refused. A refusal is therefore a
                         // normal answer with "bought": false and the current gold, not a
                         // ConsoleError.
                         const int before = plants->CurPlantID();
                         plants->Unlock(false);
                         return nlohmann::json{{"bought", plants->CurPlantID() > before},
                                               {"plants", plants->CurPlantID()},
                                               {"gold", game::CurrencyMgr::Instance().Gold()}}
                             .dump();
                     });

    console.Register("trucks", "trucks: each truck: type, state, position, target",
                     [](const Console::Args&) { return game::TrucksJson().dump(); });
    console.Register("workers", "workers: each worker: type, state, position, target box, load",
                     [](const Console::Args&) { return game::WorkersJson().dump(); });
}

}  // namespace app
