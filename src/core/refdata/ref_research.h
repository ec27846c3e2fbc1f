// A row of the research table: a research line, its island (0 = every one),
// family (the column is named UpgradeType), cost curve and effect per level.
#pragma once

#include <string>

#include "core/refdata/ref_base.h"
#include "meta/research_type.h"

namespace game {

class RefResearch : public RefRecord<RefResearch> {
public:
    static constexpr std::string_view kTypeName = "RefResearch";
    static constexpr std::string_view kKeyName = "Index";

    int Index = 0;
    int WorldID = 0;
    ResearchType UpgradeType = ResearchType::Common;
    std::string Name;
    std::string Icon;
    std::string Desc;
    int BaseCost = 0;
    float Profit = 0.f;
    ::game::ProfitType ProfitType = ::game::ProfitType::TruckSpeed;
    int Max = 0;
    float GrindRate = 0.f;

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
