// Sprites from the atlases of the sprite catalogue: each atlas image becomes
// one renderer texture on first use (a missing image draws the plain colour).
//   GlAtlasSprites sprites(renderer);
//   RenderFrame f = BuildRenderFrame(scene, cam, size, sprites, text);
#pragma once

#include <map>
#include <string>

#include "platform/render/ui_batch.h"

namespace platform {

class GlRenderer;

class GlAtlasSprites : public SpriteSource {
public:
    explicit GlAtlasSprites(GlRenderer& renderer) : m_renderer(&renderer) {}
    bool Find(const std::string& name, SpriteInfo& info) const override;

private:
    GlRenderer* m_renderer;
    mutable std::map<std::string, int> m_textures;  // atlas image path -> texture (-1: unreadable)
};

}  // namespace platform
