// A GL ES 3 context without any window or display server: EGL on Mesa's
// surfaceless platform (software rendering when there is no GPU), drawing
// into an offscreen framebuffer of a fixed size.
//   OffscreenContext ctx;
//   if (!ctx.Create(750, 1334, error)) ...;  renderer.Draw(...);  ctx.ReadPixels(image);
#pragma once

#include <string>

#include "platform/render/png_io.h"

namespace platform {

class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool Create(int width, int height, std::string& error);
    // Binds the offscreen framebuffer (after other code bound another).
    void Bind() const;
    // The framebuffer's pixels, top row first.
    bool ReadPixels(PixelImage& image) const;
    // Waits until the GPU (or the software rasteriser) finished every command.
    void Finish() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The GL renderer string (e.g. "llvmpipe ...").
    std::string RendererName() const;

private:
    void* m_display = nullptr;
    void* m_context = nullptr;
    unsigned m_fbo = 0, m_color = 0, m_depth = 0;
    int m_width = 0, m_height = 0;
};

}  // namespace platform
