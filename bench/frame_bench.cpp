// A headless frame of the game after start-up has reached the main state.
#include <benchmark/benchmark.h>

#include "app/game_host.h"
#include "platform/log.h"

namespace {

void BM_EmptyGameFrame(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    app::GameOptions options;
    options.memorySave = true;
    options.clockUnixSeconds = 1700000000;
    app::GameHost host(options);
    host.StepFrames(60);
    for (auto _ : state) host.StepFrame();
}
BENCHMARK(BM_EmptyGameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
