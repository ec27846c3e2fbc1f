/*
 * Turns a label's properties into measurer settings and asks the active TextMeasurer for line
 * metrics or glyph quads. With best fit on, both layout methods try sizes from the maximum down
 * and stop at the first that shows everything. Layouts are not cached in the label, except for the
 * quads and line count that RebuildGeometry stores.
 */
#include "platform/ui/text.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace platform {

// Keeps 0 <= min <= max, so the search loops run at least once: (20, 10) becomes 20 and 20.
void Text::SetBestFitSizes(int minSize, int maxSize) {
    m_minSize = std::max(minSize, 0);
    m_maxSize = std::max(maxSize, m_minSize);
}

TextSettings Text::SettingsAt(int fontSize) const {
    TextSettings s;
    s.fontSize = fontSize;
    s.lineSpacing = m_lineSpacing;
    if (const RectTransform* rt = Rect()) s.extents = rt->Size();
    s.wrap = m_horizontal == HorizontalWrapMode::Wrap;
    s.truncate = m_vertical == VerticalWrapMode::Truncate;
    s.richText = m_richText;
    s.font = m_font;
    s.alignment = m_alignment;
    s.color = GetColor();
    return s;
}

TextLayout Text::Layout() const {
    const TextMeasurer& measurer = TextMeasurer::Active();
    if (!m_bestFit) return measurer.Layout(m_text, SettingsAt(m_fontSize));
    TextLayout layout;
    for (int size = m_maxSize; size >= m_minSize; --size) {
        layout = measurer.Layout(m_text, SettingsAt(size));
        if (layout.AllVisible()) break;
    }
    // When no size fits, this is the layout of the last size tried, the minimum.
    return layout;
}

text::LaidOutText Text::LayoutGlyphs(float pixelScale) const {
    const TextMeasurer& measurer = TextMeasurer::Active();
    int size = m_fontSize;
    if (m_bestFit) {
        size = m_minSize;
        for (int s = m_maxSize; s >= m_minSize; --s) {
            if (measurer.Layout(m_text, SettingsAt(s)).AllVisible()) {
                size = s;
                break;
            }
        }
    }
    TextSettings settings = SettingsAt(size);
    settings.pixelScale = pixelScale;
    return measurer.LayoutGlyphs(m_text, settings);
}

void ExBestFitText::RebuildGeometry(float pixelScale, glm::vec2 rectOriginPx) const {
    // Without the font, the geometry and line count of the previous rebuild stay in place.
    if (!TextMeasurer::Active().HasFont(Font())) return;
    const text::LaidOutText layout = LayoutGlyphs(pixelScale);
    m_geometry = layout.quads;
    if (!m_geometry.empty() && pixelScale > 0.f) {
        const glm::vec2 first = rectOriginPx + m_geometry.front().min * pixelScale;
        // One shift for all quads keeps their spacing. A first corner at pixel 14.3 with scale 2
        // rounds to 14, so each quad moves by -0.15 units.
        const glm::vec2 shift = (glm::round(first) - first) / pixelScale;
        for (text::GlyphQuad& q : m_geometry) {
            q.min += shift;
            q.max += shift;
        }
    }
    m_visibleLines = layout.lineCount;
}

glm::vec2 Text::PreferredSize() const {
    TextSettings s = SettingsAt(m_fontSize);
    // Zero extents lift the wrap and truncate limits without touching the flags.
    s.extents = glm::vec2(0.f);
    return TextMeasurer::Active().Layout(m_text, s).size;
}

}  // namespace platform
