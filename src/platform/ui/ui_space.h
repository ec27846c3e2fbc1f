// Conversions between screen points and UI elements, whatever canvas they
// are on: overlay canvases are hit straight on (their world x, y are pixels),
// camera and world canvases through the ray of their event camera.
//   glm::vec2 local;
//   if (ScreenPointToLocal(*rect, pointer, local)) ...
#pragma once

#include <glm/glm.hpp>

#include "platform/ui/ui_types.h"

namespace platform {

class Camera;
class Canvas;
class Node;
class RectTransform;

// A pointer ray for a canvas. Overlay rays look along +z and count hits on
// either side; camera rays only in front of the camera.
struct UiRay {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};
    bool overlay = true;
};

// The ray through `screen` for the canvas tree holding `node`; false when the
// node is on no canvas or its canvas needs a camera and has none.
// `cameraOverride` replaces the event camera of camera and world canvases.
bool UiRayFor(const Node* node, const glm::vec2& screen, UiRay& ray, Camera* cameraOverride = nullptr);

// Where the ray meets the node's plane (its local z = 0), in local x, y.
bool IntersectNodePlane(const Node& node, const UiRay& ray, glm::vec2& local, float& distance);

bool ScreenPointToLocal(const RectTransform& rect, const glm::vec2& screen, glm::vec2& local,
                        Camera* cameraOverride = nullptr);
bool RectContainsScreenPoint(const RectTransform& rect, const glm::vec2& screen, Camera* cameraOverride = nullptr);

// The screen point of a world position on the canvas tree holding `uiNode`.
glm::vec2 UiWorldToScreen(const Node* uiNode, const glm::vec3& world);
// The screen-aligned bounds of the rect's corners, in pixels.
Rect ScreenRect(const RectTransform& rect);

}  // namespace platform
