// A walkability grid over a rectangle of the world. Each cell casts a ray down
// on the walkable layers: a hit gives the cell's ground height; the cell is
// blocked when an obstacle collider (obstacle layers) or an obstacle polygon
// stands on it, and on both sides of a step higher than maxClimb. Walkable
// cells connect 8 ways without cutting blocked corners. Built by NavigationSystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/physics/bounds.h"
#include "platform/physics/layers.h"

namespace platform {

class PhysicsWorld;
struct NavObstacle;

struct GridGraphSettings {
    std::string name = "Grid";
    glm::vec3 center{0.f};  // centre of the rectangle; rays start at center.y + rayHeight
    int width = 100;        // cells along x
    int depth = 100;        // cells along z
    float cellSize = 2.f;
    float rayHeight = 100.f;  // above center.y
    float rayLength = 200.f;
    LayerMask walkableMask = LayerMask::FromLayer(Layers::kDefault);
    LayerMask obstacleMask = LayerMask::FromLayer(Layers::kObstacle);
    // The box tested for obstacle colliders: this fraction of a cell wide, from
    // 0.1 above the ground up to obstacleHeight.
    float obstacleDiameter = 1.f;
    float obstacleHeight = 2.f;
    float maxClimb = 2.f;        // largest height step between neighbouring cells
    bool useObstaclePolygons = true;
    int rowsPerStep = 8;  // rows of cells one StepScan evaluates
};

class GridGraph {
public:
    explicit GridGraph(GridGraphSettings settings);

    const GridGraphSettings& Settings() const { return m_settings; }
    int Width() const { return m_settings.width; }
    int Depth() const { return m_settings.depth; }
    float CellSize() const { return m_settings.cellSize; }
    // Has a full scan finished at least once?
    bool Scanned() const { return m_scanned; }
    // x/z rectangle of the grid (y spans the ray).
    Bounds WorldBounds() const;

    bool InGrid(int x, int z) const { return x >= 0 && z >= 0 && x < Width() && z < Depth(); }
    bool IsWalkable(int x, int z) const { return InGrid(x, z) && m_cells[Index(x, z)].walkable; }
    // Ground height of a cell with ground (walkable or blocked); NaN without ground.
    float GroundHeight(int x, int z) const;
    // Connected region id of a walkable cell (cells share one when a path joins them); 0 otherwise.
    uint32_t Area(int x, int z) const { return InGrid(x, z) ? m_area[PaddedIndex(x, z)] : 0u; }
    // Cell holding a world x/z (false outside the grid; x/z are then clamped).
    bool WorldToCell(const glm::vec3& p, int& x, int& z) const;
    // Centre of a cell at its ground height (center.y without ground).
    glm::vec3 CellCenter(int x, int z) const;
    // World x of column x's centres and world z of row z's.
    float CellCenterX(int x) const { return m_origin.x + (static_cast<float>(x) + 0.5f) * CellSize(); }
    float CellCenterZ(int z) const { return m_origin.y + (static_cast<float>(z) + 0.5f) * CellSize(); }
    // Can an agent step from cell a to neighbouring cell b?
    bool Connected(int ax, int az, int bx, int bz) const;
    // Neighbour directions (bit d for kDirX[d], kDirZ[d]) an agent can step to from a cell.
    uint8_t Links(int x, int z) const { return InGrid(x, z) ? m_links[Index(x, z)] : uint8_t{0}; }
    static constexpr int kDirX[8] = {1, 0, -1, 0, 1, -1, -1, 1};
    static constexpr int kDirZ[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    // How often each cell was evaluated since the graph was made (for tests and tools).
    uint32_t EvaluationCount(int x, int z) const { return InGrid(x, z) ? m_evaluations[Index(x, z)] : 0u; }
    int WalkableCount() const { return m_walkableCount; }

    // --- used by NavigationSystem
    struct Cell {
        float height = 0.f;
        bool ground = false;
        bool open = false;      // ground and no obstacle
        bool walkable = false;  // open and no neighbour beyond maxClimb
    };
    size_t Index(int x, int z) const { return static_cast<size_t>(z) * static_cast<size_t>(Width()) + static_cast<size_t>(x); }
    size_t PaddedIndex(int x, int z) const {
        return static_cast<size_t>(z + 1) * static_cast<size_t>(Width() + 2) + static_cast<size_t>(x + 1);
    }
    // `obstacleColliders` (null: not known) holds the bounds of every obstacle collider the
    // cell's box test could touch; a box touching none of them needs no test.
    Cell Evaluate(int x, int z, PhysicsWorld& physics, const std::vector<const NavObstacle*>& obstacles,
                  const std::vector<Bounds>* obstacleColliders = nullptr);
    void SetCell(int x, int z, const Cell& cell) { m_cells[Index(x, z)] = cell; }
    std::vector<Cell>& Cells() { return m_cells; }
    size_t CellCount() const { return m_cells.size(); }
    void MarkScanned() { m_scanned = true; }
    // After cells in [x0,x1] x [z0,z1] changed: walkability there and one cell
    // around, then the links, runs and areas that walkability changes reach.
    void RebuildLinks(int x0, int z0, int x1, int z1);
    // Links, runs and areas of the whole grid from the walkability as it stands
    // (what the regional rebuilds must always agree with).
    void RebuildDerived();
    // Walkability with a blocked border of one cell: index (z + 1) * (Width() + 2) + x + 1.
    const std::vector<uint8_t>& PaddedWalkable() const { return m_walk; }
    // Straight runs for jump point search, per direction (0 +x, 1 +z, 2 -x, 3 -z) and cell:
    // v >= 0: the first cell from here on with a forced neighbour is v steps away;
    // v < 0: none before a blocked cell -v - 1 steps away.
    int32_t JumpRun(int dir, int x, int z) const { return m_jump[dir][Index(x, z)]; }
    // The rows behind Links and JumpRun, indexed like Index(), for the path search's inner loops.
    const uint8_t* LinkData() const { return m_links.data(); }
    const int32_t* JumpRunData(int dir) const { return m_jump[dir].data(); }
    // Changes whenever walkability, links, runs or area ids may have changed, so what a
    // search worked out from them can be kept until then.
    uint64_t WalkVersion() const { return m_walkVersion; }
    void RebuildAreas();
    // Cells by Index() from here on.
    void CountEvaluation(size_t i) { ++m_evaluations[i]; }
    // Regional updates made together: FirstInBatch is true once per cell between BeginUpdateBatch calls.
    void BeginUpdateBatch();
    bool FirstInBatch(size_t i) {
        uint32_t& mark = m_batchMark[i];
        if (mark == m_batch) return false;
        mark = m_batch;
        return true;
    }

    // Answers kept between reads: the physics change count + 1 each cell was last read at
    // (0: not known to hold), and the latest change (+ 1) that can reach each cell's read.
    // A cell still holds its answer when no change reached it since it was read.
    bool Holds(size_t i) const { return m_readAt[i] != 0 && m_changedAt[i] < m_readAt[i]; }
    std::vector<uint64_t>& ReadAt() { return m_readAt; }
    // Change number `n` may alter reads of cells whose centres lie within the x/z box.
    void MarkChanged(const glm::vec2& lo, const glm::vec2& hi, uint64_t n);
    void ForgetReads() { std::fill(m_readAt.begin(), m_readAt.end(), uint64_t{0}); }
    // Reads answered from kept cells since the graph was made (for tests and tools).
    uint64_t keptReads = 0;
    uint64_t changesSeen = 0;                // physics changes already marked
    std::vector<float> obstacleSignature;    // the obstacles the kept reads saw

private:
    GridGraphSettings m_settings;
    glm::vec2 m_origin{0.f};  // world x/z of cell (0,0)'s corner
    std::vector<Cell> m_cells;
    std::vector<uint8_t> m_links;
    std::vector<uint8_t> m_walk;
    std::vector<int32_t> m_jump[4];
    void RebuildLinksIn(int x0, int z0, int x1, int z1);
    // Runs of rows z0..z1 (columns x0..x1) where cells x0..x1 (z0..z1) may have changed.
    void RebuildJumpRows(int z0, int z1, int x0, int x1);
    void RebuildJumpColumns(int x0, int x1, int z0, int z1);
    // One row or column of runs of direction `dir`, read back against it from padded cell
    // `padded` (slot `slot`) over `count` cells to the grid's edge; the first span + 1 may
    // have changed. Steps: `along` padded cells (`slotAlong` slots); `side`: to the neighbours.
    struct RunLine {
        int dir = 0;
        size_t padded = 0, slot = 0;
        ptrdiff_t along = 0, slotAlong = 0, side = 0;
        int count = 0, span = 0;
        int32_t next = -1;  // the value one step beyond the start
    };
    void RebuildRunLine(const RunLine& line);
    // Areas after the walkability of m_changed cells flipped: a removal splits an area only
    // when its cells beside the removed ones no longer meet; an addition merges the areas
    // it touches. Ids then differ from a full rebuild's, but the cells sharing one do not.
    void UpdateAreas();
    uint32_t NewArea();
    // Labels cells of area `from` reachable from padded cell p with `to`; returns their count.
    uint32_t Relabel(uint32_t p, uint32_t from, uint32_t to);
    std::vector<uint32_t> m_area;      // padded like m_walk
    std::vector<uint32_t> m_areaSize;  // cells per area id
    std::vector<uint32_t> m_freeAreas;
    std::vector<uint32_t> m_fill;     // flood-fill stack, kept between rebuilds
    std::vector<uint32_t> m_changed;  // padded cells whose walkability flipped in this rebuild
    std::vector<uint32_t> m_visit;    // padded: == m_visitStamp when reached by the current local search
    uint32_t m_visitStamp = 0;
    std::vector<uint32_t> m_evaluations;
    std::vector<uint64_t> m_readAt, m_changedAt;
    std::vector<uint32_t> m_batchMark;  // == m_batch: read in the current update batch
    uint32_t m_batch = 0;
    int m_walkableCount = 0;
    uint64_t m_walkVersion = 0;
    bool m_derivedBuilt = false;  // links, runs and areas made from m_walk at least once
    bool m_scanned = false;
};

}  // namespace platform
