// How text is measured and laid out. FontTextMeasurer (platform/text) lays
// text out with real fonts and is installed with SetActive; until then the
// headless FixedAdvanceMeasurer gives every character a fixed advance (a
// fraction of the font size, wider for CJK and other full-width characters)
// and produces no glyphs. docs/text.md says which one each entry point uses.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/text/text_engine.h"
#include "platform/ui/ui_types.h"

namespace platform {

struct TextSettings {
    int fontSize = 14;
    float lineSpacing = 1.f;
    glm::vec2 extents{0.f};  // the label's rect; a side <= 0 does not limit
    bool wrap = true;        // break lines at the rect's width
    bool truncate = true;    // drop lines that do not fit the rect's height
    bool richText = true;    // markup tags are not shown
    std::string font;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string language;    // table column code; empty = TextMeasurer::Language()
    float pixelScale = 1.f;  // screen pixels per unit, for glyph bitmaps
    Color color{1.f};        // outside colour tags
};

struct TextLayout {
    glm::vec2 size{0.f};             // of the shown lines
    int lineCount = 0;               // shown lines
    int characterCount = 0;          // characters to show: no markup, no line breaks
    int visibleCharacterCount = 0;   // of those, on shown lines
    int fontSize = 0;                // the size laid out at
    bool AllVisible() const { return visibleCharacterCount == characterCount; }
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual TextLayout Layout(std::string_view text, const TextSettings& settings) const = 0;
    // The layout with positioned glyph quads (see platform/text/text_engine.h).
    // The default has the measurements and no quads.
    virtual text::LaidOutText LayoutGlyphs(std::string_view text, const TextSettings& settings) const;
    // False when the font a label names (or the default font) cannot be drawn.
    virtual bool HasFont(std::string_view /*fontName*/) const { return true; }

    static const TextMeasurer& Active();
    // Not owned; null brings back the headless measurer.
    static void SetActive(const TextMeasurer* measurer);
    // The language texts are shown in (table column code, "" = English); picks
    // the fonts, e.g. the Japanese or Chinese forms of shared characters.
    static void SetLanguage(std::string code);
    static const std::string& Language();
};

class FixedAdvanceMeasurer : public TextMeasurer {
public:
    // Advances as fractions of the font size.
    explicit FixedAdvanceMeasurer(float advance = 0.5f, float wideAdvance = 1.f)
        : m_advance(advance), m_wideAdvance(wideAdvance) {}
    TextLayout Layout(std::string_view text, const TextSettings& settings) const override;

private:
    float m_advance;
    float m_wideAdvance;
};

// The text without rich-text tags (b, i, color, size, material); other '<' stay.
std::string StripRichText(std::string_view text);

}  // namespace platform
