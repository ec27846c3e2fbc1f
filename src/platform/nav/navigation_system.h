// The navigation facility: grid graphs (scan, asynchronous scan, regional
// updates), A* path search with smoothed paths, the agents and the polygon
// obstacles used by local avoidance. The engine owns one:
//   auto& nav = Engine::Current().Navigation();
//   nav.ScanAsync();  while (nav.IsScanning()) { nav.StepScan(); co_await NextFrame{}; }
//   nav.UpdateGraphs(GraphUpdateShape{corners, glm::mat4(1.f), 10.f});
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/nav/grid_graph.h"
#include "platform/physics/bounds.h"

namespace platform {

class NavAgent;
class Node;
class PhysicsWorld;

// A convex region given by points (its x/z hull is used), moved by `matrix`;
// its bounds are at least `minimumHeight` tall.
struct GraphUpdateShape {
    std::vector<glm::vec3> points;
    glm::mat4 matrix{1.f};
    float minimumHeight = 0.f;

    Bounds GetBounds() const;
    // Is the x/z of a world point inside the hull?
    bool Contains(const glm::vec3& p) const;
};

using ObstacleHandle = int;
inline constexpr ObstacleHandle kNoObstacle = -1;

// A vertical prism: a polygon (x/z, base at the vertices' y) and a height.
struct NavObstacle {
    std::vector<glm::vec3> vertices;  // as given; in `space`'s local frame when set
    float height = 1.f;
    const Node* space = nullptr;  // local coordinates follow this node's transform
    bool blocksGraph = true;
    std::vector<glm::vec3> world;  // world vertices as of the last refresh
    Bounds worldBounds = Bounds::Empty();
    void RefreshWorld();
    // Does the world polygon contain the x/z point, or come within `margin` of it?
    bool ContainsXZ(const glm::vec3& p, float margin = 0.f) const;
};

struct PathResult {
    std::vector<glm::vec3> points;  // start, corners, end (ground heights)
    bool complete = false;          // the end is the requested destination's cell
    bool found = false;             // any path at all
};

class NavigationSystem {
public:
    explicit NavigationSystem(PhysicsWorld& physics);
    ~NavigationSystem();
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    PhysicsWorld& Physics() { return m_physics; }

    // --- graphs
    GridGraph& AddGraph(const GridGraphSettings& settings);
    void RemoveGraph(GridGraph* graph);
    const std::vector<std::unique_ptr<GridGraph>>& Graphs() const { return m_graphs; }
    // The graph whose rectangle holds the x/z of `p` (the first one), or null.
    GridGraph* GraphAt(const glm::vec3& p) const;

    // Full scan of every graph at once.
    void Scan();
    // Begins a scan of every graph spread over StepScan calls; paths keep using the
    // previous state until it ends. Calling it during a scan starts over.
    void ScanAsync();
    // Evaluates the next slice of rows; returns true while the scan goes on.
    bool StepScan();
    bool IsScanning() const { return m_scan.active; }
    // 0..1 over all graphs of the running scan (1 when none runs).
    float ScanProgress() const;

    // Re-evaluates only the cells whose centres lie inside the bounds (x/z; the
    // bounds' y range is not used to skip cells) or inside the shape.
    void UpdateGraphs(const Bounds& bounds);
    void UpdateGraphs(const GraphUpdateShape& shape);
    // The shapes one after another, as separate calls would; a cell inside several
    // is read once, since nothing can move between them.
    void UpdateGraphs(std::span<const GraphUpdateShape> shapes);

    // A* from start to end over the graph holding start. No graph there: a
    // straight two-point path. An unreachable end gives the path to the walkable
    // cell nearest to it in start's region (complete = false).
    PathResult FindPath(const glm::vec3& start, const glm::vec3& end);
    // The same into `out`, reusing the storage of its points.
    void FindPath(const glm::vec3& start, const glm::vec3& end, PathResult& out);
    // Ground height under a world point on the graphs (NaN when none has ground there).
    float SampleHeight(const glm::vec3& p) const;

    // --- obstacles (local avoidance; also carve the graphs at their next scan or update)
    ObstacleHandle AddObstacle(std::vector<glm::vec3> vertices, float height, const Node* localSpace = nullptr,
                               bool blocksGraph = true);
    void RemoveObstacle(ObstacleHandle handle);
    const NavObstacle* GetObstacle(ObstacleHandle handle) const;
    size_t ObstacleCount() const;
    // Refreshes the world vertices of obstacles in local coordinates.
    void RefreshObstacles();
    // Changes whenever an obstacle is added, removed or refreshed, so what is worked
    // out from the obstacles can be kept until then.
    uint32_t ObstaclesVersion() const { return m_obstaclesVersion; }
    template <typename F>
    void ForEachObstacle(F&& f) const {
        for (const auto& o : m_obstacles)
            if (o) f(*o);
    }

    // --- agents (NavAgent registers itself while enabled)
    void AddAgent(NavAgent* agent);
    void RemoveAgent(NavAgent* agent);
    const std::vector<NavAgent*>& Agents() const { return m_agents; }

    // Searched nodes of the last FindPath (for tests and benchmarks).
    int LastSearchExpanded() const { return m_lastExpanded; }

private:
    struct Search;
    struct ScanState {
        bool active = false;
        size_t graph = 0;
        int row = 0;
        std::vector<std::vector<GridGraph::Cell>> pending;  // per graph, filled row by row
        std::vector<std::vector<uint64_t>> pendingReadAt;   // per graph: when each pending cell was read
        std::vector<GraphUpdateShape> queuedUpdates;        // regional updates made meanwhile
    };
    friend class NavAgent;
    std::vector<const NavObstacle*> GraphObstacles();
    void UpdateCells(GridGraph& graph, const Bounds& bounds, const GraphUpdateShape* shape);
    // Inside a still scope, before reading cells [x0,x1] x [z0,z1]: syncs the physics as the
    // reads would, brings the graph's kept reads up to date with the changes since, and tells
    // whether reads made now may be kept (false when they cannot be: nothing is kept then).
    bool PrepareReads(GridGraph& graph, const std::vector<const NavObstacle*>& obstacles, int x0, int z0, int x1,
                      int z1);
    void ForgetReads(GridGraph& graph);
    void FinishScan();

    PhysicsWorld& m_physics;
    std::vector<std::unique_ptr<GridGraph>> m_graphs;
    std::vector<std::unique_ptr<NavObstacle>> m_obstacles;  // index = handle; null = removed
    std::vector<NavAgent*> m_agents;
    uint32_t m_obstaclesVersion = 0;
    ScanState m_scan;
    std::unique_ptr<Search> m_search;
    int m_lastExpanded = 0;
    std::vector<float> m_signature;  // scratch for the obstacles' signature
    // Bounds of the obstacle colliders over the cells of the latest PrepareReads, while they
    // stand as synced (null otherwise).
    std::vector<Bounds> m_obstacleColliders;
    const std::vector<Bounds>* ObstacleColliders(bool keep) const { return keep ? &m_obstacleColliders : nullptr; }
};

}  // namespace platform
