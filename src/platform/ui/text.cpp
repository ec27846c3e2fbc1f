#include "platform/ui/text.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace platform {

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
    return layout;
}

glm::vec2 Text::PreferredSize() const {
    TextSettings s = SettingsAt(m_fontSize);
    s.extents = glm::vec2(0.f);
    return TextMeasurer::Active().Layout(m_text, s).size;
}

}  // namespace platform
