// A row of the language table: a text id (Key, the English text itself) and
// its translations, one column per language. Keyed by string. Texts are read
// through GetValueByColumn (the language manager picks the column); Find is the
// quiet lookup, since a text id missing from the table is shown unchanged.
#pragma once

#include <string>
#include <string_view>

#include "core/refdata/ref_base.h"

namespace game {

class RefLanguage : public RefRecord<RefLanguage, std::string> {
public:
    static constexpr std::string_view kTypeName = "RefLanguage";
    static constexpr std::string_view kKeyName = "Key";

    std::string Key;
    std::string CN, DE, ES, FR, ID, IT, JA, KO, PT, RU, TH, TR, VI, ZH_TW;

    // The field of a column name ("Key", "CN", ... "ZH_TW"); null for any other name.
    const std::string* Column(std::string_view column) const;

    // The text of `key` in `column`: "" for an empty key, the key itself when
    // the row or the cell is missing or empty, with every backslash-n turned
    // into a line break.
    static std::string GetValueByColumn(std::string_view key, std::string_view column);

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
