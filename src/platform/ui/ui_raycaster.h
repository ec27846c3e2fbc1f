// The UI hit test: which UI element lies under a screen point. Root canvases
// stack by kind (camera and world canvases under overlay ones), then by sort
// order (higher on top; overlay ties: later in the hierarchy on top; camera
// ties: nearer on top). Inside a canvas, hierarchy order is draw order and
// later siblings draw over earlier ones. Only active, enabled graphics with
// RaycastTarget count; a CanvasGroup with BlocksRaycasts off lets hits pass
// through its subtree and a RectMask clips them.
//   UiRaycaster ui(scene);
//   if (auto hit = ui.Raycast(point)) hit->node ...
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

class Camera;
class Canvas;
class Graphic;
class Node;
class Scene;

// One sorting canvas with its graphics in draw order (what a renderer draws).
struct UiCanvasBatch {
    Canvas* canvas = nullptr;
    std::vector<Graphic*> graphics;
};
// Every active canvas of the scene, bottom first, after a layout pass.
std::vector<UiCanvasBatch> CollectUiDrawOrder(Scene& scene);

struct UiHit {
    Node* node = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;    // the sorting canvas the graphic drew in
    glm::vec2 localPoint{0.f};   // in the hit node's rect space
    float distance = 0.f;        // along a camera ray (0 for overlay canvases)
};

class UiRaycaster {
public:
    explicit UiRaycaster(Scene& scene) : m_scene(&scene) {}

    // Replaces the event camera of camera and world canvases (null: theirs).
    void SetTargetCamera(Camera* camera) { m_targetCamera = camera; }

    std::optional<UiHit> Raycast(const glm::vec2& screen) const;
    // Every hit, topmost first.
    std::vector<UiHit> RaycastAll(const glm::vec2& screen) const;
    bool IsPointerOverUi(const glm::vec2& screen) const { return Raycast(screen).has_value(); }

private:
    std::vector<UiHit> Hits(const glm::vec2& screen, bool firstOnly) const;

    Scene* m_scene;
    Camera* m_targetCamera = nullptr;
};

// True when any UI element is under the point: through the current InputSystem's
// event system if one is set, else on the running engine's scene.
bool IsPointerOverUi(const glm::vec2& screen);

}  // namespace platform
