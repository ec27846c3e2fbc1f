/*
 * Builds the bottom-to-top list of canvases with their graphics, and walks that list backwards to
 * find what lies under a screen point. CollectUiDrawOrder lays out the grids, sorts the canvases
 * and gathers the graphics; Hits then takes one ray per canvas and tests each raycast target
 * against its plane, rect, canvas groups and masks. Drawing order and hit order come from the same
 * list, so the graphic drawn last is the first one hit.
 */
#include "platform/ui/ui_raycaster.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/engine.h"
#include "platform/input/input_system.h"
#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_lookup.h"
#include "platform/ui/ui_space.h"

namespace platform {
namespace {

// Sibling indices from the scene root down: compares in hierarchy (preorder) order.
std::vector<int> HierarchyPath(const Node* node) {
    // The second child of the third root gives {2, 1}. Vectors compare element by element, so it
    // sorts after its parent {2} and before the next root {3}.
    std::vector<int> path;
    for (const Node* n = node; n; n = n->Parent()) {
        int index = 0;
        if (n->Parent()) {
            index = n->SiblingIndex();
        } else if (Scene* scene = n->GetScene()) {
            for (size_t i = 0; i < scene->RootCount(); ++i)
                if (scene->Root(i) == n) index = static_cast<int>(i);
        }
        path.push_back(index);
    }
    // The climb collected the node's own index first; the comparison needs the root's index first.
    std::reverse(path.begin(), path.end());
    return path;
}

void CollectGraphics(Node* node, const Canvas* owner, std::vector<Graphic*>& out) {
    if (node->IsDestroyed() || !node->ActiveSelf()) return;
    // Stops at a nested sorting canvas with its whole subtree, or those graphics would land in two
    // batches. A nested canvas that is disabled does not stop the walk, so its graphics join the
    // outer batch.
    if (const Canvas* c = ui_detail::CanvasOn(node); c && c != owner && c->IsSortingRoot() && c->IsActiveAndEnabled())
        return;  // drawn as its own batch
    for (const auto& comp : node->Components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->IsActiveAndEnabled()) out.push_back(g);
    for (size_t i = 0; i < node->ChildCount(); ++i) CollectGraphics(node->Child(i), owner, out);
}

struct CanvasKey {
    Canvas* canvas;
    bool overlay;
    int order;
    float distance;  // camera canvases: distance from their camera
    std::vector<int> path;
};

// True when a lies under b. Of two camera canvases with equal order at distances 12 and 5, the one
// at 12 comes first and the one at 5 ends on top. The hierarchy path decides only what is still
// tied.
bool DrawsBefore(const CanvasKey& a, const CanvasKey& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    if (a.order != b.order) return a.order < b.order;
    if (!a.overlay && a.distance != b.distance) return a.distance > b.distance;
    return a.path < b.path;
}

// Every active mask from the node itself up to the root must contain the ray. Each is tested on
// its own plane, so a mask tilted against the graphic still clips where it is seen; a ray that
// misses a mask's plane counts as outside it.
bool MasksAllow(const Node& node, const UiRay& ray) {
    for (const Node* n = &node; n; n = n->Parent()) {
        const RectMask* mask = n->GetComponent<RectMask>();
        if (!mask || !mask->IsActiveAndEnabled()) continue;
        const RectTransform* rt = n->GetComponent<RectTransform>();
        if (!rt) continue;
        const Rect r = rt->GetRect();
        glm::vec2 local;
        float distance = 0.f;
        if (!IntersectNodePlane(*n, ray, local, distance) || !r.Contains(local)) return false;
    }
    return true;
}

}  // namespace

std::vector<UiCanvasBatch> CollectUiDrawOrder(Scene& scene) {
    GridLayoutGroup::RebuildAll(scene);
    std::vector<CanvasKey> keys;
    for (Canvas* c : Canvas::All()) {
        if (c->GetScene() != &scene || !c->IsActiveAndEnabled() || !c->IsSortingRoot()) continue;
        CanvasKey key{c, c->IsOverlay(), c->SortOrder(), 0.f, HierarchyPath(c->GetNode())};
        if (!key.overlay) {
            // Without a camera the distance stays 0, which puts the canvas on top of farther ones
            // of the same order.
            if (Camera* cam = c->EventCamera(); cam && cam->GetNode())
                key.distance = glm::length(c->GetNode()->Position() - cam->GetNode()->Position());
        }
        keys.push_back(std::move(key));
    }
    std::stable_sort(keys.begin(), keys.end(), DrawsBefore);
    std::vector<UiCanvasBatch> batches;
    for (const CanvasKey& k : keys) {
        UiCanvasBatch batch;
        batch.canvas = k.canvas;
        CollectGraphics(k.canvas->GetNode(), k.canvas, batch.graphics);
        batches.push_back(std::move(batch));
    }
    return batches;
}

std::vector<UiHit> UiRaycaster::Hits(const glm::vec2& screen, bool firstOnly) const {
    std::vector<UiHit> hits;
    const std::vector<UiCanvasBatch> batches = CollectUiDrawOrder(*m_scene);
    const RectTransform::ReadPass pass;
    // Both loops run from the top down, which is why firstOnly may return at the first match.
    for (auto b = batches.rbegin(); b != batches.rend(); ++b) {
        UiRay ray;
        if (!UiRayFor(b->canvas->GetNode(), screen, ray, m_targetCamera)) continue;
        for (auto g = b->graphics.rbegin(); g != b->graphics.rend(); ++g) {
            Graphic* graphic = *g;
            if (!graphic->RaycastTarget()) continue;
            const RectTransform* rt = graphic->Rect();
            if (!rt) continue;
            // Read before the plane test, because GetRect also brings the node's placement up to
            // date.
            const Rect rect = rt->GetRect();
            Node* node = graphic->GetNode();
            UiHit hit;
            if (!IntersectNodePlane(*node, ray, hit.localPoint, hit.distance)) continue;
            if (!rect.Contains(hit.localPoint)) continue;
            // Left to the end because the mask test climbs the ancestors; most graphics drop out
            // at the rect test.
            if (!CanvasGroup::GroupsBlockRaycasts(node) || !MasksAllow(*node, ray)) continue;
            if (ray.overlay) hit.distance = 0.f;
            hit.node = node;
            hit.graphic = graphic;
            hit.canvas = b->canvas;
            hits.push_back(hit);
            if (firstOnly) return hits;
        }
    }
    return hits;
}

std::optional<UiHit> UiRaycaster::Raycast(const glm::vec2& screen) const {
    std::vector<UiHit> hits = Hits(screen, true);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<UiHit> UiRaycaster::RaycastAll(const glm::vec2& screen) const { return Hits(screen, false); }

// An event system without a scene is passed over in favour of the engine's scene; with no engine
// either, nothing counts as hit.
bool IsPointerOverUi(const glm::vec2& screen) {
    // The running UI event system (with its target camera) when there is one.
    if (InputSystem::HasCurrent() && InputSystem::Current().Events().GetScene())
        return InputSystem::Current().IsPointerOverUi(screen);
    if (!Engine::HasCurrent()) return false;
    return UiRaycaster(Engine::Current().GetScene()).IsPointerOverUi(screen);
}

}  // namespace platform
