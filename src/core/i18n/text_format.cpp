/*
 * Fills placeholders in one pass from left to right. FormatText copies plain characters and, at an
 * opening brace, lets ParsePlaceholder split out index, width and format; TextArg::ToText turns
 * the chosen argument into text, which FormatText then pads. Inserted values are not scanned
 * again, so braces inside an argument come out unchanged.
 */
#include "core/i18n/text_format.h"

#include <cctype>

#include "core/util/decimal_text.h"
#include "platform/math/same_bits.h"
#include "platform/number_text.h"

namespace game {

bool TextArg::SameAs(const TextArg& o) const {
    // Arguments of different types differ even when they hold the same number, such as integer 3
    // and float 3. Past this line std::get on the other value cannot throw.
    if (m_value.index() != o.m_value.index()) return false;
    if (const float* f = std::get_if<float>(&m_value)) return platform::math::SameBits(*f, std::get<float>(o.m_value));
    if (const double* d = std::get_if<double>(&m_value)) return platform::math::SameBits(*d, std::get<double>(o.m_value));
    return m_value == o.m_value;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "N2", "F0", "D3": the letter and its digit count (default when none is given).
bool StandardFormat(std::string_view format, char& letter, int& digits, int defaultDigits) {
    if (format.empty()) return false;
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    if (format.size() == 1) {
        digits = defaultDigits;
        return true;
    }
    // At most two digits may follow the letter; a longer format such as "F100" is left to the
    // pattern parser.
    if (format.size() > 3) return false;
    int n = 0;
    for (size_t i = 1; i < format.size(); ++i) {
        if (!IsDigit(format[i])) return false;
        n = n * 10 + (format[i] - '0');
    }
    digits = n;
    return true;
}

// Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx: "é" takes
// two bytes but counts as one.
size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

struct Placeholder {
    size_t index = 0;
    int width = 0;  // negative: left-aligned
    std::string_view format;
    size_t end = 0;  // one past the closing brace
};

// Reads "{index[,width][:format]}" starting at the opening brace; false when malformed.
bool ParsePlaceholder(std::string_view text, size_t open, Placeholder& out) {
    size_t i = open + 1;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    size_t digits = 0;
    size_t index = 0;
    while (i < n && IsDigit(text[i])) {
        // Six digits at most, so the index cannot overflow; a seventh makes the placeholder
        // malformed.
        if (++digits > 6) return false;
        index = index * 10 + static_cast<size_t>(text[i] - '0');
        ++i;
    }
    if (digits == 0) return false;
    while (i < n && text[i] == ' ') ++i;
    int width = 0;
    if (i < n && text[i] == ',') {
        ++i;
        while (i < n && text[i] == ' ') ++i;
        const bool left = i < n && text[i] == '-';
        if (left) ++i;
        size_t widthDigits = 0;
        while (i < n && IsDigit(text[i])) {
            if (++widthDigits > 4) return false;
            width = width * 10 + (text[i] - '0');
            ++i;
        }
        if (widthDigits == 0) return false;
        if (left) width = -width;
        while (i < n && text[i] == ' ') ++i;
    }
    std::string_view format;
    if (i < n && text[i] == ':') {
        // Stopping at an opening brace too keeps an unclosed placeholder from swallowing the next
        // one: in "{0:N0 {1}" the first fails and {1} is still filled.
        const size_t start = ++i;
        while (i < n && text[i] != '}' && text[i] != '{') ++i;
        format = text.substr(start, i - start);
    }
    if (i >= n || text[i] != '}') return false;
    out.index = index;
    out.width = width;
    out.format = format;
    out.end = i + 1;
    return true;
}

}  // namespace

std::string TextArg::ToText() const {
    struct Visitor {
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return platform::FormatFloat(v); }
        std::string operator()(double v) const { return platform::FormatDouble(v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, m_value);
}

std::string TextArg::ToText(std::string_view format) const {
    if (format.empty() || std::holds_alternative<std::string>(m_value) || std::holds_alternative<bool>(m_value))
        return ToText();
    const bool isInteger = std::holds_alternative<int64_t>(m_value);
    const bool isFloat = std::holds_alternative<float>(m_value);
    const double value = isInteger  ? static_cast<double>(std::get<int64_t>(m_value))
                         : isFloat ? static_cast<double>(std::get<float>(m_value))
                                   : std::get<double>(m_value);
    // Significant digits a value can be trusted to carry: 7 for a float, 15 for a double.
    const int significant = isFloat ? 7 : 15;

    char letter = 0;
    int digits = 0;
    // Without a digit count, "N" or "F" gives two decimals for floating values and none for
    // integers.
    if (StandardFormat(format, letter, digits, isInteger ? 0 : 2)) {
        if (letter == 'F' || letter == 'N') {
            const DecimalPattern p{1, digits, digits, letter == 'N'};
            // Integers keep all their digits.
            return FormatDecimal(value, p, isInteger ? 17 : significant);
        }
        if (letter == 'D' && isInteger) {
            const int64_t v = std::get<int64_t>(m_value);
            // Adding 1 before negating avoids overflow on the lowest int64_t. Zeros go in before
            // the sign, so -5 under "D3" becomes "-005".
            std::string body = std::to_string(v < 0 ? -(v + 1) + 1ULL : static_cast<unsigned long long>(v));
            while (static_cast<int>(body.size()) < digits) body.insert(body.begin(), '0');
            return (v < 0 ? "-" : "") + body;
        }
    }
    DecimalPattern pattern;
    if (ParseDecimalPattern(std::string(format), pattern)) return FormatDecimal(value, pattern, isInteger ? 17 : significant);
    return ToText();
}

std::string FormatText(std::string_view text, const TextArgs& args) {
    std::string out;
    out.reserve(text.size() + 16);
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '{') {
            // Doubled braces are checked before placeholders, so "{{0}}" gives "{0}" and no
            // argument is used.
            if (i + 1 < n && text[i + 1] == '{') {
                out.push_back('{');
                i += 2;
                continue;
            }
            Placeholder ph;
            // Only the brace is copied and reading resumes right after it, so "{a {0}" with
            // argument 3 gives "{a 3".
            if (!ParsePlaceholder(text, i, ph)) {
                out.push_back('{');
                ++i;
                continue;
            }
            if (ph.index >= args.size()) {
                out.append(text.substr(i, ph.end - i));
            } else {
                std::string value = args[ph.index].ToText(ph.format);
                const size_t width = static_cast<size_t>(ph.width < 0 ? -ph.width : ph.width);
                const size_t len = CodePoints(value);
                if (len < width) {
                    // Width is a minimum and longer values are not cut. For 42, "{0,5}" puts three
                    // spaces in front and "{0,-5}" puts them behind.
                    const std::string pad(width - len, ' ');
                    value = ph.width < 0 ? value + pad : pad + value;
                }
                out += value;
            }
            i = ph.end;
            continue;
        }
        // A single closing brace fails this test and is copied below like any other character.
        if (c == '}' && i + 1 < n && text[i + 1] == '}') {
            out.push_back('}');
            i += 2;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace game
