// Where every asset file (tables, templates, sprites, fonts) is found. The root
// is <prefix>/share/isleworks/assets next to an installed <prefix>/bin binary,
// else the source tree's assets/ dir; SetOverride (the --data flag) replaces it.
//   auto text = platform::AssetRoot::ReadText("refdata/upgrade", ".tsv");
// Resource names are outside input: absolute names, "..", backslashes, NULs and
// anything resolving outside the root (symlinks included) are refused and logged.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class AssetRoot {
public:
    // The root in use: the override if set, else the default root.
    static std::filesystem::path Root();
    // The root found from the executable's location (computed once).
    static std::filesystem::path DefaultRoot();
    // The default root for an executable in `exeDir`: the installed layout
    // <prefix>/share/isleworks/assets when it exists, else the source assets dir.
    static std::filesystem::path RootForExecutableDir(const std::filesystem::path& exeDir);
    // Replaces the root (relative dirs are taken from the working directory);
    // an empty path goes back to the default root.
    static void SetOverride(const std::filesystem::path& dir);
    static void ClearOverride() { SetOverride({}); }
    static bool HasOverride();

    // Empty when the name is acceptable, else why it is refused. Pure check, no log.
    static std::string RefusalReason(std::string_view resourceName);

    // The file for a resource name plus extension (".tsv" or "tsv") under the
    // root, whether or not it exists; none (and an error line) when refused.
    static std::optional<std::filesystem::path> Resolve(std::string_view resourceName, std::string_view extension);
    // As Resolve, but a refused name is not logged (for reading ahead: the real read logs it).
    static std::optional<std::filesystem::path> Locate(std::string_view resourceName, std::string_view extension);
    // The file's bytes; none when refused (logged) or missing/unreadable (not logged:
    // callers log their own text).
    static std::optional<std::string> ReadText(std::string_view resourceName, std::string_view extension);
    // The bytes of a file found by Resolve or Locate; none when missing or unreadable. Not
    // logged, and safe on any thread: it reads no setting of the asset root.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
};

}  // namespace platform
