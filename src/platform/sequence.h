// Timed sequences: C++20 coroutines that resume once per frame, after the
// frame's updates. A sequence belongs to a runner (one per scene component);
// stopping it, stopping the runner or destroying the component destroys the
// coroutine frame, so nothing it captured can be touched afterwards.
//
//   Sequence Unload() { co_await WaitForSeconds(1.f); ...; co_await NextFrame(); }
//   SequenceHandle h = component->StartCoroutine(Unload(), "Unload");
//   ... component->StopCoroutine(h);
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/coro.h"
#include "platform/frame_time.h"

namespace platform {

class Sequence;
class SequenceRunner;

namespace detail {
class RunnerCore;
}

// The running handle of a started sequence. Weak: it never keeps a sequence alive.
class SequenceHandle {
public:
    SequenceHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    uint64_t Id() const { return m_id; }
    bool operator==(const SequenceHandle& o) const { return m_id == o.m_id; }

private:
    friend class detail::RunnerCore;
    SequenceHandle(std::weak_ptr<detail::RunnerCore> runner, uint64_t id) : m_runner(std::move(runner)), m_id(id) {}
    std::weak_ptr<detail::RunnerCore> m_runner;
    uint64_t m_id = 0;
};

// Awaitables
struct WaitForSeconds {
    float seconds;
};
struct WaitForUnscaledSeconds {
    float seconds;
};
struct NextFrame {};
struct WaitEndOfFrame {};

namespace detail {

enum class WaitKind { None, Frame, Seconds, UnscaledSeconds, Handle, EndOfFrame };

struct Wait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    int64_t frame = 0;
    SequenceHandle other;
};

struct SequencePromise;

}  // namespace detail

// The coroutine type. Move-only owner of a coroutine frame until it is started.
class Sequence {
public:
    using promise_type = detail::SequencePromise;
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : m_handle(h) {}
    Sequence(Sequence&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    // Identity of the sequence object, valid before and after it is started;
    // lets a caller stop "this sequence" without keeping the handle.
    const void* Key() const { return m_handle ? m_handle.address() : nullptr; }
    bool Valid() const { return static_cast<bool>(m_handle); }
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    Handle m_handle;
};

namespace detail {

class RunnerCore : public std::enable_shared_from_this<RunnerCore> {
public:
    // `changes`, when given, is bumped whenever a wait changes or an entry ends,
    // so an owner of many runners can tell that none of them changed.
    explicit RunnerCore(const FrameTime* time, uint64_t* changes = nullptr) : m_time(time), m_changes(changes) {}
    ~RunnerCore();

    SequenceHandle Start(Sequence&& sequence, std::string name);
    void Stop(uint64_t id);
    void StopByKey(const void* key);
    void StopByName(const std::string& name);
    void StopAll();
    bool IsRunning(uint64_t id) const;
    size_t RunningCount() const;
    // Resumes every sequence whose wait is over. `endOfFrame` selects the
    // end-of-frame waiters instead of the ordinary ones. Most runners wait most
    // frames, so the summary of their waits is read here, without a call.
    void Tick(bool endOfFrame) {
        if (!Idle(endOfFrame)) Look(endOfFrame);
    }
    const FrameTime& Time() const { return *m_time; }

    // What the waits were after the last resume (only a resume changes a wait;
    // a stop only removes one): the soonest timed ends, and whether any wait must
    // be looked at every frame or at the end of the frame.
    struct WaitSummary {
        bool known = false;
        bool everyFrame = false;
        bool endOfFrame = false;
        double seconds = 0.0;
        double unscaledSeconds = 0.0;

        // The summary of no waits at all, to Add others to.
        static WaitSummary None() {
            WaitSummary w;
            w.known = true;
            w.seconds = w.unscaledSeconds = std::numeric_limits<double>::infinity();
            return w;
        }
        void Add(const WaitSummary& other) {
            everyFrame = everyFrame || other.everyFrame;
            endOfFrame = endOfFrame || other.endOfFrame;
            seconds = std::min(seconds, other.seconds);
            unscaledSeconds = std::min(unscaledSeconds, other.unscaledSeconds);
        }
        // Would a tick at `time` surely find nothing to resume?
        bool Idle(const FrameTime& time, bool atEndOfFrame) const {
            if (!known) return false;
            if (atEndOfFrame) return !endOfFrame;
            return !everyFrame && time.time < seconds && time.unscaledTime < unscaledSeconds;
        }
    };
    // The summary, or an unknown one while an ended entry waits to be dropped.
    WaitSummary Waits() const { return m_holes ? WaitSummary{} : m_waits; }

private:
    struct Entry {
        uint64_t id;
        std::string name;
        Sequence::Handle handle;
        bool stopRequested = false;
    };
    bool Ready(const Wait& w, bool endOfFrame) const;
    bool AnyReady(bool endOfFrame) const;
    // True when the summary shows every wait running past this moment and no
    // ended entry waits to be dropped: a tick would do nothing.
    bool Idle(bool endOfFrame) const { return !m_holes && m_waits.Idle(*m_time, endOfFrame); }
    void Look(bool endOfFrame);
    void SummarizeWaits();
    void Changed() {
        m_waits.known = false;
        if (m_changes) ++*m_changes;
    }
    void ResumeReady(bool endOfFrame);
    void ResumeEntry(size_t index);
    void Compact();
    Entry* Find(uint64_t id);

    const FrameTime* m_time;
    std::vector<Entry> m_entries;
    std::vector<uint64_t> m_running;  // sequences executing right now (nested starts)
    bool m_ticking = false;
    bool m_holes = false;  // ended entries wait in m_entries until the next Compact
    WaitSummary m_waits;
    uint64_t* m_changes;
};

struct SequencePromise {
    RunnerCore* runner = nullptr;
    Wait wait;

    Sequence get_return_object() { return Sequence(Sequence::Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Suspend {
        SequencePromise* promise;
        Wait wait;
        bool ready = false;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(coro::coroutine_handle<>) noexcept { promise->wait = wait; }
        void await_resume() const noexcept {}
    };

    Suspend await_transform(WaitForSeconds w);
    Suspend await_transform(WaitForUnscaledSeconds w);
    Suspend await_transform(NextFrame);
    Suspend await_transform(WaitEndOfFrame);
    Suspend await_transform(SequenceHandle h);
    // Starts the inner sequence on the same runner and waits for it.
    Suspend await_transform(Sequence&& inner);
};

}  // namespace detail

// Owned by a component (or any object); destroying it destroys its sequences.
class SequenceRunner {
public:
    // `changes`: see RunnerCore.
    explicit SequenceRunner(const FrameTime* time, uint64_t* changes = nullptr);
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    SequenceHandle Start(Sequence&& sequence, std::string name = {});
    void Stop(const SequenceHandle& handle);
    void Stop(const void* sequenceKey);
    void Stop(const std::string& name);
    void StopAll();
    size_t RunningCount() const;
    void Tick(bool endOfFrame = false) { m_core->Tick(endOfFrame); }
    std::weak_ptr<detail::RunnerCore> Core() const { return m_core; }
    detail::RunnerCore::WaitSummary Waits() const { return m_core->Waits(); }

private:
    std::shared_ptr<detail::RunnerCore> m_core;
};

}  // namespace platform
