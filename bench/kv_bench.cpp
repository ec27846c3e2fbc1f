// Costs of the save file on the game's main thread: one set within a frame, and
// the end-of-frame commit of 100 changed keys, on a file in a temporary directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/kv/sqlite_key_value_store.h"
#include "platform/log.h"

namespace {

class BenchSave {
public:
    BenchSave() {
        std::string pattern = (std::filesystem::temp_directory_path() / "isleworks-kv-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_dir = pattern;
        store = platform::SqliteKeyValueStore::Open(m_dir + "/save.db", 0);
        if (!store) return;
        // A save of realistic size: about a thousand keys.
        for (int i = 0; i < 1000; ++i) {
            keys.push_back(fmt::format("Island_{}_Box_{}__BoxItemNumber_{}", i % 5 + 1, i % 7, i));
            store->SetInt(keys.back(), i);
        }
        store->Flush();
    }
    ~BenchSave() {
        store.reset();
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }

    std::unique_ptr<platform::SqliteKeyValueStore> store;
    std::vector<std::string> keys;

private:
    std::string m_dir;
};

void BM_KvSetIntWithinFrame(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    BenchSave save;
    if (!save.store) return state.SkipWithError("cannot open the save");
    size_t i = 0;
    int value = 0;
    for (auto _ : state) {
        save.store->SetInt(save.keys[i], ++value);
        if (++i == 100) i = 0;
    }
}
BENCHMARK(BM_KvSetIntWithinFrame);

void BM_KvSetStringWithinFrame(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    BenchSave save;
    if (!save.store) return state.SkipWithError("cannot open the save");
    const std::string gold = "123456789012345";
    size_t i = 0;
    for (auto _ : state) {
        save.store->SetString(save.keys[i], gold);
        if (++i == 100) i = 0;
    }
}
BENCHMARK(BM_KvSetStringWithinFrame);

// A frame that changes 100 keys, sets and commit included; the journal's
// periodic checkpoint is part of the average.
void BM_KvEndFrame100ChangedKeys(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    BenchSave save;
    if (!save.store) return state.SkipWithError("cannot open the save");
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int k = 0; k < 100; ++k) save.store->SetInt(save.keys[(frame * 37 + k * 9) % 1000], frame);
        save.store->EndFrame();
    }
}
BENCHMARK(BM_KvEndFrame100ChangedKeys)->Unit(benchmark::kMicrosecond);

void BM_KvFlush(benchmark::State& state) {
    platform::Log::SetEchoToStderr(false);
    BenchSave save;
    if (!save.store) return state.SkipWithError("cannot open the save");
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int k = 0; k < 100; ++k) save.store->SetInt(save.keys[k], frame);
        save.store->Flush();
    }
}
BENCHMARK(BM_KvFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
