/*
 * Converts between screen points and positions on UI elements. UiRayFor picks the ray that suits
 * the node's root canvas, IntersectNodePlane carries it into the node's local space, and
 * ScreenPointToLocal chains the two. UiWorldToScreen goes the other way and gives ScreenRect its
 * corners.
 */
#include "platform/ui/ui_space.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/scene/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace platform {

bool UiRayFor(const Node* node, const glm::vec2& screen, UiRay& ray, Camera* cameraOverride) {
    const Canvas* root = Canvas::RootCanvasOf(node);
    if (!root) return false;
    if (root->IsOverlay()) {
        ray = {{screen.x, screen.y, 0.f}, {0.f, 0.f, 1.f}, true};
        return true;
    }
    // An override that is no longer alive falls back to the canvas's own camera. Overlay canvases
    // returned above and ignore it.
    Camera* camera = Camera::IsAlive(cameraOverride) ? cameraOverride : root->EventCamera();
    if (!camera) return false;
    const Ray r = camera->ScreenPointToRay(screen);
    ray = {r.origin, r.direction, false};
    return true;
}

bool IntersectNodePlane(const Node& node, const UiRay& ray, glm::vec2& local, float& distance) {
    // A node scaled to nothing (a window opening from scale 0) covers no point.
    const glm::vec3 scale = node.LossyScale();
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
    const glm::vec3 normal = node.Forward();
    const float denom = glm::dot(normal, ray.direction);
    // The ray runs along the plane, so there is no single meeting point and the division below
    // would blow up.
    if (std::fabs(denom) < 1e-6f) return false;
    // An overlay ray from z = 0 meets an unrotated element at z = -5 at t = -5; that is still a
    // hit, while a camera ray would be refused.
    const float t = glm::dot(node.Position() - ray.origin, normal) / denom;
    if (!ray.overlay && t < 0.f) return false;
    const glm::vec3 p = node.InverseTransformPoint(ray.origin + ray.direction * t);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // The outputs are written only on success; on false the caller's values stay as they were.
    local = {p.x, p.y};
    distance = t;
    return true;
}

bool ScreenPointToLocal(const RectTransform& rect, const glm::vec2& screen, glm::vec2& local, Camera* cameraOverride) {
    const Node* node = rect.GetNode();
    UiRay ray;
    if (!node || !UiRayFor(node, screen, ray, cameraOverride)) return false;
    rect.GetRect();  // brings the node's placement up to date
    float distance = 0.f;
    return IntersectNodePlane(*node, ray, local, distance);
}

bool RectContainsScreenPoint(const RectTransform& rect, const glm::vec2& screen, Camera* cameraOverride) {
    glm::vec2 local;
    // The && matters: local is unset when the conversion fails.
    return ScreenPointToLocal(rect, screen, local, cameraOverride) && rect.GetRect().Contains(local);
}

glm::vec2 UiWorldToScreen(const Node* uiNode, const glm::vec3& world) {
    const Canvas* root = Canvas::RootCanvasOf(uiNode);
    if (!root || root->IsOverlay()) return {world.x, world.y};
    const Camera* camera = root->EventCamera();
    if (!camera) return {world.x, world.y};
    return glm::vec2(camera->WorldToScreenPoint(world));
}

Rect ScreenRect(const RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    // Starting from the infinities lets the first corner set both bounds. Corners spanning x 100
    // to 300 and y 50 to 90 give {100, 50, 200, 40}.
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (const glm::vec3& c : corners) {
        const glm::vec2 s = UiWorldToScreen(rect.GetNode(), c);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace platform
