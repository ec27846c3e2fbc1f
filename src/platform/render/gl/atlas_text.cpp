/*
 * Turns labels into textured glyph quads for the UI batch, using the glyph atlas of the active
 * font measurer. Layout runs while a frame is built and takes a renderer texture for each quad's
 * atlas page from PageTexture, which makes one-pixel placeholders where a page has none yet.
 * Upload then copies the changed pages into those textures, so it belongs after the frame's last
 * Layout and before the draw.
 */
#include "platform/render/gl/atlas_text.h"

#include "platform/render/gl/gl_renderer.h"
#include "platform/text/font_text_measurer.h"
#include "platform/scene/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

// Null when the active measurer is not the font one or has no fonts; Layout then falls back to the
// base class and Upload does nothing.
const text::GlyphAtlas* ActiveAtlas() {
    const auto* fonts = dynamic_cast<const text::FontTextMeasurer*>(&TextMeasurer::Active());
    return fonts && fonts->Engine().HasFonts() ? &fonts->Engine().Atlas() : nullptr;
}

}  // namespace

int GlAtlasText::PageTexture(int page) const {
    // The list index is the page number, so gaps are filled too: asking for page 2 of an empty
    // list adds three textures.
    while (static_cast<int>(m_pageTextures.size()) <= page) {
        // Filled by Upload before the frame is drawn.
        m_pageTextures.push_back(m_renderer->AddTexture(1, 1, reinterpret_cast<const unsigned char*>("\0"), true));
    }
    return m_pageTextures[static_cast<size_t>(page)];
}

void GlAtlasText::Layout(const Text& label, const Rect& rect, std::vector<GlyphQuad>& out) const {
    if (!ActiveAtlas()) {
        TextQuadSource::Layout(label, rect, out);
        return;
    }
    // Glyph bitmaps at the root canvas's pixel scale (not the label's: a window
    // scaling open must not rasterise its glyphs at every step of the tween).
    float scale = 1.f;
    glm::vec2 originPx(0.f);
    if (const Node* node = label.GetNode()) {
        const Node* root = nullptr;
        for (const Node* n = node; n; n = n->Parent())
            if (n->GetComponent<Canvas>()) root = n;
        const float s = root ? root->LossyScale().x : 1.f;
        // A canvas scale outside 0.25 to 8 is ignored and the glyphs are laid out at scale 1.
        if (s >= 0.25f && s <= 8.f) scale = s;
        const glm::vec3 o = node->TransformPoint(glm::vec3(rect.x, rect.y, 0.f));
        originPx = {o.x, o.y};
    }
    std::vector<text::GlyphQuad> quads;
    if (const auto* fitting = dynamic_cast<const ExBestFitText*>(&label)) {
        fitting->RebuildGeometry(scale, originPx);  // snapped to whole pixels, keeps VisibleLines
        quads = fitting->Geometry();
    } else {
        quads = label.LayoutGlyphs(scale).quads;
    }
    for (const text::GlyphQuad& q : quads) {
        GlyphQuad g;
        g.min = rect.Min() + q.min;
        g.max = rect.Min() + q.max;
        g.uv = {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y};
        g.texture = PageTexture(q.page);
        g.color = Color{q.color.r, q.color.g, q.color.b, q.color.a * CanvasGroup::EffectiveAlpha(label.GetNode())};
        out.push_back(g);
    }
}

void GlAtlasText::Upload() {
    const text::GlyphAtlas* atlas = ActiveAtlas();
    if (!atlas) return;
    // New entries start at version 0, which the test below never takes as up to date.
    m_pageVersions.resize(m_pageTextures.size(), 0);
    for (size_t i = 0; i < m_pageTextures.size() && static_cast<int>(i) < atlas->PageCount(); ++i) {
        const text::GlyphAtlas::Page& page = atlas->GetPage(static_cast<int>(i));
        if (m_pageVersions[i] == page.version && page.version != 0) continue;
        m_renderer->UpdateTexture(m_pageTextures[i], atlas->PageSize(), atlas->PageSize(), page.pixels.data(), true);
        m_pageVersions[i] = page.version;
    }
}

}  // namespace platform
