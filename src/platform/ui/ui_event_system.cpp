/*
 * Turns pointer input into hover, press, drag and click calls on UI handlers. Process takes the
 * pointer state, finds the node under it, and then runs hover, press, drag and release in that
 * order. Press picks its targets by climbing from the hit node to the nearest ancestor with a
 * fitting handler and stores them for Drag and Release. Stored targets can die between calls, so
 * NodeOf checks them before use.
 */
#include "platform/ui/ui_event_system.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/scene/node.h"
#include "platform/ui/pointer_events.h"

namespace platform {
namespace {

// Gathers the handlers in a separate vector, so that Send does not walk the node's component list
// while a handler changes it.
template <typename I>
std::vector<I*> HandlersOn(const Node* node) {
    std::vector<I*> out;
    if (!node) return out;
    for (const auto& c : node->Components())
        if (auto* h = dynamic_cast<I*>(c.get()); h && c->IsActiveAndEnabled()) out.push_back(h);
    return out;
}

template <typename I>
const UiEventTarget* FirstHandler(const Node* node) {
    for (const auto& c : node->Components())
        if (auto* h = dynamic_cast<I*>(c.get()); h && c->IsActiveAndEnabled()) return h;
    return nullptr;
}

// The node with a handler of kind I nearest above (or at) `from`, and that handler.
template <typename I>
Node* FindHandlerNode(Node* from, const UiEventTarget** rep) {
    for (Node* n = from; n; n = n->Parent()) {
        if (const UiEventTarget* h = FirstHandler<I>(n)) {
            if (rep) *rep = h;
            return n;
        }
    }
    if (rep) *rep = nullptr;
    return nullptr;
}

Node* NodeOf(const UiEventTarget* target) {
    // This check must come first: a dynamic_cast on a destroyed object is undefined behaviour.
    if (!UiEventTarget::IsAlive(target)) return nullptr;
    const auto* c = dynamic_cast<const Component*>(target);
    return c ? c->GetNode() : nullptr;
}

// Calls `call` on every handler of kind I on the node that is still alive when its turn comes.
template <typename I, typename Call>
void Send(const UiEventTarget* anchor, Call call) {
    // The anchor only leads to the node and need not be of kind I: a target found as a
    // PointerDownHandler also serves to send the click to that node's PointerClickHandlers.
    Node* node = NodeOf(anchor);
    if (!node) return;
    for (I* h : HandlersOn<I>(node))
        if (UiEventTarget::IsAlive(h)) call(*h);
}

const UiEventTarget* HoverAnchor(const Node* node) {
    if (const UiEventTarget* h = FirstHandler<PointerEnterHandler>(node)) return h;
    return FirstHandler<PointerExitHandler>(node);
}

}  // namespace

void UiEventSystem::SetScene(Scene* scene) {
    // Drops the targets of the old scene before the switch; no exit, up or end-drag calls are
    // sent.
    Reset();
    m_scene = scene;
}

void UiEventSystem::Reset() {
    m_press = m_drag = nullptr;
    m_eligibleForClick = m_dragging = false;
    m_hoverChain.clear();
    m_hovered = nullptr;
}

std::optional<UiHit> UiEventSystem::Raycast(const glm::vec2& screen) const {
    if (!m_scene) return std::nullopt;
    UiRaycaster raycaster(*m_scene);
    raycaster.SetTargetCamera(m_targetCamera);
    return raycaster.Raycast(screen);
}

bool UiEventSystem::IsPointerOverUi(const glm::vec2& screen) const { return Raycast(screen).has_value(); }

Node* UiEventSystem::HitNode(const glm::vec2& screen) const {
    const auto hit = Raycast(screen);
    return hit ? hit->node : nullptr;
}

void UiEventSystem::Process(const Input& input) {
    if (!m_scene) return;
    // While a hover chain is left, ProcessPointer still runs after the pointer is gone, and its
    // null hit node sends the exits.
    if (!input.HasPointer() && m_hoverChain.empty()) {
        // No pointer yet, so no press, drag or release either, and nothing to leave.
        m_lastPosition = input.PointerPosition();
        m_hovered = nullptr;
        return;
    }
    ProcessPointer(input);
}

void UiEventSystem::ProcessPointer(const Input& input) {
    PointerEventData event;
    event.position = input.PointerPosition();
    event.delta = event.position - m_lastPosition;
    event.pressPosition = m_pressPosition;
    m_lastPosition = event.position;

    // Each step hits afresh: handlers of the previous step may have changed the UI.
    m_hovered = input.HasPointer() ? HitNode(event.position) : nullptr;
    event.hitNode = m_hovered;
    UpdateHover(m_hovered, event);

    if (input.PointerDown()) {
        event.hitNode = HitNode(event.position);
        Press(event.hitNode, event);
    }
    // The release step counts too, so the last movement reaches OnDrag before OnEndDrag.
    if ((m_press || m_drag) && (input.PointerHeld() || input.PointerUp())) Drag(event);
    if (input.PointerUp()) {
        event.hitNode = HitNode(event.position);
        Release(event.hitNode, event);
    }
}

// Compares nodes, not handlers, along the whole path to the root. Moving from one child of a panel
// to another sends the panel no exit or enter, as it is in both paths.
void UiEventSystem::UpdateHover(Node* over, const PointerEventData& event) {
    std::vector<Node*> newNodes;
    std::vector<const UiEventTarget*> newChain;
    for (Node* n = over; n; n = n->Parent()) {
        newNodes.push_back(n);
        if (const UiEventTarget* anchor = HoverAnchor(n)) newChain.push_back(anchor);
    }
    std::vector<Node*> oldNodes;
    for (const UiEventTarget* anchor : m_hoverChain) oldNodes.push_back(NodeOf(anchor));

    const std::vector<const UiEventTarget*> oldChain = m_hoverChain;
    // Replaced before any handler runs, so a Reset made from inside a handler is not overwritten
    // afterwards.
    m_hoverChain = newChain;
    for (size_t i = 0; i < oldChain.size(); ++i) {
        if (!oldNodes[i] || std::find(newNodes.begin(), newNodes.end(), oldNodes[i]) != newNodes.end()) continue;
        Send<PointerExitHandler>(oldChain[i], [&](PointerExitHandler& h) { h.OnPointerExit(event); });
    }
    for (const UiEventTarget* anchor : newChain) {
        Node* node = NodeOf(anchor);
        if (!node || std::find(oldNodes.begin(), oldNodes.end(), node) != oldNodes.end()) continue;
        Send<PointerEnterHandler>(anchor, [&](PointerEnterHandler& h) { h.OnPointerEnter(event); });
    }
}

void UiEventSystem::Press(Node* over, PointerEventData& event) {
    m_pressPosition = event.position;
    event.pressPosition = event.position;
    m_dragging = false;
    const UiEventTarget* dragAnchor = nullptr;
    FindHandlerNode<DragHandler>(over, &dragAnchor);
    const UiEventTarget* downAnchor = nullptr;
    FindHandlerNode<PointerDownHandler>(over, &downAnchor);
    const UiEventTarget* pressAnchor = downAnchor;
    // A click handler becomes the press target only when no down handler is found on the way up.
    if (!pressAnchor) FindHandlerNode<PointerClickHandler>(over, &pressAnchor);

    m_drag = dragAnchor;
    m_press = pressAnchor;
    m_eligibleForClick = pressAnchor != nullptr;
    Send<DragHandler>(dragAnchor, [&](DragHandler& h) { h.OnInitializePotentialDrag(event); });
    Send<PointerDownHandler>(downAnchor, [&](PointerDownHandler& h) { h.OnPointerDown(event); });
}

void UiEventSystem::Drag(PointerEventData& event) {
    if (!NodeOf(m_drag)) {
        m_drag = nullptr;
        m_dragging = false;
        return;
    }
    if (!m_dragging) {
        const glm::vec2 moved = event.position - m_pressPosition;
        // Comparing squares avoids a root: with a threshold of 10, a move of (6, 8) gives 100,
        // which is not below 100, so the drag begins.
        if (glm::dot(moved, moved) < m_dragThreshold * m_dragThreshold) return;
        m_dragging = true;
        Send<DragHandler>(m_drag, [&](DragHandler& h) { h.OnBeginDrag(event); });
        Node* pressNode = NodeOf(m_press);
        if (pressNode && pressNode != NodeOf(m_drag)) {
            // The drag takes the press over: the pressed element is released without a click.
            const UiEventTarget* press = m_press;
            // Cleared before the call, so Release does not send a second OnPointerUp.
            m_press = nullptr;
            m_eligibleForClick = false;
            Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(event); });
        }
    }
    if (event.delta != glm::vec2(0.f)) Send<DragHandler>(m_drag, [&](DragHandler& h) { h.OnDrag(event); });
}

void UiEventSystem::Release(Node* over, PointerEventData& event) {
    const UiEventTarget* press = m_press;
    const UiEventTarget* drag = m_drag;
    const bool eligible = m_eligibleForClick;
    const bool dragging = m_dragging;
    // Cleared before the handlers run, so they find no press or drag in progress; the local copies
    // carry the targets.
    m_press = m_drag = nullptr;
    m_eligibleForClick = m_dragging = false;

    Node* pressNode = NodeOf(press);
    Node* clickNode = FindHandlerNode<PointerClickHandler>(over, nullptr);
    // Nodes are compared, so pressing a button's label and letting go over its icon still clicks
    // the button when neither child has handlers. This is settled before OnPointerUp can change
    // the UI.
    const bool click = pressNode && eligible && pressNode == clickNode;
    Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(event); });
    if (click) Send<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
    if (dragging) Send<DragHandler>(drag, [&](DragHandler& h) { h.OnEndDrag(event); });
}

}  // namespace platform
