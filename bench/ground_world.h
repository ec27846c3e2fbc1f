// A headless engine over 600 m x 600 m of flat ground in 60 m box tiles, as a
// world template lays an island out: the base of the navigation and physics
// benchmarks, which add their own obstacles on top.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/colliders.h"
#include "platform/scene/node.h"
#include "platform/wall_clock.h"

namespace bench {

struct GroundWorld {
    std::unique_ptr<platform::Engine> engine;

    GroundWorld() {
        platform::Log::SetEchoToStderr(false);
        platform::EngineConfig config;
        config.wallClock = std::make_unique<platform::ManualWallClock>(int64_t{1700000000} * 1000);
        engine = std::make_unique<platform::Engine>(std::move(config));
        platform::Engine::SetCurrent(engine.get());
        platform::Scene& scene = engine->GetScene();
        for (int tz = 0; tz < 10; ++tz)
            for (int tx = 0; tx < 10; ++tx) {
                platform::Node* n = scene.CreateNode("ground");
                n->SetPosition({-270.f + 60.f * static_cast<float>(tx), -0.5f, -270.f + 60.f * static_cast<float>(tz)});
                n->AddComponent<platform::BoxCollider>()->size = {60.f, 1.f, 60.f};
            }
    }
    ~GroundWorld() {
        engine.reset();
        platform::Engine::SetCurrent(nullptr);
    }
    GroundWorld(const GroundWorld&) = delete;
    GroundWorld& operator=(const GroundWorld&) = delete;
};

}  // namespace bench
