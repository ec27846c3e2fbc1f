// Cost of one send to 10 handlers with a 3-value argument array.
#include <benchmark/benchmark.h>

#include "core/bus/send.h"
#include "core/framework/singleton.h"

namespace {

struct Sink {
    double total = 0;
    // Index 1 is the middle of the three arguments sent, so one send to ten sinks adds 12.5 to
    // each of the ten totals.
    void OnMsg(const game::MsgArgs& args) { total += args.Get<double>(1); }
};

void BM_SendTenHandlers(benchmark::State& state) {
    Sink sinks[10];
    // Each callback is bound to the address of a local sink, so the array must outlive the last
    // send.
    for (auto& s : sinks) game::Send::RegisterMsg(game::SendType::MissionValueAdd, game::BroadcastCallBack::Of(&s, &Sink::OnMsg));
    const game::MsgArgs args{200, 12.5, 0};
    for (auto _ : state) {
        game::Send::SendMsg(game::SendType::MissionValueAdd, args);
        benchmark::DoNotOptimize(sinks[0].total);
    }
    game::SingletonRegistry::ResetAll();
}
BENCHMARK(BM_SendTenHandlers);

}  // namespace
