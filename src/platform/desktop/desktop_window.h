// The desktop backend: an SDL2 window with a GL ES 3 context showing the
// game's portrait screen (750 x 1334 logical pixels) scaled to fit, letterboxed
// when the window's shape differs, and the OS events turned into the engine's
// input. Mouse: the primary pointer (left button). Fingers: touches. Mouse
// wheel: a short two-finger pinch per notch (away = zoom in), so the game's
// pinch zoom takes it. Keys: by SDL key name ("A", "R", "Escape").
//   DesktopWindow win;
//   if (!win.Open("Isleworks", error)) ...;
//   config.input = win.MakeInputBackend();
//   while (win.PumpEvents()) { ...step...; win.BeginDraw(); renderer.Draw(frame, win.Viewport()); win.EndDraw(); }
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/input_backend.h"
#include "platform/render/png_io.h"

namespace platform {

class DesktopInputBackend;

class DesktopWindow {
public:
    DesktopWindow();
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Opens the window (vsync on, screen saver off) with a current GL ES 3 context.
    bool Open(const std::string& title, std::string& error);
    // The input backend fed by this window (the engine owns it; the window outlives the engine).
    std::unique_ptr<InputBackend> MakeInputBackend();

    // Handles the OS events of this frame; false once the window was closed.
    bool PumpEvents();
    // Focus changes since the last call: +1 gained, -1 lost, 0 none (the last one wins).
    int TakeFocusChange();

    // The game's screen inside the window, in drawable pixels (x, y from bottom-left, w, h).
    glm::ivec4 Viewport() const;
    // Clears the whole window (bars included) and binds its framebuffer.
    void BeginDraw();
    void EndDraw();
    // The game's screen as last drawn (before EndDraw), top row first.
    bool ReadViewport(PixelImage& image) const;

    // Window point (top-left origin, window units) to a game screen point
    // (bottom-left origin, logical pixels). Exposed for tests.
    static glm::vec2 WindowToScreen(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 logicalSize);
    static glm::ivec4 FitViewport(glm::ivec2 drawableSize, glm::ivec2 logicalSize);

    static constexpr int kLogicalWidth = 750;
    static constexpr int kLogicalHeight = 1334;

private:
    friend class DesktopInputBackend;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
