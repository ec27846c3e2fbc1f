// A row of the CEO skill table: what the skill modifies, its text id (one
// placeholder for the percentage) and the addition per CEO level.
#pragma once

#include <string>

#include "core/refdata/ref_base.h"
#include "meta/ceo_skill_type.h"

namespace game {

class RefCEOSkill : public RefRecord<RefCEOSkill> {
public:
    static constexpr std::string_view kTypeName = "RefCEOSkill";
    static constexpr std::string_view kKeyName = "Index";

    int Index = 0;
    ::game::CEOSkillType CEOSkillType = ::game::CEOSkillType::WorkerProfit;
    std::string Desc;
    float Add = 0.f;

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
