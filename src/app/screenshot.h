// `isleworks screenshot`: the game run headless for some game time, one
// frame rendered offscreen (no display server, no GPU needed) into a PNG.
#pragma once

#include <string>

#include "app/game_host.h"

namespace app {

struct ScreenshotOptions {
    std::string out;
    std::string save;    // empty: a fresh game in memory
    std::string script;  // console commands, one per line, run before the seconds
    std::string data;
    std::string fonts;   // font dir searched first; "none": labels as boxes (headless measurer)
    double seconds = 3.0;
    uint64_t seed = 1;
    int64_t clock = 1767225600;  // a fixed start (2026-01-01), so pictures repeat
};

int RunScreenshot(const ScreenshotOptions& options);

}  // namespace app
