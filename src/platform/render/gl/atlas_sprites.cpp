#include "platform/render/gl/atlas_sprites.h"

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/png_io.h"
#include "platform/sprites/sprite_catalog.h"

namespace platform {

bool GlAtlasSprites::Find(const std::string& name, SpriteInfo& info) const {
    const SpriteFrame* frame = SpriteCatalog::Global().Find(name);
    if (!frame) return false;
    auto it = m_textures.find(frame->imagePath);
    if (it == m_textures.end()) {
        PixelImage image;
        std::string error;
        int id = -1;
        if (ReadPng(frame->imagePath, image, error))
            id = m_renderer->AddTexture(image.width, image.height, image.rgba.data(), false);
        else
            Log::Error(fmt::format("Renderer: sprite atlas {}: {}", frame->imagePath, error));
        it = m_textures.emplace(frame->imagePath, id).first;
    }
    if (it->second < 0) return false;
    info.texture = it->second;
    // The quad's bottom-left corner takes the sprite's bottom-left texel (v runs down the image).
    info.uv = {frame->uvMin.x, frame->uvMax.y, frame->uvMax.x, frame->uvMin.y};
    info.border = {frame->borderLeft, frame->borderBottom, frame->borderRight, frame->borderTop};
    info.size = {frame->w, frame->h};
    return true;
}

}  // namespace platform
