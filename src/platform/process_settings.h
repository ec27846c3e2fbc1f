// Settings the game asks of the process. The headless backend records them;
// the window backend applies sleep and vsync.
#pragma once

#include <string>

namespace platform {

struct ProcessSettings {
    std::string culture;         // number text always uses "." whatever this says
    int sleepTimeout = 0;        // -1: the screen never sleeps
    int vSyncCount = 0;
    std::string systemLanguage = "English";
    int rateDialogRequests = 0;  // how often the rating dialog was asked for
};

}  // namespace platform
