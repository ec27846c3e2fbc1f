// A clickable UI element: a press and a release of the primary pointer over
// the same button (its node or a child graphic) run its click handlers, when
// the button is interactable and no CanvasGroup above forbids interaction.
// Handlers are removed by the id Add returns, by owner, or all at once.
//   HandlerId id = button->AddClick([this] { CloseWindow(); }, this);
//   button->RemoveClicks(this);
#pragma once

#include <functional>

#include "platform/scene/component.h"
#include "platform/ui/handler_list.h"
#include "platform/ui/pointer_events.h"

namespace platform {

enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
public:
    HandlerId AddClick(std::function<void()> handler, const void* owner = nullptr);
    bool RemoveClick(HandlerId id) { return m_clicks.Remove(id); }
    size_t RemoveClicks(const void* owner) { return m_clicks.RemoveOwner(owner); }
    void RemoveAllClicks() { m_clicks.Clear(); }
    size_t ClickHandlerCount() const { return m_clicks.Count(); }

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    // Interactable, active and enabled, and allowed by every CanvasGroup above.
    bool IsInteractable() const;

    bool IsPressed() const { return m_pressed; }
    bool IsHovered() const { return m_hovered; }
    ButtonState State() const;

    // Runs the click handlers as a real click would (false when not interactable).
    bool Click();

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;
    void OnPointerEnter(const PointerEventData& event) override;
    void OnPointerExit(const PointerEventData& event) override;
    void OnDisable() override;

private:
    HandlerList<> m_clicks;
    bool m_interactable = true;
    bool m_pressed = false;
    bool m_hovered = false;
};

}  // namespace platform
