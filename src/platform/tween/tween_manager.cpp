/*
 * Runs tweens from creation to removal and implements the handles that control them. Add registers
 * a tween in the update list and, if it has a target, in a per-target index; Update then advances
 * it through its delay, Start, repeated Apply calls and Complete. Ending a tween only marks its
 * phase, and Compact drops marked tweens after the update loop, so callbacks may create or kill
 * tweens while the loop runs. Handles hold weak references and go through Live, which turns calls
 * on an ended tween into no-ops.
 */
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <type_traits>

#include "platform/log.h"
#include "platform/scene/node.h"
#include "platform/tween/tween_core.h"
#include "platform/tween/tween_lifetime.h"

namespace platform {

namespace {

// Float frame deltas summed in double land a hair off the decimal duration;
// this keeps a 1 s tween from needing an extra frame for a microsecond.
constexpr double kTimeEpsilon = 1e-5;

// The branches need `if constexpr`: float has no length(), so the unused one must not be compiled
// for it.
template <typename T>
constexpr int ComponentCount() {
    if constexpr (std::is_same_v<T, float>) return 1;
    else return T::length();
}

template <typename T>
float& ComponentOf(T& v, int i) {
    if constexpr (std::is_same_v<T, float>) {
        (void)i;
        return v;
    } else {
        return v[i];
    }
}

template <typename T>
uint32_t AllChannels(const TweenProperty<T>& property) {
    uint32_t all = 0;
    for (int i = 0; i < ComponentCount<T>(); ++i) all |= property.channel << i;
    return all;
}

// Tweens a value through its getter and setter. `channels` may cover fewer components than the
// property has, from the outset with ToAxis or later when another tween takes some, and Write then
// merges with the current value.
template <typename T>
class PropertyTween final : public detail::TweenCore {
public:
    PropertyTween(const TweenProperty<T>& property, const T& end)
        : m_property(property), m_all(AllChannels(property)), m_end(end) {}

    void Begin() override {
        // Without a getter the tween starts from zero.
        if (m_property.get) m_start = m_property.get();
    }
    void Apply(float e) override { Write(m_start + (m_end - m_start) * e); }
    void ApplyEnd() override { Write(m_end); }

private:
    void Write(const T& value) {
        if (!m_property.set) return;
        if ((channels & m_all) == m_all) {
            m_property.set(value);
            return;
        }
        // A partial write needs the current value for the other components, so without a getter
        // nothing is written.
        if (!m_property.get) return;
        // Some components belong to a newer tween (or were never ours): leave them as they are.
        T current = m_property.get();
        T source = value;
        for (int i = 0; i < ComponentCount<T>(); ++i)
            if (channels & (m_property.channel << i)) ComponentOf(current, i) = ComponentOf(source, i);
        m_property.set(current);
    }

    TweenProperty<T> m_property;
    uint32_t m_all;  // every channel of the property
    T m_start{};
    T m_end;
};

template <typename T>
std::shared_ptr<detail::TweenCore> MakePropertyTween(const TweenProperty<T>& property, const T& end, float duration,
                                                     uint32_t channels) {
    auto core = std::make_shared<PropertyTween<T>>(property, end);
    core->target = property.target;
    core->owner = property.owner;
    core->channels = channels;
    core->duration = std::max(0.f, duration);
    return core;
}

}  // namespace

namespace detail {

// A tween without an owner counts as alive for good, so whatever its accessors capture must
// outlast it.
bool TweenCore::TargetAlive() const {
    if (!owner) return true;
    // The token is checked first: once it expired the node's memory is gone.
    return !ownerToken.expired() && !owner->IsDestroyed();
}

}  // namespace detail

// --- handle

std::shared_ptr<detail::TweenCore> Tween::Live() const {
    auto core = m_core.lock();
    if (!core || !core->manager || core->phase == detail::TweenCore::Phase::Ended) return nullptr;
    return core;
}

bool Tween::IsActive() const { return Live() != nullptr; }

bool Tween::operator==(const Tween& other) const {
    // Compares which tween the handles refer to, not whether it still exists: handles to the same
    // ended tween stay equal, and so do two empty ones.
    return !m_core.owner_before(other.m_core) && !other.m_core.owner_before(m_core);
}

Tween& Tween::SetEase(Ease ease) {
    if (auto core = Live()) core->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    auto core = Live();
    // Once some delay has been counted, the delay can no longer be changed.
    if (core && core->phase == detail::TweenCore::Phase::Waiting && core->delayElapsed == 0.0)
        core->delay = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    if (auto core = Live()) core->timeScale = std::max(0.f, scale);
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto core = Live()) core->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto core = Live()) core->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto core = Live()) core->manager->KillCore(*core, complete);
}

float Tween::TimeScale() const {
    auto core = Live();
    return core ? core->timeScale : 0.f;
}

float Tween::Duration() const {
    auto core = Live();
    return core ? core->duration : 0.f;
}

float Tween::ElapsedPercentage() const {
    auto core = Live();
    if (!core || core->duration <= 0.f) return 0.f;
    return static_cast<float>(std::clamp(core->elapsed / core->duration, 0.0, 1.0));
}

glm::vec3 Tween::PathPoint(float percentage) const {
    auto core = Live();
    if (!core || !core->TargetAlive()) return glm::vec3(0.f);
    return core->PathPoint(percentage);
}

// --- manager

TweenManager::TweenManager(const FrameTime* clock) : m_clock(clock) {}

// Marks the tweens ended and drops their callbacks without running them, so a core still held
// elsewhere no longer points at this manager.
TweenManager::~TweenManager() {
    for (auto& core : m_tweens) {
        core->phase = detail::TweenCore::Phase::Ended;
        core->manager = nullptr;
        core->onComplete = nullptr;
    }
}

// The lifetime token is fetched before registering, and a node already marked destroyed gets an
// empty handle. Channels are not claimed here but in Start, so a delayed tween leaves running ones
// alone until its delay is over.
Tween TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
    if (core->owner) {
        if (core->owner->IsDestroyed()) return {};
        core->ownerToken = detail::NodeLifetimeToken(core->owner);
    }
    core->manager = this;
    core->createdFrame = m_clock ? m_clock->frameCount : 0;
    if (core->target) m_byTarget[core->target].push_back(core.get());
    m_tweens.push_back(core);
    return Tween(core);
}

// Begin reads the start values, then the channels are taken from running tweens on the same
// target. Precedence follows the order of starting, not of creation. Example: a Move owns X, Y and
// Z; a MoveY starts and leaves it X and Z; a second Move then takes those too and ends it
// silently. Waiting tweens are skipped, as they take their channels when they start. Returns false
// if the target is gone.
bool TweenManager::Start(detail::TweenCore& core) {
    if (!core.TargetAlive()) {
        EndSilently(core);
        return false;
    }
    core.Begin();
    core.phase = detail::TweenCore::Phase::Running;
    if (!core.target || !core.channels) return true;
    auto it = m_byTarget.find(core.target);
    if (it == m_byTarget.end()) return true;
    for (detail::TweenCore* other : it->second) {
        if (other == &core || other->phase != detail::TweenCore::Phase::Running) continue;
        if (!(other->channels & core.channels)) continue;
        other->channels &= ~core.channels;
        if (!other->channels) EndSilently(*other);
    }
    return true;
}

// The phase changes first, so a callback that kills this same tween finds it ended and does not
// complete it twice. The callback is moved out and runs after the end value is written; if the
// target is gone, neither happens.
void TweenManager::Complete(detail::TweenCore& core) {
    core.phase = detail::TweenCore::Phase::Ended;
    m_hasEnded = true;
    std::function<void()> callback = std::move(core.onComplete);
    core.onComplete = nullptr;
    if (!core.TargetAlive()) return;
    core.ApplyEnd();
    if (callback) callback();
}

void TweenManager::EndSilently(detail::TweenCore& core) {
    core.phase = detail::TweenCore::Phase::Ended;
    core.onComplete = nullptr;
    m_hasEnded = true;
}

void TweenManager::KillCore(detail::TweenCore& core, bool complete) {
    if (core.phase == detail::TweenCore::Phase::Ended) return;
    if (!complete) {
        EndSilently(core);
        return;
    }
    // A waiting tween must start first: its start values or path do not exist yet, and it has not
    // taken its channels from others.
    if (core.phase == detail::TweenCore::Phase::Waiting && !Start(core)) return;
    Complete(core);
}

void TweenManager::Advance(detail::TweenCore& core, const FrameTime& time) {
    if (!core.TargetAlive()) {
        EndSilently(core);
        return;
    }
    double dt = static_cast<double>(core.unscaled ? time.unscaledDeltaTime : time.deltaTime) * core.timeScale;
    if (dt < 0.0) dt = 0.0;
    if (core.phase == detail::TweenCore::Phase::Waiting) {
        core.delayElapsed += dt;
        if (core.delayElapsed < core.delay - kTimeEpsilon) return;
        // The part of this frame after the delay already counts for the tween.
        dt = std::max(0.0, core.delayElapsed - core.delay);
        if (!Start(core)) return;
    }
    core.elapsed += dt;
    // A 1 s tween at 0.999995 s completes now. A zero duration also ends here, so the division
    // below never sees it.
    if (core.elapsed >= core.duration - kTimeEpsilon) {
        core.elapsed = core.duration;
        Complete(core);
        return;
    }
    core.Apply(EaseValue(core.ease, static_cast<float>(core.elapsed / core.duration)));
}

void TweenManager::Update(const FrameTime& time) {
    if (m_updating) return;
    m_updating = true;
    // Tweens made during this update (completion callbacks) wait for the next frame.
    const size_t count = m_tweens.size();
    // Indexed, because a callback may append to m_tweens and reallocate it. Nothing is erased
    // before Compact, so indices and core pointers hold throughout the loop.
    for (size_t i = 0; i < count; ++i) {
        detail::TweenCore* core = m_tweens[i].get();
        if (core->phase == detail::TweenCore::Phase::Ended || core->createdFrame >= time.frameCount) continue;
        Advance(*core, time);
    }
    m_updating = false;
    Compact();
}

// The index holds raw pointers, so they are removed first, while m_tweens still keeps the cores
// alive.
void TweenManager::Compact() {
    if (!m_hasEnded) return;
    m_hasEnded = false;
    for (const auto& core : m_tweens) {
        if (core->phase != detail::TweenCore::Phase::Ended || !core->target) continue;
        auto it = m_byTarget.find(core->target);
        if (it == m_byTarget.end()) continue;
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), core.get()), list.end());
        if (list.empty()) m_byTarget.erase(it);
    }
    m_tweens.erase(std::remove_if(m_tweens.begin(), m_tweens.end(),
                                  [](const auto& core) { return core->phase == detail::TweenCore::Phase::Ended; }),
                   m_tweens.end());
}

int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return 0;
    // Snapshot: callbacks run by completing may add or kill tweens on the same target.
    std::vector<std::shared_ptr<detail::TweenCore>> victims;
    for (detail::TweenCore* core : it->second)
        if (core->phase != detail::TweenCore::Phase::Ended) victims.push_back(core->shared_from_this());
    // A callback may already have ended a later victim; KillCore then returns at once, though the
    // result still counts it.
    for (auto& core : victims) KillCore(*core, complete);
    return static_cast<int>(victims.size());
}

void TweenManager::KillAll(bool complete) {
    std::vector<std::shared_ptr<detail::TweenCore>> victims;
    for (auto& core : m_tweens)
        if (core->phase != detail::TweenCore::Phase::Ended) victims.push_back(core);
    // Tweens that completion callbacks create here are not in the snapshot and keep running.
    for (auto& core : victims) KillCore(*core, complete);
}

bool TweenManager::IsTweening(const void* target) const {
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return false;
    for (const detail::TweenCore* core : it->second)
        if (core->phase != detail::TweenCore::Phase::Ended) return true;
    return false;
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (const auto& core : m_tweens)
        if (core->phase != detail::TweenCore::Phase::Ended) ++n;
    return n;
}

// --- generic values

Tween TweenManager::To(const FloatProperty& property, float value, float duration) {
    return Add(MakePropertyTween(property, value, duration, AllChannels(property)));
}

Tween TweenManager::To(const Vec2Property& property, const glm::vec2& value, float duration) {
    return Add(MakePropertyTween(property, value, duration, AllChannels(property)));
}

Tween TweenManager::To(const Vec3Property& property, const glm::vec3& value, float duration) {
    return Add(MakePropertyTween(property, value, duration, AllChannels(property)));
}

Tween TweenManager::ToAxis(const Vec2Property& property, Axis axis, float value, float duration) {
    if (axis == Axis::Z) {
        Log::Error("Tween axis Z on a two-component value");
        return {};
    }
    glm::vec2 end(0.f);
    end[static_cast<int>(axis)] = value;
    return Add(MakePropertyTween(property, end, duration, property.channel << static_cast<int>(axis)));
}

Tween TweenManager::ToAxis(const Vec3Property& property, Axis axis, float value, float duration) {
    // The zeros in the other components are never written. For Axis::Y the tween gets only
    // `channel << 1`, so Write reads the current vector and replaces component 1 alone.
    glm::vec3 end(0.f);
    end[static_cast<int>(axis)] = value;
    return Add(MakePropertyTween(property, end, duration, property.channel << static_cast<int>(axis)));
}

}  // namespace platform
