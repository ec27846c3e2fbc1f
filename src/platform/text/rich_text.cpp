/*
 * Turns marked-up UTF-8 into code points with a colour and size for each. ParseRichText decodes
 * the text first, then walks it once: a recognised tag is dropped and changes the current style,
 * and anything else is copied with that style. Open colours and sizes sit on two separate stacks,
 * so tags of different kinds may overlap without disturbing each other. ParseColor reads the
 * colour values and can be used alone.
 */
#include "platform/text/rich_text.h"

#include <cctype>
#include <string>

#include "platform/number_text.h"

namespace platform::text {
namespace {

bool IsTagName(std::string_view name) {
    return name == "b" || name == "i" || name == "color" || name == "size" || name == "material";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strips one pair of matching quotes; a lone or mismatched quote stays and makes the value fail
// later.
std::string_view Unquoted(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::vector<char32_t> DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    // A code point takes at least one byte, so the byte count is an upper bound.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow: 0xC3 gives 1 and keeps its low bits, 3. With
        // 0xA9 next, (3 << 6) | 0x29 = 0xE9.
        size_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 3 ? (c & 0x07u) : extra == 2 ? (c & 0x0Fu) : extra == 1 ? (c & 0x1Fu) : c;
        // False when the text ends in the middle of a sequence, so the loop below never reads past
        // it.
        bool ok = i + extra < s.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            ok = (next & 0xC0u) == 0x80u;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (!ok) {
            // Only the first byte is consumed; the bytes after it are decoded afresh, so a valid
            // character following a broken one is not lost.
            cp = c;
            extra = 0;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The inverse of DecodeUtf8 for valid code points: 0xE9 becomes 0xC0 | 3 = 0xC3, then 0x80 | 0x29
// = 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Writes to out only when it returns true; ParseRichText relies on this to keep the enclosing
// colour.
bool ParseColor(std::string_view value, glm::vec4& out) {
    value = Unquoted(value);
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) return false;
        int digits[8] = {};
        for (size_t i = 0; i < hex.size(); ++i)
            if ((digits[i] = HexDigit(hex[i])) < 0) return false;
        // Dividing by 15 equals doubling the digit: 8 / 15 is the same as 0x88 / 255, so "#F80"
        // and "#FF8800" match.
        if (hex.size() == 3) {
            out = {digits[0] / 15.f, digits[1] / 15.f, digits[2] / 15.f, 1.f};
            return true;
        }
        // Joins two digits into one channel: "80" gives 8 * 16 + 0 = 128, about 0.502.
        auto byte = [&](int i) { return static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.f; };
        out = {byte(0), byte(1), byte(2), hex.size() == 8 ? byte(3) : 1.f};
        return true;
    }
    struct Named {
        std::string_view name;
        glm::vec4 color;
    };
    static const Named kNames[] = {
        {"red", {1, 0, 0, 1}},       {"green", {0, 0.5f, 0, 1}},      {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},      {"magenta", {1, 0, 1, 1}},
    };
    for (const Named& n : kNames) {
        // Equal lengths keep the index below inside both strings. Only the input is lowered, so
        // names in the table must be lower case.
        if (n.name.size() != value.size()) continue;
        bool same = true;
        for (size_t i = 0; i < value.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(value[i])) == n.name[i];
        if (same) {
            out = n.color;
            return true;
        }
    }
    return false;
}

StyledText ParseRichText(std::string_view text, bool richText, const glm::vec4& baseColor) {
    StyledText out;
    const std::vector<char32_t> chars = DecodeUtf8(text);
    // The bottom entry of each stack is the style outside any tag and is never popped, so back()
    // is valid even after surplus closing tags. For "a<color=red>b</color>c" the colours go base,
    // base and red, then base again.
    std::vector<glm::vec4> colors{baseColor};
    std::vector<float> sizes{0.f};
    out.chars.reserve(chars.size());
    out.styles.reserve(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        if (richText && chars[i] == U'<') {
            size_t close = i + 1;
            // Stopping at another '<' or a line end leaves a stray '<' as text: in "1 < 2 <b>" the
            // first is copied and the second is tried as its own tag.
            while (close < chars.size() && chars[close] != U'>' && chars[close] != U'<' && chars[close] != U'\n')
                ++close;
            if (close < chars.size() && chars[close] == U'>') {
                std::string inner;
                for (size_t k = i + 1; k < close; ++k) AppendUtf8(inner, chars[k]);
                const bool closing = !inner.empty() && inner.front() == '/';
                std::string_view body(inner);
                if (closing) body.remove_prefix(1);
                const size_t eq = body.find('=');
                // Without '=' eq is npos, and substr then takes the whole body as the name.
                const std::string_view name = body.substr(0, eq);
                const std::string_view value = eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
                // An opening color, size or material needs a '=', so "<color>" stays visible text.
                // The b, i and material tags are removed without changing the style.
                if (IsTagName(name) && (closing || eq != std::string_view::npos || name == "b" || name == "i")) {
                    if (name == "color") {
                        if (closing) {
                            if (colors.size() > 1) colors.pop_back();
                        } else {
                            glm::vec4 c = colors.back();
                            ParseColor(value, c);  // a bad value keeps the colour
                            // Pushed even for a bad value, so the matching closing tag removes
                            // this entry and not the outer colour.
                            colors.push_back(c);
                        }
                    } else if (name == "size") {
                        if (closing) {
                            if (sizes.size() > 1) sizes.pop_back();
                        } else {
                            // An unreadable, zero or negative size repeats the enclosing one,
                            // again to keep opening and closing tags paired.
                            float v = 0.f;
                            const std::string_view num = Unquoted(value);
                            // ParseFloat, not from_chars: the browser's libc++ has no float from_chars.
                            sizes.push_back(ParseFloat(num, v) && v > 0.f ? v : sizes.back());
                        }
                    }
                    // Moves to the '>', which the loop's own step then passes.
                    i = close;
                    continue;
                }
            }
        }
        // Chars and styles grow together, so one index fits both.
        out.chars.push_back(chars[i]);
        out.styles.push_back({colors.back(), sizes.back()});
    }
    return out;
}

}  // namespace platform::text
