// Names of enumeration values: save keys and table cells use the member name
// ("SandTruckSpeed"). Declare the names once next to the enum, at global scope:
//   ISLE_ENUM_NAMES(UpgradePhase, {UpgradePhase::Sand, "Sand"}, {UpgradePhase::Grass, "Grass"})
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace game {

template <typename E>
struct EnumNames;  // specialised by ISLE_ENUM_NAMES

namespace detail {
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
}  // namespace detail

// The member name, or the number as text for a value without a name.
template <typename E>
std::string EnumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::kValues)
        if (v == value) return std::string(name);
    return std::to_string(static_cast<long long>(value));
}

template <typename E>
std::optional<E> ParseEnum(std::string_view text, bool ignoreCase = true) {
    for (const auto& [v, name] : EnumNames<E>::kValues)
        if (ignoreCase ? detail::EqualsIgnoreCase(text, name) : text == name) return v;
    return std::nullopt;
}

template <typename E>
bool IsDefinedEnum(E value) {
    for (const auto& [v, name] : EnumNames<E>::kValues)
        if (v == value) return true;
    return false;
}

template <typename E>
constexpr size_t EnumCount() {
    return sizeof(EnumNames<E>::kValues) / sizeof(EnumNames<E>::kValues[0]);
}

}  // namespace game

#define ISLE_ENUM_NAMES(E, ...)                                                  \
    template <>                                                                  \
    struct game::EnumNames<E> {                                                  \
        static constexpr std::pair<E, std::string_view> kValues[] = {__VA_ARGS__}; \
    };
