// A text label. The text is laid out in the node's rect by the active
// TextMeasurer; with best fit on, the label takes the largest size from
// BestFitMaxSize down to BestFitMinSize at which every character is shown
// (the minimum when none fits). Rich text hides markup such as
// <color=#FFCA00>...</color>.
//   label->SetText("Lv 3");  int lines = label->VisibleLines();
#pragma once

#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/text_measurer.h"

namespace platform {

struct UiComponentRegistration;

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
public:
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& Font() const { return m_font; }
    void SetFont(std::string name) { m_font = std::move(name); }
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size < 0 ? 0 : size; }
    TextAnchor Alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor alignment) { m_alignment = alignment; }
    bool RichText() const { return m_richText; }
    void SetRichText(bool value) { m_richText = value; }
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
    HorizontalWrapMode HorizontalOverflow() const { return m_horizontal; }
    void SetHorizontalOverflow(HorizontalWrapMode mode) { m_horizontal = mode; }
    VerticalWrapMode VerticalOverflow() const { return m_vertical; }
    void SetVerticalOverflow(VerticalWrapMode mode) { m_vertical = mode; }

    bool BestFit() const { return m_bestFit; }
    void SetBestFit(bool value) { m_bestFit = value; }
    int BestFitMinSize() const { return m_minSize; }
    int BestFitMaxSize() const { return m_maxSize; }
    void SetBestFitSizes(int minSize, int maxSize);

    // The layout as it would be drawn now (best fit resolved).
    TextLayout Layout() const;
    int ResolvedFontSize() const { return Layout().fontSize; }
    int VisibleLines() const { return Layout().lineCount; }
    // Size of the text at the label's own font size, unwrapped and untruncated.
    glm::vec2 PreferredSize() const;
    // The drawn layout: glyph quads relative to the rect's bottom-left corner,
    // at the resolved size, bitmaps for `pixelScale` screen pixels per unit.
    text::LaidOutText LayoutGlyphs(float pixelScale = 1.f) const;

protected:
    TextSettings SettingsAt(int fontSize) const;

private:
    friend struct UiComponentRegistration;

    std::string m_text;
    std::string m_font;
    int m_fontSize = 14;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_richText = true;
    float m_lineSpacing = 1.f;
    HorizontalWrapMode m_horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_vertical = VerticalWrapMode::Truncate;
    bool m_bestFit = false;
    int m_minSize = 10;
    int m_maxSize = 40;
};

// The label the templates put where translated texts of varying length must
// fit. RebuildGeometry (the renderer calls it whenever the label's geometry is
// rebuilt) lays the text out, best fit resolved, keeps the glyph quads shifted
// so the first vertex lies on a whole screen pixel, and remembers the line count.
class ExBestFitText : public Text {
public:
    // `rectOriginPx`: the screen pixel position of the rect's bottom-left corner.
    // Const: the renderer rebuilds while it walks the scene read-only.
    void RebuildGeometry(float pixelScale = 1.f, glm::vec2 rectOriginPx = glm::vec2(0.f)) const;
    const std::vector<text::GlyphQuad>& Geometry() const { return m_geometry; }
    // Lines of the last rebuilt layout.
    int VisibleLines() const { return m_visibleLines; }

private:
    mutable std::vector<text::GlyphQuad> m_geometry;
    mutable int m_visibleLines = 0;
};

}  // namespace platform
