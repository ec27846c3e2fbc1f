// `isleworks sim`: the real game fast-forwarded headless at the fixed step,
// played by the autoplayer until a goal, with a progress bar and a summary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct SimOptions {
    std::string save;            // empty: a temporary save, removed afterwards
    std::string data;
    uint64_t seed = 1;
    int64_t clock = 1700000000;  // the wall clock starts here and follows the frames
    std::string until;           // sand|grass|setgrass|brick|build|island|cycle
    double minutes = 0;          // or a game-time budget
    double maxMinutes = 24 * 60; // give up after this much game time
    // Phases completed by the developer shortcut as soon as they open (to try later phases alone).
    std::vector<std::string> shortcut;
    bool clicks = false;         // the autoplayer acts by clicking the UI
    bool json = false;
    bool quiet = false;
    std::string report;          // DIR: write DIR/report.html and DIR/timeline.csv
    std::string trace;           // PATH: progress trace for the crash test
    std::string frameHash;       // PATH: one line per frame with a hash of the scene
    // The process ends with the run (the command line): with a throwaway save the game is
    // not taken apart afterwards, as nothing it would still write can be read.
    bool endsProcess = false;
};

// 0 when the goal was reached, 1 when the time ran out, 2 for bad options.
int RunSim(const SimOptions& options);

}  // namespace app
