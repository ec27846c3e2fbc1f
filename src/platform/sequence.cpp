/*
 * Runs coroutines as cooperative sequences, each resumed once what it awaits has come. Starting
 * one hands its coroutine frame to a runner core, which resumes it at once; each co_await then
 * records a wait in the promise, and later ticks compare that wait with the shared frame time.
 * Stopping or finishing a sequence destroys its frame and leaves an empty entry, which is erased
 * only outside a tick so that positions hold during the pass. Callers keep an id and a weak
 * reference to the core, never the frame itself.
 */
#include "platform/sequence.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"

namespace platform {

namespace {
uint64_t g_nextSequenceId = 1;  // process-wide so handles of different runners never collide
}

// Once the core is gone the lock fails, so a handle that outlives its runner reports false.
bool SequenceHandle::IsRunning() const {
    auto runner = m_runner.lock();
    return runner && runner->IsRunning(m_id);
}

// Frees the frame held so far before taking the other one, and empties the source so that a frame
// keeps a single owner.
Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (m_handle) m_handle.destroy();
}

namespace detail {

// Rethrows to learn the type, logs and swallows the exception. The coroutine then counts as done,
// so the core removes it and sequences waiting on it go on as after a normal end.
void SequencePromise::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Sequence failed: ") + e.what());
    } catch (...) {
        Log::Error("Sequence failed with an unknown exception");
    }
}

// The deadline is fixed when the wait begins: 0.5 seconds awaited at time 10 gives 10.5, and the
// first ordinary tick at or past that resumes it.
SequencePromise::Suspend SequencePromise::await_transform(WaitForSeconds w) {
    Wait wait;
    wait.kind = WaitKind::Seconds;
    wait.until = runner->Time().time + w.seconds;
    return {this, wait};
}

SequencePromise::Suspend SequencePromise::await_transform(WaitForUnscaledSeconds w) {
    Wait wait;
    wait.kind = WaitKind::UnscaledSeconds;
    wait.until = runner->Time().unscaledTime + w.seconds;
    return {this, wait};
}

SequencePromise::Suspend SequencePromise::await_transform(NextFrame) {
    Wait wait;
    wait.kind = WaitKind::Frame;
    wait.frame = runner->Time().frameCount;
    return {this, wait};
}

SequencePromise::Suspend SequencePromise::await_transform(WaitEndOfFrame) {
    Wait wait;
    wait.kind = WaitKind::EndOfFrame;
    wait.frame = runner->Time().frameCount;
    return {this, wait};
}

SequencePromise::Suspend SequencePromise::await_transform(SequenceHandle h) {
    Wait wait;
    wait.kind = WaitKind::Handle;
    wait.other = h;
    return {this, wait, !h.IsRunning()};
}

// The inner sequence becomes an entry of its own in the same runner and runs to its first wait
// right here. If it finishes in that run, its handle is already not running when the wait is
// built.
SequencePromise::Suspend SequencePromise::await_transform(Sequence&& inner) {
    SequenceHandle h = runner->Start(std::move(inner), {});
    return await_transform(h);
}

RunnerCore::~RunnerCore() {
    for (auto& e : m_entries)
        if (e.handle) e.handle.destroy();
}

SequenceHandle RunnerCore::Start(Sequence&& sequence, std::string name) {
    if (!sequence.Valid()) return {};
    Sequence::Handle h = sequence.Release();
    // Must be set before the first resume, because the awaits read the time through it.
    h.promise().runner = this;
    const uint64_t id = g_nextSequenceId++;
    m_entries.push_back({id, std::move(name), h, false});
    SequenceHandle handle(weak_from_this(), id);
    // Like the engine we mirror: a started sequence runs at once up to its first wait.
    ResumeEntry(m_entries.size() - 1);
    if (!m_ticking) Compact();
    return handle;
}

RunnerCore::Entry* RunnerCore::Find(uint64_t id) {
    for (auto& e : m_entries)
        if (e.id == id && e.handle) return &e;
    return nullptr;
}

// Turns false as soon as a stop is requested, even while the frame still exists, so waiters need
// not wait for its destruction.
bool RunnerCore::IsRunning(uint64_t id) const {
    for (const auto& e : m_entries)
        if (e.id == id && e.handle && !e.stopRequested) return true;
    return false;
}

size_t RunnerCore::RunningCount() const {
    size_t n = 0;
    for (const auto& e : m_entries)
        if (e.handle && !e.stopRequested) ++n;
    return n;
}

// An id found in m_running may also belong to an outer sequence: if A starts B and B stops A, A is
// still on the call stack and must not be destroyed yet.
void RunnerCore::Stop(uint64_t id) {
    Entry* e = Find(id);
    if (!e) return;
    if (std::find(m_running.begin(), m_running.end(), id) != m_running.end()) {
        // A sequence stopping itself: its frame is still executing; destroy it once it suspends.
        e->stopRequested = true;
        return;
    }
    e->handle.destroy();
    e->handle = {};
    m_holes = true;
    Changed();
    if (!m_ticking) Compact();
}

// The key is the address of the coroutine frame. Returning right after Stop matters, since Stop
// may compact the vector being iterated.
void RunnerCore::StopByKey(const void* key) {
    for (auto& e : m_entries)
        if (e.handle && e.handle.address() == key) {
            Stop(e.id);
            return;
        }
}

void RunnerCore::StopByName(const std::string& name) {
    // Nested sequences are started with an empty name, so an empty one here would match them all.
    if (name.empty()) return;
    // Ids are collected first because Stop may erase entries, which would invalidate the loop's
    // iterators.
    std::vector<uint64_t> ids;
    for (auto& e : m_entries)
        if (e.handle && e.name == name) ids.push_back(e.id);
    for (uint64_t id : ids) Stop(id);
}

void RunnerCore::StopAll() {
    std::vector<uint64_t> ids;
    for (auto& e : m_entries)
        if (e.handle) ids.push_back(e.id);
    for (uint64_t id : ids) Stop(id);
}

// An end-of-frame tick serves only end-of-frame waits, and an ordinary tick serves all the others.
// A frame wait begun in frame 7 is ready from frame 8.
bool RunnerCore::Ready(const Wait& w, bool endOfFrame) const {
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
    switch (w.kind) {
        case WaitKind::None: return true;
        case WaitKind::Frame: return m_time->frameCount > w.frame;
        case WaitKind::Seconds: return m_time->time >= w.until;
        case WaitKind::UnscaledSeconds: return m_time->unscaledTime >= w.until;
        case WaitKind::Handle: return !w.other.IsRunning();
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

// Handle and id are copied up front because the index may go stale: outside a tick, a nested Start
// or Stop can compact the entries while this one runs.
void RunnerCore::ResumeEntry(size_t index) {
    Sequence::Handle h = m_entries[index].handle;
    const uint64_t id = m_entries[index].id;
    m_running.push_back(id);
    h.promise().wait = {};
    // Reported before and after the resume, as the old wait is cleared first and the coroutine may
    // set a new one.
    Changed();
    h.resume();
    Changed();
    m_running.pop_back();
    // The vector may have grown during the resume; look the entry up again.
    Entry* e = Find(id);
    if (!e) return;
    if (e->stopRequested || e->handle.done()) {
        e->handle.destroy();
        e->handle = {};
        m_holes = true;
        Changed();
    }
}

void RunnerCore::Compact() {
    if (!m_holes) return;
    m_holes = false;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.handle; }),
                    m_entries.end());
}

bool RunnerCore::AnyReady(bool endOfFrame) const {
    for (const auto& e : m_entries)
        if (e.handle && !e.stopRequested && Ready(e.handle.promise().wait, endOfFrame)) return true;
    return false;
}

// Keeps just the earliest deadline of each clock: waits until 12.0 and 10.5 give 10.5. A handle
// wait counts as every frame, because the other sequence can end without any change to this entry.
void RunnerCore::SummarizeWaits() {
    WaitSummary w = WaitSummary::None();
    for (const auto& e : m_entries) {
        if (!e.handle || e.stopRequested) continue;
        const Wait& wait = e.handle.promise().wait;
        switch (wait.kind) {
            case WaitKind::Seconds: w.seconds = std::min(w.seconds, wait.until); break;
            case WaitKind::UnscaledSeconds: w.unscaledSeconds = std::min(w.unscaledSeconds, wait.until); break;
            case WaitKind::EndOfFrame: w.endOfFrame = true; break;
            case WaitKind::None:
            case WaitKind::Frame:
            case WaitKind::Handle: w.everyFrame = true; break;
        }
    }
    m_waits = w;
}

// The cheap summary is asked first; the entries are scanned only when it does not rule out work.
void RunnerCore::Look(bool endOfFrame) {
    if (!m_waits.known) SummarizeWaits();
    if (!Idle(endOfFrame) && AnyReady(endOfFrame)) ResumeReady(endOfFrame);
    else if (!m_ticking) Compact();
}

void RunnerCore::ResumeReady(bool endOfFrame) {
    auto self = shared_from_this();  // a sequence may destroy its own component
    const bool wasTicking = m_ticking;
    // Holds back Compact so that no entry moves during the pass; the saved value lets a nested
    // pass leave that to the outer one.
    m_ticking = true;
    // Sequences started during the pass are not in this snapshot and get their next turn in a
    // later tick.
    std::vector<uint64_t> ids;
    ids.reserve(m_entries.size());
    for (const auto& e : m_entries)
        if (e.handle) ids.push_back(e.id);
    for (uint64_t id : ids) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].id != id) continue;
            // Checked again at each entry's turn, since earlier ones may have stopped it or ended
            // what it waits for. A parent at position 0 waiting on an inner sequence at position 1
            // is checked first, so it goes on in the next ordinary tick after the inner one ends.
            if (m_entries[i].handle && !m_entries[i].stopRequested &&
                Ready(m_entries[i].handle.promise().wait, endOfFrame))
                ResumeEntry(i);
            break;
        }
    }
    m_ticking = wasTicking;
    if (!m_ticking) Compact();
}

}  // namespace detail

// The core needs shared ownership: handles refer to it weakly, and a tick keeps it alive if a
// sequence destroys the runner.
SequenceRunner::SequenceRunner(const FrameTime* time, uint64_t* changes)
    : m_core(std::make_shared<detail::RunnerCore>(time, changes)) {}
SequenceRunner::~SequenceRunner() = default;

SequenceHandle SequenceRunner::Start(Sequence&& sequence, std::string name) {
    return m_core->Start(std::move(sequence), std::move(name));
}
// Only the id is passed on; as ids are unique across runners, a handle from another runner matches
// nothing here.
void SequenceRunner::Stop(const SequenceHandle& handle) { m_core->Stop(handle.Id()); }
void SequenceRunner::Stop(const void* sequenceKey) { m_core->StopByKey(sequenceKey); }
void SequenceRunner::Stop(const std::string& name) { m_core->StopByName(name); }
void SequenceRunner::StopAll() { m_core->StopAll(); }
size_t SequenceRunner::RunningCount() const { return m_core->RunningCount(); }

}  // namespace platform
