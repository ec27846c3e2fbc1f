/*
 * Turns the UI's text settings into a layout request and passes it to the text engine.
 * LayoutGlyphs returns the engine's whole result, while Layout asks for no glyphs and copies out
 * only the size and the counts. Both go through RequestFor, so measuring and drawing start from
 * the same request.
 */
#include "platform/text/font_text_measurer.h"

#include <cmath>

namespace platform::text {

LayoutRequest FontTextMeasurer::RequestFor(std::string_view text, const TextSettings& settings) {
    LayoutRequest r;
    r.text = text;
    r.fontSize = static_cast<float>(settings.fontSize < 0 ? 0 : settings.fontSize);
    r.lineSpacing = settings.lineSpacing;
    r.extents = settings.extents;
    r.wrap = settings.wrap;
    r.truncate = settings.truncate;
    r.richText = settings.richText;
    const int a = static_cast<int>(settings.alignment);
    // The alignment's number is read as row times three plus column: 5 gives 5 % 3 = 2, Right, and
    // 5 / 3 = 1, Middle. Reordering that enum breaks both lines.
    r.hAlign = a % 3 == 0 ? HAlign::Left : a % 3 == 1 ? HAlign::Center : HAlign::Right;
    r.vAlign = a / 3 == 0 ? VAlign::Top : a / 3 == 1 ? VAlign::Middle : VAlign::Bottom;
    r.language = settings.language.empty() ? std::string_view(TextMeasurer::Language())
                                           : std::string_view(settings.language);
    r.pixelScale = settings.pixelScale;
    r.color = settings.color;
    return r;
}

LaidOutText FontTextMeasurer::LayoutGlyphs(std::string_view text, const TextSettings& settings) const {
    return m_engine->Layout(RequestFor(text, settings));
}

TextLayout FontTextMeasurer::Layout(std::string_view text, const TextSettings& settings) const {
    LayoutRequest request = RequestFor(text, settings);
    request.glyphs = false;
    const LaidOutText out = m_engine->Layout(request);
    TextLayout layout;
    layout.size = out.size;
    layout.lineCount = out.lineCount;
    layout.characterCount = out.characterCount;
    layout.visibleCharacterCount = out.visibleCharacterCount;
    // The size as set, not the one RequestFor raises to zero.
    layout.fontSize = settings.fontSize;
    return layout;
}

bool FontTextMeasurer::HasFont(std::string_view) const { return m_engine->HasFonts(); }

}  // namespace platform::text
