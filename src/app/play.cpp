/*
 * Runs the game in a window until it is closed, a stop is signalled or the time is up. Each round
 * takes in the window's events, steps the game by the time passed, builds a frame from the scene,
 * draws it and presents it. Setup goes from window to renderer to game, as each needs the one
 * before.
 */
#include "app/play.h"

#include <algorithm>
#include <chrono>

#include "platform/camera/camera.h"
#include "platform/desktop/desktop_window.h"
#include "platform/log.h"
#include "platform/render/gl/atlas_sprites.h"
#include "platform/render/gl/atlas_text.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/material.h"
#include "platform/render/render_frame.h"

namespace app {

int RunWindowedPlay(const PlayOptions& options, std::string& error) {
    // Declared first so that it is destroyed last: the input factory below refers to it, and the
    // renderer draws into it.
    platform::DesktopWindow window;
    if (!window.Open("Isleworks", error)) return -1;
    platform::GlRenderer renderer;
    if (!renderer.Init()) {
        error = "the renderer could not start (see the log)";
        return -1;
    }
    GameOptions game = options.game;
    game.makeInput = [&window] { return window.MakeInputBackend(); };
    GameHost host(game);
    if (game.realFonts) host.PrewarmTexts();
    const platform::GlAtlasSprites sprites(renderer);
    platform::GlAtlasText text(renderer);
    platform::MaterialLibrary materials;

    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto previous = start;
    while (window.PumpEvents() && !(options.stop && *options.stop)) {
        // Zero means the focus hasn't changed, a positive value that it was gained and a negative
        // one that it was lost.
        if (const int focus = window.TakeFocusChange()) host.SetFocus(focus > 0);
        const auto now = clock::now();
        // Real frame time, but a stall (a dragged window, a breakpoint) counts as one long frame at most.
        const float dt = std::clamp(std::chrono::duration<float>(now - previous).count(), 0.f, 0.1f);
        // Takes the real time, not the clamped one, so a stall isn't made up for later: after 3
        // seconds the game moves on by 0.1 and the rest is dropped.
        previous = now;
        host.StepFrame(dt);
        const platform::RenderFrame frame =
            platform::BuildRenderFrame(host.Engine().GetScene(), platform::Camera::Main(),
                                       {platform::DesktopWindow::kLogicalWidth, platform::DesktopWindow::kLogicalHeight},
                                       sprites, text, &materials);
        // Building the frame can bring new glyphs into the atlas, so they are uploaded before the
        // draw that uses them.
        text.Upload();
        window.BeginDraw();
        renderer.Draw(frame, window.Viewport());
        const bool last = options.seconds > 0 && std::chrono::duration<double>(now - start).count() >= options.seconds;
        // Read back before EndDraw, while the finished picture is still in the buffer. A failed
        // capture is logged and doesn't change the exit code.
        if (last && !options.capture.empty()) {
            platform::PixelImage image;
            std::string writeError;
            if (!window.ReadViewport(image) || !platform::WritePng(options.capture, image, writeError))
                platform::Log::Error("play --capture " + options.capture + ": " + writeError);
        }
        window.EndDraw();
        if (last) break;
    }
    host.Quit();
    return 0;
}

}  // namespace app
