// Input state for one frame: the primary pointer, touches and keys. A backend
// pushes raw events between frames (Push*); BeginFrame turns them into this
// frame's state and edges, which stay readable until EndFrame.
//   if (input.PointerDown()) Press(input.PointerPosition());
//   for (int i = 0; i < input.TouchCount(); ++i) input.GetTouch(i).phase ...
// Positions are screen pixels, origin bottom-left. Key names ignore case ("A" == "a").
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.f};
    glm::vec2 deltaPosition{0.f};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // --- raw events from a backend, applied at the next BeginFrame in order
    void PushPointerMove(const glm::vec2& position);
    void PushPointerPress(const glm::vec2& position);
    void PushPointerRelease(const glm::vec2& position);
    void PushKey(std::string_view name, bool down);
    void PushTouchDown(int fingerId, const glm::vec2& position);
    void PushTouchMove(int fingerId, const glm::vec2& position);
    void PushTouchUp(int fingerId, const glm::vec2& position);
    void PushTouchCancel(int fingerId);
    // Focus lost: releases the pointer and every key, cancels every touch (next frame).
    void PushReleaseAll();

    // --- frame
    void BeginFrame();
    // Clears this frame's edges (down/up flags) so code between frames sees none.
    void EndFrame();

    // --- primary pointer (mouse button 0 or the emulating first touch)
    // A press and release within one frame give PointerDown and PointerUp together.
    bool PointerDown() const { return m_pointerDown; }
    bool PointerHeld() const { return m_pointerHeld; }
    bool PointerUp() const { return m_pointerUp; }
    glm::vec2 PointerPosition() const { return m_pointerPosition; }
    glm::vec2 PointerDelta() const { return m_pointerPosition - m_pointerPrevious; }
    // False until the backend reported a pointer position (touch screens: until the first touch).
    bool HasPointer() const { return m_hasPointer; }

    // --- touches, in the order they began. A touch that begins and ends within
    // one frame shows Began in that frame and Ended in the next.
    int TouchCount() const { return static_cast<int>(m_touches.size()); }
    // Out of range: a default touch.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& Touches() const { return m_touches; }

    // --- keys
    bool KeyDown(std::string_view name) const;  // pressed this frame
    bool KeyHeld(std::string_view name) const;
    bool KeyUp(std::string_view name) const;  // released this frame

    int64_t Frame() const { return m_frame; }

private:
    enum class EventKind { PointerMove, PointerPress, PointerRelease, KeyDown, KeyUp, TouchDown, TouchMove, TouchUp,
                           TouchCancel, ReleaseAll };
    struct Event {
        EventKind kind;
        int id = 0;
        glm::vec2 position{0.f};
        std::string key;
    };
    struct TouchRecord {
        Touch touch;
        glm::vec2 framePosition{0.f};  // position at the previous BeginFrame
        bool beganThisFrame = false;
        bool ending = false;           // an end is pending (shown next frame if it began this one)
        TouchPhase endPhase = TouchPhase::Ended;
    };

    void ClearEdges();  // this frame's down and up flags
    void ApplyQueue();  // the queued events and the touches' phases
    void Apply(const Event& e);
    TouchRecord* FindTouch(int fingerId);

    std::vector<Event> m_queue;
    std::vector<TouchRecord> m_records;
    std::vector<Touch> m_touches;
    std::unordered_set<std::string> m_keysHeld;
    std::unordered_set<std::string> m_keysDown;
    std::unordered_set<std::string> m_keysUp;
    glm::vec2 m_pointerPosition{0.f};
    glm::vec2 m_pointerPrevious{0.f};
    bool m_pointerHeld = false;
    bool m_pointerDown = false;
    bool m_pointerUp = false;
    bool m_hasPointer = false;
    int64_t m_frame = 0;
};

}  // namespace platform
