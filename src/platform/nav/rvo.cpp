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

// Earliest t >= 0 at which a point moving from the origin with velocity v comes within r of c.
float TimeToCircle(const glm::vec2& c, float r, const glm::vec2& v) {
    const float cc = glm::dot(c, c) - r * r;
    if (cc <= 0.f) return 0.f;
    const float a = glm::dot(v, v);
    if (a <= 1e-12f) return kInf;
    const float b = glm::dot(c, v);
    if (b <= 0.f) return kInf;
    const float disc = b * b - a * cc;
    if (disc < 0.f) return kInf;
    return (b - std::sqrt(disc)) / a;
}

// Earliest t at which a disc of radius r starting at p moving with v touches segment ab.
float TimeToSegment(const glm::vec2& p, const glm::vec2& v, float r, const glm::vec2& a, const glm::vec2& b) {
    float best = std::min(TimeToCircle(a - p, r, v), TimeToCircle(b - p, r, v));
    const glm::vec2 ab = b - a;
    const float len = glm::length(ab);
    if (len <= 1e-6f) return best;
    const glm::vec2 dir = ab / len;
    const glm::vec2 n(-dir.y, dir.x);
    const float side = glm::dot(p - a, n);
    const float along = glm::dot(p - a, dir);
    if (std::fabs(side) <= r && along >= 0.f && along <= len) return 0.f;
    const float vn = glm::dot(v, n);
    if (std::fabs(vn) > 1e-9f) {
        const float target = side > 0.f ? r : -r;
        const float t = (target - side) / vn;
        if (t >= 0.f) {
            const float s = along + glm::dot(v, dir) * t;
            if (s >= 0.f && s <= len) best = std::min(best, t);
        }
    }
    return best;
}

}  // namespace

glm::vec3 RVOController::Avoid(const NavAgent& self, const glm::vec3& desired) const {
    if (locked) return glm::vec3(0.f, desired.y, 0.f);
    NavigationSystem* nav = Engine::HasCurrent() ? &Engine::Current().Navigation() : nullptr;
    if (!nav) return desired;
    const glm::vec3 p3 = GetNode()->Position();
    const glm::vec2 p(p3.x, p3.z);
    const glm::vec2 vPref(desired.x, desired.z);
    const glm::vec2 vNow(self.velocity().x, self.velocity().z);
    const float maxSpeed = std::max(self.maxSpeed, glm::length(vPref));

    struct Other {
        glm::vec2 rel;  // other's position relative to self
        glm::vec2 vel;
        float radius;
        float share;  // part of the avoidance this agent takes on
    };
    std::vector<Other> others;
    for (NavAgent* a : nav->Agents()) {
        if (a == &self || !a->GetNode() || !a->IsActiveAndEnabled()) continue;
        const auto* rvo = a->GetNode()->GetComponent<RVOController>();
        if (!rvo || !rvo->IsActiveAndEnabled()) continue;
        const glm::vec3 q = a->GetNode()->Position();
        if (std::fabs(q.y - p3.y) > 0.5f * (height + rvo->height) + 1.f) continue;
        const glm::vec2 rel(q.x - p.x, q.z - p.y);
        if (glm::length(rel) > neighbourDistance + rvo->radius) continue;
        // Lower priority gives way: the share grows with the other's priority.
        float share = 0.5f;
        const float sum = priority + rvo->priority;
        if (rvo->locked) share = 1.f;
        else if (sum > 0.f) share = std::clamp(rvo->priority / sum, 0.05f, 1.f);
        others.push_back({rel, glm::vec2(a->velocity().x, a->velocity().z), rvo->radius, share});
    }
    std::sort(others.begin(), others.end(),
              [](const Other& a, const Other& b) { return glm::dot(a.rel, a.rel) < glm::dot(b.rel, b.rel); });
    if (others.size() > static_cast<size_t>(std::max(0, maxNeighbours))) others.resize(static_cast<size_t>(std::max(0, maxNeighbours)));

    std::vector<std::pair<glm::vec2, glm::vec2>> edges;
    nav->ForEachObstacle([&](const NavObstacle& o) {
        if (o.world.size() < 2) return;
        const glm::vec3 lo = o.worldBounds.Min(), hi = o.worldBounds.Max();
        const float reach = maxSpeed * obstacleTimeHorizon + radius;
        if (p.x < lo.x - reach || p.x > hi.x + reach || p.y < lo.z - reach || p.y > hi.z + reach) return;
        if (p3.y + height < lo.y || p3.y > lo.y + o.height) return;
        for (size_t i = 0; i < o.world.size(); ++i) {
            const glm::vec3& a = o.world[i];
            const glm::vec3& b = o.world[(i + 1) % o.world.size()];
            edges.push_back({{a.x, a.z}, {b.x, b.z}});
        }
    });
    if (others.empty() && edges.empty()) return desired;

    // Sampled reciprocal velocity obstacles: the candidate with the least penalty
    // (distance from the preferred velocity plus a cost that grows as a collision nears).
    const float weight = maxSpeed * 0.5f;
    auto penalty = [&](const glm::vec2& v) {
        float tc = kInf;
        for (const Other& o : others) {
            const glm::vec2 vTest = vNow + (v - vNow) / o.share;
            const float t = TimeToCircle(o.rel, radius + o.radius, vTest - o.vel);
            if (t == 0.f) {
                // Overlapping already: only moving apart is free.
                if (glm::dot(vTest - o.vel, o.rel) > 0.f) tc = std::min(tc, 1e-3f);
                continue;
            }
            if (t < agentTimeHorizon) tc = std::min(tc, t);
        }
        for (const auto& e : edges) {
            const float t = TimeToSegment(p, v, radius, e.first, e.second);
            if (t == 0.f) {
                const glm::vec2 ab = e.second - e.first;
                if (Cross(ab, p - e.first) * Cross(ab, v) < 0.f || glm::dot(v, v) < 1e-9f) continue;
                tc = std::min(tc, 1e-3f);
                continue;
            }
            if (t < obstacleTimeHorizon) tc = std::min(tc, t);
        }
        const float cost = tc == kInf ? 0.f : weight / std::max(tc, 1e-3f);
        return cost + glm::length(v - vPref);
    };
    glm::vec2 best = vPref;
    float bestCost = penalty(vPref);
    if (bestCost > 0.f) {
        const float prefLen = glm::length(vPref);
        const float baseAngle = prefLen > 1e-6f ? std::atan2(vPref.y, vPref.x) : 0.f;
        const float speeds[3] = {1.f, 0.6f, 0.25f};
        for (float s : speeds) {
            for (int k = 0; k < 24; ++k) {
                // Angles fan out from the preferred direction, alternating sides.
                const float off = static_cast<float>((k + 1) / 2) * (3.14159265f / 12.f) * (k % 2 == 0 ? 1.f : -1.f);
                const float ang = baseAngle + off;
                const glm::vec2 v(std::cos(ang) * maxSpeed * s, std::sin(ang) * maxSpeed * s);
                const float c = penalty(v);
                if (c < bestCost) {
                    bestCost = c;
                    best = v;
                }
            }
        }
        const float stand = penalty(glm::vec2(0.f));
        if (stand < bestCost) best = glm::vec2(0.f);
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
