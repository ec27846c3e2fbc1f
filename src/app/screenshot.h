// `isleworks screenshot`: the game run headless for some game time, one
// frame rendered offscreen (no display server, no GPU needed) into a PNG.
#pragma once

#include <string>

#include "app/game_host.h"

namespace app {

struct ScreenshotOptions {
    std::string out;
    std::string save;    // empty: a fresh game in memory
    std::string script;  // console commands, one per line, run once the game is ready, before the seconds
    std::string data;
    std::string fonts;   // font dir searched first; "none": labels as boxes (headless measurer)
    double seconds = 3.0;
    uint64_t seed = 1;
    int64_t clock = 1767225600;  // a fixed start (2026-01-01), so pictures repeat
};

int RunScreenshot(const ScreenshotOptions& options);

// Steps the game until it is in its main state with the ground graph scanned
// (what the console's game commands need), at most `maxFrames` frames; false
// when it did not get there.
bool StepUntilReady(GameHost& host, int maxFrames = 600);

}  // namespace app
