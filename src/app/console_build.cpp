// Console commands of the buildings and the move to the next island.
#include <nlohmann/json.hpp>

#include "app/console.h"
#include "core/framework/enum_names.h"
#include "economy/island_mgr.h"
#include "platform/scene/node.h"
#include "ui/framework/window_mgr.h"
#include "world/building_view.h"
#include "world/island.h"
#include "world/island_buildings.h"
#include "world/island_view_mgr.h"
#include "world/next_world_flow.h"

namespace app {

namespace {

// With no current island, or one without its buildings object, the answer holds only a null
// "island", so a reader must test that field before using the others.
nlohmann::json BuildingsJson() {
    using namespace game;
    Island* island = IslandViewMgr::Instance().curIsland;
    if (!island || !island->islandBuildings) return {{"island", nullptr}};
    IslandBuildings& b = *island->islandBuildings;
    nlohmann::json list = nlohmann::json::array();
    for (BuildingView* v : b.buildingViews)
        list.push_back({{"id", v->ID},
                        {"name", v->GetNode()->Name()},
                        {"pieces", v->pieceList.size()},
                        {"bricks", v->GetBrickCount()},
                        {"waiting", v->idleList.size()},
                        {"complete", v->IsComplete()}});
    // These totals come from the island's own getters and are not summed from the list, so the two
    // can be compared when counts look wrong.
    return {{"island", island->IslandID},     {"curBuildingID", b.CurBuildingID()},
            {"completeNumber", b.CompleteNumber()}, {"maxNumber", b.MaxNumber},
            {"brickNumber", b.BrickNumber()}, {"maxBrickNumber", b.MaxBrickNumber},
            {"progress", b.GetProgress()},    {"buildings", list}};
}

}  // namespace

void RegisterBuildCommands(Console& console) {
    console.Register("buildings", "buildings: the current island's buildings and brick counts",
                     [](const Console::Args&) { return BuildingsJson().dump(); });
    // Run only starts the move; the frames stepped afterwards carry it to its end, so the answer
    // describes the state after the move. If the flow is no longer running when Run returns, no
    // frame is stepped and "frames" is 0.
    console.Register("nextworld", "nextworld: move to the next island as the next-world button does",
                     [&console](const Console::Args&) {
                         // Taken before Run, so the difference below counts every frame that
                         // passed during the command.
                         const int64_t before = console.Host().Engine().Time().frameCount;
                         game::NextWorldFlow::Run();
                         // The move waits 0.1 s of game time; a few frames more than that is a stuck move.
                         for (int i = 0; i < 120 && game::NextWorldFlow::Running(); ++i) console.Host().StepFrame();
                         // Reached with the flow still running after 120 frames. The error undoes
                         // nothing: those frames have been played and the move is still marked as
                         // running.
                         if (game::NextWorldFlow::Running()) throw ConsoleError{"the move to the next island did not end"};
                         auto& islands = game::IslandMgr::Instance();
                         // The world node may be null even after the move has ended; its name is
                         // then reported as an empty string.
                         return nlohmann::json{{"curIslandID", islands.CurIslandID()},
                                               {"resetNumber", islands.ResetNumber()},
                                               {"frames", console.Host().Engine().Time().frameCount - before},
                                               {"world", game::IslandViewMgr::Instance().goWorld
                                                             ? game::IslandViewMgr::Instance().goWorld->Name()
                                                             : std::string()}}
                             .dump();
                     });
}

}  // namespace app
