#include "platform/nav/grid_graph.h"

#include <cmath>

namespace platform {

GridGraph::GridGraph(GridGraphSettings settings) : m_settings(std::move(settings)) {
    const size_t n = static_cast<size_t>(std::max(0, Width())) * static_cast<size_t>(std::max(0, Depth()));
    m_cells.resize(n);
    m_area.resize(n);
    m_evaluations.resize(n);
}
Bounds GridGraph::WorldBounds() const { return Bounds::Empty(); }
float GridGraph::GroundHeight(int, int) const { return NAN; }
bool GridGraph::WorldToCell(const glm::vec3&, int& x, int& z) const {
    x = z = 0;
    return false;
}
glm::vec3 GridGraph::CellCenter(int, int) const { return m_settings.center; }
bool GridGraph::Connected(int, int, int, int) const { return false; }
int GridGraph::WalkableCount() const { return 0; }
GridGraph::Cell GridGraph::Evaluate(int, int, PhysicsWorld&, const std::vector<const NavObstacle*>&) { return {}; }
void GridGraph::RebuildAreas() {}

}  // namespace platform
