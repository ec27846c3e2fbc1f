// `isleworks play`: the game in a desktop window, stepped by the real frame
// time (vsync), drawn every frame. Closing the window quits (save and flush);
// the window losing focus is the game's focus loss.
#pragma once

#include <csignal>
#include <string>

#include "app/game_host.h"

namespace app {

struct PlayOptions {
    GameOptions game;
    double seconds = 0;                         // quit after this many real seconds; 0: until closed
    volatile std::sig_atomic_t* stop = nullptr;  // set by a signal handler: quit as if closed
    std::string capture;                        // PNG of the window's last frame, written at the end
};

// The exit code, or -1 with `error` set when no window could be opened.
int RunWindowedPlay(const PlayOptions& options, std::string& error);

}  // namespace app
