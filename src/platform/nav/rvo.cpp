#include "platform/nav/rvo.h"

#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/node.h"

namespace platform {

glm::vec3 RVOController::Avoid(const NavAgent&, const glm::vec3& desired) const { return desired; }

RVOObstacle::~RVOObstacle() { RemoveObstacles(); }
void RVOObstacle::OnEnable() {
    if (!m_system && Engine::HasCurrent()) m_system = &Engine::Current().Navigation();
    CreateObstacles();
}
void RVOObstacle::OnDisable() { RemoveObstacles(); }
void RVOObstacle::AddObstacle(const std::vector<glm::vec3>& vertices, float height) {
    if (!m_system) return;
    m_handles.push_back(m_system->AddObstacle(vertices, height, LocalCoordinates() ? GetNode() : nullptr, blocksGraph));
}
void RVOObstacle::RemoveObstacles() {
    if (m_system)
        for (ObstacleHandle h : m_handles) m_system->RemoveObstacle(h);
    m_handles.clear();
}
void RVOSquareObstacle::CreateObstacles() {
    const glm::vec2 h = size * 0.5f;
    AddObstacle({{center.x - h.x, 0.f, center.y - h.y},
                 {center.x - h.x, 0.f, center.y + h.y},
                 {center.x + h.x, 0.f, center.y + h.y},
                 {center.x + h.x, 0.f, center.y - h.y}},
                height);
}

}  // namespace platform
