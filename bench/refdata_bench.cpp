// Data-table loader speed: parse throughput on a generated 10 MB table
// (target >= 300 MB/s), and loading the shipped tables from the asset root,
// one by one and all eleven together (target <= 5 ms in all).
#include <benchmark/benchmark.h>

#include <string>

#include "core/refdata/d2_table_mgr.h"
#include "core/refdata/ref_data_mgr.h"
#include "core/refdata/ref_tables.h"
#include "platform/log.h"

namespace {

using namespace game;

// Shaped like the level table: a key and fifteen numbers, some with groups.
const std::string& TenMegabyteTable() {
    static const std::string text = [] {
        std::string t = "generated level table\nLv";
        for (int c = 0; c < 15; ++c) t += "\tColumn" + std::to_string(c);
        t += "\n";
        for (int row = 1; t.size() < 10u * 1024 * 1024; ++row) {
            t += std::to_string(row);
            for (int c = 0; c < 15; ++c) {
                t += '\t';
                t += (c % 3 == 0) ? std::to_string(row * 1000 + c) : (c % 3 == 1) ? "1,500.25" : " 3.5e12 ";
            }
            t += "\r\n";
        }
        return t;
    }();
    return text;
}

// The parser alone: the text is handed over (moved in), as a caller that owns it can.
void BM_ParseTable10MB(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    const std::string& text = TenMegabyteTable();
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string input = text;
        state.ResumeTiming();
        ParsedTable table = D2TableMgr::LoadTableByText("bench", std::move(input), 2, 3);
        rows = table.size();
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ParseTable10MB)->Unit(benchmark::kMillisecond);

// The same with the copy of the text that LoadTable makes of a loaded resource.
void BM_ParseTable10MBWithCopy(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    const std::string& text = TenMegabyteTable();
    for (auto _ : state) {
        ParsedTable table = D2TableMgr::LoadTableByText("bench", text, 2, 3);
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseTable10MBWithCopy)->Unit(benchmark::kMillisecond);

void BM_ParseAndLoadRecords10MB(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    const std::string& text = TenMegabyteTable();
    for (auto _ : state) {
        ParsedTable table = D2TableMgr::LoadTableByText("bench", text, 2, 3);
        D2TableMgr::LoadByTable(RefUnits::cacheMap, table);
        state.PauseTiming();
        RefUnits::cacheMap.Clear();
        platform::Log::ClearCaptured();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseAndLoadRecords10MB)->Unit(benchmark::kMillisecond);

using Loader = void (*)();
struct ShippedTable {
    const char* name;
    Loader load;
};
const ShippedTable kShipped[] = {
    {"units", [] { BaseRefDataMgr::LoadGeneric(RefUnits::cacheMap); }},
    {"upgrade", [] { BaseRefDataMgr::LoadGeneric(RefUpgrade::cacheMap); }},
    {"upgradelvcost", [] { BaseRefDataMgr::LoadGeneric(RefUpgradeLvCost::cacheMap); }},
    {"tipgift", [] { BaseRefDataMgr::LoadGeneric(RefTipGift::cacheMap); }},
    {"boost", [] { BaseRefDataMgr::LoadGeneric(RefBoost::cacheMap); }},
    {"ceo", [] { BaseRefDataMgr::LoadGeneric(RefCEO::cacheMap); }},
    {"ceoskill", [] { BaseRefDataMgr::LoadGeneric(RefCEOSkill::cacheMap); }},
    {"mission", [] { BaseRefDataMgr::LoadGeneric(RefMission::cacheMap); }},
    {"research", [] { BaseRefDataMgr::LoadGeneric(RefResearch::cacheMap); }},
    {"shop", [] { BaseRefDataMgr::LoadGeneric(RefShop::cacheMap); }},
    {"language", [] { BaseRefDataMgr::LoadGeneric(RefLanguage::cacheMap); }},
};

// One shipped table: file read, parse and records, into an empty store.
void BM_LoadShippedTable(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    const ShippedTable& table = kShipped[state.range(0)];
    state.SetLabel(table.name);
    for (auto _ : state) {
        table.load();
        state.PauseTiming();
        RefDataMgr::ClearAll();
        platform::Log::ClearCaptured();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadShippedTable)->DenseRange(0, 10)->Unit(benchmark::kMicrosecond);

void BM_LoadAllShippedTables(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    for (auto _ : state) {
        for (const ShippedTable& table : kShipped) table.load();
        state.PauseTiming();
        RefDataMgr::ClearAll();
        platform::Log::ClearCaptured();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAllShippedTables)->Unit(benchmark::kMillisecond);

}  // namespace
