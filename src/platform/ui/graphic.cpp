/*
 * Works out on demand what drawing needs beyond a graphic's own fields: group alpha, rect and
 * sprite frame.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/scene/node.h"
#include "platform/sprites/sprite_catalog.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_lookup.h"

namespace platform {

Color Graphic::DrawColor() const {
    Color c = m_color;
    // Own alpha 0.8 under two groups of 0.5 gives 0.2; m_color keeps its 0.8.
    c.a *= CanvasGroup::EffectiveAlpha(GetNode());
    return c;
}

RectTransform* Graphic::Rect() const { return ui_detail::CachedComponent(GetNode(), m_rectCache); }

const SpriteFrame* Image::ResolvedSprite() const {
    return m_sprite.empty() ? nullptr : SpriteCatalog::Global().Find(m_sprite);
}

}  // namespace platform
