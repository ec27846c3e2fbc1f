/*
 * Works out where the save goes from environment variables and makes the directory for it. The
 * path comes from the lookup passed in and is empty when no usable base is known. Directory
 * creation takes such a path, cuts off the file name and makes the missing levels from the top
 * down.
 */
#include "platform/kv/save_path.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// An unset variable, an empty one and an empty lookup function, which would throw if called, all
// give an empty string.
std::string NonEmpty(const EnvLookup& env, const std::string& name) {
    std::optional<std::string> value = env ? env(name) : std::nullopt;
    return value ? *value : std::string();
}

std::string WithoutTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::string> ProcessEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string DefaultSavePath(const EnvLookup& env) {
    // Relative values of XDG_DATA_HOME are invalid and must be ignored.
    std::string dataHome = NonEmpty(env, "XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') {
        std::string home = NonEmpty(env, "HOME");
        if (home.empty()) return {};
        dataHome = WithoutTrailingSlashes(home) + "/.local/share";
    }
    return WithoutTrailingSlashes(dataHome) + "/isleworks/save.db";
}

bool CreateSaveDirectory(const std::string& savePath, std::string& error) {
    size_t slash = savePath.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;  // current or root directory
    std::string dir = savePath.substr(0, slash);
    if (IsDirectory(dir)) return true;
    // Create each missing component in turn, like `mkdir -p -m 0700`.
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        // For "/a/b" the prefixes tried are "/a" and then "/a/b".
        if (pos != dir.size() && dir[pos] != '/') continue;
        std::string prefix = dir.substr(0, pos);
        // In "/a//b" the second slash gives "/a/", already handled as "/a".
        if (prefix.back() == '/') continue;
        if (::mkdir(prefix.c_str(), 0700) == 0) continue;
        // Saved at once, since the stat() inside IsDirectory() may overwrite errno.
        int err = errno;
        if (err == EEXIST && IsDirectory(prefix)) continue;
        error = "cannot create directory " + prefix + ": " +
                (err == EEXIST ? std::string("a file of that name exists") : std::string(std::strerror(err)));
        return false;
    }
    return true;
}

}  // namespace platform
