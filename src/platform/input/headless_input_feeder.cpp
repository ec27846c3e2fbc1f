/*
 * Plays scripted input back by poll number. Each public action wraps its Input pushes in a lambda
 * and hands it to At, which stamps it with the poll it is due in; Tap, Drag and HoldKey are built
 * from the simpler actions. Poll then runs what is due, and the pointer actions keep m_lastPointer
 * up to date, so a release without a position can reuse it.
 */
#include "platform/input/headless_input_feeder.h"

#include <algorithm>

#include "platform/input/input.h"

namespace platform {

// Counts inFrames from the next poll; a negative value counts as 0. After 5 polls m_polls is 5, so
// inFrames 2 gives frame 7, which the third poll from now runs.
void HeadlessInputFeeder::At(int inFrames, std::function<void(Input&)> run) {
    m_actions.push_back({m_polls + std::max(inFrames, 0), std::move(run)});
}

void HeadlessInputFeeder::Poll(Input& input) {
    if (m_actions.empty()) {  // most frames: nothing scripted
        ++m_polls;
        return;
    }
    RunDue(input);
}

void HeadlessInputFeeder::RunDue(Input& input) {
    std::vector<Action> due;
    std::vector<Action> later;
    for (auto& a : m_actions) (a.frame <= m_polls ? due : later).push_back(std::move(a));
    // The list is settled and the count moved on before any action runs, so an action may schedule
    // more: its push_back can't disturb the loop below, and inFrames 0 then means the next poll.
    m_actions.swap(later);
    ++m_polls;
    for (auto& a : due) a.run(input);
}

void HeadlessInputFeeder::MovePointer(const glm::vec2& position, int inFrames) {
    At(inFrames, [this, position](Input& in) {
        m_lastPointer = position;
        in.PushPointerMove(position);
    });
}

void HeadlessInputFeeder::PressPointer(const glm::vec2& position, int inFrames) {
    At(inFrames, [this, position](Input& in) {
        m_lastPointer = position;
        in.PushPointerPress(position);
    });
}

void HeadlessInputFeeder::ReleasePointer(const glm::vec2& position, int inFrames) {
    At(inFrames, [this, position](Input& in) {
        m_lastPointer = position;
        in.PushPointerRelease(position);
    });
}

void HeadlessInputFeeder::ReleasePointer(int inFrames) {
    // m_lastPointer is read when the action runs, not when it is queued, so moves delivered in
    // between count.
    At(inFrames, [this](Input& in) { in.PushPointerRelease(m_lastPointer); });
}

void HeadlessInputFeeder::Tap(const glm::vec2& position, int inFrames) {
    PressPointer(position, inFrames);
    ReleasePointer(position, inFrames + 1);
}

// {0, 0} to {0, 300} over 10 frames presses in frame 0, moves to y 30, 60 and so on up to 300 in
// frames 1 to 10, and releases in frame 11.
void HeadlessInputFeeder::Drag(const glm::vec2& from, const glm::vec2& to, int frames, int inFrames) {
    frames = std::max(frames, 1);
    PressPointer(from, inFrames);
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        MovePointer(from + (to - from) * t, inFrames + i);
    }
    ReleasePointer(to, inFrames + frames + 1);
}

void HeadlessInputFeeder::PressKey(const std::string& name, int inFrames) {
    At(inFrames, [name](Input& in) { in.PushKey(name, true); });
}

void HeadlessInputFeeder::ReleaseKey(const std::string& name, int inFrames) {
    At(inFrames, [name](Input& in) { in.PushKey(name, false); });
}

void HeadlessInputFeeder::HoldKey(const std::string& name, int frames, int inFrames) {
    PressKey(name, inFrames);
    ReleaseKey(name, inFrames + std::max(frames, 1));
}

namespace {
enum TouchKind { kDown, kMove, kUp, kCancel };
}

// Lets one finger at a time drive the pointer: the first down claims m_pointerFinger, and other
// fingers are ignored until it lifts or is cancelled. Since -1 marks no owner, finger ids must not
// be negative.
void HeadlessInputFeeder::TouchToPointer(Input& in, int fingerId, const glm::vec2& position, int kind) {
    if (!m_pointerFollowsTouch) return;
    if (kind == kDown && m_pointerFinger < 0) {
        m_pointerFinger = fingerId;
        m_lastPointer = position;
        in.PushPointerPress(position);
        return;
    }
    if (fingerId != m_pointerFinger) return;
    if (kind == kMove) {
        m_lastPointer = position;
        in.PushPointerMove(position);
    } else if (kind == kUp || kind == kCancel) {
        // A cancel arrives with an empty position, so the pointer is released where it last was.
        if (kind == kUp) m_lastPointer = position;
        in.PushPointerRelease(m_lastPointer);
        m_pointerFinger = -1;
    }
}

void HeadlessInputFeeder::BeginTouch(int fingerId, const glm::vec2& position, int inFrames) {
    At(inFrames, [this, fingerId, position](Input& in) {
        in.PushTouchDown(fingerId, position);
        TouchToPointer(in, fingerId, position, kDown);
    });
}

void HeadlessInputFeeder::MoveTouch(int fingerId, const glm::vec2& position, int inFrames) {
    At(inFrames, [this, fingerId, position](Input& in) {
        in.PushTouchMove(fingerId, position);
        TouchToPointer(in, fingerId, position, kMove);
    });
}

void HeadlessInputFeeder::EndTouch(int fingerId, const glm::vec2& position, int inFrames) {
    At(inFrames, [this, fingerId, position](Input& in) {
        in.PushTouchUp(fingerId, position);
        TouchToPointer(in, fingerId, position, kUp);
    });
}

void HeadlessInputFeeder::CancelTouch(int fingerId, int inFrames) {
    At(inFrames, [this, fingerId](Input& in) {
        in.PushTouchCancel(fingerId);
        TouchToPointer(in, fingerId, {}, kCancel);
    });
}

}  // namespace platform
