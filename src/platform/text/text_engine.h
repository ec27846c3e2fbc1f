// Real text: fonts chosen per language (FreeType + HarfBuzz behind this
// header), lines broken and aligned in a box, glyphs rasterised on demand into
// a single-channel atlas. A renderer lays a label out and draws the quads:
//   platform::text::TextEngine engine;              // finds the fonts (docs/text.md)
//   LayoutRequest r; r.text = "เก็บ"; r.fontSize = 32; r.extents = {300, 80}; r.language = "TH";
//   LaidOutText out = engine.Layout(r);
//   for (const GlyphQuad& q : out.quads) draw(q.rect, engine.Atlas().Page(q.page), q.uvMin, q.uvMax, q.color);
// Watch Atlas().Version(): it grows whenever new glyphs were rasterised (re-upload the pages then).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace platform::text {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct LayoutRequest {
    std::string_view text;        // UTF-8; "\n" breaks a line
    float fontSize = 14.f;        // in layout units (canvas units for UI)
    float lineSpacing = 1.f;      // multiplies the line height
    glm::vec2 extents{0.f};       // the box; a side <= 0 does not limit
    bool wrap = true;             // break lines at the box width
    bool truncate = true;         // drop lines that do not fit the box height
    bool richText = true;         // <color=#RRGGBB[AA]>, <size=N>, <b>, <i>, <material=..> are markup
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    std::string_view language;    // table column code ("CN", "JA", "TH", ...); empty = engine's current language
    float pixelScale = 1.f;       // screen pixels per layout unit: glyphs are rasterised at fontSize * pixelScale
    glm::vec4 color{1.f};         // colour outside colour tags
    bool glyphs = true;           // false: measure only (no quads, nothing rasterised)
};

// One glyph to draw. `rect` is in layout units relative to the box's
// bottom-left corner, x right, y up (the box spans (0,0)..extents; text that
// overflows lies outside it). When the box has no extent on a side the text's
// own size is the box on that side.
struct GlyphQuad {
    glm::vec2 min{0.f};      // bottom-left of the glyph bitmap
    glm::vec2 max{0.f};      // top-right
    glm::vec2 uvMin{0.f};    // atlas page uv at `min` (u right, v down from the page's top row)
    glm::vec2 uvMax{0.f};    // atlas page uv at `max`
    int page = 0;            // atlas page
    glm::vec4 color{1.f};
    int line = 0;            // index of the shown line
    int cluster = 0;         // index of the first character (code point of the plain text) it draws
};

struct LaidOutText {
    std::vector<GlyphQuad> quads;   // blank glyphs (spaces) have none
    glm::vec2 size{0.f};            // of the shown lines: widest line x (line count * line height)
    int lineCount = 0;              // shown lines
    int glyphCount = 0;             // shaped glyphs on shown lines, blanks included
    int missingGlyphCount = 0;      // characters no font could draw (left out, never a box)
    int characterCount = 0;         // characters to show: no markup, no line breaks
    int visibleCharacterCount = 0;  // of those, on shown lines
    float fontSize = 0.f;
    float lineHeight = 0.f;
    bool AllVisible() const { return visibleCharacterCount == characterCount; }
};

// Rasterised glyphs in fixed-size single-channel pages (one byte of coverage
// per pixel, rows top to bottom). Pages are only added, never moved or
// cleared, so a quad's uv stays valid for the engine's lifetime.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    struct Page {
        std::vector<std::uint8_t> pixels;  // kPageSize * kPageSize
        std::uint64_t version = 0;         // bumps when this page changes
    };
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    const Page& GetPage(int i) const { return m_pages[static_cast<size_t>(i)]; }
    int PageSize() const { return kPageSize; }
    // Bumps whenever any page gains glyphs or a page is added.
    std::uint64_t Version() const { return m_version; }
    int GlyphCount() const { return m_glyphs; }

    struct Slot {
        int page = 0;
        int x = 0;
        int y = 0;
    };
    // Room for a w x h bitmap (plus padding), on a new page if needed.
    Slot Allocate(int w, int h);
    void Blit(const Slot& slot, int w, int h, const std::uint8_t* src, int pitch);

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    std::vector<Page> m_pages;
    std::vector<std::vector<Shelf>> m_shelves;  // per page
    std::uint64_t m_version = 0;
    int m_glyphs = 0;
};

// Where the fonts come from. Every file is looked for in `fontDirs` in order
// (the first dir holding it wins); an empty list means the default search:
// the configured dir (SetDefaultFontDir, the --fonts flag), the asset root's
// "fonts/" dir, then Debian's /usr/share/fonts/{truetype,opentype}/noto.
struct FontConfig {
    std::vector<std::string> fontDirs;
};

class TextEngine {
public:
    explicit TextEngine(FontConfig config = {});
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // False when not even the Latin font was found (Layout then lays out nothing).
    bool HasFonts() const;
    // The font files in use, in fallback order, for a log line or a console report.
    std::vector<std::string> FontFiles() const;
    // The language used when a request names none (table column code; "" = English).
    void SetLanguage(std::string code);
    const std::string& Language() const;

    LaidOutText Layout(const LayoutRequest& request);
    // Rasterises every glyph of `texts` at the given pixel size ahead of time.
    void Prewarm(const std::vector<std::string>& texts, std::string_view language, float pixelSize);

    const GlyphAtlas& Atlas() const;

    // The dir searched first by engines made with the default config; empty clears it.
    static void SetDefaultFontDir(std::string dir);
    static const std::string& DefaultFontDir();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform::text
