// Owns the frame's Input and the UI event dispatch. Each frame, before the
// scene's updates, BeginFrame polls the backend, builds the input state and
// dispatches UI pointer events (clicks, hover, drags); after the frame,
// EndFrame clears the frame's edges. Game code reads the state through
// InputSystem::Current().GetInput().
//   InputSystem input(&engine.GetScene());  InputSystem::SetCurrent(&input);
//   input.SetBackend(&feeder);
//   each frame: input.BeginFrame(); engine.Step(dt); input.EndFrame();
#pragma once

#include "platform/input/input.h"
#include "platform/ui/ui_event_system.h"

namespace platform {

class InputBackend;
class Scene;

class InputSystem {
public:
    explicit InputSystem(Scene* scene = nullptr);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The system the game reads; an idle one (no input ever) when none is set.
    static InputSystem& Current();
    static bool HasCurrent();
    static void SetCurrent(InputSystem* system);

    // Not owned; null: no backend (the state stays idle).
    void SetBackend(InputBackend* backend) { m_backend = backend; }
    void SetScene(Scene* scene) { m_events.SetScene(scene); }

    Input& GetInput() { return m_input; }
    const Input& GetInput() const { return m_input; }
    UiEventSystem& Events() { return m_events; }
    // When off, BeginFrame updates the input but sends no UI events.
    void SetUiEventsEnabled(bool enabled) { m_uiEvents = enabled; }

    void BeginFrame();
    void EndFrame();
    // Focus lost: everything held is released next frame.
    void OnFocusLost() { m_input.PushReleaseAll(); }

    bool IsPointerOverUi(const glm::vec2& screen) const { return m_events.IsPointerOverUi(screen); }

private:
    Input m_input;
    UiEventSystem m_events;
    InputBackend* m_backend = nullptr;
    bool m_uiEvents = true;
};

}  // namespace platform
