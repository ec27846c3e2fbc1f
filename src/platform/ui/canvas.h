// Canvases are the roots of UI trees. A screen-space canvas covers the screen
// with its origin at the screen centre: overlay canvases map one canvas unit
// to ScaleFactor() pixels (their world positions are screen pixels); camera
// canvases sit planeDistance in front of their camera. World-space canvases
// are ordinary nodes in the 3-D scene, sized by their RectTransform and hit
// through the camera's ray. Sort order decides which root canvas is on top;
// inside a canvas later siblings draw over earlier ones. A CanvasScaler on
// the canvas node scales it with the screen (reference 750 x 1334).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/component.h"
#include "platform/ui/component_lookup.h"
#include "platform/ui/ui_types.h"

namespace platform {

struct UiComponentRegistration;

class Camera;
class CanvasScaler;
class RectTransform;
class Scene;
class Node;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    RenderMode GetRenderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode);
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }
    // A nested canvas with its own sort order (otherwise it draws inside its parent canvas).
    bool OverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool value) { m_overrideSorting = value; }
    float PlaneDistance() const { return m_planeDistance; }
    void SetPlaneDistance(float distance);
    // The camera of a camera canvas, and the event camera of a world canvas.
    Camera* WorldCamera() const;
    void SetWorldCamera(Camera* camera) { m_worldCamera = camera; }

    // No canvas above it.
    bool IsRootCanvas() const;
    // Sorted on its own: a root canvas or a nested one overriding the sorting.
    bool IsSortingRoot() const;
    // A root screen-space canvas places and sizes its own node.
    bool DrivesTransform() const;
    // Screen-space and drawn over everything else (camera mode without a camera acts so too).
    bool IsOverlay() const;
    // The camera whose ray hits this canvas: null for overlay canvases; a world
    // canvas without a camera of its own uses Camera::Main().
    Camera* EventCamera() const;

    // Pixels per canvas unit (the CanvasScaler's; 1 without one).
    float ScaleFactor() const;
    // Size in canvas units.
    glm::vec2 Size() const;
    // Screen point to canvas units with the origin at the screen centre (screen-space canvases).
    glm::vec2 ScreenToCanvas(const glm::vec2& screen) const;

    // Places a screen-space root canvas for the current screen and camera; its
    // whole tree is re-laid out when its size changed.
    void Refresh();
    void LateUpdate() override;

    // The outermost canvas above or on the node.
    static Canvas* RootCanvasOf(const Node* node);
    // Lays out every layout group and rect of the scene's canvases now.
    static void ForceUpdateCanvases(Scene& scene);
    // Every canvas alive, in creation order.
    static const std::vector<Canvas*>& All();

private:
    friend struct UiComponentRegistration;
    glm::vec2 ScreenSize(const Camera* cam) const;  // the camera's, else the screen's
    float ScaleFactorAt(const glm::vec2& screen) const;
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int m_sortOrder = 0;
    bool m_overrideSorting = false;
    float m_planeDistance = 100.f;
    Camera* m_worldCamera = nullptr;
    bool m_refreshing = false;
    glm::vec2 m_lastSize{-1.f};
    // What the last placement of a canvas without camera or parent left: its
    // inputs and the node and rect it wrote (compared bit for bit).
    struct Placed {
        uint32_t components = 0;  // the node's components version (same rect and scaler)
        glm::vec2 screen{0.f};
        float scale = 0.f;
        glm::vec3 position{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 localScale{0.f};
        glm::vec2 anchorMin{0.f}, anchorMax{0.f}, pivot{0.f}, sizeDelta{0.f};
        Rect rect;
        static Placed Of(const Node& node, const RectTransform& rt, const glm::vec2& screen, float scale);
        bool Fits(const Node& node, const RectTransform& rt, const glm::vec2& screen, float scale) const;
    };
    std::optional<Placed> m_placed;
    // Found again only when the node's components change: Refresh runs every frame.
    mutable ui_detail::ComponentLookup<CanvasScaler> m_scaler;
    ui_detail::ComponentLookup<RectTransform> m_rect;
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode GetScaleMode() const { return m_scaleMode; }
    void SetScaleMode(ScaleMode mode) { m_scaleMode = mode; }
    ScreenMatchMode GetScreenMatchMode() const { return m_matchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { m_matchMode = mode; }
    glm::vec2 ReferenceResolution() const { return m_reference; }
    void SetReferenceResolution(const glm::vec2& size);
    // 0 = match the width, 1 = match the height, between: a logarithmic blend.
    float MatchWidthOrHeight() const { return m_match; }
    void SetMatchWidthOrHeight(float match);
    // The factor for ConstantPixelSize.
    float ConstantScaleFactor() const { return m_constantScale; }
    void SetConstantScaleFactor(float factor);

    float ScaleFactorFor(const glm::vec2& screenSize) const;

private:
    friend struct UiComponentRegistration;
    // Everything the factor depends on; templates write these fields directly.
    struct Inputs {
        glm::vec2 screen{0.f};
        ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
        ScreenMatchMode matchMode = ScreenMatchMode::MatchWidthOrHeight;
        glm::vec2 reference{0.f};
        float match = 0.f;
        float constantScale = 0.f;
    };
    bool MemoFits(const glm::vec2& screen) const;  // the remembered factor is the one for these settings
    float ComputeScaleFactor(const glm::vec2& screenSize) const;

    ScaleMode m_scaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode m_matchMode = ScreenMatchMode::MatchWidthOrHeight;
    glm::vec2 m_reference{750.f, 1334.f};
    float m_match = 0.f;
    float m_constantScale = 1.f;
    // The last factor and what it was worked out from: canvases ask every frame.
    mutable bool m_memoValid = false;
    mutable Inputs m_memoInputs;
    mutable float m_memoFactor = 1.f;
};

}  // namespace platform
