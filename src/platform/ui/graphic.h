// Drawable UI elements. Graphic holds what every drawable has (colour, an
// optional material override, whether pointer hits stop at it); Image adds a
// sprite by name ("Atlas/{pack}/{name}") with an optional fill; Shadow is a
// drop shadow or outline drawn behind the graphic on the same node; RectMask
// clips its subtree (drawing and pointer hits) to its rect.
#pragma once

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/ui/ui_types.h"

namespace platform {

struct SpriteFrame;

struct UiComponentRegistration;

class RectTransform;

class Graphic : public Component {
public:
    Color GetColor() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    void SetAlpha(float alpha) { m_color.a = alpha; }
    // Hits of the UI raycaster stop at this element (and go to its handlers).
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value) { m_raycastTarget = value; }
    // Empty: the default UI material.
    const std::string& Material() const { return m_material; }
    void SetMaterial(std::string name) { m_material = std::move(name); }
    void ClearMaterial() { m_material.clear(); }
    bool HasMaterial() const { return !m_material.empty(); }

    // The colour to draw with: alpha times the effective CanvasGroup alpha.
    Color DrawColor() const;
    RectTransform* Rect() const;

private:
    Color m_color{1.f, 1.f, 1.f, 1.f};
    mutable RectTransform* m_rectCache = nullptr;
    bool m_raycastTarget = true;
    std::string m_material;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    // "Atlas/{pack}/{name}"; empty: a plain rectangle of the colour.
    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string name) { m_sprite = std::move(name); }
    ImageType Type() const { return m_type; }
    void SetType(ImageType type) { m_type = type; }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    // Which edge or corner the fill starts from (0 = left / bottom / bottom-left, counting on).
    int FillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }
    // 0..1, clamped; drawn only for Filled images.
    float FillAmount() const { return m_fillAmount; }
    // Inline: fill bars are set every frame.
    void SetFillAmount(float amount) { m_fillAmount = std::clamp(amount, 0.f, 1.f); }
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool value) { m_preserveAspect = value; }
    // Where the sprite lies in its atlas (SpriteCatalog); null for no sprite
    // or one no atlas has (logged once per name).
    const SpriteFrame* ResolvedSprite() const;

private:
    friend struct UiComponentRegistration;
    std::string m_sprite;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
    float m_fillAmount = 1.f;
    bool m_preserveAspect = false;
};

class Shadow : public Component {
public:
    enum class Style { Shadow, Outline };

    Color EffectColor() const { return m_effectColor; }
    void SetEffectColor(const Color& color) { m_effectColor = color; }
    glm::vec2 EffectDistance() const { return m_effectDistance; }
    void SetEffectDistance(const glm::vec2& distance) { m_effectDistance = distance; }
    bool UseGraphicAlpha() const { return m_useGraphicAlpha; }
    void SetUseGraphicAlpha(bool value) { m_useGraphicAlpha = value; }
    Style GetStyle() const { return m_style; }
    void SetStyle(Style style) { m_style = style; }

private:
    friend struct UiComponentRegistration;
    Color m_effectColor{0.f, 0.f, 0.f, 0.5f};
    glm::vec2 m_effectDistance{1.f, -1.f};
    bool m_useGraphicAlpha = true;
    Style m_style = Style::Shadow;
};

// Clips the subtree to this node's rect; needs a RectTransform on the node.
class RectMask : public Component {};

}  // namespace platform
