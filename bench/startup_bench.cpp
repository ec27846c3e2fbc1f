// Start-up cost, counted in every simulator run: the whole way from a new game
// host to the first frame of the main state (tables, managers, the island, the
// main window; target <= 15 ms), and its largest part on its own, reading the
// shipped World_01 template (about 350 kB of JSON) into a template.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "app/component_setup.h"
#include "app/game_host.h"
#include "core/framework/singleton.h"
#include "core/state/game_state_mgr.h"
#include "platform/assets/asset_root.h"
#include "platform/log.h"
#include "platform/template/component_registry.h"
#include "platform/template/template.h"
#include "platform/template/template_library.h"

namespace {

using namespace platform;

void BM_StartUpToMainState(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    int frames = 0;
    for (auto _ : state) {
        app::GameOptions options;
        options.memorySave = true;
        options.clockUnixSeconds = 1700000000;
        {
            app::GameHost host(options);
            frames = 0;
            while (frames < 600 && game::GameStateMgr::Instance().curState != game::GameState::Main) {
                host.StepFrame();
                ++frames;
            }
            state.PauseTiming();  // tearing the game down is not start-up
        }
        game::SingletonRegistry::ResetAll();
        TemplateLibrary::Global().Clear();  // each start reads its templates again, as a new process does
        state.ResumeTiming();
    }
    if (frames >= 600) state.SkipWithError("the main state was never reached");
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartUpToMainState)->Unit(benchmark::kMillisecond);

void BM_TemplateParseWorld01(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    app::RegisterGameComponents();
    const std::optional<std::string> text = AssetRoot::ReadText("templates/Island/World_01", ".json");
    if (!text) {
        state.SkipWithError("templates/Island/World_01.json not found");
        return;
    }
    for (auto _ : state) {
        auto tpl = Template::Parse(*text, "Island/World_01", "templates/Island/World_01.json",
                                   ComponentRegistry::Global());
        benchmark::DoNotOptimize(tpl);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text->size()));
    game::SingletonRegistry::ResetAll();
}
BENCHMARK(BM_TemplateParseWorld01)->Unit(benchmark::kMillisecond);

}  // namespace
