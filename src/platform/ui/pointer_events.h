// Pointer event interfaces a UI component implements to be told about the
// primary pointer, as dispatched by UiEventSystem. A handler is looked up
// from the node the pointer hit upwards: the first node with a handler of
// the wanted kind receives it, on every active, enabled component there.
//   class Coin : public Component, public PointerEnterHandler {
//       void OnPointerEnter(const PointerEventData&) override { Collect(); }
//   };
// PointerEnterHook offers the same as callbacks for code that cannot derive.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/ui/handler_list.h"

namespace platform {

class Node;

struct PointerEventData {
    glm::vec2 position{0.f};       // screen pixels
    glm::vec2 delta{0.f};          // since the previous frame
    glm::vec2 pressPosition{0.f};  // where the current press began
    Node* hitNode = nullptr;       // what the pointer is over (this call only)
};

// Base of every handler interface; tracks liveness so the event system never
// calls a handler destroyed by an earlier handler of the same event.
class UiEventTarget {
public:
    UiEventTarget();
    virtual ~UiEventTarget();
    UiEventTarget(const UiEventTarget&) = delete;
    UiEventTarget& operator=(const UiEventTarget&) = delete;
    static bool IsAlive(const UiEventTarget* target);
};

class PointerEnterHandler : public UiEventTarget {
public:
    virtual void OnPointerEnter(const PointerEventData& event) = 0;
};
class PointerExitHandler : public UiEventTarget {
public:
    virtual void OnPointerExit(const PointerEventData& event) = 0;
};
class PointerDownHandler : public UiEventTarget {
public:
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};
class PointerUpHandler : public UiEventTarget {
public:
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};
// Pressed and released over the same handler node.
class PointerClickHandler : public UiEventTarget {
public:
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};
// Drags start once the pointer moved beyond the event system's drag threshold.
class DragHandler : public UiEventTarget {
public:
    virtual void OnInitializePotentialDrag(const PointerEventData& /*event*/) {}
    virtual void OnBeginDrag(const PointerEventData& event) = 0;
    virtual void OnDrag(const PointerEventData& event) = 0;
    virtual void OnEndDrag(const PointerEventData& event) = 0;
};

class PointerEnterHook : public Component, public PointerEnterHandler, public PointerExitHandler {
public:
    HandlerList<>& Entered() { return m_entered; }
    HandlerList<>& Exited() { return m_exited; }
    void OnPointerEnter(const PointerEventData& event) override;
    void OnPointerExit(const PointerEventData& event) override;

private:
    HandlerList<> m_entered;
    HandlerList<> m_exited;
};

}  // namespace platform
