#include "platform/nav/grid_graph.h"

#include <algorithm>
#include <cmath>

#include "platform/nav/navigation_system.h"
#include "platform/physics/physics_world.h"

namespace platform {

GridGraph::GridGraph(GridGraphSettings settings) : m_settings(std::move(settings)) {
    m_settings.width = std::max(1, m_settings.width);
    m_settings.depth = std::max(1, m_settings.depth);
    if (!(m_settings.cellSize > 0.f)) m_settings.cellSize = 1.f;
    m_settings.rowsPerStep = std::max(1, m_settings.rowsPerStep);
    const size_t n = static_cast<size_t>(Width()) * static_cast<size_t>(Depth());
    m_cells.resize(n);
    m_links.resize(n);
    m_walk.assign(static_cast<size_t>(Width() + 2) * static_cast<size_t>(Depth() + 2), 0);
    for (auto& j : m_jump) j.assign(n, -1);
    m_area.assign(static_cast<size_t>(Width() + 2) * static_cast<size_t>(Depth() + 2), 0u);
    m_evaluations.resize(n);
    m_origin = glm::vec2(m_settings.center.x, m_settings.center.z) -
               glm::vec2(static_cast<float>(Width()), static_cast<float>(Depth())) * (m_settings.cellSize * 0.5f);
}

Bounds GridGraph::WorldBounds() const {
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
    return {m_origin.x + (static_cast<float>(x) + 0.5f) * CellSize(), h,
            m_origin.y + (static_cast<float>(z) + 0.5f) * CellSize()};
}

bool GridGraph::Connected(int ax, int az, int bx, int bz) const {
    const int dx = bx - ax, dz = bz - az;
    for (int d = 0; d < 8; ++d)
        if (kDirX[d] == dx && kDirZ[d] == dz) return (Links(ax, az) >> d) & 1u;
    return false;
}

GridGraph::Cell GridGraph::Evaluate(int x, int z, PhysicsWorld& physics,
                                    const std::vector<const NavObstacle*>& obstacles) {
    CountEvaluation(x, z);
    Cell cell;
    const float cs = CellSize();
    const glm::vec3 c(m_origin.x + (static_cast<float>(x) + 0.5f) * cs, m_settings.center.y + m_settings.rayHeight,
                      m_origin.y + (static_cast<float>(z) + 0.5f) * cs);
    RaycastHit hit;
    if (!physics.Raycast(c, {0.f, -1.f, 0.f}, m_settings.rayLength, m_settings.walkableMask, hit)) return cell;
    cell.ground = true;
    cell.height = hit.point.y;
    cell.open = true;
    if (m_settings.obstacleMask.bits != 0 && m_settings.obstacleHeight > 0.1f) {
        const float half = 0.5f * cs * m_settings.obstacleDiameter;
        const float lo = cell.height + 0.1f, hi = cell.height + m_settings.obstacleHeight;
        if (physics.CheckBox({c.x, 0.5f * (lo + hi), c.z}, {half, 0.5f * (hi - lo), half}, m_settings.obstacleMask)) {
            cell.open = false;
            return cell;
        }
    }
    if (m_settings.useObstaclePolygons) {
        const glm::vec3 ground(c.x, cell.height, c.z);
        const float margin = 0.5f * cs * m_settings.obstacleDiameter;
        for (const NavObstacle* o : obstacles) {
            const float base = o->worldBounds.Min().y;
            if (base > cell.height + m_settings.obstacleHeight || base + o->height < cell.height - 0.5f) continue;
            if (o->ContainsXZ(ground, margin)) {
                cell.open = false;
                break;
            }
        }
    }
    return cell;
}

void GridGraph::RebuildLinks(int x0, int z0, int x1, int z1) {
    const float climb = m_settings.maxClimb;
    // Walkability: open, and no neighbour with ground more than a climb away.
    const int wx0 = std::max(0, x0 - 1), wz0 = std::max(0, z0 - 1);
    const int wx1 = std::min(Width() - 1, x1 + 1), wz1 = std::min(Depth() - 1, z1 + 1);
    bool walkChanged = false;
    for (int z = wz0; z <= wz1; ++z)
        for (int x = wx0; x <= wx1; ++x) {
            Cell& c = m_cells[Index(x, z)];
            bool ok = c.open;
            for (int d = 0; d < 8 && ok; ++d) {
                const int nx = x + kDirX[d], nz = z + kDirZ[d];
                if (!InGrid(nx, nz)) continue;
                const Cell& n = m_cells[Index(nx, nz)];
                if (n.ground && std::fabs(n.height - c.height) > climb) ok = false;
            }
            c.walkable = ok;
            uint8_t& walk = m_walk[static_cast<size_t>(z + 1) * static_cast<size_t>(Width() + 2) + static_cast<size_t>(x + 1)];
            if (walk != (ok ? 1 : 0)) {
                walk = ok ? 1 : 0;
                walkChanged = true;
            }
        }
    // Links, runs and areas follow from walkability alone: a change of heights
    // that leaves it as it was (sand filled in) leaves them as they are.
    if (!walkChanged && m_derivedBuilt) return;
    m_derivedBuilt = true;
    // Links of every cell whose neighbours may have changed.
    const int lx0 = std::max(0, wx0 - 1), lz0 = std::max(0, wz0 - 1);
    const int lx1 = std::min(Width() - 1, wx1 + 1), lz1 = std::min(Depth() - 1, wz1 + 1);
    for (int z = lz0; z <= lz1; ++z)
        for (int x = lx0; x <= lx1; ++x) {
            uint8_t links = 0;
            if (IsWalkable(x, z)) {
                for (int d = 0; d < 4; ++d)
                    if (IsWalkable(x + kDirX[d], z + kDirZ[d])) links |= static_cast<uint8_t>(1u << d);
                // Diagonals only when both sides are open, so paths never cut a blocked corner.
                for (int d = 4; d < 8; ++d)
                    if (IsWalkable(x + kDirX[d], z) && IsWalkable(x, z + kDirZ[d]) &&
                        IsWalkable(x + kDirX[d], z + kDirZ[d]))
                        links |= static_cast<uint8_t>(1u << d);
            }
            m_links[Index(x, z)] = links;
        }
    // A run changes when a cell on it or in the rows (columns) beside it changed.
    RebuildJumpRows(wz0 - 1, wz1 + 1);
    RebuildJumpColumns(wx0 - 1, wx1 + 1);
    RebuildAreas();
}

void GridGraph::RebuildJumpRows(int z0, int z1) {
    const size_t pw = static_cast<size_t>(Width() + 2);
    auto walk = [&](int x, int z) { return m_walk[static_cast<size_t>(z + 1) * pw + static_cast<size_t>(x + 1)] != 0; };
    for (int z = std::max(0, z0); z <= std::min(Depth() - 1, z1); ++z) {
        for (int dir : {0, 2}) {
            const int dx = dir == 0 ? 1 : -1;
            int32_t next = -1;
            for (int i = 0; i < Width(); ++i) {
                const int x = dx > 0 ? Width() - 1 - i : i;
                int32_t v;
                if (!walk(x, z)) v = -1;
                else if ((walk(x, z - 1) && !walk(x - dx, z - 1)) || (walk(x, z + 1) && !walk(x - dx, z + 1))) v = 0;
                else v = next >= 0 ? next + 1 : next - 1;
                m_jump[dir][Index(x, z)] = v;
                next = v;
            }
        }
    }
}

void GridGraph::RebuildJumpColumns(int x0, int x1) {
    const size_t pw = static_cast<size_t>(Width() + 2);
    auto walk = [&](int x, int z) { return m_walk[static_cast<size_t>(z + 1) * pw + static_cast<size_t>(x + 1)] != 0; };
    for (int x = std::max(0, x0); x <= std::min(Width() - 1, x1); ++x) {
        for (int dir : {1, 3}) {
            const int dz = dir == 1 ? 1 : -1;
            int32_t next = -1;
            for (int i = 0; i < Depth(); ++i) {
                const int z = dz > 0 ? Depth() - 1 - i : i;
                int32_t v;
                if (!walk(x, z)) v = -1;
                else if ((walk(x - 1, z) && !walk(x - 1, z - dz)) || (walk(x + 1, z) && !walk(x + 1, z - dz))) v = 0;
                else v = next >= 0 ? next + 1 : next - 1;
                m_jump[dir][Index(x, z)] = v;
                next = v;
            }
        }
    }
}

void GridGraph::RebuildAreas() {
    // Flood fill over the padded walkability grid: the blocked border needs no bounds tests,
    // and orthogonal steps are enough because diagonal links need both sides open.
    std::fill(m_area.begin(), m_area.end(), 0u);
    uint32_t next = 0;
    m_walkableCount = 0;
    const uint32_t pw = static_cast<uint32_t>(Width() + 2);
    const uint32_t total = static_cast<uint32_t>(m_walk.size());
    for (uint32_t p = pw; p < total - pw; ++p) {
        if (!m_walk[p] || m_area[p] != 0) continue;
        m_area[p] = ++next;
        m_fill.clear();
        m_fill.push_back(p);
        while (!m_fill.empty()) {
            const uint32_t c = m_fill.back();
            m_fill.pop_back();
            ++m_walkableCount;
            for (const uint32_t n : {c + 1, c - 1, c + pw, c - pw})
                if (m_walk[n] && m_area[n] == 0) {
                    m_area[n] = next;
                    m_fill.push_back(n);
                }
        }
    }
}

}  // namespace platform
