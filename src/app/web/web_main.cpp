// The browser entry: the page (tools/web/) or node (tools/web/headless.mjs)
// starts the game and talks to it through these functions. The game runs the
// same GameHost as the console; the page adds a real-time frame loop and feeds
// the pointer, focus and quit.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/console.h"
#include "app/game_host.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/log.h"
#include "platform/render/gl/atlas_sprites.h"
#include "platform/render/gl/atlas_text.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/material.h"
#include "platform/render/render_frame.h"
#include "platform/text/text_engine.h"

namespace {

// The one running game of the page.
struct WebGame {
    std::unique_ptr<app::GameHost> host;
    std::unique_ptr<app::Console> console;
    std::string answer;        // the last command's answer, alive until the next call
    double lastTickMs = -1;    // real time of the previous animation frame
    double pendingSeconds = 0; // real time not yet stepped
    bool looping = false;
    // Drawing on the page's canvas (WebGL 2 runs the renderer's GL ES 3 code).
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::unique_ptr<platform::GlAtlasSprites> sprites;
    std::unique_ptr<platform::GlAtlasText> text;
    int64_t framesDrawn = 0;
    platform::MaterialLibrary materials;
};

WebGame& Game() {
    static WebGame game;
    return game;
}

// Real time is only the pace: every step is the fixed 1/60 s, so a seeded run
// replays exactly. A long gap (hidden tab, debugger) is dropped, not caught up.
constexpr int kMaxStepsPerTick = 4;

void Tick() {
    WebGame& g = Game();
    if (!g.host) return;
    const double now = emscripten_get_now();
    if (g.lastTickMs >= 0) g.pendingSeconds += (now - g.lastTickMs) / 1000.0;
    g.lastTickMs = now;
    int steps = 0;
    while (g.pendingSeconds >= app::GameHost::kFixedDelta && steps < kMaxStepsPerTick) {
        g.host->StepFrame();
        g.pendingSeconds -= app::GameHost::kFixedDelta;
        ++steps;
    }
    if (steps == kMaxStepsPerTick) g.pendingSeconds = 0;
    if (g.renderer && steps > 0) {
        const glm::ivec2 size{platform::Screen::Width(), platform::Screen::Height()};
        const platform::RenderFrame frame = platform::BuildRenderFrame(
            g.host->Engine().GetScene(), platform::Camera::Main(), size, *g.sprites, *g.text, &g.materials);
        g.text->Upload();
        g.renderer->Draw(frame, {0, 0, size.x, size.y});
        ++g.framesDrawn;
    }
}

// A WebGL 2 context on the page's canvas; without one the game runs undrawn.
void StartDrawing(WebGame& g) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = false;
    attrs.depth = true;
    attrs.antialias = true;
    g.gl = emscripten_webgl_create_context("#canvas", &attrs);
    if (g.gl <= 0 || emscripten_webgl_make_context_current(g.gl) != EMSCRIPTEN_RESULT_SUCCESS) {
        platform::Log::Error("This browser gives the page no WebGL 2: the game runs without drawing");
        g.gl = 0;
        return;
    }
    emscripten_set_canvas_element_size("#canvas", platform::Screen::Width(), platform::Screen::Height());
    auto renderer = std::make_unique<platform::GlRenderer>();
    if (!renderer->Init()) {
        platform::Log::Error("The renderer could not start: the game runs without drawing");
        return;
    }
    g.sprites = std::make_unique<platform::GlAtlasSprites>(*renderer);
    g.text = std::make_unique<platform::GlAtlasText>(*renderer);
    g.renderer = std::move(renderer);
}

platform::HeadlessInputFeeder* Feeder() {
    WebGame& g = Game();
    return g.host ? g.host->Engine().HeadlessInput() : nullptr;
}

}  // namespace

extern "C" {

// Starts the game. `optionsJson`: {"seed":N, "clock":UNIX_SECONDS, "memorySave":bool,
// "save":ITEM, "deviceLang":NAME, "fonts":bool}; every field optional. Labels
// measure and draw with the packaged fonts unless "fonts" is false (the
// headless measurer then, as in `isleworks sim`). Returns 1, or 0 when
// the options are not JSON (an error line says so) or a game already runs.
EMSCRIPTEN_KEEPALIVE int iw_start(const char* optionsJson) {
    WebGame& g = Game();
    if (g.host) {
        platform::Log::Error("The game is already running");
        return 0;
    }
    const nlohmann::json o = nlohmann::json::parse(optionsJson ? optionsJson : "{}", nullptr, false);
    if (o.is_discarded() || !o.is_object()) {
        platform::Log::Error(std::string("The start options are not a JSON object: ") + (optionsJson ? optionsJson : ""));
        return 0;
    }
    app::GameOptions options;
    options.seed = o.value("seed", uint64_t{1});
    if (o.contains("clock") && o["clock"].is_number()) options.clockUnixSeconds = o["clock"].get<int64_t>();
    options.memorySave = o.value("memorySave", false);
    options.savePath = o.value("save", std::string());
    options.deviceLanguage = o.value("deviceLang", std::string());
    options.realFonts = o.value("fonts", true);
    g.host = std::make_unique<app::GameHost>(options);
    g.console = std::make_unique<app::Console>(*g.host);
    g.console->Register("page", "page: what the page has drawn (frames, glyphs in the text atlas)",
                        [](const app::Console::Args&) {
                            WebGame& game = Game();
                            const platform::text::GlyphAtlas& atlas = game.host->Text().Atlas();
                            return nlohmann::json{{"drawing", game.renderer != nullptr},
                                                  {"frames", game.framesDrawn},
                                                  {"fonts", game.host->Text().HasFonts()},
                                                  {"glyphs", atlas.GlyphCount()},
                                                  {"atlasPages", atlas.PageCount()}}
                                .dump();
                        });
    return 1;
}

// Runs one console command (docs/console.md) and returns its answer line.
EMSCRIPTEN_KEEPALIVE const char* iw_command(const char* line) {
    WebGame& g = Game();
    g.answer = g.console ? g.console->Execute(line ? line : "") : "error: the game is not running";
    return g.answer.c_str();
}

// The real-time loop on the browser's animation frames, drawn on the page's canvas.
// Returns 1 when the game draws, 0 when it runs undrawn.
EMSCRIPTEN_KEEPALIVE int iw_run() {
    WebGame& g = Game();
    if (g.looping || !g.host) return g.renderer ? 1 : 0;
    g.looping = true;
    StartDrawing(g);
    g.lastTickMs = -1;
    emscripten_set_main_loop(Tick, 0, 0);
    return g.renderer ? 1 : 0;
}

// The pointer in screen pixels, origin bottom-left: kind 0 press, 1 move, 2 release.
// Delivered with the next frame.
EMSCRIPTEN_KEEPALIVE void iw_pointer(int kind, float x, float y) {
    platform::HeadlessInputFeeder* feeder = Feeder();
    if (!feeder || !std::isfinite(x) || !std::isfinite(y)) return;
    const glm::vec2 p{x, y};
    if (kind == 0)
        feeder->PressPointer(p);
    else if (kind == 1)
        feeder->MovePointer(p);
    else if (kind == 2)
        feeder->ReleasePointer(p);
}

// One finger of a touch screen, in screen pixels, origin bottom-left: kind 0
// down, 1 move, 2 up, 3 cancelled (the browser took the gesture). Every finger
// is a touch, as the desktop's finger events are, so two of them pinch the
// camera; the first finger's pointer comes from the page's pointer events.
// Delivered with the next frame, in the order they came.
EMSCRIPTEN_KEEPALIVE void iw_touch(int kind, int finger, float x, float y) {
    platform::HeadlessInputFeeder* feeder = Feeder();
    if (!feeder || !std::isfinite(x) || !std::isfinite(y)) return;
    const glm::vec2 p{x, y};
    if (kind == 0)
        feeder->BeginTouch(finger, p);
    else if (kind == 1)
        feeder->MoveTouch(finger, p);
    else if (kind == 2)
        feeder->EndTouch(finger, p);
    else if (kind == 3)
        feeder->CancelTouch(finger);
}

// The page was hidden (0) or shown again (1): losing the focus saves.
EMSCRIPTEN_KEEPALIVE void iw_focus(int hasFocus) {
    WebGame& g = Game();
    if (g.host) g.host->SetFocus(hasFocus != 0);
}

// The page is going away: the application-quit path (save, then flush).
EMSCRIPTEN_KEEPALIVE void iw_quit() {
    WebGame& g = Game();
    if (g.host) g.host->Quit();
}

}  // extern "C"
