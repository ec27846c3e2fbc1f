// The node-transform tweens: position, rotation, look-at, scale and paths.
#include <algorithm>

#include "platform/log.h"
#include "platform/math/rotation.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/tween_manager.h"

namespace platform {

namespace {

// Guards the factories below. On a null node they return an empty handle, whose chained setters
// find no live tween and do nothing, so an OnComplete callback set on it never runs.
bool CheckNode(const Node* node) {
    if (node) return true;
    Log::Error("Tween target node is null");
    return false;
}

// World and local positions use different accessors but claim the same channels, so a world move
// and a local move of one node override each other. The lambdas capture a bare node pointer;
// setting `owner` is what lets the manager end the tween instead of calling them on a destroyed
// node.
Vec3Property PositionProperty(Node* node, Space space) {
    Vec3Property p;
    if (space == Space::World) {
        p.get = [node] { return node->Position(); };
        p.set = [node](const glm::vec3& v) { node->SetPosition(v); };
    } else {
        p.get = [node] { return node->LocalPosition(); };
        p.set = [node](const glm::vec3& v) { node->SetLocalPosition(v); };
    }
    p.target = node;
    p.owner = node;
    p.channel = TweenChannel::PositionX;
    return p;
}

Vec3Property ScaleProperty(Node* node) {
    Vec3Property p;
    p.get = [node] { return node->LocalScale(); };
    p.set = [node](const glm::vec3& v) { node->SetLocalScale(v); };
    p.target = node;
    p.owner = node;
    p.channel = TweenChannel::ScaleX;
    return p;
}

// Base for tweens that need more than a get/set pair. The node is both target and owner, so
// Kill(node) finds the tween and the node's destruction ends it. A negative duration becomes 0,
// which completes on the first advance after the delay.
class NodeTween : public detail::TweenCore {
public:
    NodeTween(Node* n, uint32_t wanted, float seconds) : node(n) {
        target = n;
        owner = n;
        channels = wanted;
        duration = std::max(0.f, seconds);
    }

protected:
    Node* node;
};

// Euler tween: each angle moves by its shortest difference, so a turn never exceeds 180 degrees per axis.
class RotateTween final : public NodeTween {
public:
    RotateTween(Node* n, Space space, const glm::vec3& end, float seconds)
        : NodeTween(n, TweenChannel::Rotation, seconds), m_space(space), m_end(end) {}

    void Begin() override {
        m_start = m_space == Space::World ? node->EulerAngles() : node->LocalEulerAngles();
        // From 350 to 10 degrees the change is +20, not -340, so halfway the angle is 360.
        for (int i = 0; i < 3; ++i) m_change[i] = math::DeltaAngle(m_start[i], m_end[i]);
    }
    void Apply(float e) override { Set(m_start + m_change * e); }
    void ApplyEnd() override { Set(m_end); }

private:
    // SetEulerAngles / SetLocalEulerAngles, keeping the turns about the axes that do not move.
    void Set(const glm::vec3& euler) {
        if (m_space == Space::World) node->SetRotation(m_turns.Of(euler));
        else node->SetLocalRotation(m_turns.Of(euler));
    }

    Space m_space;
    glm::vec3 m_end;
    glm::vec3 m_start{0.f};
    glm::vec3 m_change{0.f};
    math::EulerToQuatCache m_turns;
};

// The aim is worked out once, in Begin, from the node's position at that moment. A node that is
// moved meanwhile by another tween still ends up with the rotation computed at the start.
class LookAtTween final : public NodeTween {
public:
    LookAtTween(Node* n, const glm::vec3& worldTarget, const glm::vec3& up, float seconds)
        : NodeTween(n, TweenChannel::Rotation, seconds), m_worldTarget(worldTarget), m_up(up) {}

    void Begin() override {
        m_from = node->Rotation();
        const glm::vec3 dir = m_worldTarget - node->Position();
        // Within about 1e-6 units of the target there is no usable direction: the node keeps its
        // rotation, and the tween still runs its time and completes.
        m_to = glm::dot(dir, dir) > 1e-12f ? math::LookRotation(dir, m_up) : m_from;
    }
    void Apply(float e) override { node->SetRotation(math::QuatSlerp(m_from, m_to, e)); }
    void ApplyEnd() override { node->SetRotation(m_to); }

private:
    glm::vec3 m_worldTarget;
    glm::vec3 m_up;
    glm::quat m_from{1.f, 0.f, 0.f, 0.f};
    glm::quat m_to{1.f, 0.f, 0.f, 0.f};
};

// Joins the node's position and the waypoints into one path and samples it by eased fraction. It
// may drive position and rotation together; a newer tween can take over either while this one goes
// on with the rest.
class PathTween final : public NodeTween {
public:
    PathTween(Node* n, std::vector<glm::vec3> waypoints, const PathOptions& options, float seconds)
        : NodeTween(n, TweenChannel::Position | (Orients(options) ? TweenChannel::Rotation : 0u), seconds),
          m_waypoints(std::move(waypoints)),
          m_options(options) {}

    // Static and fed by argument because the constructor calls it while initialising the base
    // class, before m_options exists.
    static bool Orients(const PathOptions& o) { return o.orientToPath && o.mode != PathMode::Ignore; }

    // Builds again even if PathPoint already did during the delay, so the path starts where the
    // node is now.
    void Begin() override { Build(); }
    void Apply(float e) override {
        if (!OrientsNow()) {
            WritePosition(m_path.PointAt(e));
            return;
        }
        glm::vec3 point, dir;
        if (m_options.lookAhead > 0.f) {
            point = m_path.PointAt(e);
            dir = Direction(e);
        } else {
            m_path.PointAndTangentAt(e, point, dir);
        }
        WritePosition(point);
        Face(dir);
    }
    void ApplyEnd() override {
        // Takes the last stored point instead of sampling at 1, so the node lands on it exactly;
        // an empty path leaves the node in place.
        WritePosition(m_path.Empty() ? Current() : m_path.Points().back());
        if (OrientsNow()) Face(Direction(1.f));
    }
    glm::vec3 PathPoint(float percentage) override {
        if (!m_built) Build();
        const glm::vec3 p = m_path.PointAt(percentage);
        if (m_options.space == Space::Local && node->Parent()) return node->Parent()->TransformPoint(p);
        return p;
    }

private:
    bool Local() const { return m_options.space == Space::Local; }
    glm::vec3 Current() const { return Local() ? node->LocalPosition() : node->Position(); }

    void Build() {
        std::vector<glm::vec3> points;
        points.reserve(m_waypoints.size() + 1);
        points.push_back(Current());
        points.insert(points.end(), m_waypoints.begin(), m_waypoints.end());
        m_path = TweenPath(std::move(points), m_options.type, m_options.resolution);
        m_built = true;
    }

    void WritePosition(const glm::vec3& p) {
        glm::vec3 v = p;
        if ((channels & TweenChannel::Position) != TweenChannel::Position) {
            // A newer tween drives some coordinates: keep them.
            v = Current();
            // If a MoveY tween took PositionY, v takes p[0] and p[2] and keeps the current height.
            for (int i = 0; i < 3; ++i)
                if (channels & (TweenChannel::PositionX << i)) v[i] = p[i];
        }
        if (Local()) node->SetLocalPosition(v);
        else node->SetPosition(v);
    }

    // Asked at each write because a newer tween can take the Rotation channel midway; the node
    // then travels on without being turned from here.
    bool OrientsNow() const { return Orients(m_options) && (channels & TweenChannel::Rotation); }

    // Direction of travel at eased fraction `e`, in the path's space.
    glm::vec3 Direction(float e) const {
        if (m_options.lookAhead > 0.f) {
            // With lookAhead 0.1, e = 0.5 looks from 0.5 to 0.6. At e = 0.95 the far end stops at
            // 1 and the near end slides back to 0.9, so the span stays 0.1 instead of shrinking to
            // nothing.
            const float ahead = std::min(e + m_options.lookAhead, 1.f);
            return m_path.PointAt(ahead) - m_path.PointAt(ahead - m_options.lookAhead);
        }
        return m_path.TangentAt(e);
    }

    // The parent conversion has to come before the flattening, since y is dropped in world space.
    // If nothing is left of the direction, as with vertical travel in TopDown2D, the node keeps
    // its rotation.
    void Face(glm::vec3 dir) {
        if (Local() && node->Parent()) dir = node->Parent()->TransformVector(dir);
        if (m_options.mode == PathMode::TopDown2D) dir.y = 0.f;
        if (glm::dot(dir, dir) <= 1e-12f) return;
        node->SetRotation(math::LookRotation(dir, m_options.up));
    }

    std::vector<glm::vec3> m_waypoints;
    PathOptions m_options;
    TweenPath m_path;
    bool m_built = false;
};

}  // namespace

Tween TweenManager::Move(Node* node, const glm::vec3& position, float duration) {
    if (!CheckNode(node)) return {};
    return To(PositionProperty(node, Space::World), position, duration);
}

Tween TweenManager::LocalMove(Node* node, const glm::vec3& position, float duration) {
    if (!CheckNode(node)) return {};
    return To(PositionProperty(node, Space::Local), position, duration);
}

Tween TweenManager::MoveAxis(Node* node, Axis axis, float value, float duration, Space space) {
    if (!CheckNode(node)) return {};
    return ToAxis(PositionProperty(node, space), axis, value, duration);
}

Tween TweenManager::Rotate(Node* node, const glm::vec3& eulerDegrees, float duration) {
    if (!CheckNode(node)) return {};
    return Add(std::make_shared<RotateTween>(node, Space::World, eulerDegrees, duration));
}

Tween TweenManager::LocalRotate(Node* node, const glm::vec3& eulerDegrees, float duration) {
    if (!CheckNode(node)) return {};
    return Add(std::make_shared<RotateTween>(node, Space::Local, eulerDegrees, duration));
}

Tween TweenManager::LookAt(Node* node, const glm::vec3& worldTarget, float duration, const glm::vec3& up) {
    if (!CheckNode(node)) return {};
    return Add(std::make_shared<LookAtTween>(node, worldTarget, up, duration));
}

Tween TweenManager::Scale(Node* node, float uniform, float duration) {
    return Scale(node, glm::vec3(uniform), duration);
}

Tween TweenManager::Scale(Node* node, const glm::vec3& scale, float duration) {
    if (!CheckNode(node)) return {};
    return To(ScaleProperty(node), scale, duration);
}

Tween TweenManager::ScaleAxis(Node* node, Axis axis, float value, float duration) {
    if (!CheckNode(node)) return {};
    return ToAxis(ScaleProperty(node), axis, value, duration);
}

Tween TweenManager::Path(Node* node, std::vector<glm::vec3> waypoints, float duration, const PathOptions& options) {
    if (!CheckNode(node)) return {};
    if (waypoints.empty()) {
        Log::Error("Path tween without waypoints");
        return {};
    }
    return Add(std::make_shared<PathTween>(node, std::move(waypoints), options, duration));
}

}  // namespace platform
