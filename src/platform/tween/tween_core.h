// Internal: the state every tween shares (timing, target, channels) and the
// hooks a tween kind implements. Only the tween sources include this.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tween/tween.h"

namespace platform::detail {

class TweenCore : public std::enable_shared_from_this<TweenCore> {
public:
    enum class Phase { Waiting, Running, Ended };

    virtual ~TweenCore() = default;

    // Reads the start values; called once, when the delay is over.
    virtual void Begin() = 0;
    // Writes the value at eased fraction `e` (0..1) to the channels still owned.
    virtual void Apply(float e) = 0;
    // Writes the exact end value.
    virtual void ApplyEnd() = 0;
    virtual glm::vec3 PathPoint(float /*percentage*/) { return glm::vec3(0.f); }

    // False once the owner node is gone or marked destroyed; the tween must not touch it then.
    bool TargetAlive() const;

    TweenManager* manager = nullptr;
    const void* target = nullptr;
    Node* owner = nullptr;
    std::weak_ptr<void> ownerToken;  // expires when the owner node is freed
    uint32_t channels = 0;           // requested, then owned once running

    float duration = 0.f;
    float delay = 0.f;
    float timeScale = 1.f;
    bool unscaled = false;
    Ease ease = Ease::Default;
    Phase phase = Phase::Waiting;
    double delayElapsed = 0.0;
    double elapsed = 0.0;
    int64_t createdFrame = 0;
    std::function<void()> onComplete;
};

}  // namespace platform::detail
