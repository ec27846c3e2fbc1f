/*
 * Resolves sprite names to textures of the GL renderer and tells which sliced sprites have a
 * middle of one colour. Atlases are cached by image path and the flat test by sprite name. The
 * decoded pixels stay beside the texture id because that test may read them long after the upload.
 */
#include "platform/render/gl/atlas_sprites.h"

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/png_io.h"
#include "platform/sprites/sprite_catalog.h"

namespace platform {

namespace {

// Whether the 9-slice middle, grown by one texel (what bilinear sampling
// reaches from inside it), holds a single colour.
bool FlatMiddle(const PixelImage& img, const SpriteFrame& f, glm::vec4& color) {
    // The end is exclusive. With x 10, width 20 and borders of 4 the middle is columns 14 to 25,
    // and the grown range 13 to 26, so x0 is 13 and x1 is 27.
    const int x0 = f.x + f.borderLeft - 1, x1 = f.x + f.w - f.borderRight + 1;
    const int y0 = f.y + f.borderTop - 1, y1 = f.y + f.h - f.borderBottom + 1;
    // A zero border pushes the grown range outside the frame, where another sprite's texels may
    // lie, so such a sprite never counts as flat.
    if (x0 < f.x || y0 < f.y || x1 > f.x + f.w || y1 > f.y + f.h || x1 <= x0 || y1 <= y0) return false;
    // Keeps the scan inside the pixel buffer when the frame reaches past the image.
    if (x1 > img.width || y1 > img.height) return false;
    auto at = [&](int x, int y) { return &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4]; };
    const unsigned char* first = at(x0, y0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = at(x, y);
            if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2] || p[3] != first[3]) return false;
        }
    color = glm::vec4(first[0], first[1], first[2], first[3]) / 255.f;
    return true;
}

}  // namespace

bool GlAtlasSprites::Find(const std::string& name, SpriteInfo& info) const {
    const SpriteFrame* frame = SpriteCatalog::Global().Find(name);
    if (!frame) return false;
    auto it = m_atlases.find(frame->imagePath);
    if (it == m_atlases.end()) {
        Atlas atlas;
        std::string error;
        if (ReadPng(frame->imagePath, atlas.image, error))
            atlas.texture = m_renderer->AddTexture(atlas.image.width, atlas.image.height, atlas.image.rgba.data(), false);
        else
            Log::Error(fmt::format("Renderer: sprite atlas {}: {}", frame->imagePath, error));
        // Failed images are stored too, so each file is read and its error logged once.
        it = m_atlases.emplace(frame->imagePath, std::move(atlas)).first;
    }
    if (it->second.texture < 0) return false;
    info.texture = it->second.texture;
    // The quad's bottom-left corner takes the sprite's bottom-left texel (v runs down the image).
    info.uv = {frame->uvMin.x, frame->uvMax.y, frame->uvMax.x, frame->uvMin.y};
    info.border = {frame->borderLeft, frame->borderBottom, frame->borderRight, frame->borderTop};
    info.size = {frame->w, frame->h};
    if (frame->Sliced()) {
        // The scan can touch every texel of the middle, so its result is kept, whether flat or
        // not.
        auto flat = m_flat.find(name);
        if (flat == m_flat.end()) {
            Flat f;
            f.flat = FlatMiddle(it->second.image, *frame, f.color);
            flat = m_flat.emplace(name, f).first;
        }
        info.flatCenter = flat->second.flat;
        info.centerColor = flat->second.color;
    }
    return true;
}

}  // namespace platform
