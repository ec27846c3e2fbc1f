// Fills "{0}", "{1}" ... placeholders of a (translated) text with argument
// values. Tolerant: it never fails, a placeholder it cannot fill (index beyond
// the arguments, unclosed or malformed braces) stays in the text as written.
// "{{" and "}}" give single braces. "{0:0.00}", "{0:N0}", "{0:F1}", "{0:D3}" and
// an alignment "{0,5}" are understood; an unknown format shows the plain value.
//   FormatText("Lv {0}", {3}) -> "Lv 3";  FormatText("{1}", {3}) -> "{1}"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game {

// One format argument: a number or a text, converted to text as the game shows it
// (floats and doubles in their shortest form, booleans as "True"/"False").
class TextArg {
public:
    TextArg(int v) : m_value(int64_t{v}) {}
    TextArg(long v) : m_value(int64_t{v}) {}
    TextArg(long long v) : m_value(static_cast<int64_t>(v)) {}
    TextArg(unsigned v) : m_value(int64_t{v}) {}
    TextArg(unsigned long v) : m_value(static_cast<int64_t>(v)) {}
    TextArg(unsigned long long v) : m_value(static_cast<int64_t>(v)) {}
    TextArg(float v) : m_value(v) {}
    TextArg(double v) : m_value(v) {}
    TextArg(bool v) : m_value(v) {}
    TextArg(const char* v) : m_value(std::string(v ? v : "")) {}
    TextArg(std::string v) : m_value(std::move(v)) {}
    TextArg(std::string_view v) : m_value(std::string(v)) {}

    // The plain text of the value.
    std::string ToText() const;
    // The text under a format ("N0", "0.00", ...); the plain text when the format does not apply.
    std::string ToText(std::string_view format) const;

    bool operator==(const TextArg& o) const { return m_value == o.m_value; }
    // The same value shown the same way: floating values bit for bit (-0 is not 0, a NaN is itself).
    bool SameAs(const TextArg& o) const;

private:
    std::variant<int64_t, float, double, bool, std::string> m_value;
};

using TextArgs = std::vector<TextArg>;

std::string FormatText(std::string_view text, const TextArgs& args);

}  // namespace game
