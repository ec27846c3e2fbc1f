// A row of the units table: the suffix shown after a shortened number. Key
// UnitsID is the unit's position (0 = the suffix after one division by 1000).
#pragma once

#include <string>

#include "core/refdata/ref_base.h"

namespace game {

class RefUnits : public RefRecord<RefUnits> {
public:
    static constexpr std::string_view kTypeName = "RefUnits";
    static constexpr std::string_view kKeyName = "UnitsID";

    int UnitsID = 0;
    std::string Part;

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
