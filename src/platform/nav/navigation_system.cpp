#include "platform/nav/navigation_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/log.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/node.h"

namespace platform {
namespace {

float Cross2(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull of x/z points (monotone chain), counter-clockwise.
std::vector<glm::vec2> Hull(std::vector<glm::vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    std::vector<glm::vec2> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross2(h[k - 2], h[k - 1], pts[i]) <= 0.f) --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross2(h[k - 2], h[k - 1], pts[i - 1]) <= 0.f) --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    return h;
}

// A convex hull as its edges (start and start-to-end vector), for testing many points.
class ConvexEdges {
public:
    explicit ConvexEdges(const std::vector<glm::vec2>& hull) {
        if (hull.size() < 3) return;
        m_edges.reserve(hull.size());
        for (size_t i = 0; i < hull.size(); ++i) {
            const glm::vec2& o = hull[i];
            const glm::vec2& a = hull[(i + 1) % hull.size()];
            m_edges.push_back({o, {a.x - o.x, a.y - o.y}});
        }
    }
    bool Usable() const { return !m_edges.empty(); }
    // Inside or on the hull (false for a hull of fewer than 3 points); the sums are Cross2's.
    bool Contains(const glm::vec2& p) const {
        if (m_edges.empty()) return false;
        for (const Edge& e : m_edges)
            if (e.d.x * (p.y - e.o.y) - e.d.y * (p.x - e.o.x) < 0.f) return false;
        return true;
    }

private:
    struct Edge {
        glm::vec2 o, d;
    };
    std::vector<Edge> m_edges;
};

float SegmentDistance(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t));
}

std::vector<glm::vec2> TransformedHull(const GraphUpdateShape& shape) {
    std::vector<glm::vec2> pts;
    pts.reserve(shape.points.size());
    for (const glm::vec3& p : shape.points) {
        const glm::vec3 w = glm::vec3(shape.matrix * glm::vec4(p, 1.f));
        pts.push_back({w.x, w.z});
    }
    return Hull(std::move(pts));
}

constexpr float kSqrt2 = 1.41421356f;

// What the cell reads take from the graph-blocking obstacles.
void ObstacleSignature(const std::vector<const NavObstacle*>& obstacles, std::vector<float>& out) {
    out.clear();
    for (const NavObstacle* o : obstacles) {
        out.push_back(o->height);
        out.push_back(static_cast<float>(o->world.size()));
        for (int a = 0; a < 3; ++a) {
            out.push_back(o->worldBounds.center[a]);
            out.push_back(o->worldBounds.extents[a]);
        }
        for (const glm::vec3& v : o->world) out.insert(out.end(), {v.x, v.y, v.z});
    }
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

}  // namespace

// --------------------------------------------------------------------------- shapes and obstacles

Bounds GraphUpdateShape::GetBounds() const {
    Bounds b = Bounds::Empty();
    for (const glm::vec3& p : points) b.Encapsulate(glm::vec3(matrix * glm::vec4(p, 1.f)));
    if (!b.IsEmpty() && b.extents.y * 2.f < minimumHeight) b.extents.y = minimumHeight * 0.5f;
    return b;
}

bool GraphUpdateShape::Contains(const glm::vec3& p) const {
    return ConvexEdges(TransformedHull(*this)).Contains({p.x, p.z});
}

void NavObstacle::RefreshWorld() {
    world.resize(vertices.size());
    worldBounds = Bounds::Empty();
    for (size_t i = 0; i < vertices.size(); ++i) {
        world[i] = space ? space->TransformPoint(vertices[i]) : vertices[i];
        worldBounds.Encapsulate(world[i]);
    }
    if (!worldBounds.IsEmpty()) {
        worldBounds.extents.y = std::max(worldBounds.extents.y, height * 0.5f);
        worldBounds.center.y = worldBounds.Min().y + worldBounds.extents.y;
    }
}

bool NavObstacle::ContainsXZ(const glm::vec3& p, float margin) const {
    if (world.size() < 2 || worldBounds.IsEmpty()) return false;
    const glm::vec3 lo = worldBounds.Min(), hi = worldBounds.Max();
    if (p.x < lo.x - margin || p.x > hi.x + margin || p.z < lo.z - margin || p.z > hi.z + margin) return false;
    const glm::vec2 q(p.x, p.z);
    bool inside = false;
    for (size_t i = 0, j = world.size() - 1; i < world.size(); j = i++) {
        const glm::vec2 a(world[i].x, world[i].z), b(world[j].x, world[j].z);
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        if (margin > 0.f && SegmentDistance(q, a, b) <= margin) return true;
    }
    return inside;
}

// --------------------------------------------------------------------------- search state

struct NavigationSystem::Search {
    std::vector<float> g;
    std::vector<int> parent;
    std::vector<uint32_t> seen;    // == stamp: g/parent valid this search
    std::vector<uint32_t> closed;  // == stamp: expanded
    uint32_t stamp = 0;
    struct Item {
        float f, h;
        int index;
    };
    std::vector<Item> heap;
    std::vector<int> cells;            // the path's jump points, goal first
    std::vector<glm::vec3> corners;    // the same as points, start first
    // Nearest cells of an area to a goal cell found lately, for the graph's walkability
    // then: agents heading for a spot they cannot reach ask for the same one again and again.
    struct Nearest {
        const GridGraph* graph = nullptr;
        uint64_t version = 0;
        int tx = 0, tz = 0;
        uint32_t area = 0;
        int x = 0, z = 0;  // (tx, tz) itself when the area has no cell
    };
    std::array<Nearest, 16> nearest;
    size_t nearestNext = 0;

    const Nearest* FindNearest(const GridGraph& graph, int tx, int tz, uint32_t area) const {
        for (const Nearest& n : nearest)
            if (n.graph == &graph && n.version == graph.WalkVersion() && n.tx == tx && n.tz == tz && n.area == area)
                return &n;
        return nullptr;
    }
    void KeepNearest(const Nearest& n) {
        nearest[nearestNext] = n;
        nearestNext = (nearestNext + 1) % nearest.size();
    }
    void Forget(const GridGraph* graph) {
        for (Nearest& n : nearest)
            if (n.graph == graph) n = Nearest{};
    }

    void Prepare(size_t n) {
        if (g.size() < n) {
            g.resize(n);
            parent.resize(n);
            seen.resize(n, 0u);
            closed.resize(n, 0u);
        }
        if (++stamp == 0) {
            std::fill(seen.begin(), seen.end(), 0u);
            std::fill(closed.begin(), closed.end(), 0u);
            stamp = 1;
        }
        heap.clear();
    }
    static bool Later(const Item& a, const Item& b) { return a.f > b.f || (a.f == b.f && a.h > b.h); }
    void Push(Item item) {
        heap.push_back(item);
        std::push_heap(heap.begin(), heap.end(), Later);
    }
    Item Pop() {
        std::pop_heap(heap.begin(), heap.end(), Later);
        Item top = heap.back();
        heap.pop_back();
        return top;
    }
};

NavigationSystem::NavigationSystem(PhysicsWorld& physics) : m_physics(physics), m_search(std::make_unique<Search>()) {}

NavigationSystem::~NavigationSystem() {
    for (NavAgent* a : m_agents) a->m_system = nullptr;
}

// --------------------------------------------------------------------------- graphs

GridGraph& NavigationSystem::AddGraph(const GridGraphSettings& settings) {
    if (m_scan.active) m_scan = ScanState{};  // a scan cannot cover a graph it never saw
    m_graphs.push_back(std::make_unique<GridGraph>(settings));
    return *m_graphs.back();
}

void NavigationSystem::RemoveGraph(GridGraph* graph) {
    if (m_scan.active) m_scan = ScanState{};
    m_search->Forget(graph);
    std::erase_if(m_graphs, [graph](const auto& g) { return g.get() == graph; });
}

GridGraph* NavigationSystem::GraphAt(const glm::vec3& p) const {
    for (const auto& g : m_graphs) {
        const Bounds b = g->WorldBounds();
        if (p.x >= b.Min().x && p.x < b.Max().x && p.z >= b.Min().z && p.z < b.Max().z) return g.get();
    }
    return nullptr;
}

std::vector<const NavObstacle*> NavigationSystem::GraphObstacles() {
    RefreshObstacles();
    std::vector<const NavObstacle*> list;
    for (const auto& o : m_obstacles)
        if (o && o->blocksGraph) list.push_back(o.get());
    return list;
}

void NavigationSystem::Scan() {
    ScanAsync();
    while (StepScan()) {
    }
}

void NavigationSystem::ScanAsync() {
    m_scan = ScanState{};
    m_scan.active = !m_graphs.empty();
    m_scan.pending.resize(m_graphs.size());
    m_scan.pendingReadAt.resize(m_graphs.size());
    for (size_t i = 0; i < m_graphs.size(); ++i) {
        m_scan.pending[i].resize(m_graphs[i]->Cells().size());
        m_scan.pendingReadAt[i].assign(m_graphs[i]->Cells().size(), 0u);
    }
}

bool NavigationSystem::StepScan() {
    if (!m_scan.active) return false;
    if (m_scan.graph >= m_graphs.size()) {
        FinishScan();
        return false;
    }
    GridGraph& graph = *m_graphs[m_scan.graph];
    const auto obstacles = GraphObstacles();
    auto& cells = m_scan.pending[m_scan.graph];
    const int end = std::min(graph.Depth(), m_scan.row + graph.Settings().rowsPerStep);
    const PhysicsWorld::StillScope still(m_physics);  // only reads from here on
    const bool keep = PrepareReads(graph, obstacles, 0, m_scan.row, graph.Width() - 1, end - 1);
    auto& readAt = m_scan.pendingReadAt[m_scan.graph];
    for (int z = m_scan.row; z < end; ++z)
        for (int x = 0; x < graph.Width(); ++x) {
            const size_t i = graph.Index(x, z);
            cells[i] = graph.Evaluate(x, z, m_physics, obstacles, ObstacleColliders(keep));
            readAt[i] = keep ? m_physics.ChangeCount() + 1 : 0u;
        }
    m_scan.row = end;
    if (m_scan.row >= graph.Depth()) {
        ++m_scan.graph;
        m_scan.row = 0;
    }
    if (m_scan.graph >= m_graphs.size()) {
        FinishScan();
        return false;
    }
    return true;
}

void NavigationSystem::FinishScan() {
    ScanState done = std::move(m_scan);
    m_scan = ScanState{};
    for (size_t i = 0; i < m_graphs.size() && i < done.pending.size(); ++i) {
        GridGraph& g = *m_graphs[i];
        g.Cells().swap(done.pending[i]);
        g.ReadAt().swap(done.pendingReadAt[i]);
        g.MarkScanned();
        g.RebuildLinks(0, 0, g.Width() - 1, g.Depth() - 1);
    }
    // Changes reported while the scan ran may have been read before they happened.
    UpdateGraphs(done.queuedUpdates);
}

float NavigationSystem::ScanProgress() const {
    if (!m_scan.active) return 1.f;
    size_t total = 0, done = 0;
    for (size_t i = 0; i < m_graphs.size(); ++i) {
        const size_t rows = static_cast<size_t>(m_graphs[i]->Depth());
        total += rows;
        if (i < m_scan.graph) done += rows;
        else if (i == m_scan.graph) done += static_cast<size_t>(m_scan.row);
    }
    return total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 1.f;
}

void NavigationSystem::UpdateGraphs(const Bounds& bounds) {
    const glm::vec3 lo = bounds.Min(), hi = bounds.Max();
    GraphUpdateShape box;
    box.points = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    box.minimumHeight = bounds.Size().y;
    UpdateGraphs(box);
}

void NavigationSystem::UpdateGraphs(const GraphUpdateShape& shape) { UpdateGraphs(std::span(&shape, 1)); }

void NavigationSystem::UpdateGraphs(std::span<const GraphUpdateShape> shapes) {
    for (const auto& g : m_graphs) g->BeginUpdateBatch();
    for (const GraphUpdateShape& shape : shapes) {
        if (shape.points.empty()) continue;
        if (m_scan.active) m_scan.queuedUpdates.push_back(shape);
        const Bounds bounds = shape.GetBounds();
        for (const auto& g : m_graphs) UpdateCells(*g, bounds, &shape);
    }
}

void NavigationSystem::UpdateCells(GridGraph& graph, const Bounds& bounds, const GraphUpdateShape* shape) {
    if (!graph.Scanned()) return;  // the first full scan will read everything anyway
    const Bounds gb = graph.WorldBounds();
    const glm::vec3 lo = bounds.Min(), hi = bounds.Max();
    if (hi.x < gb.Min().x || lo.x > gb.Max().x || hi.z < gb.Min().z || lo.z > gb.Max().z) return;
    const ConvexEdges hull(shape ? TransformedHull(*shape) : std::vector<glm::vec2>{});
    const bool useHull = hull.Usable();
    const auto obstacles = GraphObstacles();
    int x0 = graph.Width(), z0 = graph.Depth(), x1 = -1, z1 = -1;  // cells that changed
    int cx0, cz0, cx1, cz1;
    graph.WorldToCell(lo, cx0, cz0);
    graph.WorldToCell(hi, cx1, cz1);
    const PhysicsWorld::StillScope still(m_physics);  // only reads from here on
    bool prepared = false, keep = false;
    uint64_t kept = 0;
    for (int z = cz0; z <= cz1; ++z) {
        const float cz = graph.CellCenterZ(z);
        if (cz < lo.z || cz > hi.z) continue;
        // Along a row the centres only grow, so the bounds test and each edge test change
        // their answer at most once: the cells inside form one run, found from both ends.
        auto inside = [&](int x) {
            const float cx = graph.CellCenterX(x);
            return !(cx < lo.x || cx > hi.x) && (!useHull || hull.Contains({cx, cz}));
        };
        int first = cx0, last = cx1;
        while (first <= last && !inside(first)) ++first;
        while (last > first && !inside(last)) --last;
        const size_t row = graph.Index(0, z);
        for (int x = first; x <= last; ++x) {
            const size_t i = row + static_cast<size_t>(x);
            const GridGraph::Cell before = graph.Cells()[i];
            // Read earlier in this batch: it holds that answer (a NaN height never compares equal).
            if (!graph.FirstInBatch(i) && !std::isnan(before.height)) continue;
            if (!prepared) {  // where the first read would begin
                prepared = true;
                keep = PrepareReads(graph, obstacles, cx0, cz0, cx1, cz1);
            }
            // Nothing it could meet changed since it was read: the read would give the same.
            if (keep && graph.Holds(i) && !std::isnan(before.height)) {
                graph.CountEvaluation(i);
                ++kept;
                continue;
            }
            const GridGraph::Cell after = graph.Evaluate(x, z, m_physics, obstacles, ObstacleColliders(keep));
            graph.ReadAt()[i] = keep ? m_physics.ChangeCount() + 1 : 0u;
            if (after.ground == before.ground && after.open == before.open && after.height == before.height) continue;
            graph.SetCell(x, z, after);
            x0 = std::min(x0, x);
            z0 = std::min(z0, z);
            x1 = std::max(x1, x);
            z1 = std::max(z1, z);
        }
    }
    graph.keptReads += kept;
    if (x1 >= 0) graph.RebuildLinks(x0, z0, x1, z1);
}

bool NavigationSystem::PrepareReads(GridGraph& graph, const std::vector<const NavObstacle*>& obstacles, int x0, int z0,
                                    int x1, int z1) {
    const GridGraphSettings& s = graph.Settings();
    if (!(s.rayLength >= 0.f)) return false;  // its rays return before syncing
    m_physics.SyncForQueries();
    // The reach of a cell's reads beyond its centre: its obstacle box, and a hair for rounding.
    const float cs = graph.CellSize(), pad = std::fabs(0.5f * cs * s.obstacleDiameter) + 0.01f * cs;
    const glm::vec2 origin(graph.WorldBounds().Min().x, graph.WorldBounds().Min().z);
    const glm::vec2 lo = origin + glm::vec2(static_cast<float>(x0), static_cast<float>(z0)) * cs - pad;
    const glm::vec2 hi = origin + glm::vec2(static_cast<float>(x1 + 1), static_cast<float>(z1 + 1)) * cs + pad;
    const bool synced = m_physics.RegionAsSynced(lo, hi, s.obstacleMask, &m_obstacleColliders);

    ObstacleSignature(obstacles, m_signature);
    if (!SameBits(m_signature, graph.obstacleSignature)) {
        graph.obstacleSignature = m_signature;
        ForgetReads(graph);
    }
    const Bounds gb = graph.WorldBounds();
    const float reach = std::max({std::fabs(gb.Min().x), std::fabs(gb.Min().y), std::fabs(gb.Min().z),
                                  std::fabs(gb.Max().x), std::fabs(gb.Max().y), std::fabs(gb.Max().z)});
    const uint64_t count = m_physics.ChangeCount();
    for (uint64_t n = graph.changesSeen; n < count; ++n) {
        const PhysicsWorld::Change c = m_physics.ChangeAt(n);
        if (c.everywhere || !(reach <= c.reach) || !std::isfinite(pad)) ForgetReads(graph);
        else graph.MarkChanged(c.lo - pad, c.hi + pad, n);
    }
    graph.changesSeen = count;
    return synced && std::isfinite(pad);
}

void NavigationSystem::ForgetReads(GridGraph& graph) {
    graph.ForgetReads();
    for (size_t i = 0; i < m_graphs.size() && i < m_scan.pendingReadAt.size(); ++i)
        if (m_graphs[i].get() == &graph) std::fill(m_scan.pendingReadAt[i].begin(), m_scan.pendingReadAt[i].end(), 0u);
}

float NavigationSystem::SampleHeight(const glm::vec3& p) const {
    GridGraph* g = GraphAt(p);
    if (!g || !g->Scanned()) return NAN;
    int x, z;
    g->WorldToCell(p, x, z);
    return g->GroundHeight(x, z);
}

// --------------------------------------------------------------------------- path search

namespace {

// Nearest cell (by centre distance to `target`) that passes `accept`, searching rings outwards;
// of equally near cells the first in ring order (rows up, then columns up) wins.
template <typename Accept>
bool NearestCell(const GridGraph& g, int tx, int tz, Accept&& accept, int& outX, int& outZ) {
    const int maxR = std::max(g.Width(), g.Depth());
    int bestD2 = -1;
    int foundRing = -1;
    auto visit = [&](int dx, int dz, int r) {
        const int d2 = dx * dx + dz * dz;
        if (bestD2 >= 0 && d2 >= bestD2) return;  // could not win: no need to ask
        if (!accept(tx + dx, tz + dz)) return;
        bestD2 = d2;
        outX = tx + dx;
        outZ = tz + dz;
        if (foundRing < 0) foundRing = r;
    };
    for (int r = 0; r <= maxR; ++r) {
        if (foundRing >= 0 && static_cast<float>(r) > static_cast<float>(foundRing) * kSqrt2 + 1.f) break;
        // Every cell of ring r and beyond is at least r * r away.
        if (bestD2 >= 0 && r * r >= bestD2) break;
        const int zLo = std::max(-r, -tz), zHi = std::min(r, g.Depth() - 1 - tz);
        const int xLo = std::max(-r, -tx), xHi = std::min(r, g.Width() - 1 - tx);
        for (int dz = zLo; dz <= zHi; ++dz) {
            if (dz == -r || dz == r) {
                for (int dx = xLo; dx <= xHi; ++dx) visit(dx, dz, r);
            } else {
                if (xLo == -r) visit(-r, dz, r);
                if (xHi == r) visit(r, dz, r);
            }
        }
    }
    return bestD2 >= 0;
}

// Walks the cells a segment crosses; true when each step is a link of the graph.
// `ox`/`oz` are the x/z of the grid's lower corner (its world bounds' minimum).
bool LineOfSight(const GridGraph& g, float ox, float oz, const glm::vec3& a, const glm::vec3& b) {
    const float cs = g.CellSize();
    float ax = (a.x - ox) / cs, az = (a.z - oz) / cs, bx = (b.x - ox) / cs, bz = (b.z - oz) / cs;
    const int cx = static_cast<int>(std::floor(ax)), cz = static_cast<int>(std::floor(az));
    const int ex = static_cast<int>(std::floor(bx)), ez = static_cast<int>(std::floor(bz));
    if (!g.IsWalkable(cx, cz) || !g.IsWalkable(ex, ez)) return false;
    const float dx = bx - ax, dz = bz - az;
    const int sx = dx > 0.f ? 1 : (dx < 0.f ? -1 : 0);
    const int sz = dz > 0.f ? 1 : (dz < 0.f ? -1 : 0);
    constexpr float inf = std::numeric_limits<float>::infinity();
    float tMaxX = sx != 0 ? ((sx > 0 ? static_cast<float>(cx + 1) : static_cast<float>(cx)) - ax) / dx : inf;
    float tMaxZ = sz != 0 ? ((sz > 0 ? static_cast<float>(cz + 1) : static_cast<float>(cz)) - az) / dz : inf;
    const float tdX = sx != 0 ? 1.f / std::fabs(dx) : inf;
    const float tdZ = sz != 0 ? 1.f / std::fabs(dz) : inf;
    const int steps = std::abs(ex - cx) + std::abs(ez - cz);
    // Link bits of the three steps the walk can take (0: no such link). Links only lead
    // to cells of the grid, so the walk never leaves it.
    auto bitOf = [](int dx, int dz) {
        for (int d = 0; d < 8; ++d)
            if (GridGraph::kDirX[d] == dx && GridGraph::kDirZ[d] == dz) return static_cast<uint8_t>(1u << d);
        return uint8_t{0};
    };
    const uint8_t bitX = bitOf(sx, 0), bitZ = bitOf(0, sz), bitXZ = bitOf(sx, sz);
    const int w = g.Width();
    const uint8_t* links = g.LinkData();
    // Both ends lie in the grid: the walk is at the end cell when it is at the end's index.
    const int end = ez * w + ex;
    const int stepX = sx, stepZ = sz * w;
    int i = cz * w + cx;
    for (int k = 0; k <= steps && i != end; ++k) {
        constexpr float eps = 1e-5f;
        uint8_t bit;
        int step;
        if (tMaxX < tMaxZ - eps) {
            tMaxX += tdX;
            bit = bitX;
            step = stepX;
        } else if (tMaxZ < tMaxX - eps) {
            tMaxZ += tdZ;
            bit = bitZ;
            step = stepZ;
        } else {  // through a corner
            tMaxX += tdX;
            tMaxZ += tdZ;
            ++k;
            bit = bitXZ;
            step = stepX + stepZ;
        }
        if (!(links[i] & bit)) return false;
        i += step;
    }
    return i == end;
}

// The jump point search over a grid towards the goal cell (gx, gz). Walkability has a
// blocked border: padded cell p's neighbour (dx, dz) is p + dx + dz * pw; the runs are
// indexed z * w + x.
struct JumpGrid {
    const uint8_t* walk;
    const int32_t* runs[4];
    int w, pw, gx, gz;

    JumpGrid(const GridGraph& g, int goalX, int goalZ)
        : walk(g.PaddedWalkable().data()),
          runs{g.JumpRunData(0), g.JumpRunData(1), g.JumpRunData(2), g.JumpRunData(3)},
          w(g.Width()),
          pw(g.Width() + 2),
          gx(goalX),
          gz(goalZ) {}
    int Padded(int x, int z) const { return (z + 1) * pw + x + 1; }
    // Cells [0, last] of the straight run from (x, z) along (dx, dz) are walkable; is the goal one of them?
    bool GoalOnRun(int x, int z, int dx, int dz, int last) const {
        const int goalStep = dx != 0 ? (gz == z ? (gx - x) * dx : -1) : (gx == x ? (gz - z) * dz : -1);
        return goalStep >= 0 && goalStep <= last;
    }
    // Straight runs come precomputed (see GridGraph::JumpRun); only the goal lying on the run needs a test.
    bool Straight(int x, int z, int dx, int dz, int& ox, int& oz) const {
        if (!walk[Padded(x, z)]) return false;
        const int dir = dx > 0 ? 0 : dz > 0 ? 1 : dx < 0 ? 2 : 3;
        const int32_t v = runs[dir][z * w + x];
        if (GoalOnRun(x, z, dx, dz, v >= 0 ? v : -v - 2)) {
            ox = gx;
            oz = gz;
            return true;
        }
        if (v < 0) return false;
        ox = x + dx * v;
        oz = z + dz * v;
        return true;
    }
    // A diagonal run stops at the goal or where a straight run to either side would stop
    // (a jump point or the goal ahead); it ends at a blocked cell or a blocked side. The
    // goal is only met on its row or its column, each crossed at one step at most, so
    // the steps between are plain tests of the cells and their runs.
    bool Diagonal(int x, int z, int dx, int dz, int& ox, int& oz) const {
        const int32_t* runX = runs[dx > 0 ? 0 : 2];
        const int32_t* runZ = runs[dz > 0 ? 1 : 3];
        const int sideZ = dz * pw, nextZ = dz * w, stepP = dx + sideZ, stepI = dx + nextZ;
        int i = z * w + x;
        // The plain indices of the cells on the goal's row and column (kNone: not ahead).
        constexpr int kNone = std::numeric_limits<int>::min();
        const int rowStep = (gz - z) * dz, colStep = (gx - x) * dx;
        const int first = std::min(rowStep >= 0 ? rowStep : colStep, colStep >= 0 ? colStep : rowStep);
        const int second = std::max(rowStep, colStep);
        int special = first >= 0 ? i + first * stepI : kNone;
        const int later = second > first && first >= 0 ? i + second * stepI : kNone;
        for (const uint8_t* cell = walk + Padded(x, z);; cell += stepP, i += stepI) {  // the border keeps it inside
            if (!*cell) return false;
            const bool openX = cell[dx] != 0, openZ = cell[sideZ] != 0;
            if ((openX && runX[i + dx] >= 0) || (openZ && runZ[i + nextZ] >= 0)) break;
            if (i == special) {
                const int cx = i % w, cz = i / w;
                if ((cx == gx && cz == gz) || (openX && GoalOnRun(cx + dx, cz, dx, 0, -runX[i + dx] - 2)) ||
                    (openZ && GoalOnRun(cx, cz + dz, 0, dz, -runZ[i + nextZ] - 2)))
                    break;
                special = later;
            }
            if (!openX || !openZ) return false;
        }
        ox = i % w;
        oz = i / w;
        return true;
    }
};

}  // namespace

PathResult NavigationSystem::FindPath(const glm::vec3& start, const glm::vec3& end) {
    PathResult result;
    FindPath(start, end, result);
    return result;
}

void NavigationSystem::FindPath(const glm::vec3& start, const glm::vec3& end, PathResult& result) {
    result.points.clear();
    result.found = result.complete = false;
    m_lastExpanded = 0;
    GridGraph* graph = GraphAt(start);
    if (!graph) graph = GraphAt(end);
    if (!graph || !graph->Scanned() || graph->WalkableCount() == 0) {
        result.points.assign({start, end});
        result.found = result.complete = true;
        return;
    }
    const GridGraph& g = *graph;
    int sx, sz, gx, gz;
    g.WorldToCell(start, sx, sz);
    const bool endInside = g.WorldToCell(end, gx, gz);
    if (!g.IsWalkable(sx, sz) && !NearestCell(g, sx, sz, [&](int x, int z) { return g.IsWalkable(x, z); }, sx, sz))
        return;
    const uint32_t area = g.Area(sx, sz);
    bool complete = endInside && g.IsWalkable(gx, gz) && g.Area(gx, gz) == area;
    Search& s = *m_search;
    if (!complete) {
        if (const Search::Nearest* kept = s.FindNearest(g, gx, gz, area)) {
            gx = kept->x;
            gz = kept->z;
        } else {
            Search::Nearest n{&g, g.WalkVersion(), gx, gz, area, gx, gz};
            NearestCell(g, gx, gz, [&](int x, int z) { return g.Area(x, z) == area; }, n.x, n.z);
            s.KeepNearest(n);
            gx = n.x;
            gz = n.z;
        }
    }

    // A* over jump points (jump point search: straight and diagonal runs are skipped
    // until a cell where another route could branch); octile distances, ties to the
    // node nearer the goal.
    s.Prepare(g.CellCount());
    const float cs = g.CellSize();
    const int w = g.Width();
    const JumpGrid jg(g, gx, gz);
    const uint8_t* walk = jg.walk;
    const int pw = jg.pw;
    auto octile = [&](int ax, int az, int bx, int bz) {
        const float dx = static_cast<float>(std::abs(ax - bx)), dz = static_cast<float>(std::abs(az - bz));
        return cs * (std::max(dx, dz) + (kSqrt2 - 1.f) * std::min(dx, dz));
    };
    const int startIndex = static_cast<int>(g.Index(sx, sz));
    const int goalIndex = static_cast<int>(g.Index(gx, gz));
    s.g[static_cast<size_t>(startIndex)] = 0.f;
    s.parent[static_cast<size_t>(startIndex)] = -1;
    s.seen[static_cast<size_t>(startIndex)] = s.stamp;
    s.Push({octile(sx, sz, gx, gz), octile(sx, sz, gx, gz), startIndex});
    bool reached = false;
    int dirs[8][2];
    while (!s.heap.empty()) {
        const Search::Item item = s.Pop();
        const size_t ci = static_cast<size_t>(item.index);
        if (s.closed[ci] == s.stamp) continue;
        s.closed[ci] = s.stamp;
        ++m_lastExpanded;
        if (item.index == goalIndex) {
            reached = true;
            break;
        }
        const int cx = item.index % w, cz = item.index / w;
        int n = 0;
        const int parent = s.parent[ci];
        auto add = [&](int ax, int az) {
            dirs[n][0] = ax;
            dirs[n++][1] = az;
        };
        if (parent < 0) {
            const uint8_t links = g.Links(cx, cz);
            for (int d = 0; d < 8; ++d)
                if (links >> d & 1u) add(GridGraph::kDirX[d], GridGraph::kDirZ[d]);
        } else {
            const int px = parent % w, pz = parent / w;
            const int dx = (cx > px) - (cx < px), dz = (cz > pz) - (cz < pz);
            const int pc = jg.Padded(cx, cz);
            if (dx != 0 && dz != 0) {
                const bool sideZ = walk[pc + dz * pw], sideX = walk[pc + dx];
                if (sideZ) add(0, dz);
                if (sideX) add(dx, 0);
                if (sideZ && sideX) add(dx, dz);
            } else if (dx != 0) {
                const bool next = walk[pc + dx], up = walk[pc + pw], down = walk[pc - pw];
                if (next) {
                    add(dx, 0);
                    if (up) add(dx, 1);
                    if (down) add(dx, -1);
                }
                if (up) add(0, 1);
                if (down) add(0, -1);
            } else {
                const bool next = walk[pc + dz * pw], right = walk[pc + 1], left = walk[pc - 1];
                if (next) {
                    add(0, dz);
                    if (right) add(1, dz);
                    if (left) add(-1, dz);
                }
                if (right) add(1, 0);
                if (left) add(-1, 0);
            }
        }
        const float gc = s.g[ci];
        for (int k = 0; k < n; ++k) {
            const int dx = dirs[k][0], dz = dirs[k][1];
            int jx, jz;
            const bool hit = dx != 0 && dz != 0 ? jg.Diagonal(cx + dx, cz + dz, dx, dz, jx, jz)
                                                : jg.Straight(cx + dx, cz + dz, dx, dz, jx, jz);
            if (!hit) continue;
            const size_t ni = g.Index(jx, jz);
            if (s.closed[ni] == s.stamp) continue;
            const float ng = gc + octile(cx, cz, jx, jz);
            if (s.seen[ni] == s.stamp && ng >= s.g[ni]) continue;
            s.seen[ni] = s.stamp;
            s.g[ni] = ng;
            s.parent[ni] = item.index;
            const float h = octile(jx, jz, gx, gz);
            s.Push({ng + h, h, static_cast<int>(ni)});
        }
    }
    if (!reached) return;  // areas said it was reachable; a stale area map is the only way here

    // Jump points from start to goal are the corners of the grid path.
    std::vector<int>& cells = s.cells;
    cells.clear();
    for (int i = goalIndex; i >= 0; i = s.parent[static_cast<size_t>(i)]) cells.push_back(i);
    std::vector<glm::vec3>& corners = s.corners;
    corners.clear();
    corners.push_back(start);
    for (auto c = cells.rbegin(); c != cells.rend(); ++c) corners.push_back(g.CellCenter(*c % w, *c / w));
    if (complete) corners.back() = glm::vec3(end.x, corners.back().y, end.z);
    if (corners.size() >= 2 && cells.size() == 1 && glm::distance(corners[0], corners[1]) < 1e-4f) corners.pop_back();

    // String pulling: from each kept point jump to the farthest corner in straight sight.
    const Bounds wb = g.WorldBounds();
    const float ox = wb.Min().x, oz = wb.Min().z;
    std::vector<glm::vec3>& points = result.points;
    points.reserve(std::max<size_t>(corners.size(), 2));
    points.push_back(corners.front());
    size_t anchor = 0;
    while (anchor + 1 < corners.size()) {
        size_t next = anchor + 1;
        while (next + 1 < corners.size() && LineOfSight(g, ox, oz, corners[anchor], corners[next + 1])) ++next;
        points.push_back(corners[next]);
        anchor = next;
    }
    if (points.size() == 1) points.push_back(points.front());
    result.found = true;
    result.complete = complete;
}

// --------------------------------------------------------------------------- obstacles and agents

ObstacleHandle NavigationSystem::AddObstacle(std::vector<glm::vec3> vertices, float height, const Node* localSpace,
                                             bool blocksGraph) {
    auto o = std::make_unique<NavObstacle>();
    o->vertices = std::move(vertices);
    o->height = std::fabs(height);
    o->space = localSpace;
    o->blocksGraph = blocksGraph;
    o->RefreshWorld();
    ++m_obstaclesVersion;
    for (size_t i = 0; i < m_obstacles.size(); ++i)
        if (!m_obstacles[i]) {
            m_obstacles[i] = std::move(o);
            return static_cast<ObstacleHandle>(i);
        }
    m_obstacles.push_back(std::move(o));
    return static_cast<ObstacleHandle>(m_obstacles.size() - 1);
}

void NavigationSystem::RemoveObstacle(ObstacleHandle h) {
    ++m_obstaclesVersion;
    if (h >= 0 && static_cast<size_t>(h) < m_obstacles.size()) m_obstacles[static_cast<size_t>(h)].reset();
}

const NavObstacle* NavigationSystem::GetObstacle(ObstacleHandle h) const {
    return h >= 0 && static_cast<size_t>(h) < m_obstacles.size() ? m_obstacles[static_cast<size_t>(h)].get() : nullptr;
}

size_t NavigationSystem::ObstacleCount() const {
    return static_cast<size_t>(
        std::count_if(m_obstacles.begin(), m_obstacles.end(), [](const auto& o) { return o != nullptr; }));
}

void NavigationSystem::RefreshObstacles() {
    ++m_obstaclesVersion;
    for (auto& o : m_obstacles)
        if (o && o->space) o->RefreshWorld();
}

void NavigationSystem::AddAgent(NavAgent* agent) {
    if (std::find(m_agents.begin(), m_agents.end(), agent) == m_agents.end()) m_agents.push_back(agent);
}

void NavigationSystem::RemoveAgent(NavAgent* agent) { std::erase(m_agents, agent); }

}  // namespace platform
