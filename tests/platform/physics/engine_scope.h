// A bare engine made current for the physics, navigation and animation tests,
// with frame stepping; needs nothing above the engine layer.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine.h"
#include "platform/log.h"

namespace platform::test_support {

class EngineScope : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Log::ClearCaptured();
        EngineConfig config;
        config.wallClock = std::make_unique<ManualWallClock>(int64_t{1700000000} * 1000);
        engine = std::make_unique<Engine>(std::move(config));
        Engine::SetCurrent(engine.get());
    }
    void TearDown() override {
        engine.reset();
        Engine::SetCurrent(nullptr);
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->Step(dt);
    }
    Scene& scene() { return engine->GetScene(); }

    std::unique_ptr<Engine> engine;
};

}  // namespace platform::test_support
