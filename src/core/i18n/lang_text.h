// Texts of the language table in the current language. GetValue gives the
// text of a text id ("" for an empty id; the id itself when the table has no
// row or an empty cell; backslash-n becomes a line break); GetValueParam also
// fills its {0}, {1} ... placeholders, tolerantly.
//   LangText::GetValueParam("Lv {0}", {3}) -> "Lv 3" (or its translation)
#pragma once

#include <string>
#include <string_view>

#include "core/i18n/text_format.h"

namespace game {

class LangText {
public:
    static std::string GetValue(std::string_view key);
    // With no arguments the text is returned unformatted, braces and all.
    static std::string GetValueParam(std::string_view key, const TextArgs& args);
};

}  // namespace game
