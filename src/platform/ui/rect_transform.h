// The rectangle of a UI node inside its parent's rectangle. Anchors (0..1 of
// the parent rect) say where the corners attach, the pivot (0..1 of the own
// rect) is the node's origin, the anchored position is the pivot's offset
// from the anchor reference point, and the size delta is added to the
// anchored span. The node's local position follows (x, y; z is left alone);
// moving the node directly (tweens, re-parenting) changes the anchored
// position accordingly. The node is placed from the first read (or Awake)
// on; until then setters only store, so a template's field order does not
// matter. Without an anchored position set, the first read takes it from the
// node's local position. A RectTransform whose parent has none is a layout
// root inside an empty rect at the parent's origin (size = size delta,
// anchored position = local position); a screen canvas drives its own.
//   rt->SetAnchors({0, 1}, {0, 1}); rt->SetPivot({0, 1}); rt->SetAnchoredPosition({10, -10});
#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/ui/component_lookup.h"
#include "platform/ui/ui_types.h"

namespace platform {

class Canvas;

class RectTransform : public Component {
public:
    glm::vec2 AnchorMin() const { return m_anchorMin; }
    glm::vec2 AnchorMax() const { return m_anchorMax; }
    glm::vec2 Pivot() const { return m_pivot; }
    glm::vec2 AnchoredPosition() const;
    glm::vec2 SizeDelta() const { return m_sizeDelta; }

    void SetAnchorMin(const glm::vec2& anchor);
    void SetAnchorMax(const glm::vec2& anchor);
    void SetAnchors(const glm::vec2& min, const glm::vec2& max);
    void SetPivot(const glm::vec2& pivot);
    void SetAnchoredPosition(const glm::vec2& position);
    void SetAnchoredX(float x) { SetAnchoredAxis(0, x); }
    void SetAnchoredY(float y) { SetAnchoredAxis(1, y); }
    void SetSizeDelta(const glm::vec2& sizeDelta);

    // The own rectangle in local space (the pivot at the origin).
    Rect GetRect() const;
    glm::vec2 Size() const { return GetRect().Size(); }
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors span.
    void SetSizeWithCurrentAnchors(int axis, float size);
    void SetWidth(float width) { SetSizeWithCurrentAnchors(0, width); }
    void SetHeight(float height) { SetSizeWithCurrentAnchors(1, height); }

    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> WorldCorners() const;

    void Awake() override;

    // The parent's RectTransform, or null for a layout root.
    RectTransform* ParentRect() const;
    // Brings this rect and every descendant rect up to date with their parents.
    void ForceUpdate();

    // The child's layout inside `parent` (a rect in the parent's local space):
    // its own rect (pivot at the origin) and where its pivot sits in the parent.
    struct Placement {
        Rect rect;
        glm::vec2 pivotPosition{0.f};
    };
    static Placement Place(const Rect& parent, const glm::vec2& anchorMin, const glm::vec2& anchorMax,
                           const glm::vec2& pivot, const glm::vec2& anchoredPosition, const glm::vec2& sizeDelta);

    // While one lives, each rect brings itself up to date once only: for read-only
    // passes over many rects (hit tests, drawing) in which nothing is changed.
    class ReadPass {
    public:
        ReadPass();
        ~ReadPass();
        ReadPass(const ReadPass&) = delete;
        ReadPass& operator=(const ReadPass&) = delete;

    private:
        bool m_owner = false;
    };

private:
    friend class Canvas;
    void Sync() const;
    void SyncNow() const;
    void SyncChildren();
    void WriteAnchored(Node& node) const;  // node at its anchored position in the last synced parent rect
    void SetDrivenSize(const glm::vec2& size);  // the canvas sizes its own rect
    Canvas* DrivingCanvas() const;

    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    glm::vec2 m_sizeDelta{100.f};
    mutable glm::vec2 m_anchoredPosition{0.f};
    mutable glm::vec2 m_written{0.f};  // the local x, y last written to the node
    mutable glm::vec2 m_zeroPivot{0.f};  // the pivot's place at anchored (0, 0) in the last sync
    mutable Rect m_rect{-50.f, -50.f, 100.f, 100.f};
    mutable bool m_bound = false;          // synced with the node at least once
    mutable bool m_anchoredSet = false;    // anchored position given before the first sync
    void SetAnchoredAxis(int axis, float value);
    mutable uint64_t m_readPass = 0;       // the ReadPass this rect was last synced in
    mutable RectTransform* m_parentCache = nullptr;
    mutable ui_detail::ComponentLookup<Canvas> m_canvas;  // every sync asks for it
};

}  // namespace platform
