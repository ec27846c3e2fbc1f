// Renders a scene offscreen into pixels: the offscreen context, the GL
// renderer and the frame builder together (screenshots, tests, benchmarks).
//   SceneSnapshot snap;
//   if (snap.Create(750, 1334, error)) snap.Render(scene, Camera::Main(), image);
#pragma once

#include <memory>
#include <string>

#include "platform/render/gl/atlas_sprites.h"
#include "platform/render/gl/atlas_text.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/offscreen_context.h"
#include "platform/render/material.h"
#include "platform/render/render_frame.h"

namespace platform {

class Camera;
class Scene;

class SceneSnapshot {
public:
    bool Create(int width, int height, std::string& error);
    // Builds and draws one frame; with `image`, reads the pixels back.
    bool Render(Scene& scene, Camera* camera, PixelImage* image);
    // Draws a frame built earlier (benchmarks time the two steps apart).
    void Draw(const RenderFrame& frame);
    RenderFrame Build(Scene& scene, Camera* camera);
    void Finish() const { m_context.Finish(); }
    bool Read(PixelImage& image) const { return m_context.ReadPixels(image); }

    GlRenderer& Renderer() { return m_renderer; }
    const GlRenderer& Renderer() const { return m_renderer; }
    const OffscreenContext& Context() const { return m_context; }
    const RenderFrame& LastFrame() const { return m_last; }
    const GlAtlasSprites& Sprites() const { return m_sprites; }
    const GlAtlasText& Text() const { return m_text; }

private:
    OffscreenContext m_context;
    GlRenderer m_renderer;
    GlAtlasSprites m_sprites{m_renderer};
    GlAtlasText m_text{m_renderer};
    MaterialLibrary m_materials;
    RenderFrame m_last;
};

}  // namespace platform
