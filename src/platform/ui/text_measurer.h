// How text is measured and laid out. The window backend implements
// TextMeasurer with real fonts and installs it with SetActive; until then the
// headless FixedAdvanceMeasurer gives every character a fixed advance (a
// fraction of the font size, wider for CJK and other full-width characters).
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace platform {

struct TextSettings {
    int fontSize = 14;
    float lineSpacing = 1.f;
    glm::vec2 extents{0.f};  // the label's rect; a side <= 0 does not limit
    bool wrap = true;        // break lines at the rect's width
    bool truncate = true;    // drop lines that do not fit the rect's height
    bool richText = true;    // markup tags are not shown
    std::string font;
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

    static const TextMeasurer& Active();
    // Not owned; null brings back the headless measurer.
    static void SetActive(const TextMeasurer* measurer);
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
