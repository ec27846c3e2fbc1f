// Sprites from the atlases of the sprite catalogue: each atlas image becomes
// one renderer texture on first use (a missing image draws the plain colour).
// A 9-slice sprite whose middle is one colour is marked flat (SpriteInfo).
//   GlAtlasSprites sprites(renderer);
//   RenderFrame f = BuildRenderFrame(scene, cam, size, sprites, text);
#pragma once

#include <map>
#include <string>

#include "platform/render/png_io.h"
#include "platform/render/ui_batch.h"

namespace platform {

class GlRenderer;

class GlAtlasSprites : public SpriteSource {
public:
    explicit GlAtlasSprites(GlRenderer& renderer) : m_renderer(&renderer) {}
    bool Find(const std::string& name, SpriteInfo& info) const override;

private:
    GlRenderer* m_renderer;
    struct Atlas {
        int texture = -1;  // -1: unreadable
        PixelImage image;  // kept to look at the sprites' middles
    };
    struct Flat {
        bool flat = false;
        glm::vec4 color{1.f};
    };
    mutable std::map<std::string, Atlas> m_atlases;  // by image path
    mutable std::map<std::string, Flat> m_flat;      // by sprite name
};

}  // namespace platform
