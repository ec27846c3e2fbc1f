/*
 * Binds component types to the string names and field keys that a ComponentRegistry knows them by.
 * Each Register call opens one type, and the chained Field and Property calls add its keys: Field
 * takes a member pointer, while Property takes a setter and a getter. The render components go in
 * first, then the collider, navigation and RVO types, and last the state-machine animator. That
 * animator takes the name "Animator", which an effect component may already hold, so it has to be
 * registered after that one to replace it. Its string lists are written through SetStates,
 * SetMotions and SetTransitions, not assigned to the members.
 */
#include "platform/nav/component_registration.h"

#include "platform/animation/state_animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_graph_host.h"
#include "platform/nav/rvo.h"
#include "platform/physics/colliders.h"
#include "platform/render/mesh_shape.h"
#include "platform/template/component_registry.h"

namespace platform {

// The registry is changed in place and nothing is returned. The strings are separate from the C++
// identifiers: a member can be renamed without touching its key, but changing a key cuts off data
// that still uses the old one.
void RegisterPhysicsNavAnimationComponents(ComponentRegistry& registry) {
    RegisterRenderComponents(registry);
    registry.Register<BoxCollider>("BoxCollider").Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
    registry.Register<SphereCollider>("SphereCollider")
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    // Registered by name alone: no key is bound here, so unlike the box and sphere above it gets
    // no size or centre to set from this call.
    registry.Register<MeshCollider>("MeshCollider");

    registry.Register<NavAgent>("NavAgent")
        .Field("maxSpeed", &NavAgent::maxSpeed)
        .Field("acceleration", &NavAgent::acceleration)
        .Field("rotationSpeed", &NavAgent::rotationSpeed)
        .Field("endReachedDistance", &NavAgent::endReachedDistance)
        .Field("repathRate", &NavAgent::repathRate)
        .Field("radius", &NavAgent::radius)
        .Field("height", &NavAgent::height)
        .Field("canMove", &NavAgent::canMove)
        .Field("canSearch", &NavAgent::canSearch)
        .Field("isStopped", &NavAgent::isStopped)
        .Field("updateRotation", &NavAgent::updateRotation)
        .Field("gravity", &NavAgent::gravity);
    registry.Register<RVOController>("RVOController")
        .Field("radius", &RVOController::radius)
        .Field("height", &RVOController::height)
        .Field("priority", &RVOController::priority)
        .Field("agentTimeHorizon", &RVOController::agentTimeHorizon)
        .Field("obstacleTimeHorizon", &RVOController::obstacleTimeHorizon)
        .Field("neighbourDistance", &RVOController::neighbourDistance)
        .Field("maxNeighbours", &RVOController::maxNeighbours)
        .Field("locked", &RVOController::locked);
    // blocksGraph is written and read through a pair of lambdas instead of a member pointer, so
    // its value type has to be spelled out as bool.
    registry.Register<RVOSquareObstacle>("RVOSquareObstacle")
        .Field("height", &RVOSquareObstacle::height)
        .Field("size", &RVOSquareObstacle::size)
        .Field("center", &RVOSquareObstacle::center)
        .Property<bool>(
            "blocksGraph", [](RVOSquareObstacle& o, const bool& v) { o.blocksGraph = v; },
            [](const RVOSquareObstacle& o) { return o.blocksGraph; });
    registry.Register<NavGraphHost>("NavGraphHost")
        .Field("width", &NavGraphHost::width)
        .Field("depth", &NavGraphHost::depth)
        .Field("cellSize", &NavGraphHost::cellSize)
        .Field("rayHeight", &NavGraphHost::rayHeight)
        .Field("rayLength", &NavGraphHost::rayLength)
        .Field("walkableLayers", &NavGraphHost::walkableLayers)
        .Field("obstacleLayers", &NavGraphHost::obstacleLayers)
        .Field("obstacleDiameter", &NavGraphHost::obstacleDiameter)
        .Field("obstacleHeight", &NavGraphHost::obstacleHeight)
        .Field("maxClimb", &NavGraphHost::maxClimb)
        .Field("useObstaclePolygons", &NavGraphHost::useObstaclePolygons)
        .Field("rowsPerStep", &NavGraphHost::rowsPerStep)
        .Field("scanOnAwake", &NavGraphHost::scanOnAwake);

    // Replaces the parameter-only "Animator" of the effect components: same base type,
    // so GetComponent<Animator>() finds it.
    registry.Register<StateAnimator>("Animator")
        .Property<std::vector<std::string>>(
            "states", [](StateAnimator& a, const std::vector<std::string>& v) { a.SetStates(v); },
            [](const StateAnimator& a) { return a.states; })
        .Property<std::vector<std::string>>(
            "motions", [](StateAnimator& a, const std::vector<std::string>& v) { a.SetMotions(v); },
            [](const StateAnimator& a) { return a.motions; })
        .Property<std::vector<std::string>>(
            "transitions", [](StateAnimator& a, const std::vector<std::string>& v) { a.SetTransitions(v); },
            [](const StateAnimator& a) { return a.transitions; })
        .Field("unscaledTime", &StateAnimator::unscaledTime);
}

}  // namespace platform
