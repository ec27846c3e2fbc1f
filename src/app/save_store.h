// Opens the save store for a path; falls back to memory when the save cannot be opened.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/kv/key_value_store.h"

namespace app {

// `throwaway`: the file is deleted after the run, so its writes need not wait for the disk.
std::unique_ptr<platform::KeyValueStore> OpenSaveStore(const std::string& path, int64_t nowUnixSeconds,
                                                       bool throwaway = false);
std::string DefaultSaveFile();

}  // namespace app
