/*
 * Turns physics queries into a grid of cells with ground heights, then derives from it what a path
 * search reads: step links, straight runs and connected areas. Evaluate only returns a cell; the
 * caller stores it and then calls RebuildLinks for the rectangle that changed. RebuildLinks works
 * out walkability, records the flipped cells in m_changed and refreshes the derived data around
 * them. Links, runs and areas all read m_walk, a copy of walkability with a blocked border, so it
 * must be up to date before any of them is rebuilt. A separate set of stamps tells which cells'
 * earlier readings still hold after physics changes.
 */
#include "platform/nav/grid_graph.h"

#include <algorithm>
#include <cmath>

#include "platform/nav/navigation_system.h"
#include "platform/physics/physics_world.h"

namespace platform {

// The settings are corrected before anything is sized from them, so each array has at least one
// cell. Per-cell arrays hold width * depth entries, while m_walk and m_area add a border: 100 x
// 100 cells give 10000 and 102 * 102 = 10404. Runs start at -1, the value of a blocked cell.
GridGraph::GridGraph(GridGraphSettings settings) : m_settings(std::move(settings)) {
    m_settings.width = std::max(1, m_settings.width);
    m_settings.depth = std::max(1, m_settings.depth);
    // Written as a negated comparison so that NaN is replaced too, not just zero and negative
    // sizes.
    if (!(m_settings.cellSize > 0.f)) m_settings.cellSize = 1.f;
    m_settings.rowsPerStep = std::max(1, m_settings.rowsPerStep);
    const size_t n = static_cast<size_t>(Width()) * static_cast<size_t>(Depth());
    m_cells.resize(n);
    m_links.resize(n);
    m_walk.assign(static_cast<size_t>(Width() + 2) * static_cast<size_t>(Depth() + 2), 0);
    for (auto& j : m_jump) j.assign(n, -1);
    m_area.assign(static_cast<size_t>(Width() + 2) * static_cast<size_t>(Depth() + 2), 0u);
    m_evaluations.resize(n);
    m_batchMark.assign(n, 0u);
    m_readAt.assign(n, 0u);
    m_changedAt.assign(n, 0u);
    // The corner lies half the grid's extent from the centre: with center.x 0, 100 columns and
    // cells of 2, m_origin.x is -100. The y component of m_origin holds world z.
    m_origin = glm::vec2(m_settings.center.x, m_settings.center.z) -
               glm::vec2(static_cast<float>(Width()), static_cast<float>(Depth())) * (m_settings.cellSize * 0.5f);
}

Bounds GridGraph::WorldBounds() const {
    // The vertical extent is that of the rays: with center.y 0, rayHeight 100 and rayLength 200 it
    // runs from 100 down to -100.
    const float top = m_settings.center.y + m_settings.rayHeight;
    const glm::vec3 lo(m_origin.x, top - m_settings.rayLength, m_origin.y);
    const glm::vec3 hi(m_origin.x + static_cast<float>(Width()) * CellSize(), top,
                       m_origin.y + static_cast<float>(Depth()) * CellSize());
    return Bounds::FromMinMax(lo, hi);
}

float GridGraph::GroundHeight(int x, int z) const {
    if (!InGrid(x, z)) return NAN;
    const Cell& c = m_cells[Index(x, z)];
    return c.ground ? c.height : NAN;
}

// Floor keeps a point just below the origin out of cell 0, where a plain int cast would round it
// in. The inside test and the clamp both work on floats, so a far-off coordinate is brought into
// range before it is cast. With origin -100 and cells of 2, x = 3.5 gives floor(51.75) = 51.
bool GridGraph::WorldToCell(const glm::vec3& p, int& x, int& z) const {
    const float fx = std::floor((p.x - m_origin.x) / CellSize());
    const float fz = std::floor((p.z - m_origin.y) / CellSize());
    const bool inside = fx >= 0.f && fz >= 0.f && fx < static_cast<float>(Width()) && fz < static_cast<float>(Depth());
    x = static_cast<int>(std::clamp(fx, 0.f, static_cast<float>(Width() - 1)));
    z = static_cast<int>(std::clamp(fz, 0.f, static_cast<float>(Depth() - 1)));
    return inside;
}

glm::vec3 GridGraph::CellCenter(int x, int z) const {
    const float h = InGrid(x, z) && m_cells[Index(x, z)].ground ? m_cells[Index(x, z)].height : m_settings.center.y;
    return {CellCenterX(x), h, CellCenterZ(z)};
}

// Finds the direction whose offset matches and reads that bit of a's links. A cell paired with
// itself or with one more than a step away matches no direction and gives false, as does an a
// outside the grid.
bool GridGraph::Connected(int ax, int az, int bx, int bz) const {
    const int dx = bx - ax, dz = bz - az;
    for (int d = 0; d < 8; ++d)
        if (kDirX[d] == dx && kDirZ[d] == dz) return (Links(ax, az) >> d) & 1u;
    return false;
}

// Stores nothing but the evaluation count. The returned cell's walkable flag is still false,
// because it depends on the neighbours' heights and is set by RebuildLinks. When the ray misses,
// the cell has neither ground nor openness.
GridGraph::Cell GridGraph::Evaluate(int x, int z, PhysicsWorld& physics,
                                    const std::vector<const NavObstacle*>& obstacles,
                                    const std::vector<Bounds>* obstacleColliders) {
    CountEvaluation(Index(x, z));
    Cell cell;
    const float cs = CellSize();
    const glm::vec3 c(CellCenterX(x), m_settings.center.y + m_settings.rayHeight, CellCenterZ(z));
    RaycastHit hit;
    if (!physics.Raycast(c, {0.f, -1.f, 0.f}, m_settings.rayLength, m_settings.walkableMask, hit)) return cell;
    cell.ground = true;
    cell.height = hit.point.y;
    cell.open = true;
    // An obstacleHeight of 0.1 or less would leave the box no height, since it starts 0.1 above
    // the ground. With cells of 2, obstacleDiameter 1 and obstacleHeight 2, the box is 2 wide and
    // reaches from 0.1 to 2 above the ground.
    if (m_settings.obstacleMask.bits != 0 && m_settings.obstacleHeight > 0.1f) {
        const float half = 0.5f * cs * m_settings.obstacleDiameter;
        const float lo = cell.height + 0.1f, hi = cell.height + m_settings.obstacleHeight;
        const glm::vec3 boxCenter(c.x, 0.5f * (lo + hi), c.z), boxHalf(half, 0.5f * (hi - lo), half);
        // The same box CheckBox makes, so a miss here is its miss.
        const Bounds box{boxCenter, glm::abs(boxHalf)};
        // Without a list nothing can be ruled out, so the physics test has to run. With one, the
        // test is skipped when no listed bounds meet the box, which is only right if the list
        // leaves out no collider in reach.
        const bool mayTouch = !obstacleColliders || std::any_of(obstacleColliders->begin(), obstacleColliders->end(),
                                                                [&](const Bounds& b) { return b.Intersects(box); });
        if (mayTouch && physics.CheckBox(boxCenter, boxHalf, m_settings.obstacleMask)) {
            cell.open = false;
            return cell;
        }
    }
    if (m_settings.useObstaclePolygons) {
        const glm::vec3 ground(c.x, cell.height, c.z);
        const float margin = 0.5f * cs * m_settings.obstacleDiameter;
        for (const NavObstacle* o : obstacles) {
            const float base = o->worldBounds.Min().y;
            // Skips polygons outside the cell's height range. With ground at 10 and obstacleHeight
            // 2, a base at 13 is too high, and a base at 5 with height 4 ends at 9, below the 9.5
            // limit.
            if (base > cell.height + m_settings.obstacleHeight || base + o->height < cell.height - 0.5f) continue;
            if (o->ContainsXZ(ground, margin)) {
                cell.open = false;
                break;
            }
        }
    }
    return cell;
}

// Stamps the cells with n + 1, as 0 in m_readAt means no known reading. Holds needs a read stamp
// strictly above this one: after change 4 stores 5, a cell read at 5 has to be read again, while
// one stamped 6 still holds.
void GridGraph::MarkChanged(const glm::vec2& lo, const glm::vec2& hi, uint64_t n) {
    // Cells whose centres (x + 0.5) * cs lie in the box, give or take one at either end.
    const float cs = CellSize();
    // With origin 0 and cells of 2, a box from 3 to 5 gives floor(1) = 1 and ceil(2) = 2, the
    // cells centred on 3 and 5. Rounding outwards can add a cell at either end, which costs a
    // reading but never misses a change.
    const float x0 = std::floor((lo.x - m_origin.x) / cs - 0.5f), x1 = std::ceil((hi.x - m_origin.x) / cs - 0.5f);
    const float z0 = std::floor((lo.y - m_origin.y) / cs - 0.5f), z1 = std::ceil((hi.y - m_origin.y) / cs - 0.5f);
    if (!(x0 <= x1 && z0 <= z1)) {  // NaN: anywhere
        ForgetReads();
        return;
    }
    // Decided on floats, and the limits below are applied before the casts, so infinite or very
    // distant bounds never reach an int conversion.
    if (x1 < 0.f || z1 < 0.f || x0 >= static_cast<float>(Width()) || z0 >= static_cast<float>(Depth())) return;
    const int ix0 = static_cast<int>(std::max(x0, 0.f)), iz0 = static_cast<int>(std::max(z0, 0.f));
    const int ix1 = static_cast<int>(std::min(x1, static_cast<float>(Width() - 1)));
    const int iz1 = static_cast<int>(std::min(z1, static_cast<float>(Depth() - 1)));
    for (int z = iz0; z <= iz1; ++z)
        for (int x = ix0; x <= ix1; ++x) m_changedAt[Index(x, z)] = n + 1;
}

// Raising the stamp makes all old marks stale without clearing them. Marks and stamp both start at
// 0, so FirstInBatch is false for each cell until the first call here. When the counter wraps, old
// marks could match again, so they are cleared and 0 is skipped.
void GridGraph::BeginUpdateBatch() {
    if (++m_batch == 0) {
        std::fill(m_batchMark.begin(), m_batchMark.end(), 0u);
        m_batch = 1;
    }
}

// The caller must have stored the new cells first. Walkability is redone one cell beyond the given
// rectangle, because a changed height can also block or free its neighbours.
void GridGraph::RebuildLinks(int x0, int z0, int x1, int z1) {
    const float climb = m_settings.maxClimb;
    // Walkability: open, and no neighbour with ground more than a climb away.
    const int wx0 = std::max(0, x0 - 1), wz0 = std::max(0, z0 - 1);
    const int wx1 = std::min(Width() - 1, x1 + 1), wz1 = std::min(Depth() - 1, z1 + 1);
    const size_t pw = static_cast<size_t>(Width() + 2);
    m_changed.clear();
    int cx0 = Width(), cz0 = Depth(), cx1 = -1, cz1 = -1;  // cells whose walkability flipped
    for (int z = wz0; z <= wz1; ++z)
        for (int x = wx0; x <= wx1; ++x) {
            Cell& c = m_cells[Index(x, z)];
            bool ok = c.open;
            const int nx0 = std::max(0, x - 1), nx1 = std::min(Width() - 1, x + 1);
            for (int nz = std::max(0, z - 1); nz <= std::min(Depth() - 1, z + 1) && ok; ++nz) {
                const Cell* row = &m_cells[Index(0, nz)];
                for (int nx = nx0; nx <= nx1 && ok; ++nx) {
                    const Cell& n = row[nx];
                    // The neighbour needs ground but need not be open, so a step up to an
                    // obstructed cell still counts. The test is the same from either side: with a
                    // climb of 2, heights 0 and 2.5 block both cells, while 0 and 2 block neither.
                    if (&n != &c && n.ground && std::fabs(n.height - c.height) > climb) ok = false;
                }
            }
            c.walkable = ok;
            const size_t p = static_cast<size_t>(z + 1) * pw + static_cast<size_t>(x + 1);
            // m_walk still holds the previous result here, so a difference is a flip. The bounds
            // of the flips, often smaller than the rectangle passed in, limit the work below.
            if (m_walk[p] != (ok ? 1 : 0)) {
                m_walk[p] = ok ? 1 : 0;
                m_changed.push_back(static_cast<uint32_t>(p));
                cx0 = std::min(cx0, x);
                cz0 = std::min(cz0, z);
                cx1 = std::max(cx1, x);
                cz1 = std::max(cz1, z);
            }
        }
    // The regional updates build on links, runs and areas that already match the rest of the grid,
    // so the first call derives everything, however small its rectangle.
    if (!m_derivedBuilt) {
        RebuildDerived();
        return;
    }
    // Links, runs and areas follow from walkability alone: a change of heights
    // that leaves it as it was (sand filled in) leaves them as they are.
    if (m_changed.empty()) return;
    ++m_walkVersion;
    // A link, or a run's forced-neighbour test, reads the cell and the ring around it.
    RebuildLinksIn(cx0 - 1, cz0 - 1, cx1 + 1, cz1 + 1);
    RebuildJumpRows(cz0 - 1, cz1 + 1, cx0 - 1, cx1 + 1);
    RebuildJumpColumns(cx0 - 1, cx1 + 1, cz0 - 1, cz1 + 1);
    UpdateAreas();
}

void GridGraph::RebuildDerived() {
    m_derivedBuilt = true;
    RebuildLinksIn(0, 0, Width() - 1, Depth() - 1);
    RebuildJumpRows(0, Depth() - 1, 0, Width() - 1);
    RebuildJumpColumns(0, Width() - 1, 0, Depth() - 1);
    RebuildAreas();
}

// The limits are clamped because callers widen their rectangle by a ring that may leave the grid.
void GridGraph::RebuildLinksIn(int x0, int z0, int x1, int z1) {
    x0 = std::max(0, x0);
    z0 = std::max(0, z0);
    x1 = std::min(Width() - 1, x1);
    z1 = std::min(Depth() - 1, z1);
    // On the padded walkability (the same as the cells' once walkability is rebuilt): the
    // blocked border stands for the cells outside the grid.
    const size_t pw = static_cast<size_t>(Width() + 2);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t* w = &m_walk[PaddedIndex(x, z)];
            uint8_t links = 0;
            if (*w) {
                // m_walk holds only 0 or 1, so the values can be shifted straight into the bit
                // order of kDirX and kDirZ. If only +x, +z and the diagonal between them are open,
                // the result is 1 + 2 + 16 = 19.
                const uint32_t e = w[1], n = w[pw], west = w[-1], s = w[-static_cast<ptrdiff_t>(pw)];
                links = static_cast<uint8_t>(e | n << 1 | west << 2 | s << 3);
                // Diagonals only when both sides are open, so paths never cut a blocked corner.
                links |= static_cast<uint8_t>((e & n & w[pw + 1]) << 4 | (west & n & w[pw - 1]) << 5 |
                                              (west & s & w[-static_cast<ptrdiff_t>(pw) - 1]) << 6 |
                                              (e & s & w[-static_cast<ptrdiff_t>(pw) + 1]) << 7);
            }
            m_links[Index(x, z)] = links;
        }
}

// A run value depends on the cell, its forced-neighbour test and the value one step
// further along; so past the cells that may have changed, the scan stops at the
// first value that comes out as it was.
void GridGraph::RebuildRunLine(const RunLine& line) {
    const uint8_t* walk = m_walk.data();
    int32_t* run = m_jump[line.dir].data();
    ptrdiff_t p = static_cast<ptrdiff_t>(line.padded), i = static_cast<ptrdiff_t>(line.slot);
    // back and front are the two side neighbours one step behind, as seen when moving in the run's
    // direction. A side cell that is open while the one behind it is blocked is a forced
    // neighbour.
    const ptrdiff_t side = line.side, back = line.side - line.along, front = -line.side - line.along;
    int32_t next = line.next;
    for (int k = 0; k < line.count; ++k, p -= line.along, i -= line.slotAlong) {
        int32_t v;
        // Positive runs grow upwards and negative ones downwards. Before a blocked cell (-1) the
        // values are -2, -3, -4, so -3 means blocked after 2 steps; before a cell with a forced
        // neighbour (0) they are 1, 2, 3.
        if (!walk[p]) v = -1;
        else if ((walk[p - side] && !walk[p + front]) || (walk[p + side] && !walk[p + back])) v = 0;
        else v = next >= 0 ? next + 1 : next - 1;
        if (k > line.span && run[i] == v) break;
        run[i] = v;
        next = v;
    }
}

// A +x run depends on cells at higher x, so it is read from x1 down to column 0, and a -x run from
// x0 up to the last column. With 100 columns and changes in 10 to 14, that is up to 15 and 90
// cells, with a span of 4.
void GridGraph::RebuildJumpRows(int z0, int z1, int x0, int x1) {
    const ptrdiff_t pw = Width() + 2;
    x0 = std::max(0, x0);
    x1 = std::min(Width() - 1, x1);
    for (int z = std::max(0, z0); z <= std::min(Depth() - 1, z1); ++z) {
        for (int dir : {0, 2}) {
            const int dx = dir == 0 ? 1 : -1;
            const int x = dx > 0 ? x1 : x0;  // read back from here to the grid's edge
            RunLine line;
            line.dir = dir;
            line.padded = PaddedIndex(x, z);
            line.slot = Index(x, z);
            line.along = dx;
            line.slotAlong = dx;
            line.side = pw;
            line.count = dx > 0 ? x + 1 : Width() - x;
            line.span = x1 - x0;
            line.next = InGrid(x + dx, z) ? m_jump[dir][Index(x + dx, z)] : -1;
            RebuildRunLine(line);
        }
    }
}

// The same as the rows, but a step along z differs between the two arrays: a padded row of Width()
// + 2 in m_walk, a plain row of Width() in m_jump.
void GridGraph::RebuildJumpColumns(int x0, int x1, int z0, int z1) {
    const ptrdiff_t pw = Width() + 2, w = Width();
    z0 = std::max(0, z0);
    z1 = std::min(Depth() - 1, z1);
    for (int x = std::max(0, x0); x <= std::min(Width() - 1, x1); ++x) {
        for (int dir : {1, 3}) {
            const int dz = dir == 1 ? 1 : -1;
            const int z = dz > 0 ? z1 : z0;
            RunLine line;
            line.dir = dir;
            line.padded = PaddedIndex(x, z);
            line.slot = Index(x, z);
            line.along = dz * pw;
            line.slotAlong = dz * w;
            line.side = 1;
            line.count = dz > 0 ? z + 1 : Depth() - z;
            line.span = z1 - z0;
            line.next = InGrid(x, z + dz) ? m_jump[dir][Index(x, z + dz)] : -1;
            RebuildRunLine(line);
        }
    }
}

// Numbers the areas afresh from 1, since slot 0 stands for cells without an area. The walkable
// count is summed anew from the area sizes.
void GridGraph::RebuildAreas() {
    // Flood fill over the padded walkability grid: the blocked border needs no bounds tests,
    // and orthogonal steps are enough because diagonal links need both sides open.
    ++m_walkVersion;
    std::fill(m_area.begin(), m_area.end(), 0u);
    m_areaSize.assign(1, 0u);
    m_freeAreas.clear();
    m_walkableCount = 0;
    const uint32_t pw = static_cast<uint32_t>(Width() + 2);
    const uint32_t total = static_cast<uint32_t>(m_walk.size());
    for (uint32_t p = pw; p < total - pw; ++p) {
        if (!m_walk[p] || m_area[p] != 0) continue;
        const uint32_t id = NewArea();
        m_areaSize[id] = Relabel(p, 0u, id);
        m_walkableCount += static_cast<int>(m_areaSize[id]);
    }
}

// Freed ids are handed out again, so after an update the same id can name a different region.
uint32_t GridGraph::NewArea() {
    if (!m_freeAreas.empty()) {
        const uint32_t id = m_freeAreas.back();
        m_freeAreas.pop_back();
        m_areaSize[id] = 0;
        return id;
    }
    m_areaSize.push_back(0);
    return static_cast<uint32_t>(m_areaSize.size() - 1);
}

// Cells are relabelled when pushed, so each is counted once. `to` must differ from `from`, or the
// fill would keep pushing the same cells.
uint32_t GridGraph::Relabel(uint32_t p, uint32_t from, uint32_t to) {
    const uint32_t pw = static_cast<uint32_t>(Width() + 2);
    uint32_t count = 1;
    m_area[p] = to;
    m_fill.clear();
    m_fill.push_back(p);
    while (!m_fill.empty()) {
        const uint32_t c = m_fill.back();
        m_fill.pop_back();
        for (const uint32_t n : {c + 1, c - 1, c + pw, c - pw})
            if (m_walk[n] && m_area[n] == from) {
                m_area[n] = to;
                ++count;
                m_fill.push_back(n);
            }
    }
    return count;
}

void GridGraph::UpdateAreas() {
    // With 10000 cells, 1250 flips are still handled locally and 1251 start over.
    if (m_changed.size() * 8 > m_cells.size()) {  // most of the grid: start over
        RebuildAreas();
        return;
    }
    const uint32_t pw = static_cast<uint32_t>(Width() + 2);
    std::vector<uint32_t> added, removed;
    for (const uint32_t p : m_changed) (m_walk[p] ? added : removed).push_back(p);
    // Removals first, on the grid without the added cells.
    for (const uint32_t p : added) m_walk[p] = 0;
    uint32_t rx0 = UINT32_MAX, rz0 = UINT32_MAX, rx1 = 0, rz1 = 0;  // padded bounds of the removed cells
    for (const uint32_t p : removed) {
        const uint32_t a = m_area[p];
        m_area[p] = 0;
        --m_walkableCount;
        // An area that loses its last cell is freed here and has no seeds left, so the loop below
        // cannot free it twice.
        if (--m_areaSize[a] == 0) m_freeAreas.push_back(a);
        rx0 = std::min(rx0, p % pw);
        rx1 = std::max(rx1, p % pw);
        rz0 = std::min(rz0, p / pw);
        rz1 = std::max(rz1, p / pw);
    }
    std::vector<std::pair<uint32_t, uint32_t>> seeds;  // (area, cell) beside a removed cell
    for (const uint32_t p : removed)
        for (const uint32_t n : {p + 1, p - 1, p + pw, p - pw})
            if (m_walk[n]) seeds.push_back({m_area[n], n});
    // Sorting groups the seeds by area. Duplicates, from a cell beside two removed ones, must go
    // because the count of missing seeds takes each as distinct.
    std::sort(seeds.begin(), seeds.end());
    seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
    constexpr uint32_t kReach = 12;  // how far round the removed cells the seeds are first sought
    // The lower limits are held at 0 to keep the unsigned subtraction from wrapping; the upper
    // ones need no limit, as the blocked border stops the search.
    const uint32_t wx0 = rx0 > kReach ? rx0 - kReach : 0, wz0 = rz0 > kReach ? rz0 - kReach : 0;
    const uint32_t wx1 = rx1 + kReach, wz1 = rz1 + kReach;
    if (m_visit.size() != m_walk.size()) m_visit.assign(m_walk.size(), 0u);
    for (size_t i = 0; i < seeds.size();) {
        size_t end = i;
        while (end < seeds.size() && seeds[end].first == seeds[i].first) ++end;
        const uint32_t a = seeds[i].first;
        // Every other cell of the area meets one of these seeds, so one seed cannot split it;
        // more stay one area when they meet near the removed cells.
        size_t missing = end - i - 1;
        if (missing > 0) {
            if (m_visitStamp >= UINT32_MAX - 2) {
                std::fill(m_visit.begin(), m_visit.end(), 0u);
                m_visitStamp = 0;
            }
            // Two new stamps per area save clearing m_visit: one marks seeds still to be found,
            // the other cells already visited.
            const uint32_t reached = ++m_visitStamp, wanted = ++m_visitStamp;
            for (size_t k = i + 1; k < end; ++k) m_visit[seeds[k].second] = wanted;
            m_fill.clear();
            m_fill.push_back(seeds[i].second);
            m_visit[seeds[i].second] = reached;
            while (!m_fill.empty() && missing > 0) {
                const uint32_t c = m_fill.back();
                m_fill.pop_back();
                for (const uint32_t n : {c + 1, c - 1, c + pw, c - pw}) {
                    if (!m_walk[n] || m_visit[n] == reached) continue;
                    const uint32_t nx = n % pw, nz = n / pw;
                    if (nx < wx0 || nx > wx1 || nz < wz0 || nz > wz1) continue;
                    // Tested before the stamp is overwritten, so each seed is counted off once.
                    if (m_visit[n] == wanted) --missing;
                    m_visit[n] = reached;
                    m_fill.push_back(n);
                }
            }
        }
        if (missing > 0) {
            // Split, or joined only farther away: the part holding each seed gets an id of its own.
            for (size_t k = i; k < end; ++k) {
                const uint32_t cell = seeds[k].second;
                // An earlier seed's fill has already carried this one to its new id, so both lie
                // in the same part.
                if (m_area[cell] != a) continue;
                const uint32_t id = NewArea();
                m_areaSize[id] = Relabel(cell, a, id);
            }
            m_areaSize[a] = 0;
            m_freeAreas.push_back(a);
        }
        i = end;
    }
    // Then additions: each added cell joins its neighbours' areas, merged into the largest.
    for (const uint32_t p : added) m_walk[p] = 1;
    // Added cells whose turn has not come still have area 0 and are passed over. A cell between
    // areas of 40 and 7 joins the larger, making 41, and relabelling the other gives 48. On equal
    // sizes the lower id wins.
    for (const uint32_t p : added) {
        ++m_walkableCount;
        uint32_t best = 0;
        for (const uint32_t n : {p + 1, p - 1, p + pw, p - pw}) {
            const uint32_t a = m_area[n];
            if (a != 0 && (best == 0 || m_areaSize[a] > m_areaSize[best] || (m_areaSize[a] == m_areaSize[best] && a < best)))
                best = a;
        }
        if (best == 0) best = NewArea();
        m_area[p] = best;
        ++m_areaSize[best];
        for (const uint32_t n : {p + 1, p - 1, p + pw, p - pw}) {
            // Read again for each neighbour: after a merge, a second neighbour from the same old
            // area already carries `best`, so that id is freed only once.
            const uint32_t a = m_area[n];
            if (a == 0 || a == best) continue;
            m_areaSize[best] += Relabel(n, a, best);
            m_areaSize[a] = 0;
            m_freeAreas.push_back(a);
        }
    }
}

}  // namespace platform
