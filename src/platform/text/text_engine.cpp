/*
 * Turns styled UTF-8 text into positioned glyph quads, backed by a cache of rasterised bitmaps.
 * Building an engine loads the font libraries and opens the font files it finds, and later calls
 * refer to those fonts by their index in one list. A layout splits the text into paragraphs, picks
 * a font and script for each character, shapes runs with HarfBuzz, then breaks, aligns and snaps
 * the lines. FreeType draws a glyph only when a quad first needs it at a given pixel size, so a
 * layout can add to the atlas. Without the Latin font a layout comes back empty.
 */
#include "platform/text/text_engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <system_error>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "platform/assets/asset_root.h"
#include "platform/log.h"
#include "platform/shared_library.h"
#include "platform/text/line_break.h"
#include "platform/text/rich_text.h"

namespace fs = std::filesystem;

namespace platform::text {
namespace {

#if defined(__EMSCRIPTEN__)
bool LoadFontLibraries(std::string&) { return true; }  // linked in
#else
// FreeType and HarfBuzz are opened when the first font engine starts, so runs
// that measure text without fonts (the simulator) never load them. The
// pointers hide the libraries' own declarations.
#define ISLE_FREETYPE_FUNCTIONS(X)                                                                     \
    X(FT_Done_Face) X(FT_Done_FreeType) X(FT_Init_FreeType) X(FT_Load_Glyph) X(FT_New_Face)             \
    X(FT_Render_Glyph) X(FT_Set_Pixel_Sizes)
// A function called in this namespace has to be named in one of these two lists. Otherwise the
// call binds to the library's own declaration and needs the library at link time.
#define ISLE_HARFBUZZ_FUNCTIONS(X)                                                                     \
    X(hb_blob_create_from_file_or_fail) X(hb_blob_destroy) X(hb_buffer_add_utf32)                       \
    X(hb_buffer_clear_contents) X(hb_buffer_create) X(hb_buffer_destroy) X(hb_buffer_get_glyph_infos)   \
    X(hb_buffer_get_glyph_positions) X(hb_buffer_set_cluster_level) X(hb_buffer_set_direction)          \
    X(hb_buffer_set_language) X(hb_buffer_set_script) X(hb_face_create) X(hb_face_destroy)              \
    X(hb_font_create) X(hb_font_destroy) X(hb_font_get_nominal_glyph) X(hb_font_set_scale)              \
    X(hb_language_from_string) X(hb_shape) X(hb_unicode_funcs_get_default) X(hb_unicode_script)
// decltype only reads the type from the library's header, so the pointer matches its signature
// without creating a link-time reference.
#define ISLE_FONT_POINTER(name) decltype(&::name) name = nullptr;
ISLE_FREETYPE_FUNCTIONS(ISLE_FONT_POINTER)
ISLE_HARFBUZZ_FUNCTIONS(ISLE_FONT_POINTER)
#undef ISLE_FONT_POINTER

bool LoadFontLibraries(std::string& error) {
    // Set only once both libraries and all symbols have resolved, so a failed attempt is tried
    // again by the next engine.
    static bool loaded = false;
    if (loaded) return true;
    constexpr const char* kFreeType = "libfreetype.so.6";
    constexpr const char* kHarfBuzz = "libharfbuzz.so.0";
    void* freetype = OpenSharedLibrary(kFreeType, error);
    // HarfBuzz is not tried after FreeType fails, and the resolve macros below stop calling
    // ResolveSymbol after the first failure, so the reported error belongs to the step that failed
    // first.
    void* harfbuzz = freetype ? OpenSharedLibrary(kHarfBuzz, error) : nullptr;
    bool ok = harfbuzz != nullptr;
#define ISLE_FREETYPE_RESOLVE(name) ok = ok && ResolveSymbol(freetype, kFreeType, #name, name, error);
#define ISLE_HARFBUZZ_RESOLVE(name) ok = ok && ResolveSymbol(harfbuzz, kHarfBuzz, #name, name, error);
    ISLE_FREETYPE_FUNCTIONS(ISLE_FREETYPE_RESOLVE)
    ISLE_HARFBUZZ_FUNCTIONS(ISLE_HARFBUZZ_RESOLVE)
#undef ISLE_FREETYPE_RESOLVE
#undef ISLE_HARFBUZZ_RESOLVE
    loaded = ok;
    return ok;
}
#endif

// Line metrics as fractions of the font size: the same for every language so
// a label fits alike whatever the script (taller scripts use the spare room).
constexpr float kLineHeight = 1.25f;
// Distance from the top of an unstretched line to its baseline: at size 32 the line is 40 units
// high and the baseline lies 31.2 below its top.
constexpr float kAscent = 0.975f;
constexpr int kMaxPixelSize = 256;

// One string for the whole process, returned by mutable reference so that the static setter can
// assign to it. Being local to the function, it is built on first use.
std::string& DefaultDir() {
    static std::string dir;
    return dir;
}

// The font files, by role. CJK faces share one collection file.
struct FaceSpec {
    // Must match a name used in ChainFor, because a face whose role is in no chain is loaded but
    // not picked for text.
    const char* role;
    std::vector<const char*> files;  // the first one found wins
    // Which face to open inside the file, given to both FreeType and HarfBuzz so that their glyph
    // numbers agree. It is 0 for a file with a single face.
    int index;
};

const std::vector<FaceSpec>& FaceSpecs() {
    static const std::vector<FaceSpec> specs = {
        {"latin", {"NotoSans-Regular.ttf"}, 0},
        {"thai", {"NotoSansThaiUI-Regular.ttf", "NotoSansThai-Regular.ttf"}, 0},
        {"ja", {"NotoSansCJK-Regular.ttc"}, 0},
        {"ko", {"NotoSansCJK-Regular.ttc"}, 1},
        {"sc", {"NotoSansCJK-Regular.ttc"}, 2},
        {"tc", {"NotoSansCJK-Regular.ttc"}, 3},
        {"symbols", {"NotoSansSymbols-Regular.ttf"}, 0},
        {"symbols2", {"NotoSansSymbols2-Regular.ttf"}, 0},
        {"dejavu", {"DejaVuSans.ttf"}, 0},
    };
    return specs;
}

// Face roles in fallback order, per table column code.
std::vector<std::string> ChainFor(std::string_view lang) {
    // Chinese, Japanese and Korean share many code points but draw them differently, so the
    // column's own face is asked first and the other regional faces only fill gaps. Latin letters
    // also come from the CJK face when it has them, as it precedes "latin".
    if (lang == "CN") return {"sc", "latin", "thai", "tc", "ja", "ko", "symbols", "symbols2", "dejavu"};
    if (lang == "ZH_TW") return {"tc", "latin", "thai", "sc", "ja", "ko", "symbols", "symbols2", "dejavu"};
    if (lang == "JA") return {"ja", "latin", "thai", "sc", "tc", "ko", "symbols", "symbols2", "dejavu"};
    if (lang == "KO") return {"ko", "latin", "thai", "sc", "ja", "tc", "symbols", "symbols2", "dejavu"};
    if (lang == "TH") return {"thai", "latin", "sc", "ja", "ko", "tc", "symbols", "symbols2", "dejavu"};
    // Any other code, an empty one included, starts with the Latin face.
    return {"latin", "thai", "sc", "ja", "ko", "tc", "symbols", "symbols2", "dejavu"};
}

// The tag lets HarfBuzz apply a font's language-specific glyph forms. Codes are matched exactly,
// so one that is not listed here, or is in lower case, is shaped as English.
const char* HbLanguageTag(std::string_view lang) {
    if (lang == "CN") return "zh-Hans";
    if (lang == "ZH_TW") return "zh-Hant";
    if (lang == "JA") return "ja";
    if (lang == "KO") return "ko";
    if (lang == "TH") return "th";
    if (lang == "VI") return "vi";
    if (lang == "RU") return "ru";
    if (lang == "TR") return "tr";
    if (lang == "DE") return "de";
    if (lang == "FR") return "fr";
    if (lang == "ES") return "es";
    if (lang == "IT") return "it";
    if (lang == "PT") return "pt";
    if (lang == "ID") return "id";
    return "en";
}

std::vector<fs::path> SearchDirs(const FontConfig& config) {
    std::vector<fs::path> dirs;
    // A configured list replaces the default search altogether; the asset and system dirs are not
    // added after it.
    if (!config.fontDirs.empty()) {
        for (const std::string& d : config.fontDirs) dirs.emplace_back(d);
        return dirs;
    }
    if (!DefaultDir().empty()) dirs.emplace_back(DefaultDir());
    dirs.push_back(AssetRoot::Root() / "fonts");
    dirs.emplace_back("/usr/share/fonts/truetype/noto");
    dirs.emplace_back("/usr/share/fonts/opentype/noto");
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    return dirs;
}

// Holds raw handles and has no destructor of its own: Impl frees both handles, so a copy of a Face
// must not outlive the engine or be freed separately.
struct Face {
    std::string role;
    std::string file;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    int upem = 1000;
    int sizeSet = 0;  // pixel size FT_Set_Pixel_Sizes was last called with
};

// Glyph numbers mean something only within one face, and a bitmap fits only one pixel size, so all
// three values identify a cached bitmap.
struct GlyphKey {
    int face;
    unsigned glyph;
    int px;
    bool operator==(const GlyphKey& o) const { return face == o.face && glyph == o.glyph && px == o.px; }
};
struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
        return (static_cast<size_t>(k.glyph) * 1315423911u) ^ (static_cast<size_t>(k.face) << 24) ^
               static_cast<size_t>(k.px);
    }
};
// Blank entries are cached too, whether the glyph has no ink or FreeType failed to draw it, so
// neither is tried again. The slot and sizes have meaning only when blank is false.
struct CachedGlyph {
    bool blank = true;  // nothing to draw
    GlyphAtlas::Slot slot;
    int w = 0, h = 0;
    int left = 0, top = 0;  // bitmap offset from the pen, y up
};

// One shaped glyph of a paragraph.
struct Shaped {
    // Index into Impl::faces.
    int face;
    unsigned glyph;
    int cluster;       // char index in the paragraph
    float advance;     // layout units
    float xOffset, yOffset;
    // Kept per glyph because a size tag can change it within a run; Layout derives the raster size
    // from it.
    float size;        // font size it was shaped at
    bool missing;
};

}  // namespace

struct TextEngine::Impl {
    FontConfig config;
    FT_Library ft = nullptr;
    // Filled by Load and not reordered afterwards. roleIndex, the cached chains, the glyph keys
    // and shaped glyphs all store positions in this list, so removing or moving an entry would
    // make them point at the wrong font.
    std::vector<Face> faces;
    std::map<std::string, int, std::less<>> roleIndex;
    std::string language;
    GlyphAtlas atlas;
    std::unordered_map<GlyphKey, CachedGlyph, GlyphKeyHash> glyphs;
    std::map<std::string, std::vector<int>, std::less<>> chains;

    void Load() {
        // On this early return faces stays empty and ft null, so HasFonts reports false and the
        // destructor has nothing to free.
        if (std::string why; !LoadFontLibraries(why)) {
            Log::Error("Text: FreeType failed to start: " + why);
            return;
        }
        if (FT_Init_FreeType(&ft) != 0) {
            Log::Error("Text: FreeType failed to start");
            ft = nullptr;
            return;
        }
        const std::vector<fs::path> dirs = SearchDirs(config);
        for (const FaceSpec& spec : FaceSpecs()) {
            std::string found;
            // File names are the outer loop, so a preferred name in the last dir beats the second
            // name in the first dir: NotoSansThaiUI wins over NotoSansThai wherever it lies.
            for (const char* file : spec.files) {
                for (const fs::path& dir : dirs) {
                    // With an error_code an unreadable or absent dir counts as "not found" instead
                    // of throwing.
                    std::error_code ec;
                    const fs::path p = dir / file;
                    if (fs::is_regular_file(p, ec)) {
                        found = p.string();
                        break;
                    }
                }
                if (!found.empty()) break;
            }
            // A missing font is not an error here. Its role gets no index and Chain leaves it out.
            if (found.empty()) continue;
            FT_Face face = nullptr;
            if (FT_New_Face(ft, found.c_str(), spec.index, &face) != 0) {
                Log::Error("Text: cannot open font " + found);
                continue;
            }
            Face f;
            f.role = spec.role;
            f.file = found;
            f.ft = face;
            // Fonts without scalable outlines can report 0, and Shape divides by this value.
            f.upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
            // HarfBuzz reads the tables itself and shapes in font units (scale = upem).
            hb_blob_t* blob = hb_blob_create_from_file_or_fail(found.c_str());
            if (!blob) {
                // The face is not in the list yet, so the destructor would not close it.
                FT_Done_Face(face);
                continue;
            }
            hb_face_t* hface = hb_face_create(blob, static_cast<unsigned>(spec.index));
            // The HarfBuzz face holds its own reference to the blob, and the font below holds one
            // to the face. Dropping ours leaves f.hb as the only handle to release later.
            hb_blob_destroy(blob);
            f.hb = hb_font_create(hface);
            hb_face_destroy(hface);
            hb_font_set_scale(f.hb, f.upem, f.upem);
            // Taken before the push, so the size is the position the face is about to get.
            roleIndex[f.role] = static_cast<int>(faces.size());
            faces.push_back(std::move(f));
        }
        if (roleIndex.find("latin") == roleIndex.end())
            Log::Error("Text: no Latin font found (NotoSans-Regular.ttf); texts are not drawn");
    }

    ~Impl() {
        // Faces go before the library: FT_Done_FreeType also destroys faces that are still open,
        // and closing them after it would free them twice.
        for (Face& f : faces) {
            if (f.hb) hb_font_destroy(f.hb);
            if (f.ft) FT_Done_Face(f.ft);
        }
        if (ft) FT_Done_FreeType(ft);
    }

    const std::vector<int>& Chain(std::string_view lang) {
        // Chains are cached per language code, which works because the faces do not change after
        // Load. Map nodes stay in place, so the returned reference survives later insertions.
        auto it = chains.find(lang);
        if (it != chains.end()) return it->second;
        std::vector<int> chain;
        for (const std::string& role : ChainFor(lang)) {
            auto r = roleIndex.find(role);
            if (r != roleIndex.end()) chain.push_back(r->second);
        }
        return chains.emplace(std::string(lang), std::move(chain)).first->second;
    }

    bool HasGlyph(int face, char32_t cp) const {
        hb_codepoint_t g = 0;
        // Glyph 0 is the font's "not defined" glyph and counts as not having the character.
        return hb_font_get_nominal_glyph(faces[static_cast<size_t>(face)].hb, cp, &g) && g != 0;
    }

    // The face for every char: the first of the chain that has it; marks and
    // blanks stay with the face before them when it can draw them.
    std::vector<int> PickFaces(const std::vector<char32_t>& chars, const std::vector<int>& chain,
                               std::vector<bool>& missing) const {
        // Works left to right, as a choice can depend on the one before it. If no face has a
        // character, it is flagged missing and takes the previous face, so marks or blanks after
        // it can still follow that face.
        std::vector<int> pick(chars.size(), chain.empty() ? -1 : chain.front());
        missing.assign(chars.size(), false);
        for (size_t i = 0; i < chars.size(); ++i) {
            const char32_t cp = chars[i];
            const bool sticky = IsCombining(cp) || IsBlank(cp) || cp == U'\u00A0';
            // A combining mark joins the previous face even without a glyph of its own, because
            // the shaper may merge base and mark into one composed glyph, and splitting the run
            // would prevent that. A blank needs a real glyph there, or it goes through the chain
            // like any other character.
            if (sticky && i > 0 && pick[i - 1] >= 0 && (IsCombining(cp) || HasGlyph(pick[i - 1], cp))) {
                pick[i] = pick[i - 1];
                continue;
            }
            bool found = false;
            for (int f : chain) {
                if (HasGlyph(f, cp)) {
                    pick[i] = f;
                    found = true;
                    break;
                }
            }
            if (!found) {
                missing[i] = true;
                if (i > 0) pick[i] = pick[i - 1];
            }
        }
        return pick;
    }

    // Shapes one paragraph (no line breaks inside) run by run.
    std::vector<Shaped> Shape(const std::vector<char32_t>& chars, const std::vector<CharStyle>& styles,
                              float baseSize, std::string_view lang) {
        // A run is a stretch with one face, one script and one missing state. Output follows text
        // order, and each cluster is an index into chars, which Layout uses to find widths, styles
        // and line membership.
        std::vector<Shaped> out;
        const std::vector<int>& chain = Chain(lang);
        if (chain.empty() || chars.empty()) return out;
        std::vector<bool> missing;
        const std::vector<int> pick = PickFaces(chars, chain, missing);
        hb_unicode_funcs_t* ufuncs = hb_unicode_funcs_get_default();
        // Script per char; common and inherited ones take the script before them.
        std::vector<hb_script_t> scripts(chars.size(), HB_SCRIPT_COMMON);
        hb_script_t last = HB_SCRIPT_COMMON;
        for (size_t i = 0; i < chars.size(); ++i) {
            hb_script_t s = hb_unicode_script(ufuncs, chars[i]);
            // Digits, spaces and punctuation have no script of their own; without this they would
            // cut a sentence into many runs.
            if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN) s = last;
            scripts[i] = s;
            last = s;
        }
        // Leading common chars take the first real script.
        for (size_t i = chars.size(); i-- > 0;)
            if (scripts[i] == HB_SCRIPT_COMMON && i + 1 < chars.size()) scripts[i] = scripts[i + 1];

        hb_language_t hbLang = hb_language_from_string(HbLanguageTag(lang), -1);
        hb_buffer_t* buf = hb_buffer_create();
        size_t start = 0;
        while (start < chars.size()) {
            size_t end = start + 1;
            // A change of size or colour does not end a run, so kerning and joining work across
            // style tags.
            while (end < chars.size() && pick[end] == pick[start] && scripts[end] == scripts[start] &&
                   missing[end] == missing[start])
                ++end;
            const int faceIdx = pick[start];
            if (missing[start] || faceIdx < 0) {
                // Missing characters still get an entry, with zero width, so that Layout can count
                // them and their positions remain valid places to break a line.
                for (size_t i = start; i < end; ++i)
                    out.push_back({faceIdx, 0, static_cast<int>(i), 0.f, 0.f, 0.f, baseSize, true});
                start = end;
                continue;
            }
            const Face& face = faces[static_cast<size_t>(faceIdx)];
            // Clearing also resets direction, script and language, hence they are set again for
            // every run.
            hb_buffer_clear_contents(buf);
            // Whole paragraph as context so shaping at run edges is right.
            hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(chars.data()), static_cast<int>(chars.size()),
                                static_cast<unsigned>(start), static_cast<int>(end - start));
            hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
            hb_buffer_set_script(buf, scripts[start] == HB_SCRIPT_COMMON ? HB_SCRIPT_LATIN : scripts[start]);
            hb_buffer_set_language(buf, hbLang);
            // Within a run a mark shares the cluster of its base, and cluster values do not
            // decrease in left-to-right text. Layout breaks only at cluster starts, so it does not
            // part such a mark from its base.
            hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
            hb_shape(face.hb, buf, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
            for (unsigned g = 0; g < count; ++g) {
                const int cluster = static_cast<int>(info[g].cluster);
                // Glyphs are shaped in font units and scaled here by the style of the cluster's
                // first character. At size 32 with 1000 units per em, an advance of 600 becomes
                // 19.2. A ligature spanning two sizes takes the first one.
                const float size = styles[static_cast<size_t>(cluster)].size > 0.f
                                       ? styles[static_cast<size_t>(cluster)].size
                                       : baseSize;
                const float k = size / static_cast<float>(face.upem);
                out.push_back({faceIdx, info[g].codepoint, cluster, pos[g].x_advance * k, pos[g].x_offset * k,
                               pos[g].y_offset * k, size, info[g].codepoint == 0});
            }
            start = end;
        }
        hb_buffer_destroy(buf);
        return out;
    }

    const CachedGlyph& Rasterise(int faceIdx, unsigned glyph, int px) {
        const GlyphKey key{faceIdx, glyph, px};
        auto it = glyphs.find(key);
        if (it != glyphs.end()) return it->second;
        CachedGlyph cg;
        Face& face = faces[static_cast<size_t>(faceIdx)];
        // A FreeType face has one current size, so it is changed only when the last glyph from
        // this face used another.
        if (face.sizeSet != px) {
            FT_Set_Pixel_Sizes(face.ft, 0, static_cast<FT_UInt>(px));
            face.sizeSet = px;
        }
        if (FT_Load_Glyph(face.ft, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
            FT_Render_Glyph(face.ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = face.ft->glyph->bitmap;
            const int w = static_cast<int>(bm.width);
            const int h = static_cast<int>(bm.rows);
            // Only 8-bit grey bitmaps match the atlas's one byte per pixel; anything else stays
            // blank.
            if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                cg.blank = false;
                // The cap keeps the slot smaller than an atlas page; an oversized bitmap is
                // cropped.
                cg.w = std::min(w, GlyphAtlas::kPageSize - 1);
                cg.h = std::min(h, GlyphAtlas::kPageSize - 1);
                cg.left = face.ft->glyph->bitmap_left;
                cg.top = face.ft->glyph->bitmap_top;
                cg.slot = atlas.Allocate(cg.w, cg.h);
                const std::uint8_t* src = bm.buffer;
                int pitch = bm.pitch;
                // A negative pitch means the rows are stored bottom up. The top row is then the
                // last in memory, so src starts there and the negative pitch steps back through
                // the rows. The full h is needed here, not the cropped height.
                if (pitch < 0) src += static_cast<std::ptrdiff_t>(-pitch) * (h - 1);
                atlas.Blit(cg.slot, cg.w, cg.h, src, pitch);
            }
        }
        // References to elements of an unordered_map survive rehashing, so the result stays valid
        // as more glyphs are added.
        return glyphs.emplace(key, cg).first->second;
    }

    LaidOutText Layout(const LayoutRequest& req);
};

// Runs in two passes: the first breaks every paragraph into lines with their widths, the second
// places the shown lines. Alignment needs the widest line and the line count, so no quad can be
// placed before the first pass ends.
LaidOutText TextEngine::Impl::Layout(const LayoutRequest& req) {
    LaidOutText result;
    const float size = std::max(req.fontSize, 0.f);
    result.fontSize = size;
    const float lineHeight = size * req.lineSpacing * kLineHeight;
    result.lineHeight = lineHeight;
    const std::string_view lang = req.language.empty() ? std::string_view(language) : req.language;
    const float scale = req.pixelScale > 0.f ? req.pixelScale : 1.f;
    const StyledText styled = ParseRichText(req.text, req.richText, req.color);

    struct Line {
        std::vector<Shaped> glyphs;
        int firstChar = 0;  // in the plain text
        int charCount = 0;  // chars on the line, blanks included
        float width = 0.f;  // without the hanging blanks
    };
    std::vector<Line> lines;
    // An infinite width turns wrapping off without a separate path: the overflow test below simply
    // never succeeds.
    const float wrapWidth =
        req.wrap && req.extents.x > 0.f ? req.extents.x : std::numeric_limits<float>::infinity();

    size_t paraStart = 0;
    // The extra step at i == size closes the last paragraph. "a\nb" gives two lines, and "a\n"
    // gives a second, empty one that still takes up height.
    for (size_t i = 0; i <= styled.chars.size(); ++i) {
        if (i < styled.chars.size() && styled.chars[i] != U'\n') continue;
        if (i < styled.chars.size()) {
            // counted below; a break char itself is no character to show
        }
        std::vector<char32_t> chars(styled.chars.begin() + static_cast<std::ptrdiff_t>(paraStart),
                                    styled.chars.begin() + static_cast<std::ptrdiff_t>(i));
        std::vector<CharStyle> styles(styled.styles.begin() + static_cast<std::ptrdiff_t>(paraStart),
                                      styled.styles.begin() + static_cast<std::ptrdiff_t>(i));
        result.characterCount += static_cast<int>(chars.size());
        std::vector<Shaped> shaped = Shape(chars, styles, size, lang);
        // Width of every cluster (at its first char) and where clusters start.
        std::vector<float> width(chars.size() + 1, 0.f);
        std::vector<bool> clusterStart(chars.size() + 1, false);
        for (const Shaped& s : shaped) {
            // Several glyphs may belong to one cluster, so advances add up at its first character;
            // the cluster's other characters keep width 0 and are skipped when filling lines.
            width[static_cast<size_t>(s.cluster)] += s.advance;
            clusterStart[static_cast<size_t>(s.cluster)] = true;
        }
        clusterStart[chars.size()] = true;

        // Greedy fill: break at the last opportunity that fits, else before the
        // cluster that overflows (a word longer than the line).
        std::vector<size_t> breaks;  // char index where each line after the first starts
        size_t lineStart = 0;
        float lineWidth = 0.f;
        size_t lastOpportunity = 0;
        for (size_t c = 0; c < chars.size(); ++c) {
            if (!clusterStart[c]) continue;
            // Recorded before the overflow test, so a cluster that may start a line can be moved
            // down itself.
            if (c > lineStart && CanBreakBefore(chars, c)) lastOpportunity = c;
            const float w = width[c];
            // Blanks may hang past the edge and do not force a break, and c > lineStart keeps at
            // least one cluster on a line however narrow the box. The small tolerance absorbs
            // rounding in the summed widths. With 10-unit clusters in a 50-unit box, "aaa bbb"
            // reaches 50 after the first b; the second would make 60, so the line breaks at index
            // 4.
            if (!IsBlank(chars[c]) && c > lineStart && lineWidth + w > wrapWidth + 1e-3f) {
                const size_t at = lastOpportunity > lineStart ? lastOpportunity : c;
                breaks.push_back(at);
                lineStart = at;
                lastOpportunity = lineStart;
                lineWidth = 0.f;
                // Clusters moved down with the break count towards the new line. In that example
                // the first b gives 10, and the current one is added after the block.
                for (size_t k = lineStart; k < c; ++k) lineWidth += width[k];
            }
            lineWidth += w;
        }
        // The closing entry ends the last line, and gives an empty paragraph its one empty line.
        breaks.push_back(chars.size());

        size_t from = 0;
        for (size_t to : breaks) {
            Line line;
            line.firstChar = static_cast<int>(paraStart + from);
            line.charCount = static_cast<int>(to - from);
            // Trailing blanks are left out of the width so that centred and right-aligned text
            // lines up by its ink. They still count as characters of the line; a line of blanks
            // has width 0.
            size_t lastInk = from;
            for (size_t k = from; k < to; ++k)
                if (!IsBlank(chars[k])) lastInk = k + 1;
            for (size_t k = from; k < lastInk; ++k) line.width += width[k];
            for (const Shaped& s : shaped)
                if (static_cast<size_t>(s.cluster) >= from && static_cast<size_t>(s.cluster) < to) {
                    Shaped g = s;
                    // Clusters change from paragraph positions to positions in the whole plain
                    // text, which is how styled.styles is indexed below.
                    g.cluster += static_cast<int>(paraStart);
                    line.glyphs.push_back(g);
                }
            lines.push_back(std::move(line));
            from = to;
        }
        paraStart = i + 1;
    }

    int shown = static_cast<int>(lines.size());
    if (req.truncate && req.extents.y > 0.f && lineHeight > 0.f)
        shown = std::min(shown, static_cast<int>(std::floor(req.extents.y / lineHeight + 1e-4f)));
    // Text that is empty or made only of line breaks reports no lines and no height.
    if (result.characterCount == 0) shown = 0;
    result.lineCount = shown;

    float maxWidth = 0.f;
    for (int l = 0; l < shown; ++l) {
        const Line& line = lines[static_cast<size_t>(l)];
        maxWidth = std::max(maxWidth, line.width);
        result.visibleCharacterCount += line.charCount;
    }
    result.size = {maxWidth, static_cast<float>(shown) * lineHeight};

    const float boxW = req.extents.x > 0.f ? req.extents.x : maxWidth;
    const float boxH = req.extents.y > 0.f ? req.extents.y : result.size.y;
    // The y axis points up, so this is the height of the text's upper edge above the box's bottom.
    // For a 40-unit text in an 80-unit box it is 80 at the top, 60 in the middle and 40 at the
    // bottom.
    float top = boxH;
    if (req.vAlign == VAlign::Middle) top = (boxH + result.size.y) * 0.5f;
    if (req.vAlign == VAlign::Bottom) top = result.size.y;
    // Extra line spacing is split evenly above and below the text. Size 32 at spacing 1.5 gives a
    // 60-unit line: 10 of extra space plus 31.2 puts the baseline 41.2 below the top.
    const float baselineFromTop = 0.5f * (lineHeight - kLineHeight * size) + kAscent * size;
    const float pageSize = static_cast<float>(GlyphAtlas::kPageSize);

    for (int l = 0; l < shown; ++l) {
        const Line& line = lines[static_cast<size_t>(l)];
        float x = 0.f;
        if (req.hAlign == HAlign::Center) x = (boxW - line.width) * 0.5f;
        if (req.hAlign == HAlign::Right) x = boxW - line.width;
        const float baseline = top - static_cast<float>(l) * lineHeight - baselineFromTop;
        // Pen positions snap to whole pixels so glyph bitmaps map 1:1.
        const float baselinePx = std::round(baseline * scale);
        for (const Shaped& g : line.glyphs) {
            if (g.missing) {
                ++result.missingGlyphCount;
                continue;
            }
            ++result.glyphCount;
            // Measuring still counts glyphs but leaves the atlas and cache untouched.
            if (!req.glyphs) {
                x += g.advance;
                continue;
            }
            const int px = std::clamp(static_cast<int>(std::lround(g.size * scale)), 1, kMaxPixelSize);
            const CachedGlyph& cg = Rasterise(g.face, g.glyph, px);
            if (!cg.blank) {
                // x itself is not rounded, so snapping errors do not add up along the line.
                const float penX = std::round((x + g.xOffset) * scale);
                const float penY = baselinePx + std::round(g.yOffset * scale);
                GlyphQuad q;
                // Bitmap offsets are in pixels and are divided by scale to return to layout units.
                // top is measured up from the baseline, so the lower edge is top - h.
                q.min = {(penX + static_cast<float>(cg.left)) / scale,
                         (penY + static_cast<float>(cg.top - cg.h)) / scale};
                q.max = {(penX + static_cast<float>(cg.left + cg.w)) / scale,
                         (penY + static_cast<float>(cg.top)) / scale};
                // v runs down the page while y runs up, so the quad's bottom takes the larger v: a
                // slot at y 100 with height 20 gives 120/1024 here and 100/1024 in uvMax.
                q.uvMin = {static_cast<float>(cg.slot.x) / pageSize,
                           static_cast<float>(cg.slot.y + cg.h) / pageSize};
                q.uvMax = {static_cast<float>(cg.slot.x + cg.w) / pageSize, static_cast<float>(cg.slot.y) / pageSize};
                q.page = cg.slot.page;
                q.color = styled.styles[static_cast<size_t>(g.cluster)].color;
                q.line = l;
                q.cluster = g.cluster;
                result.quads.push_back(q);
            }
            x += g.advance;
        }
    }
    return result;
}

TextEngine::TextEngine(FontConfig config) : m_impl(std::make_unique<Impl>()) {
    // Must come before Load, which takes its search dirs from the config.
    m_impl->config = std::move(config);
    m_impl->Load();
}

// Defined here because destroying the unique_ptr needs the complete Impl type, which the header
// only declares.
TextEngine::~TextEngine() = default;

bool TextEngine::HasFonts() const { return m_impl->roleIndex.count("latin") > 0; }

std::vector<std::string> TextEngine::FontFiles() const {
    std::vector<std::string> files;
    // Files come in the order they were loaded, which is the FaceSpecs order whatever the current
    // language is.
    for (const Face& f : m_impl->faces) files.push_back(f.file + " (" + f.role + ")");
    return files;
}

void TextEngine::SetLanguage(std::string code) { m_impl->language = std::move(code); }
const std::string& TextEngine::Language() const { return m_impl->language; }

LaidOutText TextEngine::Layout(const LayoutRequest& request) {
    if (!HasFonts()) {
        LaidOutText empty;
        empty.fontSize = request.fontSize;
        return empty;
    }
    return m_impl->Layout(request);
}

// Works by laying the texts out and dropping the result; the cached bitmaps are what remains. With
// pixelScale at 1 the font size is the pixel size, so warming at 64 serves a later request of size
// 32 at pixelScale 2. Markup is still parsed, so text inside a size tag is warmed at that tag's
// size.
void TextEngine::Prewarm(const std::vector<std::string>& texts, std::string_view language, float pixelSize) {
    LayoutRequest r;
    r.fontSize = pixelSize;
    r.language = language;
    // Wrapping and truncation are off so that no line is dropped before its glyphs are drawn.
    r.wrap = false;
    r.truncate = false;
    for (const std::string& t : texts) {
        r.text = t;
        Layout(r);
    }
}

const GlyphAtlas& TextEngine::Atlas() const { return m_impl->atlas; }

// Affects only engines built afterwards, since the dirs are searched once, during construction.
void TextEngine::SetDefaultFontDir(std::string dir) { DefaultDir() = std::move(dir); }
const std::string& TextEngine::DefaultFontDir() { return DefaultDir(); }

}  // namespace platform::text
