// A row of the CEO table: a hireable CEO, its comma-separated skill indexes
// (rows of the CEO skill table), hiring weight and first level-up price.
#pragma once

#include <string>

#include "core/refdata/ref_base.h"

namespace game {

class RefCEO : public RefRecord<RefCEO> {
public:
    static constexpr std::string_view kTypeName = "RefCEO";
    static constexpr std::string_view kKeyName = "Index";

    int Index = 0;
    std::string Name;
    std::string Skills;
    int Probability = 0;
    int Cost = 0;
    std::string Icon;
    std::string Desc;
    int BuildingID = 0;        // read, used by no behaviour
    std::string BuildingName;  // read, used by no behaviour

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
