// A scroll view: dragging inside it moves its content rect within the
// viewport (vertical by default). Content and viewport are children found by
// path from the ScrollRect's node (content: "Viewport/Content", else
// "Content"; viewport: the ScrollRect's own rect unless set). Clamped
// movement stops at the edges; Elastic springs back; inertia keeps moving
// after release (the frame clock's unscaled time).
//   scroll->SetVerticalNormalizedPosition(1.f);  // to the top
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/ui/handler_list.h"
#include "platform/ui/pointer_events.h"

namespace platform {

struct UiComponentRegistration;

class RectTransform;

class ScrollRect : public Component, public DragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    // Paths below the ScrollRect's node. SetContent takes a descendant's rect.
    void SetContentPath(std::string path) { m_contentPath = std::move(path); }
    bool SetContent(RectTransform* content);
    void SetViewportPath(std::string path) { m_viewportPath = std::move(path); }
    // The ScrollRect's own rect or one below it.
    bool SetViewport(RectTransform* viewport);
    RectTransform* Content() const;
    RectTransform* Viewport() const;

    bool Horizontal() const { return m_horizontal; }
    void SetHorizontal(bool value) { m_horizontal = value; }
    bool Vertical() const { return m_vertical; }
    void SetVertical(bool value) { m_vertical = value; }
    MovementType Movement() const { return m_movement; }
    void SetMovement(MovementType type) { m_movement = type; }
    float Elasticity() const { return m_elasticity; }
    void SetElasticity(float seconds) { m_elasticity = seconds; }
    bool Inertia() const { return m_inertia; }
    void SetInertia(bool value) { m_inertia = value; }
    // Fraction of the speed left after one second.
    float DecelerationRate() const { return m_decelerationRate; }
    void SetDecelerationRate(float rate) { m_decelerationRate = rate; }

    glm::vec2 Velocity() const { return m_velocity; }
    void StopMovement() { m_velocity = glm::vec2(0.f); }
    bool IsDragging() const { return m_dragging; }

    // 0 = content at its bottom end (scrolled fully down), 1 = at its top.
    float VerticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    // 0 = left end, 1 = right end.
    float HorizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }

    // Called with the normalized position (x, y) whenever the content moved.
    HandlerList<glm::vec2>& ValueChanged() { return m_valueChanged; }

    void OnInitializePotentialDrag(const PointerEventData& event) override;
    void OnBeginDrag(const PointerEventData& event) override;
    void OnDrag(const PointerEventData& event) override;
    void OnEndDrag(const PointerEventData& event) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    friend struct UiComponentRegistration;
    struct Bounds {
        glm::vec2 min{0.f};
        glm::vec2 max{0.f};
        glm::vec2 Size() const { return max - min; }
    };
    // Both in the content's parent space; content bounds grow to the view size when smaller.
    bool ComputeBounds(Bounds& view, Bounds& content) const;
    glm::vec2 CalculateOffset(const glm::vec2& delta) const;
    bool PointerInScrollSpace(const glm::vec2& screen, glm::vec2& local) const;
    void SetContentPosition(const glm::vec2& position);
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);

    std::string m_contentPath;
    std::string m_viewportPath;
    bool m_horizontal = false;
    bool m_vertical = true;
    MovementType m_movement = MovementType::Clamped;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;

    glm::vec2 m_velocity{0.f};
    bool m_dragging = false;
    glm::vec2 m_pointerStart{0.f};
    glm::vec2 m_contentStart{0.f};
    glm::vec2 m_previousPosition{0.f};
    bool m_hasPrevious = false;
    HandlerList<glm::vec2> m_valueChanged;
};

}  // namespace platform
