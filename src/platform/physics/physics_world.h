// Ray casts and box overlap tests against the enabled colliders of the scene.
// Colliders register themselves with the running engine's world; the world keeps
// their world bounds in a uniform grid over x/z, refreshed once per frame (or
// by SyncTransforms after moving colliders within a frame):
//   RaycastHit hit;
//   if (Engine::Current().Physics().Raycast(p, {0, -1, 0}, 100.f, LayerMask::FromLayer(0), hit)) ...
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/frame_time.h"
#include "platform/physics/bounds.h"
#include "platform/physics/colliders.h"
#include "platform/physics/layers.h"

namespace platform {

class PhysicsWorld {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // `clock` (may be null) tells when a new frame began, so transforms are
    // re-read once per frame; without it every query re-reads them.
    explicit PhysicsWorld(const FrameTime* clock = nullptr, float cellSize = 16.f);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // First hit along the ray within maxDistance on the mask's layers. The direction
    // need not be unit length (a zero direction hits nothing).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                 RaycastHit& hit);
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit) {
        return Raycast(origin, direction, kInfinity, LayerMask::DefaultRaycastLayers(), hit);
    }
    // One hit per collider crossed, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       LayerMask mask);
    // The same into a caller's buffer (cleared first); returns the count.
    size_t RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                      std::vector<RaycastHit>& out);
    // Does any collider on the mask's layers touch the axis-aligned box?
    bool CheckBox(const glm::vec3& center, const glm::vec3& halfExtents, LayerMask mask);

    // While one is alive, the caller promises that nothing moves or changes between its
    // queries (a graph reading many cells): each collider is then checked against its
    // synced transform and shape once, and rays skip colliders whose bounds they miss.
    class StillScope {
    public:
        explicit StillScope(PhysicsWorld& world);
        ~StillScope();
        StillScope(const StillScope&) = delete;
        StillScope& operator=(const StillScope&) = delete;

    private:
        PhysicsWorld& m_world;
    };

    // --- what changed, for callers that keep answers of earlier queries (a graph's cells).
    // Every change the queries can see is counted: a collider refreshed (its old and its
    // new place), removed, or found on another layer or activity by RegionAsSynced.
    // Answers can differ only for rays starting in a change's x/z box (within `reach` of
    // the origin on every axis) and for boxes touching it; `everywhere` when that is not known.
    struct Change {
        glm::vec2 lo{0.f}, hi{0.f};
        float reach = 0.f;
        bool everywhere = true;
    };
    uint64_t ChangeCount() const { return m_changeCount; }
    // Change number n (< ChangeCount()); only the latest kKeptChanges are kept, older ones
    // read as everywhere.
    Change ChangeAt(uint64_t n) const;
    static constexpr size_t kKeptChanges = 1024;
    // Syncs as a query made now would, so ChangeCount covers what the queries will see.
    void SyncForQueries() { SyncIfNeeded(); }
    // Inside a still scope: do the colliders the queries over this x/z box can meet stand
    // as synced? Layers and activity that differ from the last look are counted as changes.
    // `met`, when given, gets the synced bounds of those that are live on the mask's layers:
    // while the answer is true, a CheckBox on the mask within the box can touch no other.
    bool RegionAsSynced(const glm::vec2& lo, const glm::vec2& hi, LayerMask mask = LayerMask{},
                        std::vector<Bounds>* met = nullptr);

    // Re-reads every collider's transform and shape now.
    void SyncTransforms();
    // Re-read transforms before every query instead of once per frame.
    bool autoSyncTransforms = false;

    size_t ColliderCount() const { return m_entries.size() - m_free.size(); }
    float CellSize() const { return m_cellSize; }

    // Colliders call these from OnEnable / OnDisable.
    void Add(Collider* collider);
    void Remove(Collider* collider);
    void MarkDirty(Collider* collider);

private:
    struct Entry {
        Collider* collider = nullptr;
        glm::mat4 matrix{0.f};
        bool matrixFinite = false;  // every element of `matrix` is finite
        Bounds bounds = Bounds::Empty();
        Collider::ShapeKey shape = NotAShape();  // equals no collider's until synced
        bool shapeNumbers = false;               // no NaN in `shape`
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cells it is listed in (inclusive)
        bool big = false;                      // listed in m_big instead of cells
        bool dirty = true;
        uint32_t stamp = 0;
        // `bounds` padded to hold the shape as the collider's own ray test sees it (through
        // the inverse matrix) for rays starting within originLimit on every axis.
        glm::vec3 rejectLo{0.f}, rejectHi{0.f};
        float originLimit = 0.f;
        bool rejectable = false;   // the padded box is usable
        float rayReach = -kInfinity;  // originLimit while rejectable, below every origin size otherwise
        uint32_t stillScope = 0;   // == m_stillScope: matches the live transform and shape
        bool still = false;        // the result of that check
        int layer = 0;             // layer and activity when last synced or looked at
        bool live = false;
    };
    static Collider::ShapeKey NotAShape() {
        Collider::ShapeKey key;
        key.fill(std::numeric_limits<float>::quiet_NaN());
        return key;
    }
    void NoteChange(const Entry& e);
    // Do the collider's transform and shape compare equal to the synced ones?
    static bool AsSynced(const Entry& e);
    // Inside a still scope: are the synced bounds those of the collider as it stands?
    bool StillAsSynced(Entry& e);
    // Surely no hit of the entry's collider? (false whenever in doubt)
    struct RayQuery {
        glm::vec3 origin, inv;  // inv: 1 / direction per axis, infinite for zero components
        float originSize;       // largest absolute origin coordinate
    };
    // Surely no hit of the entry's collider? (false whenever in doubt; a NaN never says miss)
    static bool RayMisses(const Entry& e, const RayQuery& q) {
        if (!(q.originSize <= e.rayReach)) return false;
        // The axes the ray does not run along first: most misses show there, with no slab.
        for (int a = 0; a < 3; ++a)
            if (q.inv[a] == kInfinity && (q.origin[a] < e.rejectLo[a] || q.origin[a] > e.rejectHi[a])) return true;
        float t0 = -kInfinity, t1 = kInfinity;
        for (int a = 0; a < 3; ++a) {
            const float o = q.origin[a], lo = e.rejectLo[a], hi = e.rejectHi[a];
            if (q.inv[a] == kInfinity) continue;
            float tn = (lo - o) * q.inv[a], tf = (hi - o) * q.inv[a];
            if (tn > tf) std::swap(tn, tf);
            if (tn > t0) t0 = tn;
            if (tf < t1) t1 = tf;
        }
        return t0 > t1 || t1 < 0.f;
    }
    bool SurelyMissed(Entry& e, const RayQuery& q) { return m_stillDepth > 0 && RayMisses(e, q) && StillAsSynced(e); }
    void SyncIfNeeded() {
        if (autoSyncTransforms || !m_clock || m_clock->frameCount != m_syncedFrame || !m_dirty.empty()) SyncNow();
    }
    void SyncNow();
    // A fresh m_stamp: entries marked with it were met by the current query.
    void NextStamp();
    void Refresh(int slot);
    void Unbin(int slot);
    void Bin(int slot);
    static int64_t Key(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
    int CellOf(float v) const;
    // Calls visit(slot) once for every live entry whose cells the ray segment crosses,
    // in order along the ray; visit returns the distance beyond which cells need no visit.
    // `inv` is SafeInverse(dir).
    template <typename Visit>
    void Traverse(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& inv, float maxDistance, Visit&& visit);

    const FrameTime* m_clock;
    float m_cellSize;
    std::vector<Entry> m_entries;
    std::vector<int> m_free;
    std::vector<int> m_dirty;
    std::vector<int> m_big;
    std::unordered_map<int64_t, std::vector<int>> m_cells;
    // The entries listed in cell x/z (null: none). The latest lookup is kept until the cells
    // change, since neighbouring rays and boxes mostly fall in the same cell.
    const std::vector<int>* CellList(int x, int z);
    const std::vector<int>* m_lastCell = nullptr;
    int64_t m_lastCellKey = 0;
    bool m_lastCellKnown = false;
    Bounds m_allBounds = Bounds::Empty();  // around every entry (only grows)
    glm::vec3 m_allLo{0.f}, m_allHi{0.f};   // m_allBounds padded by a hundredth of a cell, for rays
    int64_t m_syncedFrame = -1;
    uint32_t m_stamp = 0;
    int m_stillDepth = 0;
    uint32_t m_stillScope = 0;
    std::vector<Change> m_changes;  // ring of the latest kKeptChanges
    uint64_t m_changeCount = 0;
};

}  // namespace platform
