// A path-following agent on a node (vehicles, walkers). Set `destination`
// and the agent searches a path (again whenever the destination moves, and
// every repathRate seconds), then moves the node along it in its Update by the
// frame's delta time, turning towards where it goes:
//   agent->destination = target;  agent->endReachedDistance = 10;  agent->SearchPath();
//   if (agent->reachedEndOfPath()) ...
// With a non-zero gravity the agent falls onto the ground below it; with zero
// gravity its height stays as it is. An RVOController on the same node adds
// local avoidance of other agents and obstacles.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/node.h"

namespace platform {

class NavigationSystem;
class RVOController;

class NavAgent : public Component {
public:
    // --- settings (template fields)
    float maxSpeed = 1.f;
    float acceleration = 40.f;        // speed change per second
    float rotationSpeed = 360.f;      // degrees per second towards the direction of travel
    float endReachedDistance = 0.2f;  // the end of the path counts as reached within this (x/z)
    float repathRate = 0.5f;          // seconds between automatic path searches; 0 = never
    float radius = 0.5f;
    float height = 2.f;
    bool canMove = true;       // false: the agent leaves the node where it is (scripted moves)
    bool canSearch = true;     // automatic path searches
    bool isStopped = false;    // keeps the path but stands still
    bool updateRotation = true;
    glm::vec3 gravity{0.f};    // (0,-9.8,0) makes it fall onto the ground
    glm::vec3 destination{std::numeric_limits<float>::infinity()};  // infinite: none

    // Searches a path from the node's position to `destination` now.
    void SearchPath();
    // Forgets the path (the agent stands until the next search).
    void ClearPath();
    bool HasPath() const { return !m_path.empty(); }
    bool HasDestination() const;
    // The path's end is within endReachedDistance and the path is for the current destination.
    bool reachedEndOfPath() const { return m_reachedEnd && !DestinationMovedSinceSearch(); }
    // The agent's own movement of the last frame (zero when it did not move itself).
    glm::vec3 velocity() const { return m_velocity; }
    // Velocity it wanted before avoidance (for RVO and tools).
    glm::vec3 desiredVelocity() const { return m_desired; }
    const std::vector<glm::vec3>& Path() const { return m_path; }
    // Did the last search reach the destination's cell?
    bool PathComplete() const { return m_pathComplete; }
    float RemainingDistance() const;
    // The point the agent is heading for.
    glm::vec3 SteeringTarget() const;
    // Moves the node to `position` at once and drops the path.
    void Teleport(const glm::vec3& position);
    // The RVOController on the agent's node (the first live one), or null. Inline: the
    // avoidance of every agent asks every other agent for it each frame.
    RVOController* Controller() const {
        const Node* node = GetNode();
        if (!node) return nullptr;
        if (m_controllerVersion != node->ComponentsVersion()) LookUpController(*node);
        return m_controller;
    }

    ~NavAgent() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class NavigationSystem;
    bool DestinationMovedSinceSearch() const;
    // RemainingDistance as seen from `p` (the node's position).
    float RemainingFrom(const glm::vec3& p) const;
    // RemainingFrom(p) <= limit (for a path that is not empty), deciding most far-off
    // cases from the path's tail lengths.
    bool RemainingWithin(const glm::vec3& p, float limit) const;
    // RemainingWithin for a path with corners ahead of the next one.
    bool TailWithin(const glm::vec3& p, float limit) const;
    void LookUpController(const Node& node) const;
    // Falls by a non-zero gravity onto the ground below.
    void ApplyGravity(glm::vec3& position, float dt);
    // The rotation turned from `from` towards the travel direction `flat` by at most maxTurn degrees.
    glm::quat Turned(const glm::quat& from, const glm::vec3& flat, float maxTurn);
    // node.SetRotation(rotation), skipped when it would store what the node holds already.
    void Face(Node& node, const glm::quat& rotation);

    NavigationSystem* m_system = nullptr;
    std::vector<glm::vec3> m_path;
    // m_tail[i]: the path's length from corner i to its end, in double.
    std::vector<double> m_tail;
    size_t m_corner = 0;
    glm::vec3 m_searchedFor{std::numeric_limits<float>::infinity()};
    glm::vec3 m_lastPosition{0.f};
    glm::vec3 m_velocity{0.f};
    glm::vec3 m_desired{0.f};
    float m_speed = 0.f;
    float m_verticalSpeed = 0.f;
    float m_repathTimer = 0.f;
    bool m_reachedEnd = false;
    bool m_pathComplete = false;
    bool m_wasMoving = true;
    // The last turn worked out and the last rotation set, with what they were worked out from:
    // the yaw `current` of `from`, the yaw `wanted` towards `flat`, and `to` turned to `yaw`.
    struct TurnMemo {
        glm::quat from;
        glm::vec3 flat;
        float maxTurn;
        float current, wanted, yaw;
        glm::quat to;
        bool valid = false;
    } m_turn;
    struct FacedMemo {
        glm::quat rotation, parentRotation, local;
        bool parented;
        bool valid = false;
    } m_faced;
    // Controller() looked up once per change of the node's components.
    mutable RVOController* m_controller = nullptr;
    mutable uint32_t m_controllerVersion = 0;
};

}  // namespace platform
