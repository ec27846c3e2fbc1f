// Fixtures for tests: a bare engine made current (EngineTest), or a whole
// headless game with Launch on an in-memory save (GameTest).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/game_host.h"
#include "core/framework/singleton.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace testing_support {

// Subclasses that override SetUp or TearDown must call these versions, because the engine exists
// only between the two.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetEchoToStderr(false);
        platform::Log::ClearCaptured();
        platform::EngineConfig config;
        // The clock starts at a fixed time, so runs are repeatable. The int64_t comes before the
        // multiplication because 1.7e12 milliseconds does not fit in 32 bits.
        config.wallClock = std::make_unique<platform::ManualWallClock>(int64_t{1700000000} * 1000);
        engine = std::make_unique<platform::Engine>(std::move(config));
        platform::Engine::SetCurrent(engine.get());
    }
    void TearDown() override {
        // Singletons are reset while the engine is still current, and again once it is gone, so
        // that one created during the engine's teardown cannot leak into the next test.
        game::SingletonRegistry::ResetAll();
        engine.reset();
        platform::Engine::SetCurrent(nullptr);
        game::SingletonRegistry::ResetAll();
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->Step(dt);
    }
    platform::Scene& scene() { return engine->GetScene(); }

    std::unique_ptr<platform::Engine> engine;
};

// The host builds and owns its engine, so tests reach it through engine() and advance it with host
// frames.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetEchoToStderr(false);
        platform::Log::ClearCaptured();
        app::GameOptions options;
        options.memorySave = true;
        options.clockUnixSeconds = 1700000000;
        host = std::make_unique<app::GameHost>(options);
    }
    void TearDown() override { host.reset(); }
    void Frames(int n) { host->StepFrames(n); }
    platform::Engine& engine() { return host->Engine(); }

    std::unique_ptr<app::GameHost> host;
};

}  // namespace testing_support
