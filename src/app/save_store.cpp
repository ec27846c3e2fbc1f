#include "app/save_store.h"

#include <cstdlib>

#include "platform/kv/memory_key_value_store.h"
#include "platform/log.h"

namespace app {

std::string DefaultSaveFile() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/isleworks/save.db";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/isleworks/save.db";
}

std::unique_ptr<platform::KeyValueStore> OpenSaveStore(const std::string& path, int64_t /*nowUnixSeconds*/) {
    platform::Log::Warning("Save store not available yet; keeping the save in memory (" + path + ")");
    return std::make_unique<platform::MemoryKeyValueStore>();
}

}  // namespace app
