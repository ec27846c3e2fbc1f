// Tween handles and the vocabulary shared by all tweens: channels (which
// property of a target a tween drives), generic property accessors for
// values outside the scene graph (UI fill, alpha, anchored position) and path
// options. Tweens are created by TweenManager; a Tween is a weak handle that
// stays safe to use after the tween ended (it then does nothing).
//   Tween t = tweens.Move(node, target, 0.5f).SetEase(Ease::Linear).OnComplete([this] { Arrived(); });
//   t.SetTimeScale(2.f);  t.Kill();
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "platform/tween/ease.h"
#include "platform/tween/tween_path.h"

namespace platform {

class Node;
class TweenManager;

namespace detail {
class TweenCore;
}

// A tween drives one or more channels of its target. When a tween starts, it
// takes its channels away from every older tween on the same target; an older
// tween left with no channel is killed without completing. Vector properties
// use one channel per component: component i owns `channel << i`.
namespace TweenChannel {
inline constexpr uint32_t PositionX = 1u << 0;
inline constexpr uint32_t PositionY = 1u << 1;
inline constexpr uint32_t PositionZ = 1u << 2;
inline constexpr uint32_t Position = PositionX | PositionY | PositionZ;
inline constexpr uint32_t Rotation = 1u << 3;
inline constexpr uint32_t ScaleX = 1u << 4;
inline constexpr uint32_t ScaleY = 1u << 5;
inline constexpr uint32_t ScaleZ = 1u << 6;
inline constexpr uint32_t Scale = ScaleX | ScaleY | ScaleZ;
// For the UI toolkit's properties.
inline constexpr uint32_t FillAmount = 1u << 8;
inline constexpr uint32_t Alpha = 1u << 9;
inline constexpr uint32_t AnchoredX = 1u << 10;
inline constexpr uint32_t AnchoredY = 1u << 11;
inline constexpr uint32_t AnchoredPosition = AnchoredX | AnchoredY;
// First free channel for other properties.
inline constexpr uint32_t Custom = 1u << 16;
}  // namespace TweenChannel

enum class Space { World, Local };
enum class Axis { X = 0, Y = 1, Z = 2 };

// A value a tween can drive. `target` identifies the object for Kill(target)
// and for the override rule (null: neither applies). With an `owner` node the
// tween ends silently, without calling the setter, once that node is destroyed.
template <typename T>
struct TweenProperty {
    std::function<T()> get;
    std::function<void(const T&)> set;
    const void* target = nullptr;
    uint32_t channel = TweenChannel::Custom;
    Node* owner = nullptr;
};
using FloatProperty = TweenProperty<float>;
using Vec2Property = TweenProperty<glm::vec2>;
using Vec3Property = TweenProperty<glm::vec3>;

// Full3D and TopDown2D matter only for orientation: TopDown2D turns the node
// about the vertical only. Ignore never turns it.
enum class PathMode { Full3D, TopDown2D, Ignore };

struct PathOptions {
    PathType type = PathType::CatmullRom;
    PathMode mode = PathMode::Full3D;
    Space space = Space::World;
    int resolution = 10;        // samples per segment for the constant-speed table
    bool orientToPath = false;  // face along the path (forward = direction of travel)
    // 0: face along the tangent; otherwise towards the point this fraction further on.
    float lookAhead = 0.f;
    glm::vec3 up{0.f, 1.f, 0.f};
};

class Tween {
public:
    Tween() = default;

    // Running or waiting for its delay; false once completed or killed.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& other) const;

    // Setters return the handle so they chain; on an ended tween they do nothing.
    Tween& SetEase(Ease ease);
    // Seconds before the tween starts (taken in the tween's own time); only before it starts.
    Tween& SetDelay(float seconds);
    // Multiplies the frame delta for this tween; may change while it runs.
    Tween& SetTimeScale(float scale);
    // Runs on unscaled time: the frame clock's time scale does not affect it.
    Tween& SetUnscaled(bool unscaled = true);
    // Runs once when the tween reaches its end, or is killed with complete = true.
    // It may start or kill tweens, this one included.
    Tween& OnComplete(std::function<void()> callback);

    // Stops the tween. With `complete`, it first jumps to its end value and
    // runs its completion callback (unless its target is gone).
    void Kill(bool complete = false);

    float TimeScale() const;
    float Duration() const;
    // Elapsed fraction of the duration, 0..1, without easing and delay; 0 for an ended tween.
    float ElapsedPercentage() const;
    // World point at `percentage` (clamped 0..1) of a path tween's length; zero otherwise
    // or once the tween ended. Before the tween starts, the path starts at the current position.
    glm::vec3 PathPoint(float percentage) const;

private:
    friend class TweenManager;
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : m_core(std::move(core)) {}
    std::shared_ptr<detail::TweenCore> Live() const;
    std::weak_ptr<detail::TweenCore> m_core;
};

}  // namespace platform
