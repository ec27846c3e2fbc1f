// The headless input backend: a script of pointer, touch and key actions that
// tests and the console queue up; each Poll (one per frame) delivers the
// actions due in that frame. Frame 0 is the next poll.
//   feeder.Tap({100, 200});        // press next frame, release the frame after
//   feeder.HoldKey("R");           // key down for exactly one frame
//   feeder.Drag({0, 0}, {0, 300}, 10);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/input_backend.h"

namespace platform {

class HeadlessInputFeeder : public InputBackend {
public:
    void Poll(Input& input) override;

    // Pointer. All positions in screen pixels, origin bottom-left.
    void MovePointer(const glm::vec2& position, int inFrames = 0);
    void PressPointer(const glm::vec2& position, int inFrames = 0);
    void ReleasePointer(const glm::vec2& position, int inFrames = 0);
    // Releases where the pointer last was.
    void ReleasePointer(int inFrames = 0);
    // Press in frame `inFrames`, release at the same place one frame later.
    void Tap(const glm::vec2& position, int inFrames = 0);
    // Press at `from`, move in equal steps over `frames` frames to `to`, release there a frame later.
    void Drag(const glm::vec2& from, const glm::vec2& to, int frames, int inFrames = 0);

    // Keys: down and up; HoldKey keeps a key held for `frames` frames.
    void PressKey(const std::string& name, int inFrames = 0);
    void ReleaseKey(const std::string& name, int inFrames = 0);
    void HoldKey(const std::string& name, int frames = 1, int inFrames = 0);

    // Touches by finger id.
    void BeginTouch(int fingerId, const glm::vec2& position, int inFrames = 0);
    void MoveTouch(int fingerId, const glm::vec2& position, int inFrames = 0);
    void EndTouch(int fingerId, const glm::vec2& position, int inFrames = 0);
    void CancelTouch(int fingerId, int inFrames = 0);

    // Also drive the primary pointer from the first finger down (as phones do).
    void SetPointerFollowsFirstTouch(bool follow) { m_pointerFollowsTouch = follow; }

    // Nothing is scheduled any more.
    bool Idle() const { return m_actions.empty(); }
    void Clear() { m_actions.clear(); }

private:
    struct Action {
        int64_t frame;
        std::function<void(Input&)> run;
    };
    void At(int inFrames, std::function<void(Input&)> run);
    void RunDue(Input& input);  // this poll's actions, in scheduling order
    void TouchToPointer(Input& input, int fingerId, const glm::vec2& position, int kind);

    std::vector<Action> m_actions;  // kept in scheduling order per frame
    int64_t m_polls = 0;
    glm::vec2 m_lastPointer{0.f};
    bool m_pointerFollowsTouch = false;
    int m_pointerFinger = -1;
};

}  // namespace platform
