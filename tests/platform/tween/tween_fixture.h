// A frame loop for tween tests: clock, scene and tween manager, stepped in
// the order the engine uses (clock, tweens, then the scene's components).
#pragma once

#include <gtest/gtest.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include "platform/log.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"

namespace platform::tween_test {

inline ::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(eps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(a) << " != " << glm::to_string(b);
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEchoToStderr(false);
        Log::ClearCaptured();
    }
    void Step(float dt) {
        time.Advance(dt);
        tweens.Update(time);
        scene.Step();
    }
    void Steps(int n, float dt) {
        for (int i = 0; i < n; ++i) Step(dt);
    }
    Node* MakeNode(const char* name = "n", Node* parent = nullptr) { return scene.CreateNode(name, parent); }

    FrameTime time;
    Scene scene{&time};
    TweenManager tweens{&time};
};

}  // namespace platform::tween_test
