#include "platform/nav/nav_agent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/math/rotation.h"
#include "platform/math/same_bits.h"
#include "platform/math/scalar.h"
#include "platform/nav/navigation_system.h"
#include "platform/nav/rvo.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"

namespace platform {
namespace {

float DistXZ(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

constexpr float kCornerReached = 0.01f;

}  // namespace

bool NavAgent::HasDestination() const {
    return std::isfinite(destination.x) && std::isfinite(destination.y) && std::isfinite(destination.z);
}

bool NavAgent::DestinationMovedSinceSearch() const {
    if (!HasDestination()) return std::isfinite(m_searchedFor.x);
    if (!std::isfinite(m_searchedFor.x)) return true;
    return glm::distance(destination, m_searchedFor) > 1e-3f;
}

void NavAgent::SearchPath() {
    m_repathTimer = repathRate;
    if (!HasDestination() || !GetNode()) {
        ClearPath();
        m_searchedFor = destination;
        return;
    }
    const glm::vec3 from = GetNode()->Position();
    NavigationSystem* nav = m_system ? m_system : (Engine::HasCurrent() ? &Engine::Current().Navigation() : nullptr);
    PathResult r;
    if (nav) {
        r.points = std::move(m_path);  // its storage takes the new path
        nav->FindPath(from, destination, r);
    } else {
        r.points = {from, destination};
        r.found = r.complete = true;
    }
    m_path = std::move(r.points);
    m_tail.assign(m_path.size(), 0.0);
    for (size_t i = m_path.size(); i-- > 1;) {
        const double dx = static_cast<double>(m_path[i].x) - m_path[i - 1].x;
        const double dz = static_cast<double>(m_path[i].z) - m_path[i - 1].z;
        m_tail[i - 1] = m_tail[i] + std::sqrt(dx * dx + dz * dz);
    }
    m_pathComplete = r.complete;
    m_corner = m_path.size() > 1 ? 1 : 0;
    m_searchedFor = destination;
    m_reachedEnd = !m_path.empty() && RemainingWithin(from, endReachedDistance);
}

void NavAgent::ClearPath() {
    m_path.clear();
    m_tail.clear();
    m_corner = 0;
    m_reachedEnd = false;
    m_pathComplete = false;
}

float NavAgent::RemainingDistance() const {
    if (m_path.empty() || !GetNode()) return 0.f;
    return RemainingFrom(GetNode()->Position());
}

float NavAgent::RemainingFrom(const glm::vec3& p) const {
    if (m_corner >= m_path.size()) return DistXZ(p, m_path.back());
    float d = DistXZ(p, m_path[m_corner]);
    for (size_t i = m_corner + 1; i < m_path.size(); ++i) d += DistXZ(m_path[i - 1], m_path[i]);
    return d;
}

bool NavAgent::RemainingWithin(const glm::vec3& p, float limit) const {
    // On the last leg the sum is the one distance.
    if (m_corner + 1 >= m_path.size()) return DistXZ(p, m_path[std::min(m_corner, m_path.size() - 1)]) <= limit;
    return TailWithin(p, limit);
}

bool NavAgent::TailWithin(const glm::vec3& p, float limit) const {
    // The float sum of n lengths is within a few n roundings of the exact one; the
    // slack is far above that, so only a sum near the limit is worked out term by term.
    const double dx = static_cast<double>(p.x) - m_path[m_corner].x;
    const double dz = static_cast<double>(p.z) - m_path[m_corner].z;
    const double rough = std::sqrt(dx * dx + dz * dz) + m_tail[m_corner];
    const double terms = static_cast<double>(m_path.size() - m_corner) + 4.0;
    if (rough - terms * (1e-6 * rough + 1e-18) > static_cast<double>(limit)) return false;
    return RemainingFrom(p) <= limit;
}

glm::vec3 NavAgent::SteeringTarget() const {
    if (m_path.empty()) return GetNode() ? GetNode()->Position() : glm::vec3(0.f);
    return m_path[std::min(m_corner, m_path.size() - 1)];
}

void NavAgent::Teleport(const glm::vec3& position) {
    if (GetNode()) GetNode()->SetPosition(position);
    m_verticalSpeed = 0.f;
    ClearPath();
    m_searchedFor = glm::vec3(std::numeric_limits<float>::infinity());
}

void NavAgent::LookUpController(const Node& node) const {
    m_controller = node.GetComponent<RVOController>();
    m_controllerVersion = node.ComponentsVersion();
}

void NavAgent::OnEnable() {
    if (!m_system && Engine::HasCurrent()) {
        m_system = &Engine::Current().Navigation();
        m_system->AddAgent(this);
    }
    m_lastPosition = GetNode()->Position();
}

void NavAgent::OnDisable() {
    if (m_system) m_system->RemoveAgent(this);
    m_system = nullptr;
    m_velocity = glm::vec3(0.f);
    m_speed = 0.f;
}

NavAgent::~NavAgent() {
    if (m_system) m_system->RemoveAgent(this);
}

void NavAgent::Update() {
    Node* node = GetNode();
    // Held agents (a scripted move has the node) are many and take the short way out.
    if (!canMove) {
        m_velocity = glm::vec3(0.f);
        m_speed = 0.f;
        m_wasMoving = false;
        m_lastPosition = node->Position();
        return;
    }
    const float dt = node->GetScene()->Time().deltaTime;
    glm::vec3 pos = node->Position();
    m_repathTimer -= dt;
    // Moved by someone else (a scripted move, a teleport): the old path may lead back.
    const auto jumped = [&] {
        return DistXZ(pos, m_lastPosition) > std::max(2.f, maxSpeed * std::max(dt, 1.f / 30.f) * 3.f);
    };
    // A destination that is the very point searched for has not moved.
    const auto destinationMoved = [&] { return !math::SameBits(destination, m_searchedFor) && DestinationMovedSinceSearch(); };
    // None of the tests has side effects: most frames have no reason to search, so the
    // destination check that every search needs comes last.
    if (canSearch && (!m_wasMoving || (repathRate > 0.f && m_repathTimer <= 0.f) || destinationMoved() || jumped()) &&
        HasDestination())
        SearchPath();
    m_wasMoving = true;
    if (dt <= 0.f) return;

    // Corners already under the agent are passed.
    while (m_corner + 1 < m_path.size() && DistXZ(pos, m_path[m_corner]) <= kCornerReached) ++m_corner;
    m_reachedEnd = !m_path.empty() && RemainingWithin(pos, endReachedDistance);

    const bool go = !m_path.empty() && !isStopped && !m_reachedEnd;
    const float targetSpeed = go ? std::max(0.f, maxSpeed) : 0.f;
    m_speed = math::MoveTowards(m_speed, targetSpeed, std::max(acceleration, 0.f) * dt);
    if (m_path.empty() || m_reachedEnd) m_speed = 0.f;  // arrival stops at once; only isStopped brakes
    const glm::vec3 target = SteeringTarget();
    glm::vec3 dir(target.x - pos.x, 0.f, target.z - pos.z);
    const float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : glm::vec3(0.f);
    m_desired = dir * m_speed;

    glm::vec3 next = pos;
    RVOController* rvo = Controller();
    if (rvo && rvo->IsActiveAndEnabled()) {
        const glm::vec3 v = rvo->Avoid(*this, m_desired);
        next += glm::vec3(v.x, 0.f, v.z) * dt;
        // A corner is passed when the agent came within this frame's step of it.
        const float stepLen = glm::length(glm::vec2(v.x, v.z)) * dt;
        while (m_corner + 1 < m_path.size() && DistXZ(next, m_path[m_corner]) <= std::max(stepLen, kCornerReached))
            ++m_corner;
    } else {
        // Straight along the path: a step may pass several corners, never the end.
        float step = m_speed * dt;
        while (step > 0.f && m_corner < m_path.size()) {
            const glm::vec3 c = m_path[m_corner];
            const float d = DistXZ(next, c);
            if (d <= step) {
                next.x = c.x;
                next.z = c.z;
                step -= d;
                if (m_corner + 1 >= m_path.size()) break;
                ++m_corner;
            } else {
                next.x += (c.x - next.x) / d * step;
                next.z += (c.z - next.z) / d * step;
                step = 0.f;
            }
        }
    }
    if (gravity == glm::vec3(0.f)) m_verticalSpeed = 0.f;  // the height stays as it is
    else ApplyGravity(next, dt);

    const glm::vec3 moved = next - pos;
    m_velocity = moved / dt;
    bool turned = false;
    glm::quat rotation;
    if (updateRotation) {
        const glm::vec3 flat(moved.x, 0.f, moved.z);
        if (glm::dot(flat, flat) > 1e-10f) {
            // Read before the node is moved, while its world values are still up to date.
            rotation = Turned(node->Rotation(), flat, rotationSpeed * dt);
            turned = true;
        }
    }
    node->SetPosition(next);
    if (turned) Face(*node, rotation);
    m_lastPosition = next;
    m_reachedEnd = !m_path.empty() && RemainingWithin(node->Position(), endReachedDistance);
}

glm::quat NavAgent::Turned(const glm::quat& from, const glm::vec3& flat, float maxTurn) {
    // Most frames turn from the rotation of the last towards the same direction:
    // the same inputs, bit for bit, give the same rotation. Often only one of them
    // changed, so each step keeps its own last input and answer.
    TurnMemo& t = m_turn;
    const bool sameFrom = t.valid && math::SameBits(t.from, from);
    const bool sameFlat = t.valid && math::SameBits(t.flat, flat);
    if (sameFrom && sameFlat && math::SameBits(t.maxTurn, maxTurn)) return t.to;
    if (!sameFrom) {
        t.from = from;
        t.current = math::QuatToYaw(from);
    }
    if (!sameFlat) {
        t.flat = flat;
        t.wanted = math::SignedAngle(math::kForward, flat, math::kUp);
    }
    const float yaw = t.current + std::clamp(math::DeltaAngle(t.current, t.wanted), -maxTurn, maxTurn);
    if (!t.valid || !math::SameBits(t.yaw, yaw)) {
        t.yaw = yaw;
        t.to = math::AngleAxis(yaw, math::kUp);
    }
    t.maxTurn = maxTurn;
    t.valid = true;
    return t.to;
}

void NavAgent::Face(Node& node, const glm::quat& rotation) {
    // SetRotation stores normalize(inverse(parent's rotation) * rotation): for the
    // same rotation and parent's rotation it would store the local rotation it
    // stored last time, so when that is still in place there is nothing to do.
    const Node* parent = node.Parent();
    const glm::quat parentRotation = parent ? parent->Rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
    if (m_faced.valid && m_faced.parented == (parent != nullptr) && math::SameBits(m_faced.rotation, rotation) &&
        math::SameBits(m_faced.parentRotation, parentRotation) && math::SameBits(m_faced.local, node.LocalRotation()))
        return;
    node.SetRotation(rotation);
    m_faced = {rotation, parentRotation, node.LocalRotation(), parent != nullptr, true};
}

void NavAgent::ApplyGravity(glm::vec3& position, float dt) {
    m_verticalSpeed += gravity.y * dt;
    float y = position.y + m_verticalSpeed * dt;
    // Ground under the agent: the walkable layers of its graph, else "Default".
    LayerMask mask = LayerMask::FromLayer(Layers::kDefault);
    PhysicsWorld* physics = nullptr;
    if (m_system) {
        physics = &m_system->Physics();
        if (GridGraph* g = m_system->GraphAt(position)) mask = g->Settings().walkableMask;
    }
    const float up = std::max(height, 0.5f);
    RaycastHit hit;
    if (physics && physics->Raycast({position.x, position.y + up, position.z}, {0.f, -1.f, 0.f},
                                    up + std::fabs(m_verticalSpeed * dt) + 0.05f, mask, hit) &&
        y <= hit.point.y + 0.01f) {
        y = hit.point.y;
        m_verticalSpeed = 0.f;
    }
    position.y = y;
}

}  // namespace platform
