// Local avoidance: an RVOController next to a NavAgent steers it around other
// controlled agents (the one with the lower priority gives way more) and around
// obstacles. RVOObstacle is the base of obstacle components: CreateObstacles()
// adds polygons through AddObstacle; RVOSquareObstacle is a ready-made square.
//   class RVOCylinderObstacle : public platform::RVOObstacle { void CreateObstacles() override; ... };
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "platform/nav/navigation_system.h"
#include "platform/scene/component.h"

namespace platform {

class NavAgent;

class RVOController : public Component {
public:
    float radius = 0.5f;
    float height = 2.f;
    float priority = 0.5f;          // 0..1; lower yields to higher
    float agentTimeHorizon = 2.f;   // seconds looked ahead for agents
    float obstacleTimeHorizon = 2.f;
    float neighbourDistance = 10.f;
    int maxNeighbours = 10;
    bool locked = false;  // others avoid it, it never deviates
    // Scores every candidate against every neighbour and edge, without the early
    // stops (the same choice, slower; tests compare the two).
    bool exhaustiveSearch = false;

    // The velocity to move with instead of `desired` this frame (world x/z; y kept).
    glm::vec3 Avoid(const NavAgent& self, const glm::vec3& desired) const;

private:
    // What the candidate scoring needs of a neighbour and of an obstacle edge,
    // worked out once per frame instead of once per candidate.
    struct Neighbour {
        glm::vec2 rel;  // other's position relative to self
        glm::vec2 vel;
        float radius;
        float share;    // part of the avoidance this agent takes on
        float gap;      // |rel|^2 - (radius + own radius)^2; <= 0: overlapping
    };
    struct FixedEdge;
    // An edge in reach: its endpoints relative to self, taken when the edges are
    // gathered; the rest is worked out when a candidate's scan first comes to it.
    struct Edge {
        const FixedEdge* fixed;
        glm::vec2 toA, toB;  // endpoints relative to self
        float apart;         // half-width of the band about a candidate's path the edge must be outside to be skipped
        bool filled;         // the terms below are worked out
        float gapA, gapB;    // as Neighbour::gap for the endpoints
        float side, along;
        float crossSelf;     // Cross(b - a, self - a)
        bool touching;       // self's disc already overlaps the segment's inner part
    };
    // An obstacle's x/z bounds, height range and edges (in m_fixedEdges), and what
    // of each edge does not depend on the agent.
    struct ObstacleSpan {
        float loX, hiX, loZ, hiZ, loY, topY;
        uint32_t first, count;
    };
    struct FixedEdge {
        glm::vec2 a, b, ab;  // ab = b - a
        float len;
        glm::vec2 dir, normal;
        bool degenerate;
    };
    float TimeToEdge(const Edge& e, const glm::vec2& v, float vv) const;
    // Does the edge lie wholly to one side of the band of e.apart (and a margin for
    // the path's length) about the path from self along the unit `dir` for `length`?
    // Then TimeToEdge gives no time before the path's end.
    static bool OutsideBand(const Edge& e, const glm::vec2& dir, float length);
    // The spans that may be within `reach` of p: those near where the list was last
    // made, made again when the agent moved away from there or the obstacles changed.
    const std::vector<uint32_t>& NearObstacles(const NavigationSystem& nav, const glm::vec2& p, float reach) const;
    // The obstacles' terms made again, and the list for p and reach.
    void ListNearObstacles(const NavigationSystem& nav, const glm::vec2& p, float reach) const;
    // The edge with its terms for self at p, worked out on first use.
    const Edge& Filled(Edge& e, const glm::vec2& p) const;
    void FillEdge(Edge& e, const glm::vec2& p) const;
    mutable const NavigationSystem* m_obstaclesOf = nullptr;
    mutable uint32_t m_obstaclesVersion = 0;
    mutable std::vector<ObstacleSpan> m_spans;
    mutable std::vector<FixedEdge> m_fixedEdges;
    mutable std::vector<uint32_t> m_near;
    mutable glm::vec2 m_nearAt{0.f};
    mutable float m_nearReach = 0.f;
    mutable bool m_nearValid = false;
    // Scratch lists, kept to save an allocation per frame.
    mutable std::vector<Neighbour> m_neighbours;
    // The edges in reach in scan order, each as (clearance, index into m_edges): a
    // lower bound of how far self moves before it can touch the edge, and which it is.
    mutable std::vector<std::pair<float, uint32_t>> m_edgeOrder;
    mutable std::vector<Edge> m_edges;  // as gathered
};

class RVOObstacle : public Component {
public:
    ~RVOObstacle() override;
    // Builds the obstacle's polygons with AddObstacle; called when it is enabled.
    virtual void CreateObstacles() = 0;
    // Static obstacles are placed once; others follow the node every frame.
    virtual bool StaticObstacle() const { return false; }
    // Vertices passed to AddObstacle are in the node's local space.
    virtual bool LocalCoordinates() const { return true; }
    virtual float Height() const { return 1.f; }

    const std::vector<ObstacleHandle>& Handles() const { return m_handles; }

    void OnEnable() override;
    void OnDisable() override;

    bool blocksGraph = true;  // also carves the navigation graphs at their next scan or update

protected:
    void AddObstacle(const std::vector<glm::vec3>& vertices, float height);
    void RemoveObstacles();

private:
    NavigationSystem* m_system = nullptr;
    std::vector<ObstacleHandle> m_handles;
};

// A square of `size` (x/z) around `center` on the node.
class RVOSquareObstacle : public RVOObstacle {
public:
    float height = 1.f;
    glm::vec2 size{1.f, 1.f};
    glm::vec2 center{0.f, 0.f};

    void CreateObstacles() override;
    float Height() const override { return height; }
};

}  // namespace platform
