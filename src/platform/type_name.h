// Bare class name of a type at compile time ("Launch", not "game::Launch"),
// used for scene-singleton node names and log lines.
#pragma once

#include <string>
#include <string_view>

namespace platform {

template <typename T>
constexpr std::string_view RawTypeName() {
#if defined(__clang__) || defined(__GNUC__)
    return __PRETTY_FUNCTION__;
#else
#error "unsupported compiler"
#endif
}

template <typename T>
std::string BareTypeName() {
    std::string_view raw = RawTypeName<T>();
    // GCC: "... [with T = ns::Name; ...]", clang: "... [T = ns::Name]"
    size_t start = raw.find("T = ");
    if (start == std::string_view::npos) return std::string(raw);
    start += 4;
    size_t end = raw.find_first_of(";]", start);
    std::string_view full = raw.substr(start, end - start);
    size_t templ = full.find('<');
    std::string_view head = templ == std::string_view::npos ? full : full.substr(0, templ);
    size_t colon = head.rfind("::");
    if (colon != std::string_view::npos) {
        full.remove_prefix(colon + 2);
    }
    return std::string(full);
}

}  // namespace platform
