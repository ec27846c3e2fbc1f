/*
 * Copies the component's fields into a graph's settings once and keeps a pointer to the graph,
 * which the navigation system owns, so that teardown can hand it back.
 */
#include "platform/nav/nav_graph_host.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/nav/navigation_system.h"
#include "platform/scene/node.h"

namespace platform {
namespace {

LayerMask MaskOf(const std::vector<std::string>& names, const Node& node) {
    LayerMask mask;
    for (const std::string& name : names) {
        const int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::Error("NavGraphHost " + node.Path() + ": unknown layer \"" + name + "\"");
            continue;
        }
        // Names resolving to layers 0 and 3 add bits 1 and 8.
        mask.bits |= 1u << layer;
    }
    return mask;
}

}  // namespace

void NavGraphHost::Awake() {
    // A repeated call must not add a second graph and lose the first pointer.
    if (m_graph || !Engine::HasCurrent()) return;
    m_system = &Engine::Current().Navigation();
    GridGraphSettings s;
    s.name = GetNode()->Name();
    s.center = GetNode()->Position();
    s.width = width;
    s.depth = depth;
    s.cellSize = cellSize;
    s.rayHeight = rayHeight;
    s.rayLength = rayLength;
    s.walkableMask = MaskOf(walkableLayers, *GetNode());
    s.obstacleMask = MaskOf(obstacleLayers, *GetNode());
    s.obstacleDiameter = obstacleDiameter;
    s.obstacleHeight = obstacleHeight;
    s.maxClimb = maxClimb;
    s.useObstaclePolygons = useObstaclePolygons;
    s.rowsPerStep = rowsPerStep;
    m_graph = &m_system->AddGraph(s);
    // Rescans every graph of the system, not just this one, before returning.
    if (scanOnAwake) m_system->Scan();
}

void NavGraphHost::OnDestroy() {
    if (m_system && m_graph) m_system->RemoveGraph(m_graph);
    // Cleared so that the destructor's call after an earlier OnDestroy does nothing.
    m_graph = nullptr;
    m_system = nullptr;
}

NavGraphHost::~NavGraphHost() { OnDestroy(); }

}  // namespace platform
