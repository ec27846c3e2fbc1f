// The UI batcher's sprite and text sources over the sprite atlases
// (SpriteCatalog) and the fonts (the active FontTextMeasurer). Textures reach
// the renderer through two calls, so this file knows no graphics API:
//   TextureUpload up{[&](int w, int h, const unsigned char* p, bool mono) { return gl.AddTexture(w, h, p, mono); },
//                    [&](int id, int w, int h, const unsigned char* p, bool mono) { gl.UpdateTexture(id, w, h, p, mono); }};
//   CatalogSpriteSource sprites(up);  FontQuadSource text(up);
//   BuildRenderFrame(scene, camera, size, sprites, text);
// Glyph pages are uploaded once and re-uploaded when their version changes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/render/ui_batch.h"

namespace platform {

struct TextureUpload {
    std::function<int(int width, int height, const unsigned char* pixels, bool singleChannel)> add;
    std::function<void(int id, int width, int height, const unsigned char* pixels, bool singleChannel)> update;
};

class CatalogSpriteSource : public SpriteSource {
public:
    explicit CatalogSpriteSource(TextureUpload upload) : m_upload(std::move(upload)) {}
    // False for a sprite no atlas has (logged once by the catalogue) or an atlas image that does not load.
    bool Find(const std::string& name, SpriteInfo& info) const override;

private:
    TextureUpload m_upload;
    mutable std::map<std::string, int> m_textures;  // atlas image -> texture id (-1: failed)
};

class FontQuadSource : public TextQuadSource {
public:
    explicit FontQuadSource(TextureUpload upload) : m_upload(std::move(upload)) {}
    // Real glyphs when a FontTextMeasurer is active, else the stand-in boxes.
    void Layout(const Text& text, const Rect& rect, std::vector<GlyphQuad>& out) const override;

private:
    void SyncPages() const;

    TextureUpload m_upload;
    mutable std::vector<int> m_pageTextures;
    mutable std::vector<std::uint64_t> m_pageVersions;
    mutable const void* m_engine = nullptr;  // pages belong to this engine
};

}  // namespace platform
