/*
 * Holds the process-wide choice of text measurer and language, and a fallback measurer that needs
 * no font because it gives each character one of two fixed advances. Its Layout strips markup,
 * decodes the text, breaks it into lines and then counts the lines that fit the height.
 * LayoutGlyphs in the base class builds on whichever Layout the active measurer has and passes on
 * metrics only.
 */
#include "platform/ui/text_measurer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/text/rich_text.h"

namespace platform {
namespace {

// Not owned: whoever sets a measurer must keep it alive until another one, or null, is set.
const TextMeasurer* g_active = nullptr;

std::string& CurrentLanguage() {
    static std::string code;
    return code;
}

// Names are matched exactly and in lower case; other text in angle brackets stays visible.
bool IsTagName(std::string_view name) {
    return name == "b" || name == "i" || name == "color" || name == "size" || name == "material";
}

// Length of a rich-text tag starting at text[i] == '<', or 0 when it is none.
size_t TagLength(std::string_view text, size_t i) {
    const size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) return 0;
    std::string_view inner = text.substr(i + 1, close - i - 1);
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    const size_t eq = inner.find('=');
    const std::string_view name = inner.substr(0, eq);
    // The length covers both brackets: <color=#FF0000> gives 15 and </b> gives 4. In "a < b > c"
    // the name would be " b " with its spaces, so the result is 0 and the text is kept.
    return IsTagName(name) ? close - i + 1 : 0;
}

bool IsWide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace

// Tags are removed one by one without pairing, so a lone closing tag disappears too. Working on
// bytes is sound for UTF-8, as '<' never occurs inside a multi-byte character.
std::string StripRichText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            if (const size_t n = TagLength(text, i)) {
                i += n;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

// Null selects the fallback, so callers always get a usable measurer.
const TextMeasurer& TextMeasurer::Active() {
    static const FixedAdvanceMeasurer headless;
    return g_active ? *g_active : headless;
}

void TextMeasurer::SetActive(const TextMeasurer* measurer) { g_active = measurer; }

void TextMeasurer::SetLanguage(std::string code) { CurrentLanguage() = std::move(code); }
const std::string& TextMeasurer::Language() { return CurrentLanguage(); }

// Adds no glyph quads; a measurer that can draw has to override this.
text::LaidOutText TextMeasurer::LayoutGlyphs(std::string_view text, const TextSettings& settings) const {
    const TextLayout layout = Layout(text, settings);
    text::LaidOutText out;
    out.size = layout.size;
    out.lineCount = layout.lineCount;
    out.characterCount = layout.characterCount;
    out.visibleCharacterCount = layout.visibleCharacterCount;
    out.fontSize = static_cast<float>(layout.fontSize);
    out.lineHeight = static_cast<float>(layout.fontSize) * settings.lineSpacing;
    return out;
}

TextLayout FixedAdvanceMeasurer::Layout(std::string_view text, const TextSettings& settings) const {
    const std::string plain = settings.richText ? StripRichText(text) : std::string(text);
    const std::vector<char32_t> chars = text::DecodeUtf8(plain);
    const float size = static_cast<float>(std::max(settings.fontSize, 0));
    const float lineHeight = size * settings.lineSpacing;
    // An infinite width turns wrapping off, both when the flag is off and when the rect has no
    // width.
    const float wrapWidth = settings.wrap && settings.extents.x > 0.f ? settings.extents.x
                                                                      : std::numeric_limits<float>::infinity();

    struct Line {
        std::vector<float> advances;
        int lastSpace = -1;  // index of the last space, a break opportunity
    };
    std::vector<Line> lines(1);
    int characterCount = 0;
    for (char32_t cp : chars) {
        if (cp == U'\n') {
            lines.emplace_back();
            continue;
        }
        ++characterCount;
        const float advance = size * (IsWide(cp) ? m_wideAdvance : m_advance);
        Line* line = &lines.back();
        float width = 0.f;
        for (float a : line->advances) width += a;
        // A space never starts a new line but hangs past the edge, and a character too wide for an
        // empty line is placed there anyway.
        if (width + advance > wrapWidth + 1e-4f && !line->advances.empty() && cp != U' ') {
            Line next;
            // With advances of 5 and a width of 30, the f of "ab cdef" would reach 35. The last
            // space is at index 2, so c, d and e move to the new line and f follows them. Without
            // a space, or with one right at the end, nothing is carried and the break falls before
            // the current character.
            if (line->lastSpace >= 0 && line->lastSpace + 1 < static_cast<int>(line->advances.size())) {
                // Carry the last word over.
                next.advances.assign(line->advances.begin() + line->lastSpace + 1, line->advances.end());
                line->advances.resize(static_cast<size_t>(line->lastSpace) + 1);
            }
            lines.push_back(std::move(next));
            // push_back may have moved the lines in memory, so the pointer must be fetched again.
            line = &lines.back();
        }
        if (cp == U' ') line->lastSpace = static_cast<int>(line->advances.size());
        line->advances.push_back(advance);
    }

    // A height of 50 with lines of 20 shows 2 lines; the small addition keeps an exact fit from
    // losing a line to rounding. A rect lower than one line shows none, which lets best fit go on
    // to a smaller size.
    int shown = static_cast<int>(lines.size());
    if (settings.truncate && settings.extents.y > 0.f && lineHeight > 0.f)
        shown = std::min(shown, static_cast<int>(std::floor(settings.extents.y / lineHeight + 1e-4f)));
    TextLayout layout;
    layout.fontSize = settings.fontSize;
    layout.characterCount = characterCount;
    // An empty text still has one entry in lines but reports 0. Line breaks are not counted as
    // characters, so a text made only of them reports 0 as well.
    layout.lineCount = characterCount == 0 ? 0 : shown;
    float maxWidth = 0.f;
    for (int i = 0; i < shown; ++i) {
        float width = 0.f;
        // Trailing spaces are part of the line, so they add to the width and to the visible count.
        for (float a : lines[static_cast<size_t>(i)].advances) width += a;
        maxWidth = std::max(maxWidth, width);
        layout.visibleCharacterCount += static_cast<int>(lines[static_cast<size_t>(i)].advances.size());
    }
    layout.size = {maxWidth, static_cast<float>(layout.lineCount) * lineHeight};
    return layout;
}

}  // namespace platform
