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
    m_area.resize(n);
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

int GridGraph::WalkableCount() const {
    return static_cast<int>(std::count_if(m_cells.begin(), m_cells.end(), [](const Cell& c) { return c.walkable; }));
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
    cell.walkable = true;
    if (m_settings.obstacleMask.bits != 0 && m_settings.obstacleHeight > 0.1f) {
        const float half = 0.5f * cs * m_settings.obstacleDiameter;
        const float lo = cell.height + 0.1f, hi = cell.height + m_settings.obstacleHeight;
        if (physics.CheckBox({c.x, 0.5f * (lo + hi), c.z}, {half, 0.5f * (hi - lo), half}, m_settings.obstacleMask)) {
            cell.walkable = false;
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
                cell.walkable = false;
                break;
            }
        }
    }
    return cell;
}

void GridGraph::RebuildLinks(int x0, int z0, int x1, int z1) {
    x0 = std::max(0, x0);
    z0 = std::max(0, z0);
    x1 = std::min(Width() - 1, x1);
    z1 = std::min(Depth() - 1, z1);
    const float climb = m_settings.maxClimb;
    auto step = [&](const Cell& a, int bx, int bz) {
        if (!InGrid(bx, bz)) return false;
        const Cell& b = m_cells[Index(bx, bz)];
        return b.walkable && std::fabs(a.height - b.height) <= climb;
    };
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const Cell& a = m_cells[Index(x, z)];
            uint8_t links = 0;
            if (a.walkable) {
                for (int d = 0; d < 4; ++d)
                    if (step(a, x + kDirX[d], z + kDirZ[d])) links |= static_cast<uint8_t>(1u << d);
                // Diagonals only when both sides are open, so paths never cut a blocked corner.
                for (int d = 4; d < 8; ++d) {
                    const int dx = kDirX[d], dz = kDirZ[d];
                    const int sideX = dx > 0 ? 0 : 2, sideZ = dz > 0 ? 1 : 3;
                    if ((links >> sideX & 1u) && (links >> sideZ & 1u) && step(a, x + dx, z + dz) &&
                        step(m_cells[Index(x + dx, z)], x + dx, z + dz) && step(m_cells[Index(x, z + dz)], x + dx, z + dz))
                        links |= static_cast<uint8_t>(1u << d);
                }
            }
            m_links[Index(x, z)] = links;
        }
    RebuildAreas();
}

void GridGraph::RebuildAreas() {
    std::fill(m_area.begin(), m_area.end(), 0u);
    uint32_t next = 0;
    std::vector<int> stack;
    for (int z = 0; z < Depth(); ++z)
        for (int x = 0; x < Width(); ++x) {
            const size_t i = Index(x, z);
            if (!m_cells[i].walkable || m_area[i] != 0) continue;
            m_area[i] = ++next;
            stack.push_back(static_cast<int>(i));
            while (!stack.empty()) {
                const int c = stack.back();
                stack.pop_back();
                const int cx = c % Width(), cz = c / Width();
                const uint8_t links = m_links[static_cast<size_t>(c)];
                for (int d = 0; d < 4; ++d) {
                    if (!(links >> d & 1u)) continue;
                    const size_t n = Index(cx + kDirX[d], cz + kDirZ[d]);
                    if (m_area[n] == 0) {
                        m_area[n] = next;
                        stack.push_back(static_cast<int>(n));
                    }
                }
            }
        }
}

}  // namespace platform
