/*
 * Pointer events set and clear the pressed and hovered flags, State() ranks them below the
 * interactable test, and a click runs the handlers only if that test passes at that moment.
 */
#include "platform/ui/button.h"

#include "platform/ui/canvas_group.h"

namespace platform {

HandlerId Button::AddClick(std::function<void()> handler, const void* owner) {
    return m_clicks.Add(std::move(handler), owner);
}

void Button::SetInteractable(bool value) {
    m_interactable = value;
    // Drops a press under way, so the button does not look pressed when it is made interactable
    // again.
    if (!value) m_pressed = false;
}

bool Button::IsInteractable() const {
    return m_interactable && IsActiveAndEnabled() && CanvasGroup::GroupsAllowInteraction(GetNode());
}

ButtonState Button::State() const {
    if (!IsInteractable()) return ButtonState::Disabled;
    if (m_pressed) return ButtonState::Pressed;
    if (m_hovered) return ButtonState::Highlighted;
    return ButtonState::Normal;
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    m_clicks.Invoke();
    return true;
}

void Button::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) m_pressed = true;
}
void Button::OnPointerUp(const PointerEventData&) { m_pressed = false; }
void Button::OnPointerClick(const PointerEventData&) { Click(); }
// Hover is tracked even while the button is disabled for input, so the highlight is right once it
// becomes usable.
void Button::OnPointerEnter(const PointerEventData&) { m_hovered = true; }
void Button::OnPointerExit(const PointerEventData&) { m_hovered = false; }

void Button::OnDisable() {
    m_pressed = false;
    m_hovered = false;
}

}  // namespace platform
