// Console commands of the renderer: draw the current frame offscreen, to a PNG
// file or as counts.
#include <memory>

#include <nlohmann/json.hpp>

#include "app/console.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/render/gl/scene_snapshot.h"

namespace app {

#if defined(__EMSCRIPTEN__)
// The page's canvas is the only surface in the browser: no offscreen pictures.
void RegisterRenderCommands(Console& console) {
    // The command stays registered so that help lists it and its use gives a clear error instead
    // of an unknown command. The lambda needs its written return type: it only throws, so the
    // deduced type would be void, which does not fit Handler.
    console.Register("render", "render stats | render png FILE: not available in the browser",
                     [](const Console::Args&) -> std::string { throw ConsoleError{"no offscreen drawing in the browser"}; });
}
#else
void RegisterRenderCommands(Console& console) {
    // Made on first use: a GL context only for runs that draw.
    auto snapshot = std::make_shared<std::unique_ptr<platform::SceneSnapshot>>();
    // A Handler must be copyable and a unique_ptr is not, so the snapshot sits behind a
    // shared_ptr. Every copy of the lambda then sees the same one.
    auto draw = [&console, snapshot](platform::PixelImage* image) -> const platform::SceneSnapshot& {
        if (!*snapshot) {
            // Built in a local and stored only after Create succeeds. A failure leaves the holder
            // empty, so the next render command tries again.
            auto s = std::make_unique<platform::SceneSnapshot>();
            std::string error;
            if (!s->Create(platform::Screen::Width(), platform::Screen::Height(), error))
                throw ConsoleError{"no offscreen GL ES 3 renderer: " + error};
            *snapshot = std::move(s);
        }
        if (!(*snapshot)->Render(console.Host().Engine().GetScene(), platform::Camera::Main(), image))
            throw ConsoleError{"reading the frame back failed"};
        // The reference stays valid after the return because the registered handler keeps the
        // holder alive.
        return **snapshot;
    };
    console.Register("render", "render stats | render png FILE: draw the current frame offscreen",
                     [draw](const Console::Args& a) {
                         const std::string& what = ArgString(a, 1, "stats|png");
                         platform::PixelImage image;
                         const bool png = what == "png";
                         // Checked before drawing, so a mistyped word does not create a GL
                         // context.
                         if (!png && what != "stats") throw ConsoleError{"expected stats or png"};
                         // stats passes null and leaves image unfilled; only png asks for the
                         // pixels.
                         const platform::SceneSnapshot& s = draw(png ? &image : nullptr);
                         nlohmann::json out{{"meshes", s.LastFrame().InstanceCount()},
                                            {"material_meshes", s.LastFrame().materialInstances},
                                            {"shadows", s.LastFrame().shadows.size()},
                                            {"particles", s.LastFrame().particles.size()},
                                            {"ui_layers", s.LastFrame().ui.size()},
                                            {"draw_calls", s.Renderer().DrawCalls()}};
                         if (png) {
                             // The file name is read after the drawing, so a png command without
                             // one still draws the frame before it fails.
                             const std::string& file = ArgString(a, 2, "file");
                             std::string error;
                             if (!platform::WritePng(file, image, error)) throw ConsoleError{file + ": " + error};
                             out["file"] = file;
                             out["width"] = image.width;
                             out["height"] = image.height;
                         }
                         return out.dump();
                     });
}

#endif

}  // namespace app
