/*
 * Binds each component class of the island world to a name and exposes chosen members as template
 * fields. The components find their other parts themselves, for instance by child path in their
 * Create or Init methods.
 */
#include "world/world_components.h"

#include "platform/template/component_registry.h"
#include "world/box_proxy.h"
#include "world/building_view.h"
#include "world/fx_earn_proxy.h"
#include "world/grass_island.h"
#include "world/ground_ctrl.h"
#include "world/island.h"
#include "world/island_buildings.h"
#include "world/island_plants.h"
#include "world/other_building_view.h"
#include "world/plant_view.h"
#include "world/road_building_view.h"
#include "world/rotate_proxy.h"
#include "world/rvo_cylinder_obstacle.h"
#include "world/sand_island.h"
#include "world/sand_island_w2.h"
#include "world/sand_line_proxy.h"
#include "world/scale_proxy.h"
#include "world/snad_island_w3.h"
#include "world/sp_building.h"

namespace game {

void RegisterWorldComponents(platform::ComponentRegistry& registry) {
    // The strings are the names that templates use, so renaming a class or member in C++ must
    // leave them unchanged or the templates must follow.
    registry.Register<Island>("Island")
        .Field("goRoad", &Island::goRoad)
        .Field("goPlant", &Island::goPlant)
        .Field("goGreenGround", &Island::goGreenGround)
        .Field("goShadow", &Island::goShadow)
        .Field("goCar", &Island::goCar)
        .Field("goSandMachine", &Island::goSandMachine)
        .Field("goHouse", &Island::goHouse);
    // The base class and its two variants have separate names, so a template picks a fill order by
    // the component it carries.
    registry.Register<SandIsland>("SandIsland");
    registry.Register<SandIslandW2>("SandIslandW2");
    registry.Register<SnadIslandW3>("SnadIslandW3");
    registry.Register<SandLineProxy>("SandLineProxy");
    // The speed defaults to zero on all axes, which leaves the node still until a template sets
    // it.
    registry.Register<RotateProxy>("RotateProxy").Field("speed", &RotateProxy::speed);
    registry.Register<GrassIsland>("GrassIsland").Field("perLength", &GrassIsland::perLength);
    registry.Register<BoxProxy>("BoxProxy");
    registry.Register<IslandPlants>("IslandPlants");
    // PlantView::SetData scales the random start of the ring by rewardTime, so the field has to be
    // set before that call.
    registry.Register<PlantView>("PlantView").Field("rewardTime", &PlantView::rewardTime);
    registry.Register<FxEarnProxy>("FxEarnProxy");
    registry.Register<IslandBuildings>("IslandBuildings")
        .Field("road", &IslandBuildings::road)
        .Field("spBuildingList", &IslandBuildings::spBuildingList);
    registry.Register<BuildingView>("BuildingView");
    registry.Register<RoadBuildingView>("RoadBuildingView").Field("sort", &RoadBuildingView::sort);
    registry.Register<OtherBuildingView>("OtherBuildingView");
    registry.Register<SPBuilding>("SPBuilding");
    registry.Register<GroundCtrl>("GroundCtrl");
    // CreateObstacles corrects these values: an edge count of 3 becomes 5, 20 becomes 12, and a
    // radius below 0.1 becomes 0.1.
    registry.Register<RVOCylinderObstacle>("RVOCylinderObstacle")
        .Field("height", &RVOCylinderObstacle::height)
        .Field("edge", &RVOCylinderObstacle::edge)
        .Field("radius", &RVOCylinderObstacle::radius)
        .Field("center", &RVOCylinderObstacle::center);
    // The timer and local members are left out because Awake overwrites both from the node's own
    // scale.
    registry.Register<ScaleProxy>("ScaleProxy")
        .Field("maxScale", &ScaleProxy::maxScale)
        .Field("minScale", &ScaleProxy::minScale)
        .Field("speed", &ScaleProxy::speed)
        .Field("isScale", &ScaleProxy::isScale);
}

}  // namespace game
