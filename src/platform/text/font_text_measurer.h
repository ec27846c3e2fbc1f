// The UI toolkit's text measurement with real fonts: a TextMeasurer over a
// TextEngine. Install it for the labels to measure, fit and draw real glyphs:
//   platform::text::TextEngine engine;
//   platform::text::FontTextMeasurer measurer(engine);
//   platform::TextMeasurer::SetActive(&measurer);   // SetActive(nullptr) before they go
#pragma once

#include "platform/text/text_engine.h"
#include "platform/ui/text_measurer.h"

namespace platform::text {

class FontTextMeasurer : public TextMeasurer {
public:
    explicit FontTextMeasurer(TextEngine& engine) : m_engine(&engine) {}
    TextLayout Layout(std::string_view text, const TextSettings& settings) const override;
    LaidOutText LayoutGlyphs(std::string_view text, const TextSettings& settings) const override;
    bool HasFont(std::string_view fontName) const override;
    TextEngine& Engine() const { return *m_engine; }

    static LayoutRequest RequestFor(std::string_view text, const TextSettings& settings);

private:
    TextEngine* m_engine;
};

}  // namespace platform::text
