#include "platform/assets/asset_root.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

fs::path& OverrideRoot() {
    static fs::path root;
    return root;
}

#if !defined(__EMSCRIPTEN__)
fs::path ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}
#endif

fs::path FindDefaultRoot() {
#if defined(__EMSCRIPTEN__)
    return fs::path("/assets");  // the packaged virtual file system
#else
    return AssetRoot::RootForExecutableDir(ExecutableDir());
#endif
}

// Canonical form when the dir exists (so symlinked roots compare right), else lexical.
fs::path Normalised(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    if (ec) return p.lexically_normal();
    return c;
}

bool IsInside(const fs::path& root, const fs::path& candidate) {
    const fs::path rel = candidate.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// Whether `relative` (a name without "..") under the canonical `root` stays inside it with
// symlinks followed. Only a symlink below the root can lead out, so the parts are looked at
// one by one and the whole path is resolved only when one of them is a link.
bool StaysInside(const fs::path& root, const fs::path& relative) {
    fs::path part = root;
    for (const fs::path& name : relative) {
        part /= name;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(part, ec);
        if (ec || !fs::exists(status)) return true;  // nothing further exists to follow
        if (fs::is_symlink(status)) return IsInside(root, Normalised(root / relative));
    }
    return true;
}

std::string WithExtension(std::string_view name, std::string_view extension) {
    std::string file(name);
    if (!extension.empty()) {
        if (extension.front() != '.') file.push_back('.');
        file.append(extension);
    }
    return file;
}

}  // namespace

fs::path AssetRoot::DefaultRoot() {
    static const fs::path root = FindDefaultRoot();
    return root;
}

fs::path AssetRoot::RootForExecutableDir(const fs::path& exeDir) {
    std::error_code ec;
    if (!exeDir.empty()) {
        fs::path installed = exeDir.parent_path() / "share" / "isleworks" / "assets";
        if (fs::is_directory(installed, ec)) return installed;
    }
#ifdef ISLEWORKS_SOURCE_ASSETS
    fs::path source(ISLEWORKS_SOURCE_ASSETS);
    if (fs::is_directory(source, ec)) return source;
#endif
    return fs::absolute("assets", ec);
}

fs::path AssetRoot::Root() { return OverrideRoot().empty() ? DefaultRoot() : OverrideRoot(); }

void AssetRoot::SetOverride(const fs::path& dir) {
    if (dir.empty()) {
        OverrideRoot().clear();
        return;
    }
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    OverrideRoot() = ec ? dir : absolute.lexically_normal();
}

bool AssetRoot::HasOverride() { return !OverrideRoot().empty(); }

std::string AssetRoot::RefusalReason(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.find('\0') != std::string_view::npos) return "contains a NUL character";
    if (name.find('\\') != std::string_view::npos) return "contains a backslash";
    if (name.find("..") != std::string_view::npos) return "contains \"..\"";
    if (name.front() == '/' || fs::path(std::string(name)).is_absolute()) return "is an absolute path";
    return {};
}

namespace {

// The file for a resource name, or none with the reason in `why`.
std::optional<fs::path> Find(std::string_view resourceName, std::string_view extension, std::string& why) {
    why = AssetRoot::RefusalReason(resourceName);
    if (why.empty() && extension.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        why = "bad extension";
    if (!why.empty()) return std::nullopt;
    const fs::path root = Normalised(AssetRoot::Root());
    const fs::path relative = WithExtension(resourceName, extension);
    // Follows symlinks of the existing part, so a link pointing out is caught.
    if (StaysInside(root, relative)) return root / relative;
    why = "resolves outside the asset root";
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> AssetRoot::Resolve(std::string_view resourceName, std::string_view extension) {
    std::string why;
    if (std::optional<fs::path> file = Find(resourceName, extension, why)) return file;
    std::string shown;
    for (char c : WithExtension(resourceName, extension)) shown.push_back(c == '\0' ? '?' : c);
    Log::Error("Refused resource name \"" + shown + "\": " + why);
    return std::nullopt;
}

std::optional<fs::path> AssetRoot::Locate(std::string_view resourceName, std::string_view extension) {
    std::string why;
    return Find(resourceName, extension, why);
}

std::optional<std::string> AssetRoot::ReadText(std::string_view resourceName, std::string_view extension) {
    std::optional<fs::path> path = Resolve(resourceName, extension);
    if (!path) return std::nullopt;
    return ReadFile(*path);
}

std::optional<std::string> AssetRoot::ReadFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // One read of the whole file; a file that grows meanwhile is read to its end.
    std::string text;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec) text.resize(static_cast<size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    if (in) text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

}  // namespace platform
