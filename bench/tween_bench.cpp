// One frame's tween update with 1 000 running tweens: node moves, a mix of
// node kinds (move, Euler rotation, scale, Catmull-Rom path with orientation),
// and generic float values without a node.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/log.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"

namespace {

constexpr int kTweens = 1000;
// Long enough that no tween ends while the benchmark runs.
constexpr float kDuration = 1e7f;

struct World {
    // Declared first because the scene and the tween manager are both built with its address.
    platform::FrameTime time;
    platform::Scene scene{&time};
    platform::TweenManager tweens{&time};
    // Parentheses matter here: with braces, the vector would hold the two numbers 1000 and 0
    // instead of 1000 zeros. It is never resized, so pointers into it stay good for the tweens.
    std::vector<float> values = std::vector<float>(kTweens, 0.f);

    void Frame() {
        // The clock moves before the tweens read it, so each update sees a step of one sixtieth of
        // a second.
        time.Advance(1.f / 60.f);
        tweens.Update(time);
    }
};

void BM_TweenUpdate_1000Moves(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    World w;
    platform::Node* root = w.scene.CreateNode("root");
    for (int i = 0; i < kTweens; ++i) {
        platform::Node* n = w.scene.CreateNode("n", root);
        w.tweens.Move(n, glm::vec3(i, 10, -i), kDuration).SetEase(platform::Ease::Linear);
    }
    // One frame runs outside the timed loop, so that whatever a tween does only on its first
    // update is not counted.
    w.Frame();
    for (auto _ : state) w.Frame();
    state.counters["tweens"] = static_cast<double>(w.tweens.ActiveCount());
}
BENCHMARK(BM_TweenUpdate_1000Moves)->Unit(benchmark::kMicrosecond);

void BM_TweenUpdate_1000Mixed(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    World w;
    platform::Node* root = w.scene.CreateNode("root");
    platform::PathOptions path;
    path.orientToPath = true;
    for (int i = 0; i < kTweens; ++i) {
        platform::Node* n = w.scene.CreateNode("n", root);
        // The remainder deals the kinds out evenly: nodes 0, 4, 8 move, nodes 1, 5, 9 rotate, and
        // so on, 250 tweens of each kind.
        switch (i % 4) {
            case 0: w.tweens.Move(n, glm::vec3(i, 0, 0), kDuration); break;
            case 1: w.tweens.LocalRotate(n, glm::vec3(0, 170, 0), kDuration); break;
            case 2: w.tweens.Scale(n, 2.f, kDuration); break;
            default:
                w.tweens.Path(n, {{0, 0, 10}, {10, 5, 10}, {10, 0, 0}}, kDuration, path).SetEase(platform::Ease::Linear);
        }
    }
    w.Frame();
    for (auto _ : state) w.Frame();
    state.counters["tweens"] = static_cast<double>(w.tweens.ActiveCount());
}
BENCHMARK(BM_TweenUpdate_1000Mixed)->Unit(benchmark::kMicrosecond);

void BM_TweenUpdate_1000Floats(benchmark::State& state) {
    World w;
    for (int i = 0; i < kTweens; ++i) {
        platform::FloatProperty p;
        float* v = &w.values[static_cast<size_t>(i)];
        // The lambdas capture the pointer by value, since v itself is gone after this pass of the
        // loop while the tween goes on reading and writing the float.
        p.get = [v] { return *v; };
        p.set = [v](const float& x) { *v = x; };
        p.target = v;
        w.tweens.To(p, 1.f, kDuration);
    }
    w.Frame();
    for (auto _ : state) w.Frame();
    // Reported so that a reader can see how many tweens were still running when the timing ended.
    state.counters["tweens"] = static_cast<double>(w.tweens.ActiveCount());
}
BENCHMARK(BM_TweenUpdate_1000Floats)->Unit(benchmark::kMicrosecond);

}  // namespace
