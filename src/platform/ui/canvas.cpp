/*
 * Places and sizes screen-space root canvases and works out the scale between canvas units and
 * pixels. LateUpdate calls Refresh, which takes the screen size, gets a factor from the
 * CanvasScaler, writes the node's transform and syncs the children if the size changed. Two memos
 * keep this cheap: Placed skips a pass that would change nothing, and the scaler remembers its
 * last factor. Nested canvases take their overlay state and event camera from the outermost
 * canvas. A registry without locking holds the live canvases, so they belong on one thread.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/math/same_bits.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_lookup.h"

namespace platform {
namespace {

std::vector<Canvas*>& Registry() {
    // Leaked on purpose: canvases may die during static destruction.
    static auto* canvases = new std::vector<Canvas*>();
    return *canvases;
}

bool Differs(const glm::vec3& a, const glm::vec3& b) {
    return std::fabs(a.x - b.x) > 1e-6f || std::fabs(a.y - b.y) > 1e-6f || std::fabs(a.z - b.z) > 1e-6f;
}

}  // namespace

Canvas::Canvas() { Registry().push_back(this); }

Canvas::~Canvas() {
    auto& all = Registry();
    // Erasing this way keeps the order of the rest, so All() stays in creation order.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

void Canvas::SetRenderMode(RenderMode mode) {
    m_renderMode = mode;
    m_lastSize = glm::vec2(-1.f);  // the children are laid out anew
    // A memo that still fits would end Refresh before it reaches the size test.
    m_placed.reset();
    // LateUpdate switches the frame calls off in world mode, so a return to a screen mode has to
    // switch them on again.
    if (mode != RenderMode::WorldSpace) SetFrameCalls(true);
}

// The lower limit keeps the world scale of a camera canvas above zero, as that scale is
// proportional to the distance.
void Canvas::SetPlaneDistance(float distance) { m_planeDistance = std::max(distance, 1e-3f); }

// The stored pointer is not owned. It is checked on each read, so a camera that is gone counts as
// none set.
Camera* Canvas::WorldCamera() const { return Camera::IsAlive(m_worldCamera) ? m_worldCamera : nullptr; }

bool Canvas::IsRootCanvas() const {
    const Node* node = GetNode();
    if (!node) return true;
    for (const Node* n = node->Parent(); n; n = n->Parent())
        if (ui_detail::CanvasOn(n)) return false;
    return true;
}

bool Canvas::IsSortingRoot() const { return m_overrideSorting || IsRootCanvas(); }

bool Canvas::DrivesTransform() const { return m_renderMode != RenderMode::WorldSpace && IsRootCanvas(); }

// The walk goes on to the top and overwrites the result at each canvas it meets, so the outermost
// one is left.
Canvas* Canvas::RootCanvasOf(const Node* node) {
    Canvas* root = nullptr;
    for (const Node* n = node; n; n = n->Parent())
        if (Canvas* c = ui_detail::CanvasOn(n)) root = c;
    return root;
}

bool Canvas::IsOverlay() const {
    const Canvas* root = RootCanvasOf(GetNode());
    if (!root) root = this;
    if (root->m_renderMode == RenderMode::ScreenSpaceOverlay) return true;
    return root->m_renderMode == RenderMode::ScreenSpaceCamera && !root->WorldCamera();
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = RootCanvasOf(GetNode());
    if (!root) root = this;
    switch (root->m_renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            // Null when the camera is missing, which agrees with IsOverlay() treating such a
            // canvas as an overlay.
            return root->WorldCamera();
        case RenderMode::WorldSpace:
            if (Camera* c = root->WorldCamera()) return c;
            return Camera::Main();
    }
    return nullptr;
}

glm::vec2 Canvas::ScreenSize(const Camera* cam) const { return cam ? cam->ScreenSize() : Screen::Size(); }

float Canvas::ScaleFactor() const {
    if (m_renderMode == RenderMode::WorldSpace) return 1.f;
    return ScaleFactorAt(ScreenSize(m_renderMode == RenderMode::ScreenSpaceCamera ? WorldCamera() : nullptr));
}

float Canvas::ScaleFactorAt(const glm::vec2& screen) const {
    const CanvasScaler* scaler = m_scaler.On(GetNode());
    if (!scaler || !scaler->Enabled()) return 1.f;
    const float f = scaler->ScaleFactorFor(screen);
    // Callers divide by this factor, so a zero, negative or NaN result is replaced by 1.
    return f > 1e-6f ? f : 1.f;
}

glm::vec2 Canvas::Size() const {
    if (DrivesTransform()) {
        const Camera* cam = m_renderMode == RenderMode::ScreenSpaceCamera ? WorldCamera() : nullptr;
        // A 1500 x 2668 screen at factor 2 gives a canvas of 750 x 1334 units.
        return ScreenSize(cam) / ScaleFactor();
    }
    const Node* node = GetNode();
    const RectTransform* rt = node ? node->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->Size() : glm::vec2(0.f);
}

glm::vec2 Canvas::ScreenToCanvas(const glm::vec2& screen) const {
    const Camera* cam = m_renderMode == RenderMode::ScreenSpaceCamera ? WorldCamera() : nullptr;
    const glm::vec2 size = ScreenSize(cam);
    // On that 1500 x 2668 screen at factor 2 the point (1500, 1334) becomes (375, 0).
    return (screen - size * 0.5f) / ScaleFactor();
}

void Canvas::Refresh() {
    Node* node = GetNode();
    // A node without a parent is a root canvas: the parent walk is left out for it (every frame).
    if (m_refreshing || !node || m_renderMode == RenderMode::WorldSpace || (node->Parent() && !IsRootCanvas())) return;
    // Blocks re-entry: if a write below leads back to this canvas, the inner call returns at once.
    // Each exit from here on must clear the flag.
    m_refreshing = true;
    RectTransform* rt = m_rect.On(node);
    if (!rt) rt = node->AddComponent<RectTransform>();
    const Camera* cam = m_renderMode == RenderMode::ScreenSpaceCamera ? WorldCamera() : nullptr;
    const glm::vec2 screen = ScreenSize(cam);
    const float scale = ScaleFactorAt(screen);
    // Without a camera or a parent the placement follows from the screen and the
    // scale alone: if they and the node are as the last pass left them, it would change nothing.
    const bool memo = !cam && !node->Parent();
    if (memo && m_placed && m_placed->Fits(*node, *rt, screen, scale)) {
        m_refreshing = false;
        return;
    }
    const glm::vec2 size = screen / scale;

    // The overlay case: the node sits at half the screen size, so world positions equal screen
    // pixels.
    glm::vec3 position(screen * 0.5f, 0.f);
    glm::quat rotation(1.f, 0.f, 0.f, 0.f);
    // A camera replaces this pixel scale. With distance 100, a field of view of 60 degrees and a
    // height of 1334 units, the slice is about 115.5 high and the scale about 0.087.
    float worldScale = scale;
    if (cam && cam->GetNode()) {
        const Node* camNode = cam->GetNode();
        position = camNode->Position() + camNode->Forward() * m_planeDistance;
        rotation = camNode->Rotation();
        // The canvas height fills the frustum slice at the plane distance.
        worldScale = 2.f * m_planeDistance * std::tan(glm::radians(cam->FieldOfView()) * 0.5f) / size.y;
    }
    // The transform is written only on a real change, so rounding noise does not touch the node
    // every frame.
    if (Differs(node->Position(), position)) node->SetPosition(position);
    const glm::quat current = node->Rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value; a dot product
    // near 1 means equal.
    if (std::fabs(glm::dot(current, rotation)) < 1.f - 1e-7f) node->SetRotation(rotation);
    glm::vec3 parentScale(1.f);
    if (node->Parent()) parentScale = node->Parent()->LossyScale();
    // Divides out the parent's scale: a world scale of 0.5 under a parent scaled by 2 needs a
    // local scale of 0.25.
    const glm::vec3 local = glm::vec3(worldScale) / parentScale;
    if (Differs(node->LocalScale(), local)) node->SetLocalScale(local);

    rt->m_anchorMin = rt->m_anchorMax = rt->m_pivot = glm::vec2(0.5f);
    rt->SetDrivenSize(size);
    if (size != m_lastSize) {
        m_lastSize = size;
        rt->SyncChildren();
    }
    // Recorded after all the writes, so it holds what the node really contains and a later change
    // from outside breaks the match. With a camera or a parent nothing is kept, since either can
    // change without this canvas noticing.
    m_placed = memo ? std::optional<Placed>(Placed::Of(*node, *rt, screen, scale)) : std::nullopt;
    m_refreshing = false;
}

// The values follow the declaration order of the fields in Placed; a new field must be added here
// and in Fits.
Canvas::Placed Canvas::Placed::Of(const Node& node, const RectTransform& rt, const glm::vec2& screen, float scale) {
    return {node.ComponentsVersion(), screen, scale, node.LocalPosition(), node.LocalRotation(), node.LocalScale(),
            rt.m_anchorMin, rt.m_anchorMax, rt.m_pivot, rt.m_sizeDelta, rt.m_rect};
}

bool Canvas::Placed::Fits(const Node& node, const RectTransform& rt, const glm::vec2& screen, float scale) const {
    using math::SameBits;
    return components == node.ComponentsVersion() && SameBits(screen, this->screen) && SameBits(scale, this->scale) &&
           SameBits(position, node.LocalPosition()) && SameBits(rotation, node.LocalRotation()) &&
           SameBits(localScale, node.LocalScale()) && SameBits(anchorMin, rt.m_anchorMin) && SameBits(anchorMax, rt.m_anchorMax) &&
           SameBits(pivot, rt.m_pivot) && SameBits(sizeDelta, rt.m_sizeDelta) && SameBits(rect, rt.m_rect);
}

void Canvas::LateUpdate() {
    // A world canvas is an ordinary node: it leaves the frame loop until it is made a screen canvas.
    if (m_renderMode == RenderMode::WorldSpace) {
        SetFrameCalls(false);
        return;
    }
    Refresh();
}

void Canvas::ForceUpdateCanvases(Scene& scene) {
    GridLayoutGroup::RebuildAll(scene);
    // A copy, because a canvas created during the loop would grow the registry and invalidate its
    // iterators.
    const std::vector<Canvas*> canvases = Registry();
    for (Canvas* c : canvases) {
        if (c->GetScene() != &scene || !c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        c->Refresh();
        // World-space roots get this too, although Refresh returns at once for them.
        if (auto* rt = c->GetNode()->GetComponent<RectTransform>()) rt->ForceUpdate();
    }
}

void CanvasScaler::SetReferenceResolution(const glm::vec2& size) {
    // The reference is a divisor and its ratio goes into a logarithm, so sizes that are not
    // positive are ignored and the old value stays.
    if (size.x > 0.f && size.y > 0.f) m_reference = size;
}

void CanvasScaler::SetMatchWidthOrHeight(float match) { m_match = std::clamp(match, 0.f, 1.f); }

void CanvasScaler::SetConstantScaleFactor(float factor) {
    if (factor > 0.f) m_constantScale = factor;
}

bool CanvasScaler::MemoFits(const glm::vec2& screen) const {
    // Bit for bit: the factor of -0 or NaN inputs must not be taken for another's.
    using math::SameBits;
    // The settings are compared instead of being marked dirty by the setters, because a direct
    // write to the fields would bypass a setter.
    const Inputs& m = m_memoInputs;
    return m_memoValid && SameBits(screen, m.screen) && m_scaleMode == m.scaleMode && m_matchMode == m.matchMode &&
           SameBits(m_reference, m.reference) && SameBits(m_match, m.match) && SameBits(m_constantScale, m.constantScale);
}

float CanvasScaler::ScaleFactorFor(const glm::vec2& screenSize) const {
    if (!MemoFits(screenSize)) {
        m_memoFactor = ComputeScaleFactor(screenSize);
        m_memoInputs = {screenSize, m_scaleMode, m_matchMode, m_reference, m_match, m_constantScale};
        m_memoValid = true;
    }
    return m_memoFactor;
}

// Example with a 1500 x 1334 screen and the 750 x 1334 reference: the ratios are 2 and 1.
float CanvasScaler::ComputeScaleFactor(const glm::vec2& screenSize) const {
    if (m_scaleMode == ScaleMode::ConstantPixelSize) return m_constantScale;
    const glm::vec2 ratio = screenSize / m_reference;
    switch (m_matchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float logW = std::log2(ratio.x);
            const float logH = std::log2(ratio.y);
            // Blending logarithms treats doubling and halving alike. In the example a match of 0.5
            // gives 2^0.5, about 1.41, where a plain average would give 1.5.
            return std::exp2(logW + (logH - logW) * m_match);
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio, 1 in the example, leaves a canvas of 1500 x 1334 units, no
            // smaller than the reference on either axis.
            return std::min(ratio.x, ratio.y);
        case ScreenMatchMode::Shrink:
            // The larger ratio, 2 in the example, leaves 750 x 667 units, no larger than the
            // reference on either axis.
            return std::max(ratio.x, ratio.y);
    }
    return 1.f;
}

}  // namespace platform
