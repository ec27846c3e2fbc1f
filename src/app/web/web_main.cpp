// The browser entry: the page (tools/web/) or node (tools/web/headless.mjs)
// starts the game and talks to it through these functions. The game runs the
// same GameHost as the console; the page adds a real-time frame loop and feeds
// the pointer, focus and quit.
#include <emscripten.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/console.h"
#include "app/game_host.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/log.h"

namespace {

// The one running game of the page.
struct WebGame {
    std::unique_ptr<app::GameHost> host;
    std::unique_ptr<app::Console> console;
    std::string answer;        // the last command's answer, alive until the next call
    double lastTickMs = -1;    // real time of the previous animation frame
    double pendingSeconds = 0; // real time not yet stepped
    bool looping = false;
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
}

platform::HeadlessInputFeeder* Feeder() {
    WebGame& g = Game();
    return g.host ? g.host->Engine().HeadlessInput() : nullptr;
}

}  // namespace

extern "C" {

// Starts the game. `optionsJson`: {"seed":N, "clock":UNIX_SECONDS, "memorySave":bool,
// "save":ITEM, "deviceLang":NAME}; every field optional. Returns 1, or 0 when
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
    g.host = std::make_unique<app::GameHost>(options);
    g.console = std::make_unique<app::Console>(*g.host);
    return 1;
}

// Runs one console command (docs/console.md) and returns its answer line.
EMSCRIPTEN_KEEPALIVE const char* iw_command(const char* line) {
    WebGame& g = Game();
    g.answer = g.console ? g.console->Execute(line ? line : "") : "error: the game is not running";
    return g.answer.c_str();
}

// The real-time loop on the browser's animation frames.
EMSCRIPTEN_KEEPALIVE void iw_run() {
    WebGame& g = Game();
    if (g.looping || !g.host) return;
    g.looping = true;
    g.lastTickMs = -1;
    emscripten_set_main_loop(Tick, 0, 0);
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
