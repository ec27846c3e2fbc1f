// Where the save file lives: `$XDG_DATA_HOME/isleworks/save.db`, falling back to
// `~/.local/share/isleworks/save.db`. The environment is read through an injectable
// lookup so tests never depend on the machine; a `--save PATH` given by the caller wins.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

// Returns the variable's value, or nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment (getenv).
std::optional<std::string> ProcessEnv(const std::string& name);

// The default save path, or an empty string when neither an absolute
// XDG_DATA_HOME nor HOME is known (the caller then runs without a save).
std::string DefaultSavePath(const EnvLookup& env = ProcessEnv);

// Creates the directory that will hold `savePath`, and any missing parents,
// with mode 0700. True when it exists afterwards; otherwise `error` says why.
bool CreateSaveDirectory(const std::string& savePath, std::string& error);

}  // namespace platform
