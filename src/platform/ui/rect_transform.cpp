#include "platform/ui/rect_transform.h"

#include "platform/scene/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_lookup.h"

namespace platform {
namespace {
uint64_t g_readPass = 0;  // 0: no pass running
uint64_t g_readPassCount = 0;
}  // namespace

RectTransform::ReadPass::ReadPass() {
    if (g_readPass != 0) return;
    g_readPass = ++g_readPassCount;
    m_owner = true;
}

RectTransform::ReadPass::~ReadPass() {
    if (m_owner) g_readPass = 0;
}

RectTransform::Placement RectTransform::Place(const Rect& parent, const glm::vec2& anchorMin,
                                              const glm::vec2& anchorMax, const glm::vec2& pivot,
                                              const glm::vec2& anchoredPosition, const glm::vec2& sizeDelta) {
    const glm::vec2 parentSize = parent.Size();
    const glm::vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    const glm::vec2 reference = parent.Min() + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
    Placement p;
    p.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    p.pivotPosition = reference + anchoredPosition;
    return p;
}

Canvas* RectTransform::DrivingCanvas() const {
    Canvas* canvas = m_canvas.On(GetNode(), ui_detail::CanvasOn);
    return canvas && canvas->DrivesTransform() ? canvas : nullptr;
}

RectTransform* RectTransform::ParentRect() const {
    Node* node = GetNode();
    if (!node || !node->Parent() || DrivingCanvas()) return nullptr;
    return ui_detail::CachedComponent(node->Parent(), m_parentCache);
}

void RectTransform::Sync() const {
    if (g_readPass != 0 && m_readPass == g_readPass) return;
    SyncNow();
    m_readPass = g_readPass;
}

void RectTransform::SyncNow() const {
    Node* node = GetNode();
    if (!node) {
        m_rect = Place({}, m_anchorMin, m_anchorMin, m_pivot, {}, m_sizeDelta).rect;
        return;
    }
    if (Canvas* canvas = DrivingCanvas()) {
        // The canvas places and sizes its own node.
        canvas->Refresh();
        m_rect = Place({}, m_anchorMin, m_anchorMin, m_pivot, {}, m_sizeDelta).rect;
        m_bound = false;
        return;
    }
    // A layout root lies in an empty rect at its parent's origin.
    RectTransform* parent = node->Parent() ? ui_detail::CachedComponent(node->Parent(), m_parentCache) : nullptr;
    const Rect parentRect = parent ? parent->GetRect() : Rect{};
    const Placement zero = Place(parentRect, m_anchorMin, m_anchorMax, m_pivot, {}, m_sizeDelta);
    const glm::vec3 local = node->LocalPosition();
    const glm::vec2 localXY(local.x, local.y);
    if (!m_bound) {
        if (!m_anchoredSet) m_anchoredPosition = localXY - zero.pivotPosition;
        m_bound = true;
    } else if (localXY != m_written) {
        // Someone moved the node itself: that is the new anchored position.
        m_anchoredPosition = localXY - zero.pivotPosition;
    }
    m_zeroPivot = zero.pivotPosition;
    m_rect = zero.rect;
    WriteAnchored(*node);
}

void RectTransform::WriteAnchored(Node& node) const {
    const glm::vec3 local = node.LocalPosition();
    const glm::vec2 want = m_zeroPivot + m_anchoredPosition;
    if (want.x != local.x || want.y != local.y) node.SetLocalPosition({want.x, want.y, local.z});
    m_written = want;
}

void RectTransform::SyncChildren() {
    Node* node = GetNode();
    if (!node) return;
    for (size_t i = 0; i < node->ChildCount(); ++i)
        if (auto* child = node->Child(i)->GetComponent<RectTransform>()) child->ForceUpdate();
}

void RectTransform::ForceUpdate() {
    Sync();
    SyncChildren();
}

glm::vec2 RectTransform::AnchoredPosition() const {
    Sync();
    return m_anchoredPosition;
}

Rect RectTransform::GetRect() const {
    Sync();
    return m_rect;
}

void RectTransform::SetAnchorMin(const glm::vec2& anchor) { SetAnchors(anchor, m_anchorMax); }
void RectTransform::SetAnchorMax(const glm::vec2& anchor) { SetAnchors(m_anchorMin, anchor); }

// Setters before the first read only store their values (templates set fields
// in any order); once bound, a change moves the node and re-lays out the children.
void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
    if (m_bound) Sync();
    if (min == m_anchorMin && max == m_anchorMax) return;
    m_anchorMin = min;
    m_anchorMax = max;
    if (m_bound) ForceUpdate();
}

void RectTransform::SetPivot(const glm::vec2& pivot) {
    if (m_bound) Sync();
    if (pivot == m_pivot) return;
    m_pivot = pivot;
    if (m_bound) ForceUpdate();
}

void RectTransform::SetAnchoredPosition(const glm::vec2& position) {
    if (m_bound) Sync();
    m_anchoredPosition = position;
    m_anchoredSet = true;
    if (m_bound) Sync();
}

// As SetAnchoredPosition with the other axis read first, with the one sync both
// would make before the change (a tween of one axis calls this every frame).
// The parents are as that sync left them, so the node is placed without a second
// walk up the chain; inside a read pass the second sync would do nothing.
void RectTransform::SetAnchoredAxis(int axis, float value) {
    Sync();
    m_anchoredPosition[axis] = value;
    m_anchoredSet = true;
    if (m_bound && g_readPass == 0) WriteAnchored(*GetNode());
}

void RectTransform::SetSizeDelta(const glm::vec2& sizeDelta) {
    if (m_bound) Sync();
    if (sizeDelta == m_sizeDelta) return;
    m_sizeDelta = sizeDelta;
    if (m_bound) ForceUpdate();
}

void RectTransform::Awake() { Sync(); }

void RectTransform::SetDrivenSize(const glm::vec2& size) {
    m_sizeDelta = size;
    m_rect = Place({}, m_anchorMin, m_anchorMin, m_pivot, {}, m_sizeDelta).rect;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    glm::vec2 parentSize(0.f);
    if (RectTransform* parent = ParentRect()) parentSize = parent->GetRect().Size();
    glm::vec2 delta = m_sizeDelta;
    delta[axis] = size - parentSize[axis] * (m_anchorMax[axis] - m_anchorMin[axis]);
    SetSizeDelta(delta);
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    const Rect r = GetRect();
    const glm::vec3 local[4] = {{r.x, r.y, 0.f},
                                {r.x, r.y + r.height, 0.f},
                                {r.x + r.width, r.y + r.height, 0.f},
                                {r.x + r.width, r.y, 0.f}};
    std::array<glm::vec3, 4> out{};
    Node* node = GetNode();
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = node ? node->TransformPoint(local[i]) : local[i];
    return out;
}

}  // namespace platform
