// Drawing busy island-1 scenes with the software GL renderer (Mesa llvmpipe
// through EGL, no display): (1) the Sand phase filled, the largest sand, grass
// and brick fleets and crews bought and at work for a while, the main screens
// open; (2) Brick and Build at once, the earlier phases done by the shortcut,
// every brick truck and builder at work. Target: a frame (build + draw +
// finish) within 16.7 ms. Process CPU time counts the rasteriser's threads too.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/console.h"
#include "app/game_host.h"
#include "app/screenshot.h"
#include "platform/camera/camera.h"
#include "platform/camera/screen.h"
#include "platform/input/headless_input_feeder.h"
#include "platform/log.h"
#include "platform/render/gl/scene_snapshot.h"

namespace {

enum class Moment { BusiestIsland, BrickAndBuild };

struct BusyIsland {
    std::unique_ptr<app::GameHost> host;
    platform::SceneSnapshot snapshot;
    Moment moment;
    bool ok = false;

    explicit BusyIsland(Moment m) : moment(m) {
        platform::Log::SetEchoToStderr(false);
        app::GameOptions options;
        options.memorySave = true;
        options.clockUnixSeconds = 1767225600;
        options.realFonts = true;
        host = std::make_unique<app::GameHost>(options);
        app::Console console(*host);
        if (m == Moment::BusiestIsland) {
            console.Execute("seconds 2");
            host->Engine().HeadlessInput()->HoldKey("A", 360);  // developer key: fill the sand points
            host->StepFrames(361);
            console.Execute("give gold 1000000000000000000000000");
            const char* fleets[] = {"SandTruckNumber", "GrassTruckNumber", "GrassWorkerNumber", "BrickTruckNumber",
                                    "BuildWorkerNumber"};
            for (const char* type : fleets)
                for (int i = 0; i < 20; ++i) console.Execute(std::string("upgrade ") + type);
            console.Execute("seconds 20");
        } else {
            // The moment the headless Brick-and-Build frame benchmark times.
            app::StepUntilReady(*host);
            console.Execute("give gold 1000000000000000000000000");
            for (const char* phase : {"Sand", "Grass", "SetGrass"}) console.Execute(std::string("phase complete ") + phase);
            for (const char* type : {"BrickTruckNumber", "BuildWorkerNumber", "BuildWorkerCapacity"})
                for (int i = 0; i < 20; ++i) console.Execute(std::string("upgrade ") + type);
            host->StepSeconds(40.0);
        }
        std::string error;
        ok = snapshot.Create(platform::Screen::Width(), platform::Screen::Height(), error);
    }
};

BusyIsland& Island(Moment m = Moment::BusiestIsland) {
    // One game at a time (the game's managers are singletons); the last is left to the end of the process.
    static BusyIsland* island = nullptr;
    if (!island || island->moment != m) {
        delete island;
        island = new BusyIsland(m);
    }
    return *island;
}

void Counters(benchmark::State& state, const platform::RenderFrame& f, int drawCalls) {
    state.counters["meshes"] = static_cast<double>(f.InstanceCount());
    state.counters["particles"] = static_cast<double>(f.particles.size());
    state.counters["ui_layers"] = static_cast<double>(f.ui.size());
    state.counters["draw_calls"] = drawCalls;
}

// The whole frame as the window does it: gather, draw, wait for the pixels.
void RenderWholeFrames(benchmark::State& state, Moment moment) {
    BusyIsland& w = Island(moment);
    if (!w.ok) {
        state.SkipWithError("no offscreen GL ES 3 context");
        return;
    }
    platform::Scene& scene = w.host->Engine().GetScene();
    for (auto _ : state) {
        w.snapshot.Render(scene, platform::Camera::Main(), nullptr);
        w.snapshot.Finish();
    }
    Counters(state, w.snapshot.LastFrame(), w.snapshot.Renderer().DrawCalls());
}

void BM_RenderBusiestIslandOneFrame(benchmark::State& state) { RenderWholeFrames(state, Moment::BusiestIsland); }
BENCHMARK(BM_RenderBusiestIslandOneFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_RenderBrickAndBuildFrame(benchmark::State& state) { RenderWholeFrames(state, Moment::BrickAndBuild); }

// Only the gathering: scene walk, instances, UI batches (main thread).
void BM_RenderBuildFrame(benchmark::State& state) {
    BusyIsland& w = Island();
    if (!w.ok) {
        state.SkipWithError("no offscreen GL ES 3 context");
        return;
    }
    platform::Scene& scene = w.host->Engine().GetScene();
    for (auto _ : state) benchmark::DoNotOptimize(w.snapshot.Build(scene, platform::Camera::Main()));
}
BENCHMARK(BM_RenderBuildFrame)->Unit(benchmark::kMillisecond);

// Only the drawing of a gathered frame, to the finished pixels.
void BM_RenderDrawFrame(benchmark::State& state) {
    BusyIsland& w = Island();
    if (!w.ok) {
        state.SkipWithError("no offscreen GL ES 3 context");
        return;
    }
    platform::RenderFrame frame = w.snapshot.Build(w.host->Engine().GetScene(), platform::Camera::Main());
    // The parts apart: 1 without particles, 2 without UI, 3 without meshes and shadows.
    if (state.range(0) == 1) frame.particles.clear();
    if (state.range(0) == 2) frame.ui.clear();
    if (state.range(0) == 3) {
        frame.batches.clear();
        frame.shadows.clear();
    }
    for (auto _ : state) {
        w.snapshot.Draw(frame);
        w.snapshot.Finish();
    }
    Counters(state, frame, w.snapshot.Renderer().DrawCalls());
}
BENCHMARK(BM_RenderDrawFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Registered last: its game replaces the busiest island's.
BENCHMARK(BM_RenderBrickAndBuildFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
