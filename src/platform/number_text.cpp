#include "platform/number_text.h"

#include <fmt/format.h>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// Validates the shape [sign] digits-with-groups [. digits] [e [sign] digits] and
// returns it without group separators and without a leading '+'.
bool Normalise(std::string_view s, std::string& out, bool allowFraction) {
    s = Trim(s);
    out.clear();
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') out.push_back('-');
        ++i;
    }
    size_t digits = 0;
    bool lastWasGroup = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            out.push_back(c);
            ++digits;
            lastWasGroup = false;
        } else if (c == ',' && digits > 0) {
            lastWasGroup = true;
        } else {
            break;
        }
    }
    (void)lastWasGroup;
    size_t fracDigits = 0;
    if (allowFraction && i < s.size() && s[i] == '.') {
        out.push_back('.');
        ++i;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            out.push_back(s[i]);
            ++fracDigits;
        }
    }
    if (digits + fracDigits == 0) return false;
    if (allowFraction && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        out.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.push_back(s[i++]);
        size_t expDigits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits) out.push_back(s[i]);
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

bool ParseDouble(std::string_view text, double& out) {
    std::string norm;
    if (!Normalise(text, norm, true)) return false;
    double v = 0;
    if (*std::localeconv()->decimal_point == '.') {
        // strtod reads the normalised text exactly as the classic-locale stream below
        // does (both round correctly), without building a stream per number.
        v = std::strtod(norm.c_str(), nullptr);
        if (std::isinf(v)) return false;  // out of range
    } else {
        // The classic locale keeps '.' as the decimal point whatever the process locale says,
        // and works on standard libraries without floating-point from_chars.
        std::istringstream in(norm);
        in.imbue(std::locale::classic());
        in >> v;
        if (in.fail()) return false;  // out of range
    }
    out = v;
    return true;
}

bool ParseFloat(std::string_view text, float& out) {
    double d = 0;
    if (!ParseDouble(text, d)) return false;
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool ParseInt64(std::string_view text, int64_t& out) {
    std::string norm;
    if (!Normalise(text, norm, false)) return false;
    int64_t v = 0;
    auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v);
    if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) return false;
    out = v;
    return true;
}

bool ParseInt(std::string_view text, int& out) {
    int64_t v = 0;
    if (!ParseInt64(text, v)) return false;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

std::string FormatDouble(double value) { return fmt::format("{}", value); }
std::string FormatFloat(float value) { return fmt::format("{}", value); }

}  // namespace platform
