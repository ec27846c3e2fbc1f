// Rich-text markup to plain characters with a style per character. Tags:
// <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, <size=N>, <b>, <i>,
// <material=...> and their closing forms; any other '<' is plain text.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace platform::text {

struct CharStyle {
    glm::vec4 color{1.f};
    float size = 0.f;  // font size; 0 = the request's size
};

struct StyledText {
    std::vector<char32_t> chars;    // plain text, code points
    std::vector<CharStyle> styles;  // one per char
};

// UTF-8 to code points; a broken sequence counts its first byte as one character.
std::vector<char32_t> DecodeUtf8(std::string_view s);
void AppendUtf8(std::string& out, char32_t cp);

StyledText ParseRichText(std::string_view text, bool richText, const glm::vec4& baseColor);

// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white, black,
// yellow, orange, grey/gray, cyan, magenta); false when it is none of these.
bool ParseColor(std::string_view value, glm::vec4& out);

}  // namespace platform::text
