#include "platform/nav/rvo.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/node.h"

namespace platform {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

float Cross(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

// Earliest t >= 0 at which a point moving from the origin with velocity v comes
// within r of c, given gap = dot(c, c) - r * r and a = dot(v, v).
float TimeToCircle(const glm::vec2& c, float gap, const glm::vec2& v, float a) {
    if (gap <= 0.f) return 0.f;
    if (a <= 1e-12f) return kInf;
    const float b = glm::dot(c, v);
    if (b <= 0.f) return kInf;
    const float disc = b * b - a * gap;
    if (disc < 0.f) return kInf;
    return (b - std::sqrt(disc)) / a;
}

// Below this a time to collision costs the same, so the search for the earliest may stop.
constexpr float kSoonest = 1e-3f;

// How far the disc may move before it can touch a segment: its distance from the
// segment less the radius, and less a slack far above the rounding of the
// collision times, so that a candidate skipped by it could never have hit sooner.
float Clearance(const glm::vec2& toA, const glm::vec2& toB, float radius) {
    const glm::vec2 ab = toB - toA;
    const float len2 = glm::dot(ab, ab);
    const float s = len2 > 0.f ? std::clamp(-glm::dot(toA, ab) / len2, 0.f, 1.f) : 0.f;
    const float d = glm::length(toA + ab * s);
    const float c = d - std::fabs(radius) - (1e-2f + 1e-3f * (d + std::fabs(radius)));
    return std::isnan(c) ? -kInf : c;
}

// Half-width of the band about a candidate's path that an edge (endpoints toA, toB
// relative to self) must lie wholly outside of to be skipped: the radius plus a
// margin far above the rounding of the collision times (coordinates, distances and,
// near the circle test's cancellation, its square root), so that no collision time
// TimeToEdge could give for a skipped edge comes before the end of the band.
float BandHalfWidth(const glm::vec2& toA, const glm::vec2& toB, const glm::vec2& p, float radius) {
    const float size = std::fabs(toA.x) + std::fabs(toA.y) + std::fabs(toB.x) + std::fabs(toB.y) + std::fabs(radius);
    return std::fabs(radius) + 1e-2f + 2e-3f * size + 1e-5f * (std::fabs(p.x) + std::fabs(p.y));
}

// Candidate directions fan out from the preferred one, alternating sides.
constexpr int kFanSize = 24;
struct FanTable {
    float offset[kFanSize];
    double cosOffset[kFanSize];
};
const FanTable& Fan() {
    static const FanTable table = [] {
        FanTable t{};
        for (int k = 0; k < kFanSize; ++k) {
            t.offset[k] = static_cast<float>((k + 1) / 2) * (3.14159265f / 12.f) * (k % 2 == 0 ? 1.f : -1.f);
            t.cosOffset[k] = std::cos(static_cast<double>(t.offset[k]));
        }
        return t;
    }();
    return table;
}

// Is a candidate of length `len` at angle offset `off` from the preferred velocity
// (length prefLen) surely at least `bound` from it, whatever the rounding of its
// direction? The law of cosines in double, less a slack far above that rounding.
bool FarAtLeast(float len, float prefLen, double cosOff, float bound) {
    const double a = len, b = prefLen;
    const double d2 = a * a + b * b - 2.0 * a * b * cosOff;
    const double d = std::sqrt(std::max(d2, 0.0)) - 1e-4 * (std::fabs(a) + b) - 1e-6;
    return d >= static_cast<double>(bound);
}

}  // namespace

void RVOController::RefreshObstacles(const NavigationSystem& nav) const {
    if (m_obstaclesOf == &nav && m_obstaclesVersion == nav.ObstaclesVersion()) return;
    m_obstaclesOf = &nav;
    m_obstaclesVersion = nav.ObstaclesVersion();
    m_spans.clear();
    m_fixedEdges.clear();
    nav.ForEachObstacle([&](const NavObstacle& o) {
        if (o.world.size() < 2) return;
        const glm::vec3 lo = o.worldBounds.Min(), hi = o.worldBounds.Max();
        const auto first = static_cast<uint32_t>(m_fixedEdges.size());
        for (size_t i = 0; i < o.world.size(); ++i) {
            const glm::vec3& a3 = o.world[i];
            const glm::vec3& b3 = o.world[(i + 1) % o.world.size()];
            FixedEdge e{};
            e.a = {a3.x, a3.z};
            e.b = {b3.x, b3.z};
            e.ab = e.b - e.a;
            e.len = glm::length(e.ab);
            e.degenerate = e.len <= 1e-6f;
            if (!e.degenerate) {
                e.dir = e.ab / e.len;
                e.normal = glm::vec2(-e.dir.y, e.dir.x);
            }
            m_fixedEdges.push_back(e);
        }
        m_spans.push_back({lo.x, hi.x, lo.z, hi.z, lo.y, lo.y + o.height, first,
                           static_cast<uint32_t>(o.world.size()), 0, false});
    });
}

// How much further than the asked bound the kept edge list looks (part of the
// bound, and at least this much), so that it serves while the agent moves about that far.
constexpr float kEdgeMoveShare = 0.1f;
constexpr float kEdgeMoveLeast = 2.f;

// Inline: asked once per Avoid call, and the kept list nearly always serves.
inline float RVOController::KeptEdges(const NavigationSystem& nav, const glm::vec2& p, float reach, float unreachable,
                                      bool finite) const {
    if (++m_calls == 0) {  // the stamps wrapped: none may look current
        for (Edge& e : m_edges) e.looked = 0;
        for (ObstacleSpan& o : m_spans) o.looked = 0;
        m_calls = 1;
    }
    // An edge's clearance moves by at most 0.999 of the distance moved (the L1 distance
    // is above it); the rest is a slack far above the rounding of both clearances.
    auto shift = [&] {
        const float moved = std::fabs(p.x - m_edgesAt.x) + std::fabs(p.y - m_edgesAt.y);
        return 1.001f * moved + 1e-3f + 1e-4f * (m_edgesSize + 2.f * moved + std::fabs(radius) + m_edgesBudget);
    };
    if (m_edgesKept && !exhaustiveSearch && m_edgesOf == &nav && m_edgesVersion == nav.ObstaclesVersion() &&
        radius == m_edgesRadius) {
        const float s = shift();
        if (unreachable + s <= m_edgesBudget) return s;
    }
    ListEdges(nav, p, reach, unreachable, finite);
    return shift();
}

void RVOController::ListEdges(const NavigationSystem& nav, const glm::vec2& p, float reach, float unreachable,
                              bool finite) const {
    RefreshObstacles(nav);
    m_edges.clear();
    m_edgesSize = 0.f;
    // The full search takes every edge within the reach; otherwise an edge is left out
    // when its clearance is above the budget, so its span can be left out when it is
    // further than that (with a margin far above the rounding of the clearance).
    const float budget = finite && !exhaustiveSearch
                             ? unreachable + std::max(kEdgeMoveLeast, kEdgeMoveShare * unreachable)
                             : kInf;
    const float far = exhaustiveSearch ? reach : 1.01f * budget + 1.01f * std::fabs(radius) + 1.f;
    for (uint32_t i = 0; i < m_spans.size(); ++i) {
        const ObstacleSpan& o = m_spans[i];
        if (p.x < o.loX - far || p.x > o.hiX + far || p.y < o.loZ - far || p.y > o.hiZ + far) continue;
        for (uint32_t k = o.first; k < o.first + o.count; ++k) {
            const FixedEdge& f = m_fixedEdges[k];
            const glm::vec2 toA = f.a - p, toB = f.b - p;
            const float key = exhaustiveSearch ? -kInf : Clearance(toA, toB, radius);
            if (key > budget) continue;
            m_edgesSize = std::max(m_edgesSize, std::fabs(toA.x) + std::fabs(toA.y) + std::fabs(toB.x) + std::fabs(toB.y));
            Edge e{};
            e.key = key;
            e.fixed = &f;
            e.span = i;
            m_edges.push_back(e);
        }
    }
    // Nearest first: a candidate's scan stops at the first edge it cannot reach sooner.
    std::sort(m_edges.begin(), m_edges.end(),
              [](const Edge& a, const Edge& b) { return a.key < b.key || (a.key == b.key && a.fixed < b.fixed); });
    m_edgesOf = &nav;
    m_edgesVersion = nav.ObstaclesVersion();
    m_edgesAt = p;
    m_edgesBudget = budget;
    m_edgesRadius = radius;
    m_edgesKept = finite && !exhaustiveSearch && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(radius) &&
                  std::isfinite(m_edgesSize);
}

// Inline: every candidate's scan asks it of the edges it comes to, most already looked at.
inline bool RVOController::InReach(Edge& e, const glm::vec2& p, float y, float reach) const {
    if (e.looked != m_calls) {
        e.looked = m_calls;
        // The bounds are the obstacle's: tested once a call for all its edges.
        ObstacleSpan& o = m_spans[e.span];
        if (o.looked != m_calls) {
            o.looked = m_calls;
            o.inReach = !(p.x < o.loX - reach || p.x > o.hiX + reach || p.y < o.loZ - reach || p.y > o.hiZ + reach) &&
                        !(y + height < o.loY || y > o.topY);
        }
        e.inReach = o.inReach;
        if (e.inReach) {
            e.toA = e.fixed->a - p;
            e.toB = e.fixed->b - p;
            e.apart = BandHalfWidth(e.toA, e.toB, p, radius);
            e.filled = false;
        }
    }
    return e.inReach;
}

// Inline: every candidate's scan asks for the edges it reaches, most already worked out.
inline const RVOController::Edge& RVOController::Filled(Edge& e, const glm::vec2& p) const {
    if (!e.filled) FillEdge(e, p);
    return e;
}

void RVOController::FillEdge(Edge& e, const glm::vec2& p) const {
    const FixedEdge& f = *e.fixed;
    // A degenerate edge's direction terms are left as they are: nothing reads them.
    e.filled = true;
    e.gapA = glm::dot(e.toA, e.toA) - radius * radius;
    e.gapB = glm::dot(e.toB, e.toB) - radius * radius;
    e.crossSelf = Cross(f.ab, p - f.a);
    if (!f.degenerate) {
        e.side = glm::dot(p - f.a, f.normal);
        e.along = glm::dot(p - f.a, f.dir);
        e.touching = std::fabs(e.side) <= radius && e.along >= 0.f && e.along <= f.len;
    }
}

// The edge's ends across the path (side) and along it, tested against the band's four
// sides; comparisons with a NaN are false, so nothing is skipped then.
inline bool RVOController::OutsideBand(const Edge& e, const glm::vec2& dir, float length) {
    const float half = e.apart + 2e-3f * length;
    const float sideA = Cross(dir, e.toA), sideB = Cross(dir, e.toB);
    if ((sideA > half && sideB > half) || (sideA < -half && sideB < -half)) return true;
    const float alongA = glm::dot(dir, e.toA), alongB = glm::dot(dir, e.toB);
    return (alongA < -half && alongB < -half) || (alongA > length + half && alongB > length + half);
}

// Earliest t at which own disc (radius) moving with v (vv = dot(v, v)) touches the segment.
inline float RVOController::TimeToEdge(const Edge& e, const glm::vec2& v, float vv) const {
    const FixedEdge& f = *e.fixed;
    if (!f.degenerate && e.touching) return 0.f;
    float best = std::min(TimeToCircle(e.toA, e.gapA, v, vv), TimeToCircle(e.toB, e.gapB, v, vv));
    if (f.degenerate) return best;
    const float vn = glm::dot(v, f.normal);
    if (std::fabs(vn) > 1e-9f) {
        const float target = e.side > 0.f ? radius : -radius;
        const float t = (target - e.side) / vn;
        if (t >= 0.f) {
            const float s = e.along + glm::dot(v, f.dir) * t;
            if (s >= 0.f && s <= f.len) best = std::min(best, t);
        }
    }
    return best;
}

glm::vec3 RVOController::Avoid(const NavAgent& self, const glm::vec3& desired) const {
    if (locked) return glm::vec3(0.f, desired.y, 0.f);
    NavigationSystem* nav = Engine::HasCurrent() ? &Engine::Current().Navigation() : nullptr;
    if (!nav) return desired;
    const glm::vec3 p3 = GetNode()->Position();
    const glm::vec2 p(p3.x, p3.z);
    const glm::vec2 vPref(desired.x, desired.z);
    const glm::vec2 vNow(self.velocity().x, self.velocity().z);
    const float maxSpeed = std::max(self.maxSpeed, glm::length(vPref));

    std::vector<Neighbour>& others = m_neighbours;
    others.clear();
    // Copies the loop keeps in registers (the compiler cannot tell that nothing in it writes them).
    const float px = p.x, pz = p.y, py = p3.y, within = neighbourDistance, ownHeight = height;
    for (NavAgent* a : nav->Agents()) {
        if (a == &self) continue;
        const Node* node = a->GetNode();
        if (!node) continue;
        const RVOController* rvo = a->Controller();
        if (!rvo) continue;
        // The cheap distance tests first: most agents are far. In plain floats (the
        // same steps as glm::length). The coordinates are read one by one: a copy of
        // the whole position would go through the stack.
        const float dx = node->Position().x - px, dz = node->Position().z - pz;
        const float limit = within + rvo->radius;
        // sqrt(fl(dx * dx)) is |dx| exactly and the sum only rounds up from there, so an
        // agent further than the limit along one axis is out (for a limit far above the
        // squares' underflow).
        if (limit >= 1e-10f && (std::fabs(dx) > limit || std::fabs(dz) > limit)) continue;
        if (std::sqrt(dx * dx + dz * dz) > limit) continue;
        if (std::fabs(node->Position().y - py) > 0.5f * (ownHeight + rvo->height) + 1.f) continue;
        const glm::vec2 rel(dx, dz);
        if (!a->IsActiveAndEnabled() || !rvo->IsActiveAndEnabled()) continue;
        // Lower priority gives way: the share grows with the other's priority.
        float share = 0.5f;
        const float sum = priority + rvo->priority;
        if (rvo->locked) share = 1.f;
        else if (sum > 0.f) share = std::clamp(rvo->priority / sum, 0.05f, 1.f);
        others.push_back({rel, glm::vec2(a->velocity().x, a->velocity().z), rvo->radius, share, 0.f});
    }
    std::sort(others.begin(), others.end(), [](const Neighbour& a, const Neighbour& b) {
        return glm::dot(a.rel, a.rel) < glm::dot(b.rel, b.rel);
    });
    if (others.size() > static_cast<size_t>(std::max(0, maxNeighbours))) others.resize(static_cast<size_t>(std::max(0, maxNeighbours)));
    for (Neighbour& o : others) {
        const float r = radius + o.radius;
        o.gap = glm::dot(o.rel, o.rel) - r * r;
    }

    // The edges in reach come from the kept list; an edge's terms are worked out
    // only when a candidate's scan first comes to it.
    const float reach = maxSpeed * obstacleTimeHorizon + radius;
    // No candidate's scan goes past a clearance of horizon * speed, so edges further
    // than that are left out (when every term of that bound is finite).
    const bool finite = std::isfinite(vPref.x) && std::isfinite(vPref.y) && std::isfinite(maxSpeed) &&
                        std::isfinite(obstacleTimeHorizon);
    const float unreachable = finite ? std::max(0.f, obstacleTimeHorizon) * maxSpeed * 1.001f + 1e-3f : kInf;
    // The edges come from the kept list, nearest first; an edge's terms are worked
    // out only when a candidate's scan first comes to it. Its clearance here is at
    // least its key less `shift`.
    const float shift = KeptEdges(*nav, p, reach, unreachable, finite);
    if (others.empty() && (m_edges.empty() || m_edges.front().key > unreachable + shift)) return desired;

    // Sampled reciprocal velocity obstacles: the candidate with the least penalty
    // (distance from the preferred velocity plus a cost that grows as a collision nears).
    // The cost depends only on the earliest collision time, so the edges may be
    // looked at in any order and the scan may stop early:
    // - at an edge whose clearance the candidate cannot cover before min(earliest, horizon),
    //   since every later edge is at least as far;
    // - once the cost reached so far (which only grows) already loses to `bound`.
    const float weight = maxSpeed * 0.5f;
    auto costOf = [&](float tc) { return tc == kInf ? 0.f : weight / std::max(tc, kSoonest); };
    auto collisionCost = [&](const glm::vec2& v, float dist, float bound) {
        float tc = kInf;
        auto loses = [&]() { return bound != kInf && costOf(tc) + dist >= bound; };
        for (const Neighbour& o : others) {
            const glm::vec2 vTest = vNow + (v - vNow) / o.share;
            const glm::vec2 rv = vTest - o.vel;
            const float t = TimeToCircle(o.rel, o.gap, rv, glm::dot(rv, rv));
            const float before = tc;
            if (t == 0.f) {
                // Overlapping already: only moving apart is free.
                if (glm::dot(rv, o.rel) > 0.f) tc = std::min(tc, 1e-3f);
            } else if (t < agentTimeHorizon) {
                tc = std::min(tc, t);
            }
            if (tc <= kSoonest) return weight / kSoonest;
            if (tc < before && loses()) return kInf;
        }
        const float vv = glm::dot(v, v);
        const float speed = std::sqrt(vv);
        const glm::vec2 dir = v / speed;  // not finite for a standing candidate: nothing is skipped then
        for (Edge& edge : m_edges) {
            const float scanned = std::max(0.f, std::min(tc, obstacleTimeHorizon)) * speed;
            if (edge.key > scanned + shift) break;
            if (!InReach(edge, p, p3.y, reach)) continue;
            if (!exhaustiveSearch && OutsideBand(edge, dir, scanned)) continue;
            const Edge& e = Filled(edge, p);
            const float t = TimeToEdge(e, v, vv);
            const float before = tc;
            if (t == 0.f) {
                if (e.crossSelf * Cross(e.fixed->ab, v) < 0.f || vv < 1e-9f) continue;
                tc = std::min(tc, 1e-3f);
            } else if (t < obstacleTimeHorizon) {
                tc = std::min(tc, t);
            }
            if (tc <= kSoonest) return weight / kSoonest;
            if (tc < before && loses()) return kInf;
        }
        return costOf(tc);
    };
    glm::vec2 best = vPref;
    float bestCost = collisionCost(vPref, 0.f, kInf) + glm::length(vPref - vPref);
    if (bestCost > 0.f) {
        // The collision cost is never negative, so a candidate at least as far
        // from the preferred velocity as the best score so far cannot win.
        const bool prune = weight >= 0.f && !exhaustiveSearch;
        auto score = [&](const glm::vec2& v, float& out) {
            const float dist = glm::length(v - vPref);
            if (weight >= 0.f && dist >= bestCost) return false;
            out = collisionCost(v, dist, prune ? bestCost : kInf) + dist;
            return true;
        };
        const float prefLen = glm::length(vPref);
        const float baseAngle = prefLen > 1e-6f ? std::atan2(vPref.y, vPref.x) : 0.f;
        const float speeds[3] = {1.f, 0.6f, 0.25f};
        const FanTable& fan = Fan();
        // Without a preferred direction the fan starts at +x, not at the preferred velocity.
        const bool fanPrune = prune && prefLen > 1e-6f;
        for (float s : speeds) {
            const float len = maxSpeed * s;
            for (int k = 0; k < kFanSize; ++k) {
                // A candidate surely as far from the preferred velocity as the best
                // score so far is skipped before its direction is worked out; the
                // fan's offsets only grow, so the rest of this speed's fan is too.
                if (fanPrune && FarAtLeast(len, prefLen, fan.cosOffset[k], bestCost)) break;
                const float ang = baseAngle + fan.offset[k];
                const glm::vec2 v(std::cos(ang) * maxSpeed * s, std::sin(ang) * maxSpeed * s);
                float c;
                if (score(v, c) && c < bestCost) {
                    bestCost = c;
                    best = v;
                }
            }
        }
        float stand;
        if (score(glm::vec2(0.f), stand) && stand < bestCost) best = glm::vec2(0.f);
    }
    return {best.x, desired.y, best.y};
}

// --------------------------------------------------------------------------- obstacles

RVOObstacle::~RVOObstacle() { RemoveObstacles(); }

void RVOObstacle::OnEnable() {
    if (!m_system && Engine::HasCurrent()) m_system = &Engine::Current().Navigation();
    RemoveObstacles();
    CreateObstacles();
}

void RVOObstacle::OnDisable() { RemoveObstacles(); }

void RVOObstacle::AddObstacle(const std::vector<glm::vec3>& vertices, float height) {
    if (!m_system || !GetNode()) return;
    if (!LocalCoordinates()) {
        m_handles.push_back(m_system->AddObstacle(vertices, height, nullptr, blocksGraph));
        return;
    }
    if (StaticObstacle()) {
        // Placed once: the vertices are taken to world space now.
        std::vector<glm::vec3> world;
        world.reserve(vertices.size());
        for (const glm::vec3& v : vertices) world.push_back(GetNode()->TransformPoint(v));
        m_handles.push_back(m_system->AddObstacle(std::move(world), height, nullptr, blocksGraph));
        return;
    }
    m_handles.push_back(m_system->AddObstacle(vertices, height, GetNode(), blocksGraph));
}

void RVOObstacle::RemoveObstacles() {
    if (m_system)
        for (ObstacleHandle h : m_handles) m_system->RemoveObstacle(h);
    m_handles.clear();
}

void RVOSquareObstacle::CreateObstacles() {
    const glm::vec2 h = glm::abs(size) * 0.5f;
    AddObstacle({{center.x - h.x, 0.f, center.y - h.y},
                 {center.x - h.x, 0.f, center.y + h.y},
                 {center.x + h.x, 0.f, center.y + h.y},
                 {center.x + h.x, 0.f, center.y - h.y}},
                height);
}

}  // namespace platform
