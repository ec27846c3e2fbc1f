#include "platform/nav/nav_agent.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/nav/navigation_system.h"
#include "platform/scene/node.h"

namespace platform {

void NavAgent::SearchPath() {}
void NavAgent::ClearPath() { m_path.clear(); }
bool NavAgent::HasDestination() const { return std::isfinite(destination.x); }
float NavAgent::RemainingDistance() const { return 0.f; }
glm::vec3 NavAgent::SteeringTarget() const { return destination; }
void NavAgent::Teleport(const glm::vec3& position) {
    GetNode()->SetPosition(position);
    ClearPath();
}
void NavAgent::OnEnable() {
    if (!m_system && Engine::HasCurrent()) {
        m_system = &Engine::Current().Navigation();
        m_system->AddAgent(this);
    }
}
void NavAgent::OnDisable() {
    if (m_system) m_system->RemoveAgent(this);
    m_system = nullptr;
}
void NavAgent::Update() {}
bool NavAgent::DestinationMovedSinceSearch() const { return false; }
void NavAgent::Move(float) {}
void NavAgent::ApplyGravity(glm::vec3&, float) {}

}  // namespace platform
