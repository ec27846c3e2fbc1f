#include "platform/nav/navigation_system.h"

#include <algorithm>
#include <cmath>

#include "platform/nav/nav_agent.h"

namespace platform {

struct NavigationSystem::Search {};

Bounds GraphUpdateShape::GetBounds() const { return Bounds::Empty(); }
bool GraphUpdateShape::Contains(const glm::vec3&) const { return false; }
void NavObstacle::RefreshWorld() {}
bool NavObstacle::ContainsXZ(const glm::vec3&, float) const { return false; }

NavigationSystem::NavigationSystem(PhysicsWorld& physics) : m_physics(physics) {}
NavigationSystem::~NavigationSystem() = default;
GridGraph& NavigationSystem::AddGraph(const GridGraphSettings& settings) {
    m_graphs.push_back(std::make_unique<GridGraph>(settings));
    return *m_graphs.back();
}
void NavigationSystem::RemoveGraph(GridGraph* graph) {
    std::erase_if(m_graphs, [graph](const auto& g) { return g.get() == graph; });
}
GridGraph* NavigationSystem::GraphAt(const glm::vec3&) const { return nullptr; }
void NavigationSystem::Scan() {}
void NavigationSystem::ScanAsync() {}
bool NavigationSystem::StepScan() { return false; }
float NavigationSystem::ScanProgress() const { return 1.f; }
void NavigationSystem::UpdateGraphs(const Bounds&) {}
void NavigationSystem::UpdateGraphs(const GraphUpdateShape&) {}
PathResult NavigationSystem::FindPath(const glm::vec3& start, const glm::vec3& end) {
    PathResult r;
    r.points = {start, end};
    r.found = true;
    return r;
}
float NavigationSystem::SampleHeight(const glm::vec3&) const { return NAN; }
ObstacleHandle NavigationSystem::AddObstacle(std::vector<glm::vec3> vertices, float height, const Node* localSpace,
                                             bool blocksGraph) {
    auto o = std::make_unique<NavObstacle>();
    o->vertices = std::move(vertices);
    o->height = height;
    o->space = localSpace;
    o->blocksGraph = blocksGraph;
    m_obstacles.push_back(std::move(o));
    return static_cast<ObstacleHandle>(m_obstacles.size() - 1);
}
void NavigationSystem::RemoveObstacle(ObstacleHandle h) {
    if (h >= 0 && static_cast<size_t>(h) < m_obstacles.size()) m_obstacles[static_cast<size_t>(h)].reset();
}
const NavObstacle* NavigationSystem::GetObstacle(ObstacleHandle h) const {
    return h >= 0 && static_cast<size_t>(h) < m_obstacles.size() ? m_obstacles[static_cast<size_t>(h)].get() : nullptr;
}
size_t NavigationSystem::ObstacleCount() const {
    return static_cast<size_t>(std::count_if(m_obstacles.begin(), m_obstacles.end(), [](const auto& o) { return o != nullptr; }));
}
void NavigationSystem::RefreshObstacles() {}
void NavigationSystem::AddAgent(NavAgent* agent) { m_agents.push_back(agent); }
void NavigationSystem::RemoveAgent(NavAgent* agent) { std::erase(m_agents, agent); }
std::vector<const NavObstacle*> NavigationSystem::GraphObstacles() { return {}; }
void NavigationSystem::UpdateCells(GridGraph&, const Bounds&, const GraphUpdateShape*) {}
void NavigationSystem::FinishScan() {}

}  // namespace platform
