// Owns and advances every tween. One instance lives next to the frame clock;
// call Update once per frame, after the clock advanced and before the scene's
// components update, so a tween due this frame has finished (end value
// written, completion callback run) before the game code of the frame runs.
// A tween made during frame N first advances in frame N+1, so a 1 s tween
// ends on the first frame at which 1 s has passed since it was made.
//   TweenManager tweens(&engine.Time());  ... each frame: tweens.Update(engine.Time());
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/frame_time.h"
#include "platform/tween/tween.h"

namespace platform {

class Node;

class TweenManager {
public:
    // `clock` stamps new tweens with their frame; it must outlive the manager.
    explicit TweenManager(const FrameTime* clock);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Update(const FrameTime& time);

    // --- node transforms (target = the node; durations in seconds)
    Tween Move(Node* node, const glm::vec3& position, float duration);
    Tween LocalMove(Node* node, const glm::vec3& position, float duration);
    // One coordinate only; the others stay free for other tweens.
    Tween MoveAxis(Node* node, Axis axis, float value, float duration, Space space = Space::World);
    Tween MoveY(Node* node, float y, float duration) { return MoveAxis(node, Axis::Y, y, duration); }
    Tween LocalMoveX(Node* node, float x, float duration) { return MoveAxis(node, Axis::X, x, duration, Space::Local); }
    Tween LocalMoveY(Node* node, float y, float duration) { return MoveAxis(node, Axis::Y, y, duration, Space::Local); }
    // Euler degrees; each angle turns the short way (at most 180 degrees) from the current angles.
    Tween Rotate(Node* node, const glm::vec3& eulerDegrees, float duration);
    Tween LocalRotate(Node* node, const glm::vec3& eulerDegrees, float duration);
    // Turns the node (short way) to face `worldTarget`, aimed when the tween starts.
    Tween LookAt(Node* node, const glm::vec3& worldTarget, float duration, const glm::vec3& up = {0.f, 1.f, 0.f});
    // Local scale: uniform, per axis, or one axis.
    Tween Scale(Node* node, float uniform, float duration);
    Tween Scale(Node* node, const glm::vec3& scale, float duration);
    Tween ScaleAxis(Node* node, Axis axis, float value, float duration);
    Tween ScaleX(Node* node, float x, float duration) { return ScaleAxis(node, Axis::X, x, duration); }
    Tween ScaleY(Node* node, float y, float duration) { return ScaleAxis(node, Axis::Y, y, duration); }
    // Through `waypoints` (world or parent space, per options.space), starting at
    // the node's position when the tween starts; a first waypoint equal to it is
    // merged with it. Drives position, and rotation when orienting.
    Tween Path(Node* node, std::vector<glm::vec3> waypoints, float duration, const PathOptions& options = {});

    // --- generic values
    Tween To(const FloatProperty& property, float value, float duration);
    Tween To(const Vec2Property& property, const glm::vec2& value, float duration);
    Tween To(const Vec3Property& property, const glm::vec3& value, float duration);
    // One component of a vector property.
    Tween ToAxis(const Vec2Property& property, Axis axis, float value, float duration);
    Tween ToAxis(const Vec3Property& property, Axis axis, float value, float duration);

    // --- control
    // Kills every tween on `target` (for node tweens: the node); returns how many.
    int Kill(const void* target, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const void* target) const;
    // Tweens running or waiting (ended ones are dropped at the next Update).
    size_t ActiveCount() const;

private:
    friend class Tween;
    Tween Add(std::shared_ptr<detail::TweenCore> core);
    // Begins a tween whose delay is over: start values, then the override rule.
    bool Start(detail::TweenCore& core);
    void Complete(detail::TweenCore& core);
    void EndSilently(detail::TweenCore& core);
    void KillCore(detail::TweenCore& core, bool complete);
    void Advance(detail::TweenCore& core, const FrameTime& time);
    void Compact();

    const FrameTime* m_clock;
    std::vector<std::shared_ptr<detail::TweenCore>> m_tweens;  // creation order = update order
    std::unordered_map<const void*, std::vector<detail::TweenCore*>> m_byTarget;
    bool m_updating = false;
    bool m_hasEnded = false;
};

}  // namespace platform
