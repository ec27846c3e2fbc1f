// Turns the primary pointer of each frame into UI events: hover enter and
// exit, down and up, click (press and release over the same handler node),
// and drags (after the pointer moved DragThreshold pixels; a drag handler
// other than the pressed one, such as a ScrollRect around a button, takes
// the press over and cancels its click). Hits come from UiRaycaster.
// InputSystem runs one each frame; tests may own one directly.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_raycaster.h"

namespace platform {

class Input;
class Scene;

class UiEventSystem {
public:
    explicit UiEventSystem(Scene* scene = nullptr) : m_scene(scene) {}

    void SetScene(Scene* scene);
    Scene* GetScene() const { return m_scene; }
    // Replaces the event camera of camera and world canvases (null: theirs).
    void SetTargetCamera(Camera* camera) { m_targetCamera = camera; }
    float DragThreshold() const { return m_dragThreshold; }
    void SetDragThreshold(float pixels) { m_dragThreshold = pixels < 0.f ? 0.f : pixels; }

    // One frame of pointer events from the input's current state.
    void Process(const Input& input);
    // Forgets press, drag and hover without sending events.
    void Reset();

    bool IsPointerOverUi(const glm::vec2& screen) const;
    std::optional<UiHit> Raycast(const glm::vec2& screen) const;
    // The node the pointer was over in the last Process (valid until the scene changes).
    Node* HoveredNode() const { return m_hovered; }

private:
    void ProcessPointer(const Input& input);
    Node* HitNode(const glm::vec2& screen) const;
    void UpdateHover(Node* over, const PointerEventData& event);
    void Press(Node* over, PointerEventData& event);
    void Release(Node* over, PointerEventData& event);
    void Drag(PointerEventData& event);

    Scene* m_scene;
    Camera* m_targetCamera = nullptr;
    float m_dragThreshold = 10.f;

    // Targets are kept as one handler of the node; the node is used only while it lives.
    const UiEventTarget* m_press = nullptr;
    const UiEventTarget* m_drag = nullptr;
    bool m_eligibleForClick = false;
    bool m_dragging = false;
    glm::vec2 m_pressPosition{0.f};
    std::vector<const UiEventTarget*> m_hoverChain;  // one enter/exit handler per hovered node
    Node* m_hovered = nullptr;
    glm::vec2 m_lastPosition{0.f};
};

}  // namespace platform
