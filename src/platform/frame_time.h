// The frame clock: the only source of game time. Scaled time drives the game,
// unscaled time the window animations.
#pragma once

#include <cstdint>

namespace platform {

struct FrameTime {
    float deltaTime = 0.f;          // scaled delta of the current frame
    float unscaledDeltaTime = 0.f;  // real step of the current frame
    double time = 0.0;              // scaled seconds since start
    double unscaledTime = 0.0;      // unscaled seconds since start
    float timeScale = 1.f;          // the game never changes it, tests may
    int64_t frameCount = 0;         // frames begun so far

    void Advance(float unscaledDelta) {
        unscaledDeltaTime = unscaledDelta;
        deltaTime = unscaledDelta * timeScale;
        time += deltaTime;
        unscaledTime += unscaledDelta;
        ++frameCount;
    }
};

}  // namespace platform
