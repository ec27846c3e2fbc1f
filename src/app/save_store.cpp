/*
 * Chooses where the save lives: the browser's storage in an Emscripten build, an SQLite file
 * elsewhere. In the file version, a missing path or a failed open is logged and answered with a
 * memory store, so the game can run but its progress ends with the process.
 */
#include "app/save_store.h"

#include "platform/kv/memory_key_value_store.h"
#include "platform/kv/save_path.h"
#include "platform/log.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web/browser_storage.h"
#else
#include "platform/kv/sqlite_key_value_store.h"
#endif

namespace app {

#if defined(__EMSCRIPTEN__)
// The browser keeps the save in its own storage, under this path as the item's name.
std::string DefaultSaveFile() { return "/isleworks/save"; }

// The unnamed last parameter is the throwaway flag, which has no effect here.
std::unique_ptr<platform::KeyValueStore> OpenSaveStore(const std::string& path, int64_t nowUnixSeconds, bool) {
    return platform::OpenBrowserSave(path.empty() ? DefaultSaveFile() : path, nowUnixSeconds);
}
#else
std::string DefaultSaveFile() { return platform::DefaultSavePath(); }

std::unique_ptr<platform::KeyValueStore> OpenSaveStore(const std::string& path, int64_t nowUnixSeconds,
                                                       bool throwaway) {
    // The host has already replaced an empty option by the default path, so a path still empty
    // here means that no default was found either.
    if (path.empty()) {
        platform::Log::Error("No save location is known (set XDG_DATA_HOME or HOME, or pass --save); "
                             "this run keeps its save in memory");
        return std::make_unique<platform::MemoryKeyValueStore>();
    }
    if (auto store = platform::SqliteKeyValueStore::Open(path, nowUnixSeconds, throwaway)) return store;
    platform::Log::Error("The save " + path + " cannot be opened; this run keeps its save in memory");
    return std::make_unique<platform::MemoryKeyValueStore>();
}
#endif

}  // namespace app
