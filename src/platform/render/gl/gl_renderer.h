// Draws a RenderFrame with OpenGL ES 3.0 (the subset WebGL 2 shares): the
// only file set that calls GL. Needs a current context; draws into the bound
// framebuffer over `viewport` (x, y, width, height in framebuffer pixels).
//   GlRenderer r;  if (!r.Init()) ...;  r.Draw(frame, {0, 0, w, h});
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/render_frame.h"

namespace platform {

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and builds the unit meshes; false (logged) on failure.
    bool Init();
    void Draw(const RenderFrame& frame, const glm::ivec4& viewport);
    // A texture for UI draw commands (sprite pages, glyph atlases): RGBA8 or
    // single-channel (coverage) pixels; returns its id for SpriteInfo / GlyphQuad.
    int AddTexture(int width, int height, const unsigned char* pixels, bool singleChannel);
    void UpdateTexture(int id, int width, int height, const unsigned char* pixels, bool singleChannel);

    int DrawCalls() const { return m_drawCalls; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_drawCalls = 0;
};

}  // namespace platform
