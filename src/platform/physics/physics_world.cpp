/*
 * Answers ray and box queries over registered colliders from a grid on x and z, with oversized
 * ones in a separate list. Add and MarkDirty queue slots; a sync compares transforms and shapes
 * with those stored at the last Refresh, then measures and bins again what differs. Ray and box
 * queries sync first, then use a stamp to test a collider once though several cells list it.
 * Refresh and Remove also log changed areas in a ring that ChangeAt reads. Slots are reused, and a
 * collider holds a pointer back to its world.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/scene/node.h"

namespace platform {
namespace {
// A collider spanning more cells than this is tested by every query instead.
constexpr int64_t kMaxCellsPerEntry = 4096;

float MaxAbs(const glm::vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

float Frobenius(const glm::mat3& m) {
    float sum = 0.f;
    for (int col = 0; col < 3; ++col) sum += glm::dot(m[col], m[col]);
    return std::sqrt(sum);
}
}  // namespace

PhysicsWorld::StillScope::StillScope(PhysicsWorld& world) : m_world(world) {
    // Nested scopes share the outermost number and its cached answers. Nodes and shapes must not
    // change while a scope is open, or StillAsSynced may return an answer from before the change.
    if (m_world.m_stillDepth++ > 0) return;
    // Zero marks an entry with no cached answer. When the counter wraps to it, old numbers are
    // wiped so that none can match a new scope.
    if (++m_world.m_stillScope == 0) {
        for (auto& e : m_world.m_entries) e.stillScope = 0;
        m_world.m_stillScope = 1;
    }
}

PhysicsWorld::StillScope::~StillScope() { --m_world.m_stillDepth; }

bool PhysicsWorld::AsSynced(const Entry& e) {
    // glm's == holds when every element is finite and equal, and the shapes' == when no
    // element is NaN and each equals, so equal bytes answer them at once.
    const glm::mat4& m = e.collider->GetNode()->LocalToWorldMatrix();
    // Comparing bytes is the quick path; the == behind it catches equal values with different
    // bytes, such as 0 and -0. A NaN fails both, so that entry is refreshed at each full sync.
    if (!(e.matrixFinite && std::memcmp(&m, &e.matrix, sizeof(glm::mat4)) == 0) && !(m == e.matrix)) return false;
    const Collider::ShapeKey shape = e.collider->ShapeSignature();
    return (e.shapeNumbers && std::memcmp(&shape, &e.shape, sizeof(shape)) == 0) || shape == e.shape;
}

bool PhysicsWorld::StillAsSynced(Entry& e) {
    if (e.stillScope != m_stillScope) {
        e.stillScope = m_stillScope;
        e.still = AsSynced(e);
    }
    return e.still;
}

PhysicsWorld::PhysicsWorld(const FrameTime* clock, float cellSize)
    : m_clock(clock), m_cellSize(cellSize > 0.f ? cellSize : 16.f) {}

PhysicsWorld::~PhysicsWorld() {
    // Colliders may outlive the world; clearing their pointers keeps their destructors from
    // calling Remove on it.
    for (auto& e : m_entries)
        if (e.collider) {
            e.collider->m_world = nullptr;
            e.collider->m_slot = -1;
        }
}

int PhysicsWorld::CellOf(float v) const {
    // floor of the clamped quotient by truncation (exact within the clamp), cheaper than
    // std::floor without SSE4.1; the bounds are whole, so clamping first changes nothing.
    const float q = std::clamp(v / m_cellSize, -1.0e9f, 1.0e9f);
    // With 16-unit cells, v = -0.5 gives q = -0.03125, which truncates to 0. Since 0 > q, the
    // result is -1, the cell below.
    const int i = static_cast<int>(q);
    return static_cast<float>(i) > q ? i - 1 : i;
}

void PhysicsWorld::Add(Collider* collider) {
    if (!collider || collider->m_world == this) return;
    int slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        slot = static_cast<int>(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& e = m_entries[static_cast<size_t>(slot)];
    // A reused slot still holds the previous collider's data. The new one is not measured here but
    // queued for a sync.
    e = Entry{};
    e.collider = collider;
    collider->m_world = this;
    collider->m_slot = slot;
    m_dirty.push_back(slot);
}

void PhysicsWorld::NextStamp() {
    // Stamps mark entries already seen in the current query. On wrap-around the old marks are
    // cleared so that none passes for a new one.
    if (++m_stamp == 0) {
        for (auto& e : m_entries) e.stamp = 0;
        m_stamp = 1;
    }
}

PhysicsWorld::Change PhysicsWorld::ChangeAt(uint64_t n) const {
    // Change n sits at n % kKeptChanges until a later one overwrites it. A number not yet reached
    // or already overwritten yields a default Change.
    if (n >= m_changeCount || m_changeCount - n > kKeptChanges) return Change{};
    return m_changes[static_cast<size_t>(n % kKeptChanges)];
}

void PhysicsWorld::NoteChange(const Entry& e) {
    if (!e.big && e.x1 < e.x0) return;  // not listed anywhere: no query meets it
    Change c;
    if (e.rejectable) {
        c.lo = {e.rejectLo.x, e.rejectLo.z};
        c.hi = {e.rejectHi.x, e.rejectHi.z};
        c.reach = e.originLimit;
        c.everywhere = !(c.lo.x <= c.hi.x && c.lo.y <= c.hi.y);
    }
    if (m_changes.size() < kKeptChanges) m_changes.push_back(c);
    else m_changes[static_cast<size_t>(m_changeCount % kKeptChanges)] = c;
    ++m_changeCount;
}

bool PhysicsWorld::RegionAsSynced(const glm::vec2& lo, const glm::vec2& hi, LayerMask mask,
                                  std::vector<Bounds>* met) {
    if (met) met->clear();
    // An infinite or NaN corner makes the sum non-finite, so one test covers all four values
    // before they become cell indices.
    if (m_stillDepth == 0 || !std::isfinite(lo.x + lo.y + hi.x + hi.y)) return false;
    const int x0 = CellOf(lo.x), x1 = CellOf(hi.x), z0 = CellOf(lo.y), z1 = CellOf(hi.y);
    // Cell indices reach a billion either way, so the product needs 64 bits.
    if ((static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1) > kMaxCellsPerEntry) return false;
    bool still = true;
    // A collider listed in several cells is looked at once: a second look finds it as the first left it.
    NextStamp();
    auto look = [&](int slot) {
        Entry& e = m_entries[static_cast<size_t>(slot)];
        if (!e.collider || e.stamp == m_stamp) return;
        e.stamp = m_stamp;
        // The walk goes on after a mismatch because `met` and the change log still need the
        // remaining colliders.
        if (!StillAsSynced(e)) still = false;
        const int layer = e.collider->GetNode()->Layer();
        const bool live = e.collider->IsActiveAndEnabled();
        // AsSynced does not cover layer and activity. A difference is logged here but leaves the
        // result alone.
        if (layer != e.layer || live != e.live) {
            e.layer = layer;
            e.live = live;
            NoteChange(e);
        }
        if (met && live && mask.Contains(layer)) met->push_back(e.bounds);
    };
    for (int slot : m_big) look(slot);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            if (const std::vector<int>* list = CellList(x, z))
                for (int slot : *list) look(slot);
        }
    return still;
}

void PhysicsWorld::Remove(Collider* collider) {
    if (!collider || collider->m_world != this || collider->m_slot < 0) return;
    const int slot = collider->m_slot;
    // Has to run before Unbin, which resets the cell range and the big flag; NoteChange would then
    // take the entry as listed nowhere and log nothing.
    NoteChange(m_entries[static_cast<size_t>(slot)]);
    Unbin(slot);
    Entry& e = m_entries[static_cast<size_t>(slot)];
    e.collider = nullptr;
    // The slot may still be waiting in m_dirty; the cleared flag makes SyncNow pass over it.
    e.dirty = false;
    m_free.push_back(slot);
    collider->m_world = nullptr;
    collider->m_slot = -1;
}

void PhysicsWorld::MarkDirty(Collider* collider) {
    if (!collider || collider->m_world != this || collider->m_slot < 0) return;
    Entry& e = m_entries[static_cast<size_t>(collider->m_slot)];
    if (!e.dirty) {
        e.dirty = true;
        m_dirty.push_back(collider->m_slot);
    }
}

const std::vector<int>* PhysicsWorld::CellList(int x, int z) {
    const int64_t key = Key(x, z);
    // Remembers the last cell looked up, including the fact that it had no list, so repeated
    // queries in one cell skip the map.
    if (!m_lastCellKnown || key != m_lastCellKey) {
        const auto it = m_cells.find(key);
        m_lastCell = it == m_cells.end() ? nullptr : &it->second;
        m_lastCellKey = key;
        m_lastCellKnown = true;
    }
    return m_lastCell;
}

void PhysicsWorld::Unbin(int slot) {
    // Erasing a cell would leave the remembered list pointer dangling. Bin resets it too, since a
    // remembered "no list" would hide a newly filled cell.
    m_lastCellKnown = false;
    Entry& e = m_entries[static_cast<size_t>(slot)];
    if (e.big) {
        std::erase(m_big, slot);
        e.big = false;
    }
    for (int z = e.z0; z <= e.z1; ++z)
        for (int x = e.x0; x <= e.x1; ++x) {
            auto it = m_cells.find(Key(x, z));
            if (it == m_cells.end()) continue;
            std::erase(it->second, slot);
            if (it->second.empty()) m_cells.erase(it);
        }
    // An end below the start means listed in no cell, so another Unbin finds nothing to do.
    e.x0 = e.z0 = 0;
    e.x1 = e.z1 = -1;
}

void PhysicsWorld::Bin(int slot) {
    m_lastCellKnown = false;
    Entry& e = m_entries[static_cast<size_t>(slot)];
    if (e.bounds.IsEmpty() || !std::isfinite(e.bounds.center.x) || !std::isfinite(e.bounds.extents.x)) return;
    // The overall box grows here and does not shrink on removal, so rays may walk some empty cells
    // but miss no collider. The margin, 0.16 for 16-unit cells, absorbs rounding at its faces.
    m_allBounds.Encapsulate(e.bounds);
    const glm::vec3 pad(m_cellSize * 0.01f);
    m_allLo = m_allBounds.Min() - pad;
    m_allHi = m_allBounds.Max() + pad;
    const glm::vec3 lo = e.bounds.Min(), hi = e.bounds.Max();
    // With 16-unit cells, x from -3 to 20 and z from 0 to 5 cover cells -1 to 1 by 0, three in
    // total.
    const int x0 = CellOf(lo.x), x1 = CellOf(hi.x), z0 = CellOf(lo.z), z1 = CellOf(hi.z);
    const int64_t cells = (static_cast<int64_t>(x1) - x0 + 1) * (static_cast<int64_t>(z1) - z0 + 1);
    if (cells > kMaxCellsPerEntry) {
        e.big = true;
        m_big.push_back(slot);
        return;
    }
    e.x0 = x0;
    e.x1 = x1;
    e.z0 = z0;
    e.z1 = z1;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) m_cells[Key(x, z)].push_back(slot);
}

void PhysicsWorld::Refresh(int slot) {
    Entry& e = m_entries[static_cast<size_t>(slot)];
    Collider* c = e.collider;
    e.dirty = false;
    if (!c || !c->GetNode()) return;
    // Logged once with the old bounds and again after Bin with the new ones, so a move counts both
    // where the collider was and where it is now.
    NoteChange(e);
    Unbin(slot);
    e.matrix = c->GetNode()->LocalToWorldMatrix();
    e.matrixFinite = true;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) e.matrixFinite = e.matrixFinite && std::isfinite(e.matrix[col][row]);
    e.shape = c->ShapeSignature();
    e.shapeNumbers = std::none_of(e.shape.begin(), e.shape.end(), [](float v) { return std::isnan(v); });
    e.bounds = c->ComputeWorldBounds();
    e.stillScope = 0;
    // The shapes' own ray tests run through the inverse matrix, whose rounding grows with
    // the condition number; the padding grows with it (and nearly singular ones get none).
    const glm::mat3 linear(e.matrix);
    // The product of the two norms estimates the condition number; an unscaled rotation gives √3 *
    // √3 = 3.
    const float cond = std::fabs(glm::determinant(linear)) > 1e-18f
                           ? Frobenius(linear) * Frobenius(glm::inverse(linear))
                           : INFINITY;
    const float size = e.bounds.IsEmpty() ? INFINITY : std::max(MaxAbs(e.bounds.Min()), MaxAbs(e.bounds.Max()));
    e.originLimit = 1e3f + 2.f * size;
    // A unit box at the origin under an identity matrix has size 0.5, cond 3 and originLimit 1001,
    // so its padding is 1e-5 * 3 * 1002.5, about 0.03.
    const glm::vec3 pad(1e-5f * cond * (1.f + size + e.originLimit));
    e.rejectLo = e.bounds.Min() - pad;
    e.rejectHi = e.bounds.Max() + pad;
    e.rejectable = std::isfinite(size) && std::isfinite(cond) && cond <= 1e3f;
    e.rayReach = e.rejectable ? e.originLimit : -kInfinity;
    e.layer = c->GetNode()->Layer();
    e.live = c->IsActiveAndEnabled();
    Bin(slot);
    NoteChange(e);
}

void PhysicsWorld::SyncTransforms() {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (!e.collider) continue;
        if (!e.dirty && AsSynced(e)) continue;
        Refresh(static_cast<int>(i));
    }
    m_dirty.clear();
    if (m_clock) m_syncedFrame = m_clock->frameCount;
}

void PhysicsWorld::SyncNow() {
    // The full comparison runs once per frame, or on each call with autoSyncTransforms or no
    // clock. Otherwise a node moved later in the frame is not noticed here unless its collider was
    // marked dirty.
    if (autoSyncTransforms || !m_clock || m_clock->frameCount != m_syncedFrame) {
        SyncTransforms();
        return;
    }
    // A slot can be queued twice after removal and reuse; the first Refresh clears the flag and
    // the second turn is skipped.
    for (int slot : m_dirty)
        if (m_entries[static_cast<size_t>(slot)].dirty) Refresh(slot);
    m_dirty.clear();
}

template <typename Visit>
void PhysicsWorld::Traverse(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& inv, float maxDistance,
                            Visit&& visit) {
    NextStamp();
    float limit = maxDistance;
    auto visitSlot = [&](int slot) {
        Entry& e = m_entries[static_cast<size_t>(slot)];
        if (e.stamp == m_stamp || !e.collider) return;
        e.stamp = m_stamp;
        // visit returns how far hits still matter, so a near hit shortens the rest of the walk.
        limit = std::min(limit, visit(slot));
    };
    for (size_t i = 0; i < m_big.size(); ++i) visitSlot(m_big[i]);
    if (m_cells.empty() || m_allBounds.IsEmpty()) return;

    // The part of the ray inside the box around everything.
    float tIn, tOut;
    if (!RayBoxSlab(origin, inv, m_allLo, m_allHi, tIn, tOut)) return;
    float t = std::max(tIn, 0.f);
    const float tEnd = std::min(tOut, limit);
    if (t > tEnd) return;

    // Grid walk over x/z (Amanatides & Woo).
    const glm::vec3 p = origin + dir * t;
    int cx = CellOf(p.x), cz = CellOf(p.z);
    const int stepX = dir.x > 0.f ? 1 : (dir.x < 0.f ? -1 : 0);
    const int stepZ = dir.z > 0.f ? 1 : (dir.z < 0.f ? -1 : 0);
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Gives the ray distance, measured from the origin, at which the cell is left. With 16-unit
    // cells, origin x = 5 and direction +x, the edge at 16 gives 11, and dtX makes the next one
    // 27. An axis without movement is never crossed.
    auto boundary = [&](int cell, int step, float o, float invD) {
        if (step == 0) return inf;
        const float edge = static_cast<float>(step > 0 ? cell + 1 : cell) * m_cellSize;
        return (edge - o) * invD;
    };
    float tNextX = boundary(cx, stepX, origin.x, inv.x);
    float tNextZ = boundary(cz, stepZ, origin.z, inv.z);
    const float dtX = stepX != 0 ? m_cellSize * std::fabs(inv.x) : inf;
    const float dtZ = stepZ != 0 ? m_cellSize * std::fabs(inv.z) : inf;
    float tCell = t;
    for (int guard = 0; guard < 1000000; ++guard) {
        // A cell entered beyond the nearest hit cannot hold a closer one. A hit from a collider
        // reaching into farther cells does not end the walk early, as nearer cells still lie
        // within the limit.
        if (tCell > std::min(tEnd, limit)) break;
        if (const std::vector<int>* list = CellList(cx, cz))
            for (size_t i = 0; i < list->size(); ++i) visitSlot((*list)[i]);
        if (tNextX < tNextZ) {
            tCell = tNextX;
            tNextX += dtX;
            cx += stepX;
        } else {
            // Both distances are infinite for a vertical ray, which stays in its one column of
            // cells.
            if (tNextZ == inf) break;
            tCell = tNextZ;
            tNextZ += dtZ;
            cz += stepZ;
        }
    }
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                           RaycastHit& hit) {
    const float len = glm::length(direction);
    // The negated comparisons also reject NaN. `hit` stays untouched when nothing is found.
    if (!(len > 0.f) || !(maxDistance >= 0.f)) return false;
    SyncIfNeeded();
    const Ray ray{origin, direction / len};
    const RayQuery query{ray.origin, SafeInverse(ray.direction), MaxAbs(ray.origin)};
    bool found = false;
    RaycastHit candidate;
    Traverse(ray.origin, ray.direction, query.inv, maxDistance, [&](int slot) {
        Entry& e = m_entries[static_cast<size_t>(slot)];
        Collider* c = e.collider;
        const float best = found ? hit.distance : maxDistance;
        if (SurelyMissed(e, query)) return best;
        if (!mask.Contains(c->GetNode()->Layer()) || !c->IsActiveAndEnabled()) return best;
        // The best distance so far is passed as the limit, and on an exact tie the collider
        // visited first is kept.
        if (c->Raycast(ray, best, candidate) && (!found || candidate.distance < hit.distance)) {
            hit = candidate;
            hit.collider = c;
            hit.node = c->GetNode();
            found = true;
        }
        return found ? hit.distance : maxDistance;
    });
    return found;
}

size_t PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                LayerMask mask, std::vector<RaycastHit>& out) {
    out.clear();
    const float len = glm::length(direction);
    if (!(len > 0.f) || !(maxDistance >= 0.f)) return 0;
    SyncIfNeeded();
    const Ray ray{origin, direction / len};
    const RayQuery query{ray.origin, SafeInverse(ray.direction), MaxAbs(ray.origin)};
    RaycastHit candidate;
    Traverse(ray.origin, ray.direction, query.inv, maxDistance, [&](int slot) {
        Entry& e = m_entries[static_cast<size_t>(slot)];
        Collider* c = e.collider;
        if (!SurelyMissed(e, query) && mask.Contains(c->GetNode()->Layer()) && c->IsActiveAndEnabled() &&
            c->Raycast(ray, maxDistance, candidate)) {
            candidate.collider = c;
            candidate.node = c->GetNode();
            out.push_back(candidate);
        }
        // The limit never shrinks here, because hits behind the nearest one are wanted too.
        return maxDistance;
    });
    // Cells are walked near to far, but a collider is tested in the first cell that lists it, so
    // hits can arrive out of order. Equal distances keep their visiting order.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out.size();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, LayerMask mask) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, maxDistance, mask, hits);
    return hits;
}

bool PhysicsWorld::CheckBox(const glm::vec3& center, const glm::vec3& halfExtents, LayerMask mask) {
    SyncIfNeeded();
    const Bounds box{center, glm::abs(halfExtents)};
    NextStamp();
    auto test = [&](int slot) {
        Entry& e = m_entries[static_cast<size_t>(slot)];
        if (e.stamp == m_stamp || !e.collider) return false;
        e.stamp = m_stamp;
        Collider* c = e.collider;
        // The cheap checks and the stored bounds come first, leaving the shape's exact test for
        // what remains.
        return mask.Contains(c->GetNode()->Layer()) && c->IsActiveAndEnabled() && e.bounds.Intersects(box) &&
               c->Overlaps(box);
    };
    for (int slot : m_big)
        if (test(slot)) return true;
    const glm::vec3 lo = box.Min(), hi = box.Max();
    const int x0 = CellOf(lo.x), x1 = CellOf(hi.x), z0 = CellOf(lo.z), z1 = CellOf(hi.z);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            if (const std::vector<int>* list = CellList(x, z))
                for (int slot : *list)
                    if (test(slot)) return true;
        }
    return false;
}

}  // namespace platform
