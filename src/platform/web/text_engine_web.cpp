// The text engine of the browser build, until it has a font backend of its
// own: no fonts, so labels keep the headless measurer and Layout lays out
// nothing (FreeType and HarfBuzz have no wasm build here).
#include "platform/text/text_engine.h"

namespace platform::text {

struct TextEngine::Impl {
    std::string language;
    GlyphAtlas atlas;
};

namespace {
std::string& DefaultDir() {
    static std::string dir;
    return dir;
}
}  // namespace

TextEngine::TextEngine(FontConfig) : m_impl(std::make_unique<Impl>()) {}
TextEngine::~TextEngine() = default;
bool TextEngine::HasFonts() const { return false; }
std::vector<std::string> TextEngine::FontFiles() const { return {}; }
void TextEngine::SetLanguage(std::string code) { m_impl->language = std::move(code); }
const std::string& TextEngine::Language() const { return m_impl->language; }
LaidOutText TextEngine::Layout(const LayoutRequest& request) {
    LaidOutText out;
    out.fontSize = request.fontSize;
    return out;
}
void TextEngine::Prewarm(const std::vector<std::string>&, std::string_view, float) {}
const GlyphAtlas& TextEngine::Atlas() const { return m_impl->atlas; }
void TextEngine::SetDefaultFontDir(std::string dir) { DefaultDir() = std::move(dir); }
const std::string& TextEngine::DefaultFontDir() { return DefaultDir(); }

}  // namespace platform::text
