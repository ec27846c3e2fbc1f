/*
 * Moves a content rect under a viewport by drag, by glide after release, or by a normalized
 * position set from code. Pointer positions, bounds and corrections are measured in the space of
 * the content's parent, so a difference there can be added straight to the anchored position. The
 * drag handlers place the content at once, while LateUpdate handles spring and glide, derives the
 * velocity from the distance moved since the last frame and reports movement to the listeners.
 * Content and viewport are looked up by path on each use, so most methods quietly do nothing while
 * either is absent.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/math/scalar.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_space.h"

namespace platform {
namespace {

// Turns a distance past the edge into a smaller one that approaches viewSize but never reaches it,
// keeping the sign. For 100 units in a 200 high view: 1 - 1 / (100 * 0.55 / 200 + 1) is about
// 0.216, so the content shows about 43 units past the edge.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.f) return 0.f;
    const float sign = overStretching < 0.f ? -1.f : 1.f;
    return (1.f - (1.f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.f))) * viewSize * sign;
}

RectTransform* RectAt(const Node* base, const std::string& path) {
    if (!base) return nullptr;
    const Node* node = path.empty() ? base : base->Find(path);
    return node ? node->GetComponent<RectTransform>() : nullptr;
}

// The path from `self` down to `rect`'s node ("" for self itself); false when it is not below.
bool PathBelow(const Node* self, const RectTransform* rect, std::string& path) {
    const Node* node = rect ? rect->GetNode() : nullptr;
    if (!self || !node || !node->IsDescendantOf(self)) return false;
    path.clear();
    for (const Node* n = node; n != self; n = n->Parent()) path = path.empty() ? n->Name() : n->Name() + "/" + path;
    return true;
}

}  // namespace

// The ScrollRect's own rect is refused: its path is empty, and an empty content path means the
// default lookup in Content().
bool ScrollRect::SetContent(RectTransform* content) {
    std::string path;
    if (!PathBelow(GetNode(), content, path) || path.empty()) {
        Log::Error(fmt::format("ScrollRect on '{}': the content must be a rect below it",
                               GetNode() ? GetNode()->Path() : "?"));
        return false;
    }
    m_contentPath = path;
    return true;
}

bool ScrollRect::SetViewport(RectTransform* viewport) {
    std::string path;
    if (!PathBelow(GetNode(), viewport, path)) {
        Log::Error(fmt::format("ScrollRect on '{}': the viewport must be its own rect or one below it",
                               GetNode() ? GetNode()->Path() : "?"));
        return false;
    }
    m_viewportPath = path;
    return true;
}

// A path that was set but finds nothing gives null; the default names are tried only when no path
// is set.
RectTransform* ScrollRect::Content() const {
    if (!m_contentPath.empty()) return RectAt(GetNode(), m_contentPath);
    if (RectTransform* rt = RectAt(GetNode(), "Viewport/Content")) return rt;
    return RectAt(GetNode(), "Content");
}

RectTransform* ScrollRect::Viewport() const { return RectAt(GetNode(), m_viewportPath); }

// Bounds are the axis-aligned box around the four transformed corners. Returns false, with the
// outputs unset, when content, its parent or the viewport is missing.
bool ScrollRect::ComputeBounds(Bounds& view, Bounds& content) const {
    RectTransform* contentRect = Content();
    RectTransform* viewport = Viewport();
    Node* space = contentRect ? contentRect->GetNode()->Parent() : nullptr;
    if (!space || !viewport) return false;
    const auto toSpace = [space](const std::array<glm::vec3, 4>& corners, Bounds& out) {
        out.min = glm::vec2(INFINITY);
        out.max = glm::vec2(-INFINITY);
        for (const glm::vec3& c : corners) {
            const glm::vec2 p(space->InverseTransformPoint(c));
            out.min = glm::min(out.min, p);
            out.max = glm::max(out.max, p);
        }
    };
    toSpace(viewport->WorldCorners(), view);
    toSpace(contentRect->WorldCorners(), content);
    // Content smaller than the view counts as view-sized, placed by its pivot.
    glm::vec2 size = content.Size();
    glm::vec2 center = (content.min + content.max) * 0.5f;
    const glm::vec2 excess = view.Size() - size;
    const glm::vec2 pivot = contentRect->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] > 0.f) {
            // Growth is shared out by the pivot. Content 100 high in a 300 high view has an excess
            // of 200; with pivot 1 the centre drops by 100 and the size becomes 300, so the top
            // edge stays put and short content rests at the top.
            center[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = view.Size()[axis];
        }
    }
    content.min = center - size * 0.5f;
    content.max = center + size * 0.5f;
    return true;
}

// Returns the correction that closes a gap between content and view edge after a move by delta, or
// zero when there is none. With the view at 0..200 and the content at -300..200, a delta of -50
// puts the top at 150, so the offset is +50. An axis that is switched off gets no correction.
glm::vec2 ScrollRect::CalculateOffset(const glm::vec2& delta) const {
    glm::vec2 offset(0.f);
    if (m_movement == MovementType::Unrestricted) return offset;
    Bounds view, content;
    if (!ComputeBounds(view, content)) return offset;
    glm::vec2 min = content.min;
    glm::vec2 max = content.max;
    if (m_horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float maxOffset = view.max.x - max.x;
        const float minOffset = view.min.x - min.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (m_vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float maxOffset = view.max.y - max.y;
        const float minOffset = view.min.y - min.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

// Measures against the content's parent, because the content itself moves during the drag and
// would shift its own reference.
bool ScrollRect::PointerInScrollSpace(const glm::vec2& screen, glm::vec2& local) const {
    RectTransform* content = Content();
    Node* space = content ? content->GetNode()->Parent() : nullptr;
    UiRay ray;
    if (!space || !UiRayFor(space, screen, ray)) return false;
    float distance = 0.f;
    return IntersectNodePlane(*space, ray, local, distance);
}

void ScrollRect::SetContentPosition(const glm::vec2& position) {
    if (RectTransform* content = Content()) content->SetAnchoredPosition(position);
}

float ScrollRect::NormalizedPosition(int axis) const {
    Bounds view, content;
    if (!ComputeBounds(view, content)) return 0.f;
    const float hidden = content.Size()[axis] - view.Size()[axis];
    // Nothing is hidden, so there is no distance to divide by and the result is just one end or
    // the other.
    if (hidden <= 0.f) return view.min[axis] > content.min[axis] ? 1.f : 0.f;
    return (view.min[axis] - content.min[axis]) / hidden;
}

// The value is not clamped here. With 300 units hidden, the view's low edge at 0 and the content's
// at -300, a value of 0.5 wants the low edge at -150, so the content moves up by 150. Moves of
// 0.01 or less return early and leave the velocity as it was.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    Bounds view, content;
    RectTransform* rect = Content();
    if (!rect || !ComputeBounds(view, content)) return;
    const float hidden = content.Size()[axis] - view.Size()[axis];
    const float wantMin = view.min[axis] - value * hidden;
    glm::vec2 position = rect->AnchoredPosition();
    const float moved = wantMin - content.min[axis];
    if (std::fabs(moved) <= 0.01f) return;
    position[axis] += moved;
    SetContentPosition(position);
    m_velocity[axis] = 0.f;
}

// Stops a running glide before the drag itself begins.
void ScrollRect::OnInitializePotentialDrag(const PointerEventData&) { m_velocity = glm::vec2(0.f); }

void ScrollRect::OnBeginDrag(const PointerEventData& event) {
    RectTransform* content = Content();
    if (!IsActiveAndEnabled() || !content) return;
    // From where the press began, so the content follows the finger exactly.
    if (!PointerInScrollSpace(event.pressPosition, m_pointerStart)) return;
    // Both start points are taken before the flag is set, and OnDrag ignores events without the
    // flag, so a drag never runs on stale starts.
    m_contentStart = content->AnchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& event) {
    RectTransform* content = Content();
    if (!m_dragging || !content || !IsActiveAndEnabled()) return;
    glm::vec2 local;
    if (!PointerInScrollSpace(event.position, local)) return;
    const glm::vec2 current = content->AnchoredPosition();
    glm::vec2 position = m_contentStart + (local - m_pointerStart);
    if (!m_horizontal) position.x = current.x;
    if (!m_vertical) position.y = current.y;
    const glm::vec2 offset = CalculateOffset(position - current);
    // The offset alone puts the content exactly on the edge, which is the final result for
    // Clamped. Elastic then takes back the damped part: an offset of -100 in a 200 high view ends
    // about 43 units past the edge.
    position += offset;
    if (m_movement == MovementType::Elastic) {
        Bounds view, bounds;
        if (ComputeBounds(view, bounds)) {
            if (offset.x != 0.f) position.x -= RubberDelta(offset.x, view.Size().x);
            if (offset.y != 0.f) position.y -= RubberDelta(offset.y, view.Size().y);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { m_dragging = false; }

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = glm::vec2(0.f);
}

void ScrollRect::LateUpdate() {
    RectTransform* content = Content();
    if (!content) return;
    // Without a scene the time step is 0, which skips the motion and the velocity measurement
    // below.
    const float dt = GetScene() ? GetScene()->Time().unscaledDeltaTime : 0.f;
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.f));
    if (!m_dragging && dt > 0.f && (offset != glm::vec2(0.f) || m_velocity != glm::vec2(0.f))) {
        glm::vec2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (m_movement == MovementType::Elastic && offset[axis] != 0.f) {
                float speed = m_velocity[axis];
                // The spring starts from the current velocity and writes the new one back through
                // speed, so a glide that crosses the edge turns smoothly. The floor on the
                // smoothing time keeps an elasticity of 0 from reaching SmoothDamp.
                position[axis] = math::SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                                  std::max(m_elasticity, 1e-3f), dt);
                if (std::fabs(speed) < 1.f) speed = 0.f;
                m_velocity[axis] = speed;
            } else if (m_inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 falls to about 367 after half a second. Speeds below 1 become 0,
                // otherwise the glide would never end.
                m_velocity[axis] *= std::pow(m_decelerationRate, dt);
                if (std::fabs(m_velocity[axis]) < 1.f) m_velocity[axis] = 0.f;
                position[axis] += m_velocity[axis] * dt;
            } else {
                m_velocity[axis] = 0.f;
            }
        }
        // Corrects the glide before it is applied, so Clamped content does not show past the edge
        // for a frame.
        if (m_movement == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
        SetContentPosition(position);
    }
    const glm::vec2 now = content->AnchoredPosition();
    if (m_dragging && m_inertia && dt > 0.f && m_hasPrevious) {
        const glm::vec2 measured = (now - m_previousPosition) / dt;
        // Blends towards the measured speed to even out jitter. At dt 0.02 the weight is 0.2, so a
        // measured 500 lifts a velocity of 0 to 100.
        m_velocity = glm::mix(m_velocity, measured, std::min(dt * 10.f, 1.f));
    }
    // Compares with the last frame, so moves made by drags or setters are reported here too, at
    // most once per frame. The stored position is updated before the handlers run, so a move made
    // by a handler is noticed in the next frame.
    const bool moved = m_hasPrevious && now != m_previousPosition;
    m_previousPosition = now;
    m_hasPrevious = true;
    if (moved) m_valueChanged.Invoke({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
}

}  // namespace platform
