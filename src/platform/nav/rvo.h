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
    // An edge of the kept list: how far self moves from where the list was made
    // before it can touch it, and the rest worked out once a call when a
    // candidate's scan first comes to it.
    struct Edge {
        float key;         // Clearance at m_edgesAt; the list is sorted by it
        const FixedEdge* fixed;
        uint32_t span;     // into m_spans
        uint32_t looked;   // the call (m_calls) the terms below are for
        bool inReach;      // within this call's reach and height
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
        uint32_t looked;  // the call (m_calls) inReach is for
        bool inReach;     // within that call's reach and height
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
    // The obstacles' terms made again when the obstacles changed.
    void RefreshObstacles(const NavigationSystem& nav) const;
    // The kept edge list for self at p, made again when it may miss an edge whose
    // clearance at p is within `unreachable`; returns how much lower an edge's
    // clearance at p may be than its key. The full search lists every edge within `reach`.
    float KeptEdges(const NavigationSystem& nav, const glm::vec2& p, float reach, float unreachable, bool finite) const;
    void ListEdges(const NavigationSystem& nav, const glm::vec2& p, float reach, float unreachable, bool finite) const;
    // Is the edge within this call's reach (x/z, within `reach` of p) and height (y)?
    // Its endpoints relative to p are taken then.
    bool InReach(Edge& e, const glm::vec2& p, float y, float reach) const;
    // The edge with its terms for self at p, worked out on first use.
    const Edge& Filled(Edge& e, const glm::vec2& p) const;
    void FillEdge(Edge& e, const glm::vec2& p) const;
    mutable const NavigationSystem* m_obstaclesOf = nullptr;
    mutable uint32_t m_obstaclesVersion = 0;
    mutable std::vector<ObstacleSpan> m_spans;
    mutable std::vector<FixedEdge> m_fixedEdges;
    // Scratch list, kept to save an allocation per frame.
    mutable std::vector<Neighbour> m_neighbours;
    // Every edge whose clearance at m_edgesAt was at most m_edgesBudget, nearest
    // first; serves while no edge left out can have come within the reach.
    mutable std::vector<Edge> m_edges;
    mutable const NavigationSystem* m_edgesOf = nullptr;
    mutable uint32_t m_edgesVersion = 0;
    mutable glm::vec2 m_edgesAt{0.f};
    mutable float m_edgesBudget = 0.f;
    mutable float m_edgesRadius = 0.f;
    mutable float m_edgesSize = 0.f;  // the largest |toA| + |toB| (x and z summed) at m_edgesAt
    mutable bool m_edgesKept = false;  // may serve another call
    mutable uint32_t m_calls = 0;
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
