// Labels drawn with real glyphs: the active font measurer lays each label out
// and its glyph atlas pages become renderer textures (re-uploaded when they
// gain glyphs). Without fonts (the headless measurer) labels draw as boxes.
//   GlAtlasText text(renderer);
//   RenderFrame f = BuildRenderFrame(scene, cam, size, sprites, text);
//   text.Upload();  renderer.Draw(f, viewport);
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/ui_batch.h"

namespace platform {

class GlRenderer;

class GlAtlasText : public TextQuadSource {
public:
    explicit GlAtlasText(GlRenderer& renderer) : m_renderer(&renderer) {}
    void Layout(const Text& text, const Rect& rect, std::vector<GlyphQuad>& out) const override;
    // Sends atlas pages that changed since the last upload to their textures.
    void Upload();

private:
    int PageTexture(int page) const;

    GlRenderer* m_renderer;
    mutable std::vector<int> m_pageTextures;
    std::vector<std::uint64_t> m_pageVersions;
};

}  // namespace platform
