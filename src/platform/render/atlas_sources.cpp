/*
 * Answers the UI batcher's questions about sprites and text with texture ids, uv rectangles and
 * quads. A sprite's atlas image is read and uploaded the first time one of its sprites is asked
 * for, and its id is kept by image path. Labels are laid out first, then the glyph pages are
 * brought up to date, and only then are page numbers turned into texture ids. The lookups are
 * const, so these caches are mutable and fill during drawing.
 */
#include "platform/render/atlas_sources.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/render/png_io.h"
#include "platform/scene/node.h"
#include "platform/sprites/sprite_catalog.h"
#include "platform/text/font_text_measurer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace platform {

bool CatalogSpriteSource::Find(const std::string& name, SpriteInfo& info) const {
    const SpriteFrame* f = SpriteCatalog::Global().Find(name);
    if (!f) return false;
    auto it = m_textures.find(f->imagePath);
    if (it == m_textures.end()) {
        int id = -1;
        PixelImage image;
        std::string error;
        if (ReadPng(f->imagePath, image, error) && m_upload.add)
            id = m_upload.add(image.width, image.height, image.rgba.data(), false);
        else
            Log::Error("Sprite atlas image " + f->imagePath + ": " + error);
        // A failure is stored as -1 as well, so the other sprites of that image fail at once
        // without reading the file or logging again.
        it = m_textures.emplace(f->imagePath, id).first;
    }
    if (it->second < 0) return false;
    info.texture = it->second;
    // The batcher's v0 is the quad's bottom edge; the atlas counts rows from the top.
    info.uv = {f->uvMin.x, f->uvMax.y, f->uvMax.x, f->uvMin.y};
    info.border = {static_cast<float>(f->borderLeft), static_cast<float>(f->borderBottom),
                   static_cast<float>(f->borderRight), static_cast<float>(f->borderTop)};
    info.size = {static_cast<float>(f->w), static_cast<float>(f->h)};
    return true;
}

void FontQuadSource::SyncPages() const {
    const auto* fonts = dynamic_cast<const text::FontTextMeasurer*>(&TextMeasurer::Active());
    if (!fonts) return;
    const text::GlyphAtlas& atlas = fonts->Engine().Atlas();
    if (m_engine != &fonts->Engine()) {  // another engine: its pages are new textures
        m_engine = &fonts->Engine();
        m_pageTextures.clear();
        m_pageVersions.clear();
    }
    for (int p = 0; p < atlas.PageCount(); ++p) {
        const text::GlyphAtlas::Page& page = atlas.GetPage(p);
        const size_t i = static_cast<size_t>(p);
        // Pages are visited in order, so an index past the end is the next free one and push_back
        // puts page p at index p. Both vectors grow together to keep that match.
        if (i >= m_pageTextures.size()) {
            m_pageTextures.push_back(m_upload.add ? m_upload.add(atlas.PageSize(), atlas.PageSize(), page.pixels.data(), true)
                                                  : 0);
            m_pageVersions.push_back(page.version);
        } else if (m_pageVersions[i] != page.version) {
            // The texture keeps its id and only its pixels are replaced, so quads that already
            // name it stay valid.
            if (m_upload.update) m_upload.update(m_pageTextures[i], atlas.PageSize(), atlas.PageSize(), page.pixels.data(), true);
            m_pageVersions[i] = page.version;
        }
    }
}

void FontQuadSource::Layout(const Text& label, const Rect& rect, std::vector<GlyphQuad>& out) const {
    if (!dynamic_cast<const text::FontTextMeasurer*>(&TextMeasurer::Active())) {
        TextQuadSource::Layout(label, rect, out);
        return;
    }
    // Glyph bitmaps at the screen's pixel size when the label is drawn in pixels
    // (overlay canvases); world-space labels take one pixel per unit. The root
    // canvas's scale, not the label's: a window scaling open must not
    // rasterise its glyphs at every step of the tween.
    float scale = 1.f;
    glm::vec2 originPx(0.f);
    if (const Node* node = label.GetNode()) {
        const Node* root = nullptr;
        // The walk goes on to the top without stopping at the first canvas, so root ends as the
        // outermost one.
        for (const Node* n = node; n; n = n->Parent())
            if (n->GetComponent<Canvas>()) root = n;
        const float s = root ? root->LossyScale().x : 1.f;
        // A scale outside this range is not clamped but ignored: 0.1 gives 1, not 0.25. NaN fails
        // both comparisons and also leaves 1.
        if (s >= 0.25f && s <= 8.f) scale = s;
        const glm::vec3 o = node->TransformPoint(glm::vec3(rect.x, rect.y, 0.f));
        originPx = {o.x, o.y};
    }
    std::vector<text::GlyphQuad> quads;
    if (const auto* fitting = dynamic_cast<const ExBestFitText*>(&label)) {
        fitting->RebuildGeometry(scale, originPx);
        quads = fitting->Geometry();
    } else {
        quads = label.LayoutGlyphs(scale).quads;
    }
    // This has to follow the layout, which may have put new glyphs on a page; syncing earlier
    // could leave the quads below with a missing or outdated page.
    SyncPages();
    const float groupAlpha = label.GetNode() ? CanvasGroup::EffectiveAlpha(label.GetNode()) : 1.f;
    for (const text::GlyphQuad& q : quads) {
        GlyphQuad g;
        // Glyph positions are relative to the label's rectangle, so its minimum corner is added to
        // both corners.
        g.min = q.min + rect.Min();
        g.max = q.max + rect.Min();
        g.uv = {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y};
        // A negative page number becomes huge in the cast, so it takes the white texture just like
        // a page past the end.
        g.texture = static_cast<size_t>(q.page) < m_pageTextures.size() ? m_pageTextures[static_cast<size_t>(q.page)]
                                                                         : kWhiteTexture;
        g.color = q.color;
        // Group alpha multiplies the glyph's own: 0.5 in a group at 0.5 draws at 0.25.
        g.color.a *= groupAlpha;
        out.push_back(g);
    }
}

}  // namespace platform
