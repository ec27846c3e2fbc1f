// A row of the upgrade table: one of the fifteen upgrades, the phase whose
// panel lists it, its display name, icon and highest level.
#pragma once

#include <string>

#include "core/refdata/ref_base.h"
#include "economy/upgrade_type.h"

namespace game {

class RefUpgrade : public RefRecord<RefUpgrade> {
public:
    static constexpr std::string_view kTypeName = "RefUpgrade";
    static constexpr std::string_view kKeyName = "Id";

    int Id = 0;
    ::game::UpgradeType UpgradeType = ::game::UpgradeType::SandTruckSpeed;
    ::game::UpgradePhase UpgradePhase = ::game::UpgradePhase::Sand;
    std::string Name;
    int MaxLevel = 0;
    float CostMul = 0.f;  // read, used by no behaviour
    std::string IconName;

    void LoadByLine(const TableRow& row, int lineNumber) override;
};

}  // namespace game
